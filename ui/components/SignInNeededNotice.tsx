import { ActionNotice, type NoticeAction } from "./ActionNotice";

/** What stops the backend from answering: the token it refused, or none stored. */
export type SignInNeededKind = "token-refused" | "not-signed-in";

interface SignInNeededNoticeProps {
  kind: SignInNeededKind;
  /** Signs out, so that the login view asks for the token again. */
  onSignInAgain?: () => void;
  /** Opens the connection view, where the token can be changed in place. */
  onOpenConnection?: () => void;
}

const TEXTS: Record<SignInNeededKind, { heading: string; detail: string }> = {
  "token-refused": {
    heading: "Sorterra hat das Token abgelehnt.",
    detail:
      "Das gespeicherte Drag-&-Drop-Passwort gilt nicht (mehr), darum zeigt Sorterra keine Wissens-Einheiten. " +
      "Melde dich neu an oder trage unter »Verbindung« das richtige Token ein.",
  },
  "not-signed-in": {
    heading: "Kein Token gespeichert.",
    detail:
      "Ohne Drag-&-Drop-Passwort zeigt Sorterra keine Wissens-Einheiten. " +
      "Melde dich neu an oder trage unter »Verbindung« das Token ein.",
  },
};

// Stands in for every figure and list that the backend refuses to give: without a
// valid token nothing can be known of the knowledge base, not even that it is empty.
export function SignInNeededNotice({ kind, onSignInAgain, onOpenConnection }: SignInNeededNoticeProps) {
  const actions: NoticeAction[] = [];
  if (onSignInAgain) actions.push({ label: "Neu anmelden", onClick: onSignInAgain });
  if (onOpenConnection) actions.push({ label: "Zur Verbindung", onClick: onOpenConnection });
  return <ActionNotice {...TEXTS[kind]} actions={actions} />;
}
