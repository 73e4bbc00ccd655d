/// <reference types="vite/client" />

// The build-time default token (STUDIO_DEFAULT_TOKEN when the page was built).
declare const __STUDIO_DEFAULT_TOKEN__: string;
