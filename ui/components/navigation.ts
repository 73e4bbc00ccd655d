// The views of the main layout and the sidebar entries that lead to them, in sidebar order.

export type ViewKey = "home" | "video" | "kb" | "ask" | "connection";

export interface NavEntry {
  key: ViewKey;
  label: string;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { key: "home", label: "Übersicht" },
  { key: "video", label: "Wissen einspielen" },
  { key: "kb", label: "Wissensdatenbank" },
  { key: "ask", label: "Frag dein Wissen" },
  { key: "connection", label: "Verbindung" },
];
