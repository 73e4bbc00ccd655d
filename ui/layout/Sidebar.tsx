import { useId, useRef, useState, type FocusEvent, type KeyboardEvent, type ReactNode } from "react";
import { KeyHint } from "@ui/components/KeyHint";
import { ZOOM_KEYS } from "@ui/components/key-shortcuts";
import { NAV_ENTRIES, type ViewKey } from "@ui/components/navigation";
import { VIEW_ICONS } from "@ui/components/view-icons";
import { NavItem } from "./NavItem";
import styles from "./Sidebar.module.css";

interface SidebarProps {
  viewKey: ViewKey;
  /** The e-mail line; left out when empty. */
  email: string;
  /** `folded`: chosen from the open menu, which folds and takes the item out of sight. */
  onChoose: (key: ViewKey, folded: boolean) => void;
  /** Signs out; "Abmelden" is shown only when it is given. */
  onLogout?: () => void;
  /** A line under a navigation item's label, by view (the ingest queue's counts). */
  navNotes?: Partial<Record<ViewKey, ReactNode>>;
}

// The column of the five views, the e-mail and "Abmelden". In a narrow window its
// style folds it into a bar whose "Menü" button opens the same items, in the same
// order, in the same document: nothing is left out and the tab order stays.
export function Sidebar({ viewKey, email, onChoose, onLogout, navNotes }: SidebarProps) {
  const [open, setOpen] = useState(false);
  const menuButton = useRef<HTMLButtonElement>(null);
  const menuId = useId();

  // A menu left open while the window grew wide folds nothing away.
  function choose(key: ViewKey) {
    setOpen(false);
    onChoose(key, open && menuButton.current?.checkVisibility?.() !== false);
  }

  // Escape folds the open menu and hands the focus back to its button.
  function onKeyDown(event: KeyboardEvent) {
    if (event.key !== "Escape" || !open) return;
    event.preventDefault();
    setOpen(false);
    menuButton.current?.focus();
  }

  // An open menu pushes the view down; once the focus has left it, it folds again.
  function onBlur(event: FocusEvent<HTMLElement>) {
    if (open && event.relatedTarget instanceof Node && !event.currentTarget.contains(event.relatedTarget)) setOpen(false);
  }

  return (
    <nav className={styles.sidebar} aria-label="Navigation" data-open={open} onKeyDown={onKeyDown} onBlur={onBlur}>
      <div className={styles.brandRow}>
        <div className={styles.brandMark} aria-hidden="true">
          O
        </div>
        <span className={styles.brandName}>Orvalen Studio</span>
        <button
          ref={menuButton}
          type="button"
          className={styles.menuButton}
          aria-expanded={open}
          aria-controls={menuId}
          onClick={() => setOpen(!open)}
        >
          <svg width="16" height="16" viewBox="0 0 24 24" aria-hidden="true" focusable="false">
            <path d="M4 7h16M4 12h16M4 17h16" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" />
          </svg>
          Menü
        </button>
      </div>
      <div id={menuId} className={styles.menu}>
        {NAV_ENTRIES.map((entry) => (
          <NavItem
            key={entry.key}
            label={entry.label}
            active={entry.key === viewKey}
            onClick={() => choose(entry.key)}
            icon={VIEW_ICONS[entry.key]}
            note={navNotes?.[entry.key]}
          />
        ))}
        <div className={styles.bottom}>
          {email !== "" && (
            <div className={styles.email} title={email}>
              {email}
            </div>
          )}
          {onLogout && (
            <button type="button" className={styles.logout} onClick={onLogout}>
              Abmelden
            </button>
          )}
          <KeyHint className={styles.keys} uses={ZOOM_KEYS} />
          <div className={styles.footer}>Orvalen · Null-Egress</div>
        </div>
      </div>
    </nav>
  );
}
