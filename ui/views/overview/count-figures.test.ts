import { describe, expect, it } from "vitest";
import { ClientFailure, type KnowledgeUnit, type UnitListing } from "@client/backend";
import { countFigures } from "./count-figures";

const units = (count: number): KnowledgeUnit[] =>
  Array.from({ length: count }, (_, i) => ({ id: "u" + i, kind: "fakt", text: "t", question: null, source: { source_name: "q" + (i % 3) } }));
const listing = (state: UnitListing["state"], count: number, failure?: ClientFailure): UnitListing => ({
  units: units(count),
  leftOut: "",
  state,
  failure,
});

describe("countFigures", () => {
  it.each<[string, UnitListing | undefined, [string, string], [string, string]]>([
    ["no answer yet", undefined, ["…", "in der Knowledge Base"], ["…", "eingespielte Dateien"]],
    ["complete", listing("complete", 1234), ["1234", "in der Knowledge Base"], ["3", "eingespielte Dateien"]],
    ["an empty knowledge base", listing("complete", 0), ["0", "in der Knowledge Base"], ["0", "eingespielte Dateien"]],
    ["still counting", listing("loading", 500), ["500+", "wird noch gezählt …"], ["3+", "wird noch gezählt …"]],
    ["stopped by a failed page", listing("failed", 1000, new ClientFailure("http-status", "x")), ["1000+", "nicht vollständig gezählt"], ["3+", "nicht vollständig gezählt"]],
    ["stopped by a repeated page", listing("repeated", 500), ["500+", "nicht vollständig gezählt"], ["3+", "nicht vollständig gezählt"]],
    ["a refused token", listing("failed", 0, new ClientFailure("token-refused", "x")), ["–", "Token abgelehnt"], ["–", "Token abgelehnt"]],
    ["no token", listing("failed", 0, new ClientFailure("not-signed-in", "x")), ["–", "kein Token"], ["–", "kein Token"]],
    ["nothing listening", listing("failed", 0, new ClientFailure("unreachable", "x")), ["–", "Backend nicht erreichbar"], ["–", "Backend nicht erreichbar"]],
    ["another failure", listing("failed", 0, new ClientFailure("http-status", "x")), ["–", "nicht gezählt"], ["–", "nicht gezählt"]],
  ])("%s", (_case, given, unitFigure, sourceFigure) => {
    const { units: u, sources } = countFigures(given);
    expect([[u.value, u.hint], [sources.value, sources.hint]]).toEqual([unitFigure, sourceFigure]);
  });
});
