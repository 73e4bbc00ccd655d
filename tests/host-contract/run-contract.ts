// Runs the contract's cases (cases.ts) against one host: each case a test, its steps
// in order, every answer and refusal compared with the table.
import { describe, expect, it } from "vitest";
import { contractCases, type Earlier } from "./cases";

/** What one call of the bridge came to: its answer, or the text it was refused with. */
export type Outcome = { ok: true; value: unknown } | { ok: false; error: string };
export type Invoke = (command: string, args: Record<string, unknown>) => Promise<Outcome>;

function isEarlier(value: object): value is Earlier {
  return typeof (value as Partial<Earlier>).earlier === "number" && Object.keys(value).every((key) => key === "earlier" || key === "member");
}

// The value with each marker of an earlier answer replaced by that answer.
function resolved(value: unknown, answers: unknown[]): unknown {
  if (value === null || typeof value !== "object" || "asymmetricMatch" in value) return value;
  if (isEarlier(value)) {
    const answer = answers[value.earlier];
    return value.member === undefined ? answer : (answer as Record<string, unknown>)[value.member];
  }
  if (Array.isArray(value)) return value.map((each) => resolved(each, answers));
  return Object.fromEntries(Object.entries(value).map(([key, each]) => [key, resolved(each, answers)]));
}

/** One test per case, run against the bridge that `invoke` (asked for once set up) reaches. */
export function describeHostContract(title: string, invoke: () => Invoke): void {
  describe(title, () => {
    for (const contractCase of contractCases) {
      it(contractCase.name, async () => {
        const answers: unknown[] = [];
        for (const [index, step] of contractCase.steps.entries()) {
          const args = resolved(step.args ?? {}, answers) as Record<string, unknown>;
          const outcome = await invoke()(step.command, args);
          const said = `step ${index + 1}: ${step.command} ${JSON.stringify(args)}`;
          if (step.refuses !== undefined) expect(outcome, said).toEqual({ ok: false, error: step.refuses });
          else expect(outcome, said).toEqual({ ok: true, value: resolved(step.answers, answers) });
          answers.push(outcome.ok ? outcome.value : undefined);
        }
      });
    }
  });
}
