/*
 * Turns one optional label into two displays: a D-Bus signal for docks and a red badge painted on
 * the window icon. `set_badge_label` stores the label, treats an empty text as no label, and hands
 * the result to both paths. The two are independent, so the icon is still updated when there is no
 * session bus.
 */
#include "platform/gtk/gtk_dock_tile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace app_lib::platform::gtk {
namespace {

// Accepts a label only if the whole text is a non-negative number: "12" gives 12, while "12a"
// stops before the end, "-1" is negative, and "●" or an empty text does not parse at all.
std::optional<long long> as_count(const std::string& label) {
  long long value = 0;
  const auto end = label.data() + label.size();
  const auto [ptr, error] = std::from_chars(label.data(), end, value);
  if (error != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace

GtkDockTile::GtkDockTile(GtkWindow* window, std::string desktop_id)
    : window_(window),
      desktop_id_(std::move(desktop_id)),
      plain_icon_(gdk_pixbuf_new_from_resource("/app/zibo/icons/icon-128.png", nullptr)) {}

void GtkDockTile::set_badge_label(const std::optional<std::string>& label) {
  // Applied every time, even when unchanged.
  label_ = label;
  const bool shown = label && !label->empty();
  signal_launcher(shown ? label : std::nullopt);
  draw_window_icon(shown ? label : std::nullopt);
}

// With "3" this sends count 3, visible, not urgent; with "●" count 0, hidden, urgent; with no
// label count 0, hidden, not urgent, which clears what was shown before.
void GtkDockTile::signal_launcher(const std::optional<std::string>& label) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return;
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  const auto count = label ? as_count(*label) : std::nullopt;
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count.value_or(0)));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count.has_value()));
  // A text that is not a number (the "●" of unread channels) can only be shown as attention.
  g_variant_builder_add(&properties, "{sv}", "urgent", g_variant_new_boolean(label && !count));
  const std::string app_uri = "application://" + desktop_id_ + ".desktop";
  g_dbus_connection_emit_signal(bus, nullptr, "/app/zibo/Desktop/launcher", "com.canonical.Unity.LauncherEntry",
                                "Update", g_variant_new("(sa{sv})", app_uri.c_str(), &properties), nullptr);
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
}

// Starts from the plain icon on every call, so a new badge replaces the last one instead of being
// painted over it.
void GtkDockTile::draw_window_icon(const std::optional<std::string>& label) {
  if (!plain_icon_) return;
  if (!label) {
    gtk_window_set_icon(window_, plain_icon_.get());
    return;
  }
  const int size = gdk_pixbuf_get_width(plain_icon_.get());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  gdk_cairo_set_source_pixbuf(cr, plain_icon_.get(), 0, 0);
  cairo_paint(cr);

  const double radius = size * 0.22;
  // Keeps the circle two pixels inside the top right corner: for a 128 pixel icon the radius is
  // 28.16 and the centre (97.84, 30.16), so it ends at x = 126.
  const double cx = size - radius - 2, cy = radius + 2;
  cairo_set_source_rgb(cr, 0.86, 0.15, 0.15);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);

  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans Bold");
  pango_font_description_set_absolute_size(font, radius * 1.1 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, label->c_str(), -1);
  int text_width = 0, text_height = 0;
  pango_layout_get_pixel_size(layout, &text_width, &text_height);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, cx - text_width / 2.0, cy - text_height / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);

  // The pixbuf is a copy of the pixels, so the surface can be destroyed before the icon is set.
  GObjectPtr<GdkPixbuf> badged(gdk_pixbuf_get_from_surface(surface, 0, 0, size, size));
  cairo_surface_destroy(surface);
  gtk_window_set_icon(window_, badged.get());
}

}  // namespace app_lib::platform::gtk
