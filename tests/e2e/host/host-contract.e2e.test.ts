// The host's contract (tests/host-contract/cases.ts) in the real window: every case
// sent through the bridge as the page sends it, from the application's own page.
import { afterAll, beforeAll } from "vitest";
import { describeHostContract, type Outcome } from "../../host-contract/run-contract";
import { removeHome, startApp, type RunningApp } from "../support/app";

const invokeInPage = `
  const [command, args, done] = arguments;
  window.__ORVALEN_IPC__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error: String(error) }));`;

let app: RunningApp | undefined;
beforeAll(async () => {
  app = await startApp();
  await app.session.waitForText("Anmelden");
});
afterAll(async () => {
  await app?.stop();
  if (app) await removeHome(app.home);
});

describeHostContract("the host's contract in the real window", () => (command, args) =>
  app!.session.executeAsync<Outcome>(invokeInPage, command, args),
);
