// One question at a time and its streamed answer; each question replaces the last.
import { useCallback, useEffect, useRef, useState } from "react";
import { askQuestion, brokeOff, type KnowledgeUnit } from "@client/backend";
import { failureMessage } from "@ui/components/failure-message";
import { useAnnounce } from "@ui/components/announce-context";
import { answerString, NO_ANSWER, withPiece, type AnswerText } from "./answer-text";
import { answerAnnouncement } from "./ask-texts";
import { canAsk } from "./ask-texts";

export interface Answer {
  /** The answer text received so far. */
  text: AnswerText;
  /** The units the answer rests on, in the order received. */
  sources: readonly KnowledgeUnit[];
  /** Set by the first question; never cleared while the view lives. */
  asked: boolean;
  busy: boolean;
  /** The failure of the last question; the answer is then not shown. */
  error: string | undefined;
  /**
   * The last answer broke off after part of it had arrived: that part stays on
   * screen with this notice under it. "" otherwise.
   */
  cutOff: string;
  /** Units of the sources left out as unreadable, as a notice; "" when none was. */
  sourcesLeftOut: string;
  /** Asks the trimmed question; does nothing while busy or for blanks. */
  ask: (question: string) => void;
}

export function useAnswer(): Answer {
  const [text, setText] = useState<AnswerText>(NO_ANSWER);
  const [sources, setSources] = useState<readonly KnowledgeUnit[]>([]);
  const [asked, setAsked] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();
  const [cutOff, setCutOff] = useState("");
  const [sourcesLeftOut, setSourcesLeftOut] = useState("");
  // Read at the moment of asking, so that two asks in one event cannot both start.
  const busyNow = useRef(false);
  // The call is not cancelled when the view goes; what it still delivers is dropped.
  const alive = useRef(true);
  // The answer as received, read once it has finished to announce it whole.
  const received = useRef(NO_ANSWER);
  const announce = useAnnounce();

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const ask = useCallback((question: string) => {
    if (!canAsk(question, busyNow.current)) return;
    busyNow.current = true;
    setBusy(true);
    setError(undefined);
    received.current = NO_ANSWER;
    setCutOff("");
    setText(NO_ANSWER);
    setSources([]);
    setSourcesLeftOut("");
    setAsked(true);
    let arrived = false;
    askQuestion(
      question.trim(),
      (sources) => {
        arrived = true;
        if (!alive.current) return;
        setSources(sources.items);
        setSourcesLeftOut(sources.leftOut);
      },
      (piece) => {
        arrived = true;
        received.current = withPiece(received.current, piece);
        if (alive.current) setText(received.current);
      },
    )
      .then(() => {
        if (alive.current) announce(answerAnnouncement(answerString(received.current)));
      })
      .catch((reason: unknown) => {
        if (!alive.current) return;
        const message = failureMessage(reason, "Frage fehlgeschlagen");
        if (arrived && brokeOff(reason)) setCutOff(message);
        else setError(message);
      })
      .finally(() => {
        busyNow.current = false;
        if (alive.current) setBusy(false);
      });
  }, [announce]);

  return { text, sources, asked, busy, error, cutOff, sourcesLeftOut, ask };
}
