// Shared setup of the page's unit tests.
import { afterEach } from "vitest";

afterEach(() => {
  delete window.__ORVALEN_IPC__;
});
