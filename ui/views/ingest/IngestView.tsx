import shared from "../../theme/shared.module.css";

// Stands in for the view until it is built; the main layout already leads here.
export function IngestView() {
  return <h1 className={shared.ViewTitle}>Wissen einspielen</h1>;
}
