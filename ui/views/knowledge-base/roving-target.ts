// The chip a key moves the focus to within a row of `count`, from `at`; none for
// other keys. The arrows wrap around at the ends.
export function rovingTarget(key: string, at: number, count: number): number | undefined {
  if (count === 0 || at < 0) return undefined;
  switch (key) {
    case "ArrowRight":
    case "ArrowDown":
      return (at + 1) % count;
    case "ArrowLeft":
    case "ArrowUp":
      return (at - 1 + count) % count;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return undefined;
  }
}
