import { isSuccessResult, TESTING, TOKEN_TESTING } from "./connection-texts";
import styles from "./ConnectionView.module.css";
import type { TestResult } from "./use-connection-test";

// The test's lines: the backend, and apart from it the token. Each failure is a new
// alert, keyed apart from its "being tested" form, so that it is said when it shows.
export function ConnectionTestResult({ result }: { result: TestResult }) {
  const failed = result.backend !== TESTING && !isSuccessResult(result.backend);
  const token = result.token;
  const tokenFailed = token !== undefined && token !== TOKEN_TESTING && !token.accepted;
  return (
    <>
      <div
        key={failed ? "failed" : "shown"}
        className={isSuccessResult(result.backend) ? `${styles.result} ${styles.resultOk}` : styles.result}
        role={failed ? "alert" : undefined}
      >
        {result.backend}
      </div>
      {token && (
        <div
          key={tokenFailed ? "token-failed" : "token"}
          className={token.accepted ? `${styles.tokenResult} ${styles.resultOk}` : styles.tokenResult}
          role={tokenFailed ? "alert" : undefined}
        >
          {token.text}
        </div>
      )}
    </>
  );
}
