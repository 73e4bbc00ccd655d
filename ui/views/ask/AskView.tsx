import shared from "../../theme/shared.module.css";

// Stands in for the view until it is built; the main layout already leads here.
export function AskView() {
  return <h1 className={shared.ViewTitle}>Frag dein Wissen</h1>;
}
