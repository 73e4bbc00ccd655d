import shared from "../../theme/shared.module.css";

// Stands in for the view until it is built; the main layout already leads here.
export function KnowledgeBaseView() {
  return <h1 className={shared.ViewTitle}>Wissensdatenbank</h1>;
}
