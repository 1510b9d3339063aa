import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { settings } from "../../../core/settings";
import { GifDialog } from "./GifDialog";
import { GIF_KEY_MISSING } from "./gifSearch";

const answer = (ids: number[], hasNext = false) => ({
  data: { data: ids.map((id) => ({ id, title: `gif ${id}`, file: { md: { gif: { url: `https://g.test/${id}.gif` } } } })), current_page: 1, has_next: hasNext },
});

/** Answers that wait until the test lets each one go. */
function heldFetch() {
  const waiting: Array<{ url: string; release: (body: unknown) => void }> = [];
  vi.spyOn(globalThis, "fetch").mockImplementation(
    (input) =>
      new Promise((resolve) => {
        waiting.push({ url: String(input), release: (body) => resolve(new Response(JSON.stringify(body), { status: 200 })) });
      }),
  );
  return waiting;
}

afterEach(() => {
  vi.restoreAllMocks();
  settings.gif.key = "local-gif-key";
});

describe("the GIF dialog", () => {
  it("uses only the newest search's answer, whatever order they come in", async () => {
    const waiting = heldFetch();
    const user = userEvent.setup();
    render(<GifDialog open onOpenChange={() => {}} onPick={() => {}} />);
    await waitFor(() => expect(waiting).toHaveLength(1));
    expect(waiting[0]!.url).toContain("/gifs/trending?");

    await user.type(screen.getByRole("searchbox", { name: "Buscar GIFs..." }), "gato");
    await waitFor(() => expect(waiting).toHaveLength(2));
    expect(waiting[1]!.url).toContain("/gifs/search?");
    expect(waiting[1]!.url).toContain("q=gato");
    waiting[1]!.release(answer([2]));
    expect(await screen.findByRole("img", { name: "gif 2" })).toBeInTheDocument();
    waiting[0]!.release(answer([1]));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.queryByRole("img", { name: "gif 1" })).toBeNull();
    expect(screen.getByText("Powered by KLIPY")).toBeInTheDocument();
  });

  it("without a key shows the failure and no grid, asking nothing", async () => {
    const fetching = vi.spyOn(globalThis, "fetch");
    settings.gif.key = "";
    render(<GifDialog open onOpenChange={() => {}} onPick={() => {}} />);
    expect(await screen.findByRole("alert")).toHaveTextContent(GIF_KEY_MISSING);
    expect(screen.queryByTestId("gif-grid")).toBeNull();
    expect(fetching).not.toHaveBeenCalled();
  });

  it("attaches the chosen GIF as gif-<id>.gif", async () => {
    vi.spyOn(globalThis, "fetch").mockImplementation(async (input) =>
      String(input).endsWith("7.gif") ? new Response(new Uint8Array([71, 73, 70, 56, 57, 97]), { status: 200 }) : new Response(JSON.stringify(answer([7])), { status: 200 }),
    );
    const onPick = vi.fn();
    const onOpenChange = vi.fn();
    render(<GifDialog open onOpenChange={onOpenChange} onPick={onPick} />);
    await userEvent.click(await screen.findByRole("button", { name: "gif 7" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
    await waitFor(() => expect(onPick).toHaveBeenCalled());
    const file = onPick.mock.calls[0]![0] as File;
    expect([file.name, file.type]).toEqual(["gif-7.gif", "image/gif"]);
  });
});
