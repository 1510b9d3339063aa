import type { HtmlTagDescriptor, Plugin } from "vite";

/**
 * The tag-manager loader and the page-analytics script of the entry page. Both are build-time
 * settings; an empty id or host leaves the script out (the local and desktop builds load neither).
 */
export interface EntryScriptSettings {
  tagManagerId?: string;
  tagManagerHost?: string;
  analyticsSiteId?: string;
  analyticsHost?: string;
}

function httpOrigin(host: string | undefined): string | null {
  const value = host?.trim();
  if (!value) return null;
  try {
    const url = new URL(value);
    return url.protocol === "https:" || url.protocol === "http:" ? url.origin : null;
  } catch {
    return null;
  }
}

export function entryScriptTags(settings: EntryScriptSettings): HtmlTagDescriptor[] {
  const tags: HtmlTagDescriptor[] = [];
  const tagManagerId = settings.tagManagerId?.trim();
  const tagManagerOrigin = httpOrigin(settings.tagManagerHost);
  if (tagManagerId && tagManagerOrigin) {
    const id = encodeURIComponent(tagManagerId);
    tags.push(
      {
        tag: "script",
        children: 'window.dataLayer=window.dataLayer||[];window.dataLayer.push({"event":"start","start":Date.now()});',
        injectTo: "head",
      },
      { tag: "script", attrs: { async: true, src: `${tagManagerOrigin}/tag.js?id=${id}` }, injectTo: "head" },
      {
        tag: "noscript",
        children: [
          {
            tag: "iframe",
            attrs: { src: `${tagManagerOrigin}/ns.html?id=${id}`, height: "0", width: "0", style: "display:none;visibility:hidden" },
          },
        ],
        injectTo: "body-prepend",
      },
    );
  }
  const analyticsSiteId = settings.analyticsSiteId?.trim();
  const analyticsOrigin = httpOrigin(settings.analyticsHost);
  if (analyticsSiteId && analyticsOrigin) {
    tags.push({
      tag: "script",
      attrs: { defer: true, src: `${analyticsOrigin}/script.js`, "data-site-id": analyticsSiteId },
      injectTo: "head",
    });
  }
  return tags;
}

export function entryScriptsPlugin(settings: EntryScriptSettings): Plugin {
  return { name: "zibo-entry-scripts", transformIndexHtml: () => entryScriptTags(settings) };
}
