/*
 * Decides whether a window may call a plug-in command, by looking the full command name up in a
 * fixed list. The dispatcher asks `is_granted` before it looks for a handler and answers with
 * `refusal_text` when the result is false. The table is constant data, so nothing here changes
 * while the program runs.
 */
#include "bridge/permissions.h"

#include <algorithm>
#include <array>

namespace app_lib::bridge {
namespace {

// Every grant is for the window `main` only.
constexpr std::string_view kGrantedWindow = "main";

// Entries are full names, plug-in and command joined by "|", and are matched byte for byte: there
// are no wildcards, and "plugin:store|get" does not cover "plugin:store|get_store". A new plug-in
// command needs an entry here as well as a registration with the dispatcher. Without the entry it
// is refused even though its handler exists; without the registration it is granted but answered
// as not supported on this platform. `std::to_array` takes the length from the list, so no count
// has to be kept in step. The order of the entries does not matter to the lookup.
constexpr auto kGranted = std::to_array<std::string_view>({
    // event
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    // window
    "plugin:window|unminimize", "plugin:window|show", "plugin:window|set_focus",
    "plugin:window|internal_toggle_maximize", "plugin:window|activity_name",
    "plugin:window|available_monitors", "plugin:window|current_monitor", "plugin:window|cursor_position",
    "plugin:window|get_all_windows", "plugin:window|inner_position", "plugin:window|inner_size",
    "plugin:window|is_always_on_top", "plugin:window|is_closable", "plugin:window|is_decorated",
    "plugin:window|is_enabled", "plugin:window|is_focused", "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable", "plugin:window|is_maximized", "plugin:window|is_minimizable",
    "plugin:window|is_minimized", "plugin:window|is_resizable", "plugin:window|is_visible",
    "plugin:window|monitor_from_point", "plugin:window|outer_position", "plugin:window|outer_size",
    "plugin:window|primary_monitor", "plugin:window|scale_factor", "plugin:window|scene_identifier",
    "plugin:window|theme", "plugin:window|title",
    // webview
    "plugin:webview|get_all_webviews", "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position", "plugin:webview|webview_size",
    // app
    "plugin:app|bundle_type", "plugin:app|identifier", "plugin:app|name", "plugin:app|register_listener",
    "plugin:app|remove_listener", "plugin:app|supports_multiple_windows", "plugin:app|version",
    "plugin:app|shell_version",
    // path
    "plugin:path|basename", "plugin:path|dirname", "plugin:path|extname", "plugin:path|is_absolute",
    "plugin:path|join", "plugin:path|normalize", "plugin:path|resolve", "plugin:path|resolve_directory",
    // image
    "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|new", "plugin:image|rgba",
    "plugin:image|size",
    // resources
    "plugin:resources|close",
    // menu
    "plugin:menu|append", "plugin:menu|create_default", "plugin:menu|get", "plugin:menu|insert",
    "plugin:menu|is_checked", "plugin:menu|is_enabled", "plugin:menu|items", "plugin:menu|new",
    "plugin:menu|popup", "plugin:menu|prepend", "plugin:menu|remove", "plugin:menu|remove_at",
    "plugin:menu|set_accelerator", "plugin:menu|set_as_app_menu", "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu", "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked", "plugin:menu|set_enabled", "plugin:menu|set_icon", "plugin:menu|set_text",
    "plugin:menu|text",
    // tray
    "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template", "plugin:tray|set_icon_with_as_template", "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click", "plugin:tray|set_temp_dir_path", "plugin:tray|set_title",
    "plugin:tray|set_tooltip", "plugin:tray|set_visible",
    // log
    "plugin:log|log",
    // notification
    "plugin:notification|batch", "plugin:notification|cancel", "plugin:notification|check_permissions",
    "plugin:notification|create_channel", "plugin:notification|delete_channel",
    "plugin:notification|get_active", "plugin:notification|get_pending",
    "plugin:notification|is_permission_granted", "plugin:notification|list_channels",
    "plugin:notification|notify", "plugin:notification|permission_state",
    "plugin:notification|register_action_types", "plugin:notification|register_listener",
    "plugin:notification|remove_active", "plugin:notification|request_permission",
    "plugin:notification|show",
    // process
    "plugin:process|exit", "plugin:process|restart",
    // store
    "plugin:store|clear", "plugin:store|delete", "plugin:store|entries", "plugin:store|get",
    "plugin:store|get_store", "plugin:store|has", "plugin:store|keys", "plugin:store|length",
    "plugin:store|load", "plugin:store|reload", "plugin:store|reset", "plugin:store|save",
    "plugin:store|set", "plugin:store|values",
    // updater
    "plugin:updater|check", "plugin:updater|download", "plugin:updater|download_and_install",
    "plugin:updater|install",
});

}  // namespace

// Both conditions must hold. A call from a window labelled "other" is refused before the list is
// searched, even for a listed command, and an empty label is refused the same way. The search is
// linear and runs once for each plug-in request that comes from the granted window.
bool is_granted(std::string_view command, std::string_view window_label) {
  return window_label == kGrantedWindow &&
         std::find(kGranted.begin(), kGranted.end(), command) != kGranted.end();
}

// Counts entries, not distinct names: a name listed twice would count twice, though it would not
// change what `is_granted` returns.
std::size_t granted_command_count() { return kGranted.size(); }

// The page receives this text as the error of its call, with the command name exactly as it was
// sent. It does not say whether the window or the command was the reason.
std::string refusal_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

}  // namespace app_lib::bridge
