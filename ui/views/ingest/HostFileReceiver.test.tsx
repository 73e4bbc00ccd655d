// Files the host hands to the page arrive with the host's entries for them: in the
// Windows web view as handles with the host's event, elsewhere through the chooser the
// page opens at once in answer.
import { render, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import type { HandedFile } from "@client/sources";
import { HostFileReceiver } from "./HostFileReceiver";

const handed = (source: string, name: string, size: number) => ({ source, name, size, modified: 1, origin: "watched", route: "handed" });

function receiving() {
  const host = installFakeHost();
  host.commands.set("sources:take_handed", () => [handed("s1", "plan.pdf", 4), handed("s2", "notiz.md", 2)]);
  const received: Array<[string[], Array<string | undefined>]> = [];
  const onFiles = (files: File[], entries: Array<HandedFile | undefined>) =>
    received.push([files.map((file) => file.name), entries.map((entry) => entry?.source)]);
  const { container } = render(<HostFileReceiver onFiles={onFiles} />);
  return { received, input: container.querySelector<HTMLInputElement>("input[type=file]")! };
}

const handOver = (detail: unknown) => window.dispatchEvent(new CustomEvent("orvalen:files-handed", { detail }));

describe("files the host hands over", () => {
  it("come as handles in the Windows web view", async () => {
    const { received } = receiving();
    const files = [new File(["%PDF"], "plan.pdf"), new File(["ab"], "notiz.md")];
    handOver({ count: 2, handles: files.map((file) => ({ getFile: async () => file })) });
    await waitFor(() => expect(received).toEqual([[["plan.pdf", "notiz.md"], ["s1", "s2"]]]));
  });

  it("come through the chooser the page opens at once elsewhere", async () => {
    const { received, input } = receiving();
    const clicked = vi.spyOn(input, "click");
    handOver({ count: 1 });
    // Within the host's event, not after an answer: the web view allows a chooser only then.
    expect(clicked).toHaveBeenCalledTimes(1);
    await userEvent.upload(input, [new File(["%PDF"], "plan.pdf")]);
    await waitFor(() => expect(received).toEqual([[["plan.pdf"], ["s1"]]]));
  });
});
