import styles from "./ActionNotice.module.css";

export interface NoticeAction {
  label: string;
  onClick: () => void;
}

interface ActionNoticeProps {
  heading: string;
  detail: string;
  /** The way out of the failure; the first is the main one. */
  actions: readonly NoticeAction[];
}

// A failure the view cannot mend itself, said at once, with what the user can do.
export function ActionNotice({ heading, detail, actions }: ActionNoticeProps) {
  return (
    <div className={styles.notice} role="alert">
      <div className={styles.heading}>{heading}</div>
      <div>{detail}</div>
      {actions.length > 0 && (
        <div className={styles.actions}>
          {actions.map(({ label, onClick }, index) => (
            <button key={label} type="button" className={index === 0 ? styles.primary : styles.secondary} onClick={onClick}>
              {label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
