import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Plugin } from "vite";
import { applyBootChoice, chooseBootScreen } from "../core/boot/bootChoice";
import { BOOT_SCREENS } from "../core/boot/bootScreens";

/**
 * Puts the boot layer into the entry page (the sign-in page and the splash as plain markup, with
 * the inline script that keeps the right one), and in the build the application's style sheet
 * inline, so that the page paints as soon as the HTML arrives, before any script or request.
 */

const PLACEHOLDER = "<!-- boot layer -->";
const ICON_SOURCE = 'src="/assets/app-icon.png"';

function escapeAttribute(value: string): string {
  return value.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}

export function bootLayerMarkup(clientDir: string, iconSource: string): string {
  const screens = Object.values(BOOT_SCREENS).map((screen) => {
    const markup = readFileSync(join(clientDir, "core/boot/screens", screen.file), "utf8").trim().split(ICON_SOURCE).join(iconSource);
    const language = screen.language ? ` lang="${screen.language}"` : "";
    const title = screen.title ? ` data-title="${escapeAttribute(screen.title)}"` : "";
    return `<div data-boot-screen="${screen.screen}"${language}${title}>${markup}</div>`;
  });
  const script = `(${applyBootChoice.toString()})(${chooseBootScreen.toString()});`;
  return `<div id="boot" data-boot="sign-in">${screens.join("")}</div>\n    <script>${script}</script>`;
}

export function bootLayerPlugin(clientDir: string): Plugin {
  let building = false;
  return {
    name: "zibo-boot-layer",
    configResolved(config) {
      building = config.command === "build";
    },
    transformIndexHtml: {
      order: "post",
      handler(html, context) {
        // The built page holds the icon itself (small images are inlined anyway); the
        // development server serves it from its path.
        const icon = building ? `src="data:image/png;base64,${readFileSync(join(clientDir, "assets/app-icon.png")).toString("base64")}"` : ICON_SOURCE;
        let page = html.replace(PLACEHOLDER, bootLayerMarkup(clientDir, icon));
        const bundle = context.bundle;
        if (!bundle) return page;
        // The entry's style sheet, inline: the first paint waits for no request. The file stays in
        // the build: the lazy chunks still name it among the dependencies they load first, and a
        // missing one fails their import (the desktop shell answers an unknown path with the
        // entry page, which is no style sheet).
        page = page.replace(/<link rel="stylesheet"(?: crossorigin)? href="\/(assets\/[^"]+\.css)">/g, (link, fileName: string) => {
          const asset = bundle[fileName];
          if (!asset || asset.type !== "asset") return link;
          const css = typeof asset.source === "string" ? asset.source : new TextDecoder().decode(asset.source);
          return `<style>${css.replace(/<\/style/gi, "<\\/style")}</style>`;
        });
        return page;
      },
    },
  };
}
