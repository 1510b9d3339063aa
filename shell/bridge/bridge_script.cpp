/*
 * Holds the page's half of the bridge as one script text, which the shell injects into its pages.
 * In the page, `invoke` sends a command with its arguments and the page key to the native message
 * handler and parses the JSON text that comes back. Callbacks stay in the page in a map under
 * increasing numbers; the shell gets the number and reaches the function later through
 * `__deliver`. Event listeners and channels are both built on that map, and the notification class
 * is built on `invoke`.
 */
#include "bridge/bridge_script.h"

namespace app_lib::bridge {

// The key placeholder must be replaced before injection, or requests carry the placeholder text
// itself. `listen` stores its callback before it asks the shell, because the request has to carry
// the callback's number; a failed request removes it again. JSON.stringify calls `toJSON`, so a
// channel with id 3 travels as "__CHANNEL__:3". `__deliver` returns false for a number that is no
// longer in the map. A second injection into the same document returns early and keeps the first
// callbacks.
const std::string_view kBridgeScript = R"JS((() => {
  "use strict";
  // Only the app's own pages get the bridge; the shell checks the origin again on every request.
  if (location.protocol !== "zibo:" || window.__ZIBO_BRIDGE__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zibo;
  if (!handler) return;

  const callbacks = new Map();
  let nextCallback = 1;
  function transformCallback(callback, once = false) {
    const id = nextCallback++;
    callbacks.set(id, (message) => {
      if (once) callbacks.delete(id);
      callback(message);
    });
    return id;
  }
  function deliver(id, message) {
    const callback = callbacks.get(id);
    if (callback) callback(message);
    return !!callback;
  }

  // A stream of messages from one request (for example download progress), in order.
  class Channel {
    constructor(onmessage) {
      this.onmessage = onmessage || (() => {});
      this.id = transformCallback((message) => this.onmessage(message));
    }
    toJSON() { return "__CHANNEL__:" + this.id; }
  }

  async function invoke(cmd, args = {}) {
    let answer;
    try {
      answer = await handler.postMessage(JSON.stringify({ cmd, args, key: "@PAGE_KEY@" }));
    } catch (error) {
      // Refusals reach the caller as the shell's text.
      throw error && typeof error.message === "string" ? error.message : String(error);
    }
    return answer === undefined || answer === null ? null : JSON.parse(answer);
  }

  async function listen(event, listener) {
    const handlerId = transformCallback(listener);
    let eventId;
    try {
      eventId = await invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler: handlerId });
    } catch (error) {
      callbacks.delete(handlerId);
      throw error;
    }
    return () => {
      callbacks.delete(handlerId);
      invoke("plugin:event|unlisten", { event, eventId }).catch(() => {});
    };
  }

  Object.defineProperty(window, "__ZIBO_BRIDGE__", {
    value: Object.freeze({ invoke, listen, Channel, transformCallback, __deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // The page's notification interface, posted through the shell.
  let permission = "default";
  invoke("plugin:notification|is_permission_granted").then(
    (granted) => { permission = granted === true ? "granted" : granted === false ? "denied" : "default"; },
    () => {},
  );
  class ShellNotification extends EventTarget {
    constructor(title, options = {}) {
      super();
      this.title = String(title);
      this.body = options && options.body !== undefined ? String(options.body) : "";
      invoke("plugin:notification|notify", { options: { ...options, title: this.title } }).catch(() => {});
    }
    static get permission() { return permission; }
    static async requestPermission(callback) {
      const answer = await invoke("plugin:notification|request_permission");
      permission = answer === "granted" ? "granted" : answer === "denied" ? "denied" : "default";
      if (typeof callback === "function") callback(permission);
      return permission;
    }
    close() {}
  }
  Object.defineProperty(window, "Notification", { value: ShellNotification, writable: true, configurable: true });
})();
)JS";

}  // namespace app_lib::bridge
