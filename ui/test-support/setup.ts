// Shared setup of the page's unit tests.
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

afterEach(() => {
  cleanup();
  delete window.__ORVALEN_IPC__;
});
