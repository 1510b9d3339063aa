import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { MediaViewer } from "./MediaViewer";

const items = [
  { url: "https://s/a.png", kind: "image" as const, name: "a.png" },
  { url: "https://s/b.png", kind: "image" as const, name: "b.png" },
  { url: "https://s/c.mp4", kind: "video" as const, name: "c.mp4" },
];

describe("the media viewer", () => {
  it("browses with the arrow keys around the ends and closes on Escape", async () => {
    const onClose = vi.fn();
    render(<MediaViewer items={items} start={0} onClose={onClose} />);
    expect(screen.getByText("1 / 3")).toBeInTheDocument();
    await userEvent.keyboard("{ArrowLeft}");
    expect(screen.getByText("3 / 3")).toBeInTheDocument();
    await userEvent.keyboard("{ArrowRight}{ArrowRight}");
    expect(screen.getByRole("img", { name: "b.png" })).toBeInTheDocument();
    await userEvent.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalled();
  });

  it("zooms between 1 and 5 times: buttons by half, the wheel by a quarter, the percentage resets", async () => {
    render(<MediaViewer items={items} start={0} onClose={() => {}} />);
    const zoomIn = screen.getByRole("button", { name: "Aumentar zoom" });
    for (let i = 0; i < 10; i++) await userEvent.click(zoomIn);
    expect(screen.getByRole("button", { name: "500%" })).toBeInTheDocument();
    fireEvent.wheel(screen.getByRole("img", { name: "a.png" }), { deltaY: 100 });
    expect(screen.getByRole("button", { name: "475%" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "475%" }));
    expect(screen.getByRole("button", { name: "100%" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Diminuir zoom" }));
    expect(screen.getByRole("button", { name: "100%" })).toBeInTheDocument();
  });
});
