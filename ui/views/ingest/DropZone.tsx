import { useRef, useState, type DragEvent, type KeyboardEvent } from "react";
import styles from "./DropZone.module.css";
import { useHostFileDrops } from "./use-host-file-drops";

// What the chooser offers; dropped files are not compared with it.
const CHOOSER_TYPES = "video/*,application/pdf,.pdf,.docx,.pptx,.xlsx,image/*,.txt,.md,.html";

interface DropZoneProps {
  /** The dropped or chosen files, in the order they were delivered, and how; may be empty. */
  onFiles: (files: File[], route: "drop" | "chooser") => void;
}

export function DropZone({ onFiles }: DropZoneProps) {
  const [hover, setHover] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);

  const zone = useRef<HTMLDivElement>(null);

  const openChooser = () => chooser.current?.click();
  useHostFileDrops(zone, openChooser);

  function onKeyDown(event: KeyboardEvent) {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault(); // Space would scroll the view
    openChooser();
  }

  // Without preventDefault the web view refuses the drop, or opens the file itself.
  function onDragOver(event: DragEvent) {
    event.preventDefault();
    setHover(true);
  }

  // Moving onto the zone's own text also fires a leave; only leaving the zone counts.
  function onDragLeave(event: DragEvent) {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setHover(false);
  }

  function onDrop(event: DragEvent) {
    event.preventDefault();
    event.stopPropagation();
    setHover(false);
    onFiles(Array.from(event.dataTransfer.files), "drop");
  }

  return (
    <>
      <div
        ref={zone}
        className={styles.zone}
        role="button"
        tabIndex={0}
        data-hover={hover}
        onClick={openChooser}
        onKeyDown={onKeyDown}
        onDragEnter={onDragOver}
        onDragOver={onDragOver}
        onDragLeave={onDragLeave}
        onDrop={onDrop}
      >
        <div className={styles.lead}>
          {hover ? "Loslassen zum Ablegen" : "Dateien hierher ziehen oder klicken zum Hochladen"}
        </div>
        <div className={styles.kinds}>Video · PDF · Word/PPT/Excel · Bilder · Text · Mehrfachauswahl möglich</div>
      </div>
      <input
        ref={chooser}
        type="file"
        multiple
        accept={CHOOSER_TYPES}
        hidden
        onChange={(event) => {
          onFiles(Array.from(event.target.files ?? []), "chooser");
          event.target.value = ""; // so the same file can be chosen again
        }}
      />
    </>
  );
}
