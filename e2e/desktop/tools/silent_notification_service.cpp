// silent_notification_service: owns org.freedesktop.Notifications on the session bus and never
// answers a call, as a hung notification daemon does. Prints "ready" once it owns the name.
#include <gio/gio.h>

#include <cstdio>

namespace {

GDBusMessage* drop_method_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    g_object_unref(message);
    return nullptr;  // swallowed: the caller waits for an answer that never comes
  }
  return message;
}

}  // namespace

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 2;
  }
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name_on_connection(
      bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection* connection, const char*, gpointer) {
        g_dbus_connection_add_filter(connection, drop_method_calls, nullptr, nullptr);
        std::printf("ready\n");
        std::fflush(stdout);
      },
      +[](GDBusConnection*, const char*, gpointer main_loop) { g_main_loop_quit(static_cast<GMainLoop*>(main_loop)); },
      loop, nullptr);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  g_object_unref(bus);
  return 1;  // the name was lost or never owned
}
