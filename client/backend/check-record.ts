// Checking a backend answer against its schema at the client's boundary: a record
// of another shape fails the one operation with a German text naming the member,
// instead of reaching a view that would break on it.
import * as v from "valibot";

export const UNEXPECTED_ANSWER = "Sorterra hat eine unerwartete Antwort geschickt: ";

// "units[2].tags", "[0].unit"; the whole answer when the path is empty. `within`
// names the member that the checked value came from.
function memberPath(issue: v.BaseIssue<unknown>, within: string): string {
  let path = within;
  for (const item of issue.path ?? []) {
    const key: unknown = item.key;
    if (typeof key === "number") path += "[" + key + "]";
    else path += (path === "" ? "" : ".") + String(key);
  }
  return path;
}

function unexpectedAnswerText(issue: v.BaseIssue<unknown>, within = ""): string {
  const path = memberPath(issue, within);
  if (path === "") return UNEXPECTED_ANSWER + "die Antwort ist " + issue.message;
  return UNEXPECTED_ANSWER + path + (issue.input === undefined ? " fehlt" : " ist " + issue.message);
}

export function checkRecord<T>(schema: v.GenericSchema<unknown, T>, value: unknown, within = ""): T {
  const result = v.safeParse(schema, value, { abortEarly: true });
  if (result.success) return result.output;
  throw unexpectedAnswerText(result.issues[0], within);
}
