// Offering bytes to the web view as a file download.

export function exportFileName(format: string): string {
  return format === "md" ? "orvalen-wissen.md" : "orvalen-wissen.json";
}

// A temporary link, clicked once and removed at once; the object URL is released
// right after the click, which has already handed the bytes to the download.
export function offerDownload(bytes: Blob, fileName: string): void {
  const url = URL.createObjectURL(bytes);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}
