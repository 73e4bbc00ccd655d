import { useCallback, useLayoutEffect, useRef } from "react";
import { claimHandedFiles, type HandedFile } from "@client/sources";
import { PartialNotice } from "@ui/components/PartialNotice";
import { focusDropped, useFocusIntent } from "@ui/components/use-focus-intent";
import { DropZone } from "./DropZone";
import { useIngest, useIngestStore } from "./ingest-context";
import styles from "./IngestView.module.css";
import { bulkCommitItems, bulkUnits } from "./queue";
import { bulkCommitText, bulkLeavesOutText } from "./queue-texts";
import { QueueRow } from "./QueueRow";
import { RemovedNotice } from "./RemovedNotice";
import { ReviewPanel } from "./ReviewPanel";
import { WatchedFolders } from "./WatchedFolders";

// The queue of the signed-in session (IngestProvider): files are queued, processed one
// at a time, reviewed and committed, also while another view is shown; coming back
// shows the queue as it stands.
export function IngestView() {
  const store = useIngestStore();
  const { items, selectedId, removed, draftsNotice } = useIngest((state) => state);
  const selected = items.find((item) => item.id === selectedId);
  const bulk = bulkCommitItems(items);
  const leftOut = bulk.reduce((sum, item) => sum + item.units.length - bulkUnits(item).length, 0);
  const view = useRef<HTMLDivElement>(null);
  const focusAfter = useFocusIntent();
  // The first of the files added last, until its row has been brought into sight.
  const addedFirst = useRef<string>(undefined);
  const select = useCallback((id: string) => store.select(id), [store]);

  useLayoutEffect(() => {
    const id = addedFirst.current;
    if (id === undefined) return;
    addedFirst.current = undefined;
    rowOf(view.current, id)?.scrollIntoView?.({ block: "nearest" });
  });

  function addFiles(files: File[], handed: Promise<Array<HandedFile | undefined>>) {
    const added = store.addFiles(files);
    addedFirst.current = added[0]?.id;
    void handed.then((entries) => store.attachSources(added.map((item, at) => [item.id, entries[at]?.source] as const)));
  }

  // The removed item's panel had the focus: it goes to the next row, else the drop zone.
  function remove(id: string) {
    const at = items.findIndex((item) => item.id === id);
    const successor = items[at + 1] ?? items[at - 1];
    focusAfter(() => rowOf(view.current, successor?.id) ?? view.current?.querySelector<HTMLElement>("[role=button]") ?? null);
    store.remove(id);
  }

  // The bulk button goes once its items are committed: the focus it held goes to the
  // first row, unless the user has moved it meanwhile.
  function commitAll() {
    focusAfter(() => {
      if (view.current?.querySelector("[data-bulk-commit]")) return undefined;
      return focusDropped() ? (view.current?.querySelector<HTMLElement>("[data-item-id]") ?? null) : null;
    });
    store.commitAll();
  }

  return (
    <div ref={view} className={styles.column}>
      <header className={styles.header}>
        <h1 className={styles.title}>Wissen einspielen</h1>
        <p className={styles.subtitle}>
          Dateien ablegen oder hochladen. Inhalte werden lokal ausgelesen & destilliert (kein Verbatim) —
          <b>{" du prüfst sie und schickst nur Gutes in die KB."}</b>
        </p>
      </header>

      <PartialNotice text={draftsNotice} />
      <DropZone onFiles={(files, route) => addFiles(files, claimHandedFiles(files, route))} />
      <WatchedFolders />
      {removed && (
        <RemovedNotice name={removed.name} onUndo={() => store.undoRemove()} onHold={(hold) => store.holdUndo(hold)} />
      )}

      {items.length === 0 ? (
        <p className={styles.nothing}>Noch nichts eingespielt.</p>
      ) : (
        <div className={styles.grid}>
          <div>
            <div className={styles.rows} role="group" aria-label="Warteschlange">
              {items.map((item) => (
                <QueueRow key={item.id} item={item} selected={item.id === selectedId} onSelect={select} />
              ))}
            </div>
            {bulk.length > 1 && (
              <>
                <button type="button" className={styles.bulk} data-bulk-commit onClick={commitAll}>
                  {bulkCommitText(bulk.length)}
                </button>
                {leftOut > 0 && <p className={styles.leavesOut}>{bulkLeavesOutText(leftOut)}</p>}
              </>
            )}
          </div>
          <div className={styles.pane}>
            {selected ? (
              // A panel per item, so no card's edit state passes to another file's unit.
              <ReviewPanel
                key={selected.id}
                item={selected}
                onCommit={() => store.commit(selected.id)}
                onDiscardUnit={(unitId) => store.discardUnit(selected.id, unitId)}
                onEditUnit={(unitId, edit) => store.editUnit(selected.id, unitId, edit)}
                onKeepUnit={(unitId, keep) => store.keepUnit(selected.id, unitId, keep)}
                onRemove={() => remove(selected.id)}
                onCancel={() => store.cancel(selected.id)}
                onRetry={() => store.retry(selected.id)}
                onRecheck={() => store.recheck(selected.id)}
              />
            ) : (
              <p className={styles.muted}>Datei links wählen.</p>
            )}
          </div>
        </div>
      )}
    </div>
  );
}

function rowOf(view: HTMLElement | null, id: string | undefined): HTMLElement | null {
  if (id === undefined) return null;
  const rows = view?.querySelectorAll<HTMLElement>("[data-item-id]") ?? [];
  return [...rows].find((row) => row.dataset.itemId === id) ?? null;
}
