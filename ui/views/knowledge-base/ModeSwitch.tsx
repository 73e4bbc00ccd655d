import styles from "./ModeSwitch.module.css";

/** How the search field is applied: local narrowing, or a search by meaning. */
export type SearchMode = "text" | "semantic";

const MODES: ReadonlyArray<{ mode: SearchMode; label: string }> = [
  { mode: "text", label: "Text" },
  { mode: "semantic", label: "Bedeutung" },
];

interface ModeSwitchProps {
  mode: SearchMode;
  onChange: (mode: SearchMode) => void;
}

export function ModeSwitch({ mode, onChange }: ModeSwitchProps) {
  return (
    <div className={styles.switch} role="group" aria-label="Suchart">
      {MODES.map((entry) => (
        <button
          key={entry.mode}
          type="button"
          className={entry.mode === mode ? `${styles.option} ${styles.active}` : styles.option}
          aria-pressed={entry.mode === mode}
          onClick={() => onChange(entry.mode)}
        >
          {entry.label}
        </button>
      ))}
    </div>
  );
}
