# Source lists shared by the shell's own build and the bridge fuzzer (a separate clang project),
# relative to shell/.
set(ZIBO_SHELL_BRIDGE_SOURCES
  app/build_version.cpp
  app/shell_bridge.cpp
  bridge/arguments.cpp
  bridge/dispatcher.cpp
  bridge/event_hub.cpp
  bridge/page_message.cpp
  bridge/permissions.cpp
  bridge/program_commands.cpp
  bridge/plugins/event_plugin.cpp
  bridge/plugins/small_plugins.cpp
  bridge/plugins/store_plugin.cpp
  bridge/plugins/updater_plugin.cpp
  bridge/plugins/window_plugin.cpp
  chat_notifications/chat_notifications.cpp
  chat_notifications/notification_groups.cpp
  chat_notifications/repeated_failure_log.cpp
  persistence/background_worker.cpp
  persistence/file_io.cpp
  persistence/settings_store.cpp
  update/update_module_loader.cpp)

set(ZIBO_SHELL_UPDATE_SOURCES
  update/archive_install.cpp
  update/curl_http_client.cpp
  update/downloaded_archive.cpp
  update/endpoint_template.cpp
  update/minisign.cpp
  update/release_manifest.cpp
  update/semantic_version.cpp
  update/updater.cpp
  update/updater_service.cpp)
