import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createRef, useRef, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { select } from "./editing";
import { FormattingBar } from "./FormattingBar";
import { idleFormatState } from "./mentionTypes";
import { MentionTextarea, type MentionCandidate, type MentionTextareaHandle, type MentionTextareaProps } from "./MentionTextarea";

const todos: MentionCandidate = { id: "all", name: "Todos", aliases: ["all", "todos", "everyone"], icon: { color: "#5a1880", letter: "@" } };
const ana: MentionCandidate = { id: 1, name: "Ana Souza", status: "online", origin_enterprise: { id: 9, name: "Parceira SA" } };
const andre: MentionCandidate = { id: 2, name: "André" };
const outsider: MentionCandidate = { id: 3, name: "Analu" };

function setup(overrides: Partial<MentionTextareaProps> = {}) {
  const handle = createRef<MentionTextareaHandle>();
  const props = {
    hostCandidates: [todos, ana, andre],
    environmentMembers: [outsider],
    ariaLabel: "Mensagem",
    onChange: vi.fn(),
    onSubmit: vi.fn(),
    onEmptyArrow: vi.fn(),
    onEscape: vi.fn(),
    onPasteFiles: vi.fn(),
    ...overrides,
  };
  render(<MentionTextarea ref={handle} {...props} />);
  const area = screen.getByRole("textbox", { name: "Mensagem" });
  return { area, handle, props };
}

/** Types text at the end of the area the way the engine would, then tells the input. */
function typeAtEnd(area: HTMLElement, text: string) {
  act(() => {
    area.focus();
    let last = area.lastChild;
    if (!last || last.nodeType !== Node.TEXT_NODE) last = area.appendChild(document.createTextNode(""));
    (last as Text).appendData(text);
    const range = document.createRange();
    range.setStart(last, (last as Text).length);
    select(range);
    fireEvent.input(area);
  });
}

function lastChange(props: Pick<MentionTextareaProps, "onChange">) {
  return vi.mocked(props.onChange).mock.calls.at(-1) as [string, unknown[]];
}

