// A private sshd on a loopback port with a throw-away host key and a key-only login
// for the current user, and an `ssh` on PATH that knows it as the host "beta".
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir, userInfo } from "node:os";
import { join } from "node:path";
import { freePort, until } from "./webdriver";

export interface SshServer {
  /** Put this folder first on PATH: its `ssh` reads the server's client configuration. */
  binFolder: string;
  stop(): Promise<void>;
}

export function accepts(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1");
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

export async function startSshServer(hostAlias = "beta"): Promise<SshServer> {
  const folder = mkdtempSync(join(tmpdir(), "orvalen-sshd-"));
  for (const key of ["host_key", "client_key"]) {
    execFileSync("ssh-keygen", ["-q", "-t", "ed25519", "-N", "", "-C", "orvalen-e2e", "-f", join(folder, key)]);
  }
  copyFileSync(join(folder, "client_key.pub"), join(folder, "authorized_keys"));
  const port = await freePort();
  writeFileSync(
    join(folder, "sshd_config"),
    [
      `Port ${port}`,
      "ListenAddress 127.0.0.1",
      `HostKey ${folder}/host_key`,
      `AuthorizedKeysFile ${folder}/authorized_keys`,
      `PidFile ${folder}/sshd.pid`,
      "StrictModes no",
      "UsePAM no",
      "PermitRootLogin prohibit-password",
      "PasswordAuthentication no",
      "KbdInteractiveAuthentication no",
      "AllowTcpForwarding yes",
    ].join("\n") + "\n",
  );
  writeFileSync(
    join(folder, "ssh_config"),
    [
      `Host ${hostAlias}`,
      "  HostName 127.0.0.1",
      `  Port ${port}`,
      `  User ${userInfo().username}`,
      `  IdentityFile ${folder}/client_key`,
      "  IdentitiesOnly yes",
      "  StrictHostKeyChecking no",
      "  UserKnownHostsFile /dev/null",
      "  GlobalKnownHostsFile /dev/null",
      "  BatchMode yes",
      "  LogLevel ERROR",
    ].join("\n") + "\n",
  );
  // ssh reads the user's configuration from the passwd entry's home, whatever HOME
  // says, so the test's configuration comes in through -F.
  const binFolder = join(folder, "bin");
  mkdirSync(binFolder);
  writeFileSync(join(binFolder, "ssh"), `#!/bin/sh\nexec /usr/bin/ssh -F '${folder}/ssh_config' "$@"\n`);
  chmodSync(join(binFolder, "ssh"), 0o755);
  mkdirSync("/run/sshd", { recursive: true }); // privilege separation wants it

  const sshd: ChildProcess = spawn("/usr/sbin/sshd", ["-D", "-e", "-f", join(folder, "sshd_config")], { stdio: "ignore" });
  await until("sshd", async () => ((await accepts(port)) ? true : undefined));
  return {
    binFolder,
    async stop() {
      sshd.kill("SIGTERM");
      await new Promise((resolve) => (sshd.exitCode !== null ? resolve(null) : sshd.once("exit", resolve)));
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
