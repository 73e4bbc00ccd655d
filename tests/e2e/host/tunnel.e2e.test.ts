// The application in mode "beta": a forward opened with the host's tunnel commands
// through a real sshd carries the sign-in and the overview's calls to sorterra-dev;
// closing it ends the forward.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { LOGIN_FIELD, signInThroughLoginView } from "../support/sign-in";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { accepts, startSshServer, type SshServer } from "../support/ssh-server";
import { freePort, until } from "../support/webdriver";

describe("signing in through an SSH tunnel", () => {
  let backend: DevBackend;
  let sshd: SshServer;
  let home: string;
  let app: RunningApp | undefined;
  let tunnelPort: number;

  beforeAll(async () => {
    tunnelPort = await freePort();
    // The page's requests through the forward name its local end in Host.
    [backend, sshd] = await Promise.all([startDevBackend("tunnel-token", [], [`127.0.0.1:${tunnelPort}`]), startSshServer("beta")]);
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { mode: "beta", localTunnelPort: tunnelPort } });
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await sshd?.stop();
    await backend?.stop();
  });

  const invoke = <T>(command: string, args: Record<string, unknown> = {}) =>
    app!.session.executeAsync<{ ok: boolean; value?: T; error?: string }>(
      `const done = arguments[arguments.length - 1];
       window.__ORVALEN_IPC__.invoke(arguments[0], arguments[1])
         .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
      command,
      args,
    );

  it("opens the forward, signs in through it, and closes it", async () => {
    app = await startApp({ PATH: `${sshd.binFolder}:${process.env.PATH}` }, home);
    await app.session.waitFor(LOGIN_FIELD);
    expect(await invoke("tunnel_alive")).toEqual({ ok: true, value: false });

    expect(await invoke("open_tunnel", { host: "beta", localPort: tunnelPort, remotePort: backend.port })).toEqual({ ok: true, value: null });
    await until("the forward", async () => ((await accepts(tunnelPort)) ? true : undefined));
    const health = await fetch(`http://127.0.0.1:${tunnelPort}/health`);
    expect(health.ok).toBe(true);
    expect(await invoke("tunnel_alive")).toEqual({ ok: true, value: true });

    await signInThroughLoginView(app, "tunnel@example.com", backend.token);
    await app.session.waitForText("verbunden");
    await app.screenshot("tunnel-01-overview-through-forward");

    expect(await invoke("close_tunnel")).toEqual({ ok: true, value: null });
    await until("the forward to close", async () => ((await accepts(tunnelPort)) ? undefined : true));
    expect(await invoke("tunnel_alive")).toEqual({ ok: true, value: false });
  });
});
