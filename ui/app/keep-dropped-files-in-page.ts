// A file dropped anywhere but on a drop zone would make the web view open it in
// place of the application; the page keeps such drops to itself.
export function keepDroppedFilesInPage(target: Window): void {
  const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") ?? false;
  target.addEventListener("dragover", (event) => {
    if (carriesFiles(event)) event.preventDefault();
  });
  target.addEventListener("drop", (event) => {
    if (carriesFiles(event)) event.preventDefault();
  });
}
