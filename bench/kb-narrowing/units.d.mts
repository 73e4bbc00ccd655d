import type { KnowledgeUnit } from "../../client/backend";
export function benchUnits(count?: number): KnowledgeUnit[];
