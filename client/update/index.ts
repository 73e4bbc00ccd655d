export { checkForUpdate } from "./check";
export type { UpdateOffer, UpdateProgress } from "./offer";
