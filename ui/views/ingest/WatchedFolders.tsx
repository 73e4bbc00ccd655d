import { useState, useSyncExternalStore } from "react";
import {
  canWatchFolders,
  chooseFolderToWatch,
  queueFolderOffers,
  stopWatchingFolder,
  subscribeWatchedFolders,
  watchedFoldersNow,
  type WatchedFolder,
} from "@client/sources";
import { CapsText } from "@ui/components/CapsText";
import { failureMessage } from "@ui/components/failure-message";
import { IconButton } from "@ui/components/IconButton";
import styles from "./WatchedFolders.module.css";
import {
  ADD_FOLDER_TEXT,
  INCOMPLETE_TEXT,
  keepingText,
  limitText,
  LOOKING_TEXT,
  MISSING_TEXT,
  moreOffersText,
  offerLine,
  offerText,
  QUEUE_OFFERS_TEXT,
  quietText,
  removeFolderLabel,
  HIDE_OFFERS_TEXT,
  SHOW_OFFERS_TEXT,
  tooLargeText,
  WATCHED_HEADING,
} from "./watched-folder-texts";

// The folders the host watches for the user, each with what it offers: its new and
// changed files go into the queue with one click, and are reviewed there like any
// other file. Only the desktop program watches folders.
export function WatchedFolders() {
  const state = useSyncExternalStore(subscribeWatchedFolders, watchedFoldersNow);
  const [failure, setFailure] = useState("");
  const [busy, setBusy] = useState(false);
  if (!canWatchFolders()) return null;

  async function act(work: () => Promise<unknown>, fallback: string) {
    setFailure("");
    setBusy(true);
    try {
      await work();
    } catch (reason) {
      setFailure(failureMessage(reason, fallback));
    } finally {
      setBusy(false);
    }
  }

  const folders = state?.folders ?? [];
  const full = state !== undefined && folders.length >= state.limit;
  return (
    <div className={styles.section} role="group" aria-labelledby="watched-heading">
      <div className={styles.head}>
        <h2 id="watched-heading" className={styles.heading}>
          <CapsText text={WATCHED_HEADING} />
        </h2>
        <button
          type="button"
          className={styles.add}
          disabled={busy || full}
          onClick={() => void act(chooseFolderToWatch, "Ordner konnte nicht hinzugefügt werden")}
        >
          {ADD_FOLDER_TEXT}
        </button>
      </div>
      {state?.notice !== undefined && (
        <p className={styles.warning} role="status">
          {keepingText(state.notice)}
        </p>
      )}
      {full && <p className={styles.note}>{limitText(state.limit)}</p>}
      {failure !== "" && (
        <p className={styles.failure} role="alert">
          {failure}
        </p>
      )}
      {folders.length > 0 && (
        <ul className={styles.folders} aria-label={WATCHED_HEADING}>
          {folders.map((folder) => (
            <FolderRow
              key={folder.id}
              folder={folder}
              busy={busy}
              onQueue={() => void act(() => queueFolderOffers(folder.id), "Übernehmen fehlgeschlagen")}
              onRemove={() => void act(() => stopWatchingFolder(folder.id), "Entfernen fehlgeschlagen")}
            />
          ))}
        </ul>
      )}
    </div>
  );
}

interface FolderRowProps {
  folder: WatchedFolder;
  busy: boolean;
  onQueue: () => void;
  onRemove: () => void;
}

function FolderRow({ folder, busy, onQueue, onRemove }: FolderRowProps) {
  const [listed, setListed] = useState(false);
  const offered = folder.newCount + folder.changedCount;
  const more = moreOffersText(folder);
  const listId = "offers-" + folder.id;
  return (
    <li className={styles.folder} data-folder-id={folder.id}>
      <div className={styles.title}>
        <span className={styles.name}>{folder.name}</span>
        <span className={styles.path}>{folder.path}</span>
        <IconButton glyph="×" label={removeFolderLabel(folder)} className={styles.remove} onClick={onRemove} />
      </div>
      {folder.state === "starting" && <p className={styles.note}>{LOOKING_TEXT}</p>}
      {folder.state === "missing" && (
        <p className={styles.warning} role="status">
          {MISSING_TEXT}
        </p>
      )}
      {folder.state === "unreadable" && (
        <p className={styles.warning} role="status">
          {folder.problem ?? MISSING_TEXT}
        </p>
      )}
      {folder.state === "watching" && offered === 0 && <p className={styles.note}>{quietText(folder)}</p>}
      {folder.state === "watching" && offered > 0 && (
        <div className={styles.offer}>
          <p className={styles.offerText} role="status">
            {offerText(folder)}
          </p>
          <button type="button" className={styles.queue} disabled={busy} onClick={onQueue}>
            {QUEUE_OFFERS_TEXT}
          </button>
          <button
            type="button"
            className={styles.toggle}
            aria-expanded={listed}
            aria-controls={listId}
            onClick={() => setListed(!listed)}
          >
            {listed ? HIDE_OFFERS_TEXT : SHOW_OFFERS_TEXT}
          </button>
          {listed && (
            <ul id={listId} className={styles.offers}>
              {folder.offers.map((offer) => (
                <li key={offer.path}>{offerLine(offer)}</li>
              ))}
              {more !== "" && <li>{more}</li>}
            </ul>
          )}
        </div>
      )}
      {folder.tooLarge > 0 && <p className={styles.note}>{tooLargeText(folder.tooLarge)}</p>}
      {folder.incomplete && <p className={styles.note}>{INCOMPLETE_TEXT}</p>}
    </li>
  );
}
