#pragma once
#include <string_view>

namespace app_lib::bridge {

// Injected into the app's own pages before their scripts: the global `__ZIBO_BRIDGE__` object
// (invoke, listen, channels) and the page's notification interface backed by the shell.
// It posts to the native message handler `kMessageHandler`, and every request carries the key
// that replaces "@PAGE_KEY@": frames of other origins, which can reach the handler but not the
// top page's script, cannot forge it.
extern const std::string_view kBridgeScript;
inline constexpr std::string_view kPageKeyPlaceholder = "@PAGE_KEY@";
inline constexpr std::string_view kMessageHandler = "zibo";

}  // namespace app_lib::bridge
