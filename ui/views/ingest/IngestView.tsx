import { useRef, useState } from "react";
import { claimHandedFiles, type HandedFile } from "@client/sources";
import { PartialNotice } from "@ui/components/PartialNotice";
import { focusDropped, useFocusIntent } from "@ui/components/use-focus-intent";
import { DropZone } from "./DropZone";
import { HostFileReceiver } from "./HostFileReceiver";
import styles from "./IngestView.module.css";
import { bulkCommitItems } from "./queue";
import { bulkCommitText } from "./queue-texts";
import { QueueRow } from "./QueueRow";
import { ReviewPanel } from "./ReviewPanel";
import { useIngestQueue } from "./use-ingest-queue";
import { WatchedFolders } from "./WatchedFolders";

// Files are queued here, processed one at a time, reviewed and committed. The
// queue lives only while the view is on screen.
export function IngestView() {
  const queue = useIngestQueue();
  const [selectedId, setSelectedId] = useState<string>();
  const selected = queue.items.find((item) => item.id === selectedId);
  const bulk = bulkCommitItems(queue.items);
  const view = useRef<HTMLDivElement>(null);
  const focusAfter = useFocusIntent();

  function addFiles(files: File[], handed: Promise<Array<HandedFile | undefined>>) {
    const added = queue.add(files);
    if (selectedId === undefined && added.length > 0) setSelectedId(added[0].id);
    void handed.then((entries) => queue.attachSources(added.map((item, at) => [item.id, entries[at]?.source] as const)));
  }

  // The removed item's panel had the focus: it goes to the next row, else the drop zone.
  function remove(id: string) {
    const at = queue.items.findIndex((item) => item.id === id);
    const successor = queue.items[at + 1] ?? queue.items[at - 1];
    focusAfter(() => {
      const rows = view.current?.querySelectorAll<HTMLElement>("[data-item-id]") ?? [];
      const row = [...rows].find((element) => element.dataset.itemId === successor?.id);
      return row ?? view.current?.querySelector<HTMLElement>("[role=button]") ?? null;
    });
    queue.remove(id);
    setSelectedId(undefined);
  }

  // The bulk button goes once its items are committed: the focus it held goes to the
  // first row, unless the user has moved it meanwhile.
  function commitAll() {
    focusAfter(() => {
      if (view.current?.querySelector("[data-bulk-commit]")) return undefined;
      return focusDropped() ? (view.current?.querySelector<HTMLElement>("[data-item-id]") ?? null) : null;
    });
    queue.commitAll();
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

      <PartialNotice text={queue.draftsNotice} />
      <DropZone onFiles={(files, route) => addFiles(files, claimHandedFiles(files, route))} />
      <WatchedFolders />
      <HostFileReceiver onFiles={(files, handed) => addFiles(files, Promise.resolve(handed))} />

      {queue.items.length === 0 ? (
        <p className={styles.nothing}>Noch nichts eingespielt.</p>
      ) : (
        <div className={styles.grid}>
          <div>
            <div className={styles.rows} role="group" aria-label="Warteschlange">
              {queue.items.map((item) => (
                <QueueRow
                  key={item.id}
                  item={item}
                  selected={item.id === selectedId}
                  onSelect={() => setSelectedId(item.id)}
                />
              ))}
            </div>
            {bulk.length > 1 && (
              <button type="button" className={styles.bulk} data-bulk-commit onClick={commitAll}>
                {bulkCommitText(bulk.length)}
              </button>
            )}
          </div>
          <div className={styles.pane}>
            {selected ? (
              // A panel per item, so no card's edit state passes to another file's unit.
              <ReviewPanel
                key={selected.id}
                item={selected}
                onCommit={() => queue.commit(selected)}
                onDiscardUnit={(unitId) => queue.discardUnit(selected.id, unitId)}
                onEditUnit={(unitId, edit) => queue.editUnit(selected.id, unitId, edit)}
                onRemove={() => remove(selected.id)}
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
