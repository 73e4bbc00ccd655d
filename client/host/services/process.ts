// Page-side interface of the host's process service. Loaded on first use.
import { invokeHost } from "../bridge";

export function restartApplication(): Promise<void> {
  return invokeHost<void>("process:restart");
}

export function exitApplication(code = 0): Promise<void> {
  return invokeHost<void>("process:exit", { code });
}
