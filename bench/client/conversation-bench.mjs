// Conversation budget: a chat of 10,000 messages opens (first page rendered) within 200 ms and
// scrolls at 60 frames per second, in Chromium, production build. Builds bench/client, serves
// it on loopback and reads the page's figures.
// Usage: node bench/client/conversation-bench.mjs [--messages 10000] [--runs 10]
import { parseArgs } from "node:util";
import { benchPageResult } from "./benchPage.mjs";

const { values: options } = parseArgs({ options: { messages: { type: "string", default: "10000" }, runs: { type: "string", default: "10" } } });
const result = await benchPageResult(`conversation.html?messages=${options.messages}&runs=${options.runs}`, { width: 1280, height: 900 });
const ms = (v) => `${v.toFixed(1)} ms`;
console.log(`Conversation of ${result.messages} messages, ${result.runs} runs after a warm-up`);
console.log(`  open, newest page from the service, until the newest message is laid out: median ${ms(result.openMedian)}, p95 ${ms(result.openP95)} (budget: < 200 ms)`);
console.log(`  open with all ${result.messages} messages already loaded: median ${ms(result.openAllMedian)}`);
console.log(`  scrolling up through them: frame median ${ms(result.frameMedian)}, p95 ${ms(result.frameP95)}, ${result.slowFrames} of ${result.frames} frames over 1/60 s; ${result.rowsInPage} rows in the page`);
