// Checking a backend answer against its schema at the client's boundary: a record
// of another shape fails the one operation with a German text naming the member,
// instead of reaching a view that would break on it. A list is read item by item:
// the items that fit are kept, and one notice says how many did not and why.
import * as v from "valibot";
import { ClientFailure } from "@client/failure";
import type { ReadList } from "./records";
import { anyList } from "./record-schemas";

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

// "units[1].tags ist keine Liste von Texten", "version fehlt".
function memberFault(issue: v.BaseIssue<unknown>, within: string): string {
  return memberPath(issue, within) + (issue.input === undefined ? " fehlt" : " ist " + issue.message);
}

function unexpectedAnswerText(issue: v.BaseIssue<unknown>, within = ""): string {
  if (memberPath(issue, within) === "") return UNEXPECTED_ANSWER + "die Antwort ist " + issue.message;
  return UNEXPECTED_ANSWER + memberFault(issue, within);
}

export function checkRecord<T>(schema: v.GenericSchema<unknown, T>, value: unknown, within = ""): T {
  const result = v.safeParse(schema, value, { abortEarly: true });
  if (result.success) return result.output;
  throw new ClientFailure("bad-answer", unexpectedAnswerText(result.issues[0], within));
}

/** The notice on the items of a list that were left out; the first one's fault is named. */
export function leftOutNotice(count: number, firstFault: string): string {
  if (count === 0) return "";
  if (count === 1) return "Sorterra hat 1 Eintrag in unerwarteter Form geschickt; er wird nicht gezeigt: " + firstFault;
  return (
    "Sorterra hat " + count + " Einträge in unerwarteter Form geschickt; sie werden nicht gezeigt. Der erste: " + firstFault
  );
}

interface ReadItems<T> {
  items: T[];
  left: number;
  /** The fault of the first item left out, "" when none was. */
  firstFault: string;
}

// `firstIndex` is the position of the list's first item in a longer one (a page),
// so that a fault names the item's true place. `asReceived` keeps each fitting item
// exactly as it came instead of as the schema rebuilt it.
function readItems<T>(
  item: v.GenericSchema<unknown, T>,
  list: unknown[],
  within: string,
  firstIndex: number,
  asReceived = false,
): ReadItems<T> {
  const items: T[] = [];
  let left = 0;
  let firstFault = "";
  list.forEach((entry, index) => {
    const result = v.safeParse(item, entry, { abortEarly: true });
    if (result.success) items.push(asReceived ? (entry as T) : result.output);
    else if (left++ === 0) firstFault = memberFault(result.issues[0], within + "[" + (firstIndex + index) + "]");
  });
  return { items, left, firstFault };
}

/**
 * Reads a list: a value that is no list fails as checkRecord does, an item that does
 * not fit is left out and counted in `leftOut`.
 */
export function checkList<T>(item: v.GenericSchema<unknown, T>, value: unknown, within = ""): ReadList<T> {
  const { items, left, firstFault } = readItems(item, checkRecord(anyList, value, within), within, 0);
  return { items, leftOut: leftOutNotice(left, firstFault) };
}

/**
 * Reads a list as checkList does, but keeps each fitting item exactly as it came,
 * null members included: for records that go back to the backend unchanged.
 */
export function checkListAsReceived<T>(item: v.GenericSchema<unknown, T>, value: unknown, within = ""): ReadList<T> {
  const { items, left, firstFault } = readItems(item, checkRecord(anyList, value, within), within, 0, true);
  return { items, leftOut: leftOutNotice(left, firstFault) };
}

/** Reads one page of a longer list whose first entry stands at `firstIndex`. */
export function checkPage<T>(
  item: v.GenericSchema<unknown, T>,
  entries: unknown[],
  firstIndex: number,
): ReadList<T> & { listed: number; firstFault: string } {
  const { items, left, firstFault } = readItems(item, entries, "", firstIndex);
  return { items, leftOut: leftOutNotice(left, firstFault), listed: entries.length, firstFault };
}
