import { useState } from "react";
import { parsePort, PORT_RANGE } from "@client/settings";
import styles from "./PortField.module.css";

interface PortFieldProps {
  id: string;
  className: string;
  /** The port the record holds. */
  port: number;
  /** A port the user typed, or undefined while the field names none. */
  onPort: (port: number | undefined) => void;
  disabled?: boolean;
}

// A port as typed: the field keeps the user's text, and only a whole number from 1
// to 65535 reaches the record; anything else is said beside the field. When the
// record's port changes from elsewhere (loaded, another mode), the field shows it.
export function PortField({ id, className, port, onPort, disabled = false }: PortFieldProps) {
  const [text, setText] = useState(String(port));
  const [shownPort, setShownPort] = useState(port);
  if (port !== shownPort) {
    setShownPort(port);
    if (parsePort(text) !== port) setText(String(port));
  }
  const invalid = parsePort(text) === undefined;
  const errorId = id + "-error";

  return (
    <>
      <input
        id={id}
        className={className}
        inputMode="numeric"
        autoComplete="off"
        disabled={disabled}
        value={text}
        aria-invalid={invalid}
        aria-describedby={invalid ? errorId : undefined}
        onChange={(event) => {
          setText(event.target.value);
          onPort(parsePort(event.target.value));
        }}
      />
      {invalid && (
        <div id={errorId} className={styles.error} role="alert">
          {PORT_RANGE}
        </div>
      )}
    </>
  );
}
