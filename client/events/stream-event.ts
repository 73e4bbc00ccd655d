// One event of the backend's event streams: the JSON object of a block's first
// "data:" line. Its member `type` says what it is.

export interface StreamEvent {
  readonly type?: unknown;
  readonly [member: string]: unknown;
}

const DATA = "data:";

// The event of the block text[start, end), or undefined when the block has no
// "data:" line or its data is not a JSON object. Only the first "data:" line
// counts; "event:", "id:", comments and further data lines are ignored.
export function blockEvent(text: string, start = 0, end = text.length): StreamEvent | undefined {
  for (let line = start; line < end; ) {
    const lineFeed = text.indexOf("\n", line);
    const lineEnd = lineFeed < 0 || lineFeed > end ? end : lineFeed;
    if (text.startsWith(DATA, line)) return parseObject(text.slice(line + DATA.length, lineEnd));
    line = lineEnd + 1;
  }
  return undefined;
}

// The data with white space removed at both ends, as JSON. JSON.parse itself
// skips blanks, tabs and line ends around a value, and a value never begins or
// ends with white space, so trimming first only matters when that parse fails.
function parseObject(data: string): StreamEvent | undefined {
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    try {
      value = JSON.parse(data.trim());
    } catch {
      return undefined;
    }
  }
  return isJsonObject(value) ? value : undefined;
}

function isJsonObject(value: unknown): value is StreamEvent {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
