import type { ConnectionSettings } from "@client/settings";
import { modeOptions } from "./mode-options";
import styles from "./ModeSelect.module.css";

interface ModeSelectProps {
  id: string;
  className: string;
  record: ConnectionSettings;
  onChange: (mode: string) => void;
  disabled?: boolean;
}

// The mode choice of the login and the connection view.
export function ModeSelect({ id, className, record, onChange, disabled = false }: ModeSelectProps) {
  return (
    <select
      id={id}
      className={className + " " + styles.select}
      value={record.mode}
      disabled={disabled}
      onChange={(event) => onChange(event.target.value)}
    >
      {modeOptions(record).map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
}
