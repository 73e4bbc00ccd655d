import { useCallback, useEffect, useRef, useState } from "react";
import { removeTokenUntilGone, type RemovalRun } from "./token-removal";

export interface TokenRemoval {
  /** Why the token is still stored, while a removal keeps trying; else undefined. */
  failure: string | undefined;
  /** Removes the stored token, trying on until it is gone; settles after the first try. */
  remove: () => Promise<void>;
  /** Stops trying: a sign-in is about to store a new token. */
  cancel: () => void;
}

export function useTokenRemoval(): TokenRemoval {
  const [failure, setFailure] = useState<string>();
  const running = useRef<RemovalRun>(undefined);

  const cancel = useCallback(() => {
    running.current?.cancel();
    running.current = undefined;
    setFailure(undefined);
  }, []);

  const remove = useCallback(() => {
    running.current?.cancel();
    running.current = removeTokenUntilGone(setFailure);
    return running.current.firstTry;
  }, []);

  useEffect(() => () => running.current?.cancel(), []);
  return { failure, remove, cancel };
}
