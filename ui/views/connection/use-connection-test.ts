import { useState } from "react";
import { checkToken, probeHealth } from "@client/backend";
import { useAnnounce } from "@ui/components/announce-context";
import { TESTING, testFailureText, testSuccessText, TOKEN_TESTING, tokenTestLine, type TokenTestLine } from "./connection-texts";

export interface TestResult {
  /** "Teste…", the backend's data, or the failure. */
  backend: string;
  /** Whether the backend took the token, once the backend answered. */
  token?: TokenTestLine;
}

// The connection test: the probe reads the stored settings itself, so it tests the
// mode last saved; then one call that carries the stored token says whether the
// backend takes it. Each test writes its result when it ends, also when a second
// click started another meanwhile.
export function useConnectionTest(): [result: TestResult | undefined, test: () => Promise<void>] {
  const [result, setResult] = useState<TestResult>();
  const announce = useAnnounce();

  async function test() {
    setResult({ backend: TESTING });
    let backend: string;
    try {
      backend = testSuccessText(await probeHealth());
    } catch (reason) {
      setResult({ backend: testFailureText(reason) });
      return;
    }
    setResult({ backend, token: TOKEN_TESTING });
    announce(backend);
    let token: TokenTestLine;
    try {
      await checkToken();
      token = tokenTestLine();
    } catch (reason) {
      token = tokenTestLine(reason);
    }
    setResult({ backend, token });
    // A refusal is said at once by its alert; an accepted token politely.
    if (token.accepted) announce(token.text);
  }

  return [result, test];
}
