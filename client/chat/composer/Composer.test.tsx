import { cleanup, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { workService } from "../../core/api/workService";
import { answered, fakeAuth, USER } from "../../enterprise/testHarness";
import type { ChatDetail } from "../chatRecords";
import { ConversationView } from "../conversation/ConversationView";
import { renderConversationPart } from "../conversation/conversationTestHarness";
import { unsentFiles } from "./unsentFiles";

const toast = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn(), info: vi.fn(), loading: vi.fn(), dismiss: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const chatOf = (id: number, name: string): ChatDetail => ({ id, kind: "channel", name, ws_channel: { name: `private-chat.${id}` }, unread_messages: 0, participants: [] });
const GERAL = chatOf(9, "geral");
const VENDAS = chatOf(10, "vendas");

interface Posted {
  path: string;
  form: FormData;
}

/** Empty chats; sends and schedules are recorded and answered by `answer`. */
function fakeService(answer: (path: string) => unknown = () => ({ data: {} })) {
  const posted: Posted[] = [];
  vi.spyOn(workService, "get").mockImplementation(async (path: string) => {
    if (/^\/chats\/\d+\/messages$/.test(path)) return { data: { data: { paginate: { data: [], current_page: 1, last_page: 1 } } } } as never;
    if (path === "/link-preview") return { data: { title: "Exemplo", siteName: "Exemplo Notícias" } } as never;
    throw answered(404, { message: "Rota não encontrada." });
  });
  vi.spyOn(workService, "post").mockImplementation(async () => ({ data: {} }) as never);
  vi.spyOn(workService, "postMultipart").mockImplementation(async (path: string, form: FormData) => {
    posted.push({ path, form });
    const outcome = answer(path);
    if (outcome instanceof Error) throw outcome;
    return { data: outcome } as never;
  });
  return posted;
}

/** A conversation whose chat can be switched, as the sidebar does. */
function Switchable() {
  const [chat, setChat] = useState(GERAL);
  return (
    <>
      <button type="button" onClick={() => setChat((current) => (current.id === GERAL.id ? VENDAS : GERAL))}>
        trocar de chat
      </button>
      <ConversationView key={chat.id} chat={chat} />
    </>
  );
}

function renderConversation() {
  renderConversationPart(<Switchable />);
}

const input = () => screen.findByRole("textbox", { name: "Mensagem" });

beforeAll(() => {
  URL.createObjectURL ??= () => "blob:test";
  URL.revokeObjectURL ??= () => {};
});
beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
afterEach(() => {
  // Closing the chat stores its draft: close it before the storage is emptied.
  cleanup();
  unsentFiles.clear();
  vi.restoreAllMocks();
  localStorage.clear();
  Object.values(toast).forEach((spy) => spy.mockReset());
});

describe("drafts", () => {
  it("keep the text and the attachments across a chat switch, and are stored at once when the chat closes", async () => {
    const posted = fakeService();
    const user = userEvent.setup();
    renderConversation();
    await user.type(await input(), "Meio escrito");
    await user.upload(screen.getByTestId("composer-files"), new File(["pdf"], "plano.pdf", { type: "application/pdf" }));

    await user.click(screen.getByRole("button", { name: "trocar de chat" }));
    // No waiting for the typing pause: closing the chat saved the last keystrokes.
    expect(localStorage.getItem("chat-draft-5-9")).toBe("Meio escrito");
    expect(screen.queryByTestId("attachment-chip")).toBeNull();

    await user.click(screen.getByRole("button", { name: "trocar de chat" }));
    expect(await screen.findByTestId("attachment-chip")).toHaveTextContent("plano.pdf");
    await user.type(await input(), "{Enter}");

    await waitFor(() => expect(posted).toHaveLength(1));
    expect(posted[0]!.path).toBe("/chats/9/messages");
    expect(posted[0]!.form.get("content[text]")).toBe("Meio escrito");
    expect((posted[0]!.form.get("content[medias][]") as File).name).toBe("plano.pdf");
    expect(localStorage.getItem("chat-draft-5-9")).toBeNull();
  });

  it("keep everything when a scheduled send fails, and go only when it succeeds", async () => {
    let fail = true;
    const posted = fakeService((path) => (path.endsWith("/scheduled") && fail ? answered(500, { message: "fora do ar" }) : { data: {} }));
    const user = userEvent.setup();
    renderConversation();
    await user.type(await input(), "Lembrete da reunião");

    const schedule = async () => {
      await user.click(screen.getByRole("button", { name: "Agendar mensagem" }));
      const dialog = await screen.findByTestId("schedule-dialog");
      expect(within(dialog).getByTestId("schedule-zone")).toHaveTextContent(/^Fuso horário: .+/);
      await user.click(within(dialog).getByTestId("schedule-day"));
      await user.click(await screen.findByRole("button", { name: "Ir para o próximo mês" }));
      await user.click(screen.getAllByRole("button", { name: /, 15 de / })[0]!);
      await user.click(within(dialog).getByRole("button", { name: "Programar mensagem" }));
    };

    await schedule();
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Erro ao programar mensagem", { description: "fora do ar" }));
    expect(posted[0]!.path).toBe("/chats/9/messages/scheduled");
    expect(posted[0]!.form.get("content[text]")).toBe("Lembrete da reunião");
    expect(String(posted[0]!.form.get("scheduled_at"))).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:00:00\.000Z$/);
    // The draft is kept (it is saved a moment after the last keystroke, however fast the failure came).
    await waitFor(() => expect(localStorage.getItem("chat-draft-5-9")).toBe("Lembrete da reunião"));
    expect(screen.queryAllByTestId("message")).toHaveLength(0);

    fail = false;
    await user.click(screen.getByRole("button", { name: "Programar mensagem" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Mensagem programada com sucesso!"));
    expect(posted[1]!.form.get("content[text]")).toBe("Lembrete da reunião");
    await waitFor(() => expect(localStorage.getItem("chat-draft-5-9")).toBeNull());
    expect(screen.queryAllByTestId("message")).toHaveLength(0);
  });
});

describe("link previews", () => {
  it("show a chip per address once it is written, which can be dismissed until the message goes", async () => {
    fakeService();
    const user = userEvent.setup();
    renderConversation();
    await user.type(await input(), "veja https://exemplo.com.br/noticia ");
    const chip = await screen.findByTestId("composer-link-preview");
    await waitFor(() => expect(chip).toHaveTextContent("Exemplo Notícias"));
    const asked = vi.mocked(workService.get).mock.calls.filter(([path]) => path === "/link-preview");
    expect(asked.map(([, config]) => (config as { params: { url: string } }).params.url)).toEqual(["https://exemplo.com.br/noticia"]);
    await user.click(within(chip).getByRole("button", { name: "Remover preview" }));
    expect(screen.queryByTestId("composer-link-preview")).toBeNull();
    await user.type(await input(), "agora");
    await new Promise((resolve) => setTimeout(resolve, 600));
    expect(screen.queryByTestId("composer-link-preview")).toBeNull();
  });
});

describe("what the composer refuses", () => {
  it("keeps the first ten of eleven files and refuses one over 50 MB by name", async () => {
    fakeService();
    const user = userEvent.setup();
    renderConversation();
    await input();
    const big = new File([], "filme.mov", { type: "video/quicktime" });
    Object.defineProperty(big, "size", { value: 51 * 1024 * 1024 });
    const files = Array.from({ length: 11 }, (_, i) => new File(["x"], `doc${i + 1}.pdf`, { type: "application/pdf" }));
    await user.upload(screen.getByTestId("composer-files"), [big, ...files]);
    expect(toast.error).toHaveBeenCalledWith("filme.mov excede o limite de 50MB");
    expect(toast.error).toHaveBeenCalledWith("The maximum limit is 10 files per message.");
    const chips = screen.getAllByTestId("attachment-chip");
    expect(chips).toHaveLength(10);
    expect(chips.at(-1)).toHaveTextContent("doc10.pdf");
  });

  it("refuses to schedule a text of only an empty bullet", async () => {
    const posted = fakeService();
    const user = userEvent.setup();
    renderConversation();
    await user.type(await input(), "- ");
    await user.click(screen.getByRole("button", { name: "Agendar mensagem" }));
    const dialog = await screen.findByTestId("schedule-dialog");
    await user.click(within(dialog).getByRole("button", { name: "Programar mensagem" }));
    expect(within(dialog).getByRole("alert")).toHaveTextContent("Por favor, digite uma mensagem ou adicione um anexo para agendar.");
    expect(posted).toHaveLength(0);
  });

  it("keeps a text longer than the service takes, saying why", async () => {
    const posted = fakeService();
    const user = userEvent.setup();
    renderConversation();
    const field = await input();
    await user.click(field);
    await user.paste("a".repeat(100_000));
    await user.keyboard("{Enter}");
    expect(toast.error).toHaveBeenCalledWith("A mensagem pode ter no máximo 20000 caracteres.");
    expect(posted).toHaveLength(0);
    await user.click(screen.getByRole("button", { name: "trocar de chat" }));
    expect(localStorage.getItem("chat-draft-5-9")).toHaveLength(100_000);
  });

  it("says why without a microphone interface", async () => {
    const devices = Object.getOwnPropertyDescriptor(navigator, "mediaDevices");
    Object.defineProperty(navigator, "mediaDevices", { configurable: true, value: undefined });
    fakeService();
    const user = userEvent.setup();
    renderConversation();
    await input();
    await user.click(screen.getByRole("button", { name: "Gravar Áudio" }));
    expect(toast.error).toHaveBeenCalledWith("Microphone access requires HTTPS or localhost.");
    if (devices) Object.defineProperty(navigator, "mediaDevices", devices);
  });
});

/** A microphone whose recorder makes Ogg, as engines without WebM recording do. */
function fakeMicrophone() {
  const stopped = vi.fn();
  class OggRecorder {
    static isTypeSupported = (type: string) => type.startsWith("audio/ogg");
    state: "inactive" | "recording" = "inactive";
    ondataavailable: ((event: { data: Blob }) => void) | null = null;
    onstop: (() => void) | null = null;
    onerror: (() => void) | null = null;
    readonly mimeType: string;
    constructor(_stream: MediaStream, options: { mimeType: string }) {
      this.mimeType = options.mimeType;
    }
    start() {
      this.state = "recording";
    }
    stop() {
      this.state = "inactive";
      this.ondataavailable?.({ data: new Blob(["OggS"], { type: this.mimeType }) });
      this.onstop?.();
    }
  }
  vi.stubGlobal("MediaRecorder", OggRecorder);
  Object.defineProperty(navigator, "mediaDevices", {
    configurable: true,
    value: { getUserMedia: async () => ({ getTracks: () => [{ stop: stopped }] }) },
  });
  return stopped;
}

describe("voice clips", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    delete (navigator as { mediaDevices?: unknown }).mediaDevices;
  });

  it("kept clips and one sent at once go as the audio and numbered media of their real type, the microphone released each time", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const released = fakeMicrophone();
    const posted = fakeService();
    const user = userEvent.setup();
    renderConversation();
    await input();
    for (let kept = 1; kept <= 2; kept++) {
      await user.click(screen.getByRole("button", { name: "Gravar Áudio" }));
      await user.click(await screen.findByRole("button", { name: "Pausar e anexar áudio" }));
      await waitFor(() => expect(screen.getAllByTestId("kept-clip")).toHaveLength(kept));
    }
    await user.click(screen.getByRole("button", { name: "Gravar Áudio" }));
    await user.click(await screen.findByRole("button", { name: "Enviar áudio" }));

    await waitFor(() => expect(posted).toHaveLength(1));
    const form = posted[0]!.form;
    const audio = form.get("content[audio]") as File;
    expect([audio.name, audio.type]).toEqual(["audio.ogg", "audio/ogg;codecs=opus"]);
    expect(form.get("content[audio_duration]")).toBe("1");
    expect((form.getAll("content[medias][]") as File[]).map((f) => f.name)).toEqual(["audio-2.ogg", "audio-3.ogg"]);
    expect(released).toHaveBeenCalledTimes(3);
    await waitFor(() => expect(screen.queryAllByTestId("kept-clip")).toHaveLength(0));
  });
});

describe("mention suggestions", () => {
  it.each([
    { status: "absent", dot: "absent" },
    { status: "offline", dot: "online" },
    { status: undefined, dot: "online" },
  ])("show the signed-in user's own dot from their status ($status)", async ({ status, dot }) => {
    fakeService();
    const chat: ChatDetail = { ...GERAL, participants: [{ user: { id: USER.id, name: "Ana", status: "offline" }, status: "offline" }] };
    renderConversationPart(<ConversationView chat={chat} />, { auth: fakeAuth({ ...USER, status }) });
    await userEvent.setup().type(await input(), "@An");
    const option = await screen.findByRole("option", { name: /Ana/ });
    expect(option.querySelector("[data-presence]")).toHaveAttribute("data-presence", dot);
  });
});
