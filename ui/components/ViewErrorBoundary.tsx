import { Component, Fragment, type ReactNode } from "react";
import styles from "./ViewErrorBoundary.module.css";

export const VIEW_FAILED = "Diese Ansicht ist auf einen Fehler gestoßen.";

interface ViewErrorBoundaryProps {
  children: ReactNode;
}

interface ViewErrorBoundaryState {
  failure?: string;
  // Counted up by "Neu laden", so the view is created anew rather than reused.
  generation: number;
}

// The last line of defence around one view: a view that throws while drawing shows
// a notice in its place, while the navigation and the other views go on working.
export class ViewErrorBoundary extends Component<ViewErrorBoundaryProps, ViewErrorBoundaryState> {
  override state: ViewErrorBoundaryState = { generation: 0 };

  static getDerivedStateFromError(error: unknown): Partial<ViewErrorBoundaryState> {
    return { failure: error instanceof Error ? error.message : String(error) };
  }

  private readonly reload = () => {
    this.setState((state) => ({ failure: undefined, generation: state.generation + 1 }));
  };

  override render() {
    if (this.state.failure === undefined) {
      return <Fragment key={this.state.generation}>{this.props.children}</Fragment>;
    }
    return (
      <div className={styles.notice} role="alert">
        <div className={styles.title}>{VIEW_FAILED}</div>
        {this.state.failure !== "" && <div className={styles.detail}>{this.state.failure}</div>}
        <button type="button" className={styles.reload} onClick={this.reload}>
          Neu laden
        </button>
      </div>
    );
  }
}
