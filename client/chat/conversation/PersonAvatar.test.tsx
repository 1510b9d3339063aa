import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { PersonAvatar } from "./PersonAvatar";

describe("a person's avatar without a picture", () => {
  it.each([
    ["a palette name", "verde", "rgb(22, 163, 74)"],
    ["a hex colour", "#0284c7", "rgb(2, 132, 199)"],
    ["nothing: the brand colour", null, "rgb(90, 25, 128)"],
    ["junk: the brand colour", "url(x)", "rgb(90, 25, 128)"],
  ])("is drawn on %s", (_label, colour, background) => {
    const { container } = render(<PersonAvatar name="Carla" colour={colour} />);
    const initial = container.querySelector("[aria-hidden]") as HTMLElement;
    expect(initial.textContent).toBe("C");
    expect(initial.style.backgroundColor).toBe(background);
  });
});
