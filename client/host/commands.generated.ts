// Generated from the host's command table; do not edit: `make commands` writes it
// anew, and the host's tests fail while it differs.
import type { HostChannel } from "./bridge";

export interface HostCommandArguments {
  "shell:open": { path: string; };
  "store:load": { path: string; options?: Record<string, unknown> | null; };
  "store:get": { rid: number; key: string; };
  "store:set": { rid: number; key: string; value?: unknown; };
  "store:save": { rid: number; };
  "process:exit": { code?: number | null; };
  "process:restart": Record<string, never>;
  "updater:check": { headers?: unknown[] | null; timeout?: number | null; proxy?: string | null; target?: string | null; allowDowngrades?: boolean | null; };
  "updater:download_and_install": { rid: number; onEvent: HostChannel; headers?: unknown[] | null; timeout?: number | null; };
  "credential:read": Record<string, never>;
  "credential:write": { token: string; };
  "credential:remove": Record<string, never>;
  "credential:keeping": Record<string, never>;
  "store:read_with_token": { path: string; key: string; options?: Record<string, unknown> | null; };
  "open_tunnel": { host: string; localPort: number; remotePort: number; };
  "close_tunnel": Record<string, never>;
  "tunnel_alive": Record<string, never>;
  "tunnel_hint": Record<string, never>;
  "load_drafts": { backend: string; account: string; after?: string | null; };
  "save_drafts": { backend: string; account: string; changes: unknown[]; };
  "remove_drafts": { backend: string; account: string; };
  "conversations:load": { backend: string; account: string; };
  "conversations:keep": { backend: string; account: string; conversation: string; exchange: Record<string, unknown>; };
  "conversations:forget": { backend: string; account: string; };
  "downloads:begin": { name: string; };
  "downloads:append": { download: number; bytes: string; };
  "downloads:finish": { download: number; };
  "downloads:cancel": { download: number; };
  "downloads:open_folder": Record<string, never>;
  "sources:take_handed": Record<string, never>;
  "sources:record_units": { source: string; units: unknown[]; };
  "sources:status": { units: unknown[]; };
  "sources:open": { unit: string; page?: number | null; };
  "sources:hand_over": { sources: unknown[]; };
  "sources:follow": { onEvent: HostChannel; };
  "sources:add_folder": Record<string, never>;
  "sources:remove_folder": { folder: string; };
  "sources:take_offers": { folder: string; };
}

export type HostCommandName = keyof HostCommandArguments;
