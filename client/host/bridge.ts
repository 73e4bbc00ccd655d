import { ClientFailure, failureText } from "@client/failure";
import type { HostCommandArguments, HostCommandName } from "./commands.generated";

// The desktop host's command bridge as the page sees it. Outside the host (a plain
// browser, the development server without the host) there is no bridge.

export interface HostChannel {
  readonly id: number;
  toJSON(): { __orvalenChannel: number };
}

export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  channel(onMessage: (message: unknown) => void): HostChannel;
}

declare global {
  interface Window {
    __ORVALEN_IPC__?: HostBridge;
  }
}

export function hostBridge(): HostBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__ORVALEN_IPC__;
}

export function insideDesktopHost(): boolean {
  return hostBridge() !== undefined;
}

export const NOT_IN_HOST = "Die Desktop-Anwendung ist nicht verbunden.";

// The arguments of `command` as the host's command table declares them; commands
// without arguments may be called without any.
type ArgumentList<C extends HostCommandName> =
  Record<string, never> extends HostCommandArguments[C]
    ? [args?: HostCommandArguments[C]]
    : [args: HostCommandArguments[C]];

// Calls a host command. The answer is the command's JSON value; each service's
// wrapper knows its shape.
export async function invokeHost<C extends HostCommandName>(
  command: C,
  ...[args]: ArgumentList<C>
): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge) throw new ClientFailure("no-host", NOT_IN_HOST);
  return hostAnswer(bridge.invoke(command, args ?? {}));
}

// Sends a command straight to the bridge, for the page's own inline scripts, which run
// before its code is loaded; hostAnswer() reads the answer later. Nothing outside the host.
export function sendToHost<C extends HostCommandName>(command: C, ...[args]: ArgumentList<C>): Promise<unknown> | undefined {
  return hostBridge()?.invoke(command, args ?? {});
}

// The answer of a call sent to the bridge; the host rejects with its own text.
export async function hostAnswer(sent: Promise<unknown>): Promise<unknown> {
  try {
    return await sent;
  } catch (reason) {
    throw new ClientFailure("host", failureText(reason));
  }
}