describe("mention suggestions", () => {
  it("opens on @ and a query, moves with wrapping arrows and inserts a token with Enter", () => {
    const { area, props } = setup();
    typeAtEnd(area, "oi @an");
    const list = screen.getByRole("listbox");
    const options = within(list).getAllByRole("option");
    // host members before the environment member who is not in the channel
    expect(options).toHaveLength(3);
    expect(options[0]).toHaveTextContent(/Ana Souza\s*Parceira SA$/);
    expect(options[1]).toHaveTextContent(/André$/);
    expect(options[2]).toHaveTextContent(/Analu\s*Não está no canal$/);
    expect(options[0]!.querySelector("[data-presence]")).toHaveAttribute("data-presence", "online");
    expect(area).toHaveAttribute("aria-activedescendant", within(list).getAllByRole("option")[0]!.id);

    fireEvent.keyDown(area, { key: "ArrowUp" });
    expect(within(list).getAllByRole("option")[2]).toHaveAttribute("aria-selected", "true");
    fireEvent.keyDown(area, { key: "ArrowDown" });
    fireEvent.keyDown(area, { key: "ArrowDown" });
    expect(within(list).getAllByRole("option")[1]).toHaveAttribute("aria-selected", "true");

    fireEvent.keyDown(area, { key: "Enter" });
    expect(props.onSubmit).not.toHaveBeenCalled();
    expect(screen.queryByRole("listbox")).toBeNull();
    const [value, mentions] = lastChange(props);
    expect(value).toBe("oi @André ");
    expect(mentions).toEqual([{ type: "mention", value: "André", user_id: 2, id: expect.stringMatching(/^[a-z0-9]{10}$/) }]);
    const token = area.querySelector("[data-mention-instance]")!;
    expect(token).toHaveAttribute("contenteditable", "false");
    expect(token.nextSibling?.textContent).toBe("\u00A0");
  });

  it("lists Todos first, inserts with Tab and reports every token in the area", () => {
    const { area, props } = setup();
    typeAtEnd(area, "@t");
    expect(within(screen.getByRole("listbox")).getAllByRole("option")[0]).toHaveTextContent("Todos");
    fireEvent.keyDown(area, { key: "Tab" });
    typeAtEnd(area, "e @ana");
    fireEvent.keyDown(area, { key: "Enter" });
    const [value, mentions] = lastChange(props);
    expect(value).toBe("@Todos e @Ana Souza ");
    expect((mentions as { user_id: unknown }[]).map((m) => m.user_id)).toEqual(["all", 1]);
  });

  it("writes the bracket form when the field asks for it", () => {
    const { area, props } = setup({ mentionForm: "bracket" });
    typeAtEnd(area, "@andr");
    fireEvent.keyDown(area, { key: "Enter" });
    expect(lastChange(props)[0]).toBe("@[André](User:2) ");
  });

  it("Escape closes the list first and only then reaches the host", () => {
    const { area, props } = setup();
    typeAtEnd(area, "@an");
    fireEvent.keyDown(area, { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(props.onEscape).not.toHaveBeenCalled();
    fireEvent.keyDown(area, { key: "Enter" });
    expect(props.onSubmit).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(area, { key: "Escape" });
    expect(props.onEscape).toHaveBeenCalledTimes(1);
  });

  it("closes when the caret leaves the query and shows nothing when nobody matches", () => {
    const { area } = setup();
    typeAtEnd(area, "@an");
    typeAtEnd(area, " ");
    expect(screen.queryByRole("listbox")).toBeNull();
    typeAtEnd(area, "@zzz");
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});

describe("keys", () => {
  it("Enter sends, Shift+Enter in a list adds an item instead", () => {
    const { area, handle, props } = setup();
    act(() => handle.current!.setValue("- um"));
    act(() => handle.current!.focus());
    fireEvent.keyDown(area, { key: "Enter", shiftKey: true });
    expect(props.onSubmit).not.toHaveBeenCalled();
    expect(area.querySelectorAll("li")).toHaveLength(2);
    fireEvent.keyDown(area, { key: "Enter", shiftKey: true });
    expect(area.querySelectorAll("li")).toHaveLength(1);
    fireEvent.keyDown(area, { key: "Enter" });
    expect(props.onSubmit).toHaveBeenCalledTimes(1);
  });

  it("an Enter that ends an input method's composition never sends", () => {
    const { area, props } = setup();
    typeAtEnd(area, "にほん");
    fireEvent.keyDown(area, { key: "Enter", isComposing: true });
    fireEvent.keyDown(area, { key: "Enter", keyCode: 229 });
    expect(props.onSubmit).not.toHaveBeenCalled();
  });

  it("Up and Down go to the host only while the input is empty", () => {
    const { area, props } = setup();
    fireEvent.keyDown(area, { key: "ArrowUp" });
    expect(props.onEmptyArrow).toHaveBeenCalledWith("up");
    typeAtEnd(area, "x");
    fireEvent.keyDown(area, { key: "ArrowDown" });
    expect(props.onEmptyArrow).toHaveBeenCalledTimes(1);
  });

  it("Ctrl+B bolds the selection", () => {
    const { area, props } = setup();
    typeAtEnd(area, "forte");
    act(() => {
      const range = document.createRange();
      range.selectNodeContents(area);
      select(range);
    });
    fireEvent.keyDown(area, { key: "b", ctrlKey: true });
    expect(lastChange(props)[0]).toBe("*forte*");
  });
});

describe("value from outside", () => {
  it("setValue rebuilds the area from markup and reports it; insertText appends without a caret", () => {
    const { area, handle, props } = setup();
    act(() => handle.current!.setValue("*oi* <b>x</b>\n> citação"));
    expect(area.querySelector("b")?.textContent).toBe("oi");
    expect(area.querySelector("blockquote")?.textContent).toBe("citação");
    expect(lastChange(props)[0]).toBe("*oi* <b>x</b>\n> citação");
    act(() => {
      document.getSelection()!.removeAllRanges();
      handle.current!.insertText("😀");
    });
    expect(lastChange(props)[0]).toBe("*oi* <b>x</b>\n> citação😀");
    act(() => handle.current!.setValue(""));
    expect(lastChange(props)).toEqual(["", []]);
  });
});

function paste(area: HTMLElement, data: { html?: string; text?: string; files?: File[] }) {
  fireEvent.paste(area, {
    clipboardData: {
      files: data.files ?? [],
      getData: (type: string) => (type === "text/html" ? data.html ?? "" : type === "text/plain" ? data.text ?? "" : ""),
    },
  });
}

describe("pasting", () => {
  it("hostile HTML becomes text only", () => {
    const { area, props } = setup();
    typeAtEnd(area, "antes ");
    paste(area, {
      html: '<img src="https://tracker.example/p.png" onerror="alert(1)"><script>alert(2)</script><a href="javascript:alert(3)" onclick="alert(4)">clique</a><iframe src="https://x.example"></iframe><b onmouseover="alert(5)">forte</b>',
      text: "clique forte",
    });
    expect(area.querySelectorAll("img, script, a, iframe, [onerror], [onclick], [onmouseover]")).toHaveLength(0);
    expect(lastChange(props)[0]).toBe("antes clique*forte*");
  });

  it("files go to the host as attachments", () => {
    const { area, props } = setup();
    const file = new File(["x"], "foto.png", { type: "image/png" });
    paste(area, { files: [file], html: "<img>" });
    expect(props.onPasteFiles).toHaveBeenCalledWith([file]);
    expect(area.textContent).toBe("");
  });

  it("a long paste keeps what was typed before it", () => {
    const { area, props } = setup();
    typeAtEnd(area, "digitado ");
    const long = Array.from({ length: 2_000 }, (_, i) => `linha ${i} com *negrito* e texto suficiente`).join("\n");
    const started = performance.now();
    paste(area, { text: long });
    const took = performance.now() - started;
    console.info(`[paste] ${long.length} characters in ${took.toFixed(0)} ms`);
    const [value] = lastChange(props);
    expect(value.startsWith("digitado linha 0 com *negrito*")).toBe(true);
    expect(value.split("\n")).toHaveLength(2_000);
  });

  it("inside a code block the plain text goes in as it is", () => {
    const { area, handle, props } = setup();
    act(() => handle.current!.setValue("```\nx\n```"));
    act(() => {
      area.focus();
      const range = document.createRange();
      range.setStart(area.querySelector("pre")!.firstChild!, 1);
      select(range);
    });
    paste(area, { html: "<b>y</b>", text: "*y*\nz" });
    expect(lastChange(props)[0]).toBe("```\nx*y*\nz\n```");
  });
});

describe("formatting bar", () => {
  it("applies commands to the input and follows its state", () => {
    function Host() {
      const handle = useRef<MentionTextareaHandle>(null);
      const [state, setState] = useState(idleFormatState);
      return (
        <>
          <MentionTextarea ref={handle} hostCandidates={[]} ariaLabel="Mensagem" onChange={onChange} onSubmit={() => {}} onFormatStateChange={setState} />
          <FormattingBar state={state} onFormat={(command) => handle.current?.applyFormat(command)} />
        </>
      );
    }
    const onChange = vi.fn();
    render(<Host />);
    const area = screen.getByRole("textbox", { name: "Mensagem" });
    typeAtEnd(area, "x = 1");
    fireEvent.click(screen.getByRole("button", { name: "Bloco de código" }));
    expect(lastChange({ onChange })[0]).toBe("```\nx = 1\n```");
    expect(screen.getByRole("button", { name: "Bloco de código" })).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByRole("button", { name: "Negrito (Ctrl+B)" })).toBeDisabled();
    fireEvent.click(screen.getByRole("button", { name: "Bloco de código" }));
    fireEvent.click(screen.getByRole("button", { name: "Lista com marcadores" }));
    expect(lastChange({ onChange })[0]).toBe("- x = 1");
    expect(screen.getByRole("button", { name: "Negrito (Ctrl+B)" })).toBeEnabled();
  });
});
