// Chat sidebar budget: populateFromList and the first render of 2,000 chats in Chromium,
// production build. Builds bench/client, serves it on loopback and reads the page's figures.
// Usage: node bench/client/sidebar-bench.mjs [--chats 2000] [--runs 15]
import { parseArgs } from "node:util";
import { benchPageResult } from "./benchPage.mjs";

const { values: options } = parseArgs({ options: { chats: { type: "string", default: "2000" }, runs: { type: "string", default: "15" } } });
const result = await benchPageResult(`index.html?chats=${options.chats}&runs=${options.runs}`, { width: 1280, height: 800 }, 120_000);
const ms = (v) => `${v.toFixed(1)} ms`;
console.log(`Chat sidebar, ${result.chats} chats (${result.rows} rows), ${result.runs} runs after a warm-up`);
console.log(`  populateFromList + first render (committed): median ${ms(result.renderMedian)}, p95 ${ms(result.renderP95)}`);
console.log(`  ... including style and layout: median ${ms(result.layoutMedian)}, p95 ${ms(result.layoutP95)} (budget: < 100 ms)`);
