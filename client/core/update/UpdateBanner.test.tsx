import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { UpdateBanner } from "./UpdateBanner";
import type { UpdateStatus } from "./updateFlow";

describe("UpdateBanner", () => {
  it.each<UpdateStatus>(["idle", "checking", "downloading", "error"])("renders nothing while %s", (status) => {
    const { container } = render(<UpdateBanner status={status} version="1.0.9" isCritical={false} onApply={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("offers a ready release and applies it on click", async () => {
    const onApply = vi.fn();
    render(<UpdateBanner status="ready" version="1.0.9" isCritical={false} onApply={onApply} />);
    const banner = screen.getByRole("status");
    expect(banner).toHaveAttribute("aria-live", "polite");
    expect(banner).toHaveTextContent("Nova versão 1.0.9 pronta para instalar.");
    expect(banner).toHaveClass("bg-violet-600");
    await userEvent.click(screen.getByRole("button", { name: "Aplicar e reiniciar" }));
    expect(onApply).toHaveBeenCalledTimes(1);
  });

  it.each([
    [false, "Aplicando atualização, o app vai reiniciar…", "bg-violet-900"],
    [true, "Atualização obrigatória — aplicando, o app vai reiniciar…", "bg-red-800"],
  ])("while installing (critical %s) shows the text without a button", (isCritical, text, background) => {
    render(<UpdateBanner status="installing" version="1.0.9" isCritical={isCritical} onApply={() => {}} />);
    expect(screen.getByRole("status")).toHaveTextContent(text);
    expect(screen.getByRole("status")).toHaveClass(background);
    expect(screen.queryByRole("button")).toBeNull();
    if (isCritical) expect(screen.getByText("Atualização obrigatória").tagName).toBe("STRONG");
  });
});
