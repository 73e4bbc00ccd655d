// Page-side interface of the host's process service. Loaded on first use.
import { invokeHost } from "../bridge";

export async function restartApplication(): Promise<void> {
  await invokeHost("process:restart");
}
