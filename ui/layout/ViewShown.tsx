import { useLayoutEffect } from "react";

interface ViewShownProps {
  /** Called once the view beside it is on the page, fetched or not. */
  onShown: () => void;
}

// Rendered after a view inside the same Suspense boundary: its effect runs only when
// the view's own content has been committed, not while the view's code is fetched.
export function ViewShown({ onShown }: ViewShownProps) {
  useLayoutEffect(() => onShown(), [onShown]);
  return null;
}
