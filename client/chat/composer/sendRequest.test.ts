import { describe, expect, it } from "vitest";
import type { MentionEntry } from "../../shared/mentions/MentionTextarea";
import { audioExtension, BROADCAST_MENTION, messageMentions, messageText, sendRequestOf } from "./sendRequest";

const clip = (type: string, seconds: number) => ({ blob: new Blob(["x"], { type }), seconds });
const bruno: MentionEntry = { type: "mention", value: "Bruno", user_id: 2, id: "k3j2l1m0n9" };

describe("the text sent", () => {
  it.each([
    ["an empty bullet line between items", "- leite\n- \n- pão", "- leite\n- pão"],
    ["an empty numbered line", "1. um\n2. \n3. três", "1. um\n3. três"],
    ["only an empty bullet", "- ", ""],
    ["spaces around", "  oi  \n", "oi"],
    ["a dash inside a sentence stays", "a - b", "a - b"],
    ["a number with text stays", "2. dois", "2. dois"],
  ])("%s", (_, value, expected) => {
    expect(messageText(value)).toBe(expected);
  });
});

describe("mentions", () => {
  it.each([
    ["@todos in a channel adds everyone", "oi @todos", "channel", [], [BROADCAST_MENTION]],
    ["@ALL at the start, any case", "@ALL reunião", "environment", [], [BROADCAST_MENTION]],
    ["after a line break", "oi\n@todos", "channel", [], [BROADCAST_MENTION]],
    ["a longer word is not a broadcast", "@todosjuntos", "channel", [], []],
    ["glued to a word is not a broadcast", "e-mail@todos", "channel", [], []],
    ["an inserted broadcast token is not doubled", "@Todos", "channel", [{ ...BROADCAST_MENTION, id: "abc" }], [{ ...BROADCAST_MENTION, id: "abc" }]],
    ["people mentioned stay, the broadcast is added once", "@Bruno e @todos @todos", "channel", [bruno], [bruno, BROADCAST_MENTION]],
    ["a direct chat sends no mentions", "@todos @Bruno", "direct", [bruno], []],
  ])("%s", (_, text, kind, given, expected) => {
    expect(messageMentions(text, given as MentionEntry[], kind)).toEqual(expected);
  });
});

describe("voice clips", () => {
  it.each([
    ["audio/webm;codecs=opus", "webm"],
    ["audio/ogg;codecs=opus", "ogg"],
    ["audio/mp4", "mp4"],
    ["audio/x-m4a", "mp4"],
    ["audio/mpeg", "mp3"],
    ["audio/wav", "wav"],
    ["", "webm"],
  ])("%s is sent as .%s", (type, extension) => {
    expect(audioExtension(type)).toBe(extension);
  });

  it("sends the first clip as the audio and the others as numbered media after the files, each with its own type", () => {
    const photo = new File(["p"], "foto.png", { type: "image/png" });
    const request = sendRequestOf({
      value: "",
      mentions: [],
      chatKind: "channel",
      files: [photo],
      clips: [clip("audio/ogg;codecs=opus", 4), clip("audio/wav", 2), clip("", 7)],
    });
    expect(request?.audio?.name).toBe("audio.ogg");
    expect(request?.audio?.type).toBe("audio/ogg;codecs=opus");
    expect(request?.audio_duration).toBe(4);
    expect(request?.medias.map((f) => [f.name, f.type])).toEqual([
      ["foto.png", "image/png"],
      ["audio-2.wav", "audio/wav"],
      ["audio-3.webm", "audio/webm"],
    ]);
    expect(request?.text).toBeNull();
  });

  it("gives a clip of no seconds a duration of one", () => {
    expect(sendRequestOf({ value: "", mentions: [], chatKind: "channel", files: [], clips: [clip("audio/webm", 0)] })?.audio_duration).toBe(1);
  });
});

describe("a message with nothing in it", () => {
  it.each([
    ["an empty text", ""],
    ["only an empty bullet line", "- "],
    ["only spaces and an empty numbered line", "  \n1. "],
  ])("%s is not sent", (_, value) => {
    expect(sendRequestOf({ value, mentions: [], chatKind: "channel", files: [], clips: [] })).toBeNull();
  });
});
