import { fireEvent, render, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { EmojiPicker } from "./EmojiPicker";
import { RECENT_EMOJI_KEY } from "./recentEmoji";

beforeEach(() => localStorage.clear());

describe("emoji picker", () => {
  it("shows the categories, picks an emoji and remembers it first next time", async () => {
    const onPick = vi.fn();
    const { unmount } = render(<EmojiPicker onPick={onPick} />);
    const bar = screen.getByRole("toolbar", { name: "Categorias" });
    await within(bar).findByRole("button", { name: "Sorrisos" });
    expect(within(bar).getAllByRole("button").map((b) => b.getAttribute("aria-label"))).toEqual([
      "Sorrisos", "Natureza", "Comida", "Atividade", "Lugares", "Objetos", "Símbolos", "Bandeiras",
    ]);
    fireEvent.click(within(screen.getByRole("region", { name: "Sorrisos" })).getByRole("button", { name: "rosto risonho" }));
    expect(onPick).toHaveBeenCalledWith({ id: "grinning", native: "😀" });
    unmount();

    render(<EmojiPicker onPick={onPick} />);
    const recent = await screen.findByRole("region", { name: "Recentes" });
    expect(within(recent).getAllByRole("button").map((b) => b.textContent)).toEqual(["😀"]);
  });

  it("searches names and keywords, says when nothing matches, and leaves out excluded ids", async () => {
    render(<EmojiPicker onPick={() => {}} exclude={["+1"]} />);
    await screen.findByRole("region", { name: "Sorrisos" });
    const search = screen.getByRole("searchbox", { name: "Buscar" });
    fireEvent.change(search, { target: { value: "thumbs" } });
    const found = screen.getAllByRole("button").map((b) => b.textContent);
    expect(found).toContain("👎");
    expect(found).not.toContain("👍");
    fireEvent.change(search, { target: { value: "zzzqqq" } });
    expect(screen.getByText("Nenhum emoji encontrado")).toBeInTheDocument();
  });

  it("draws skin-toned emoji with their first variant and tolerates junk in the recent list", async () => {
    localStorage.setItem(RECENT_EMOJI_KEY, JSON.stringify(["wave", 7, "no-such-emoji", "😀", "wave"]));
    render(<EmojiPicker onPick={() => {}} />);
    const recent = await screen.findByRole("region", { name: "Recentes" });
    expect(within(recent).getAllByRole("button").map((b) => b.textContent)).toEqual(["👋", "😀"]);
  });
});
