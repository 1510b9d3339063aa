// scale_png <in.png> <size> <out.png>: the square icon at another size, for the desktop's icon
// theme folders. Part of the build, so the icon sizes come from the one source image.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: scale_png <in.png> <size> <out.png>\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  GError* error = nullptr;
  GdkPixbuf* source = gdk_pixbuf_new_from_file(argv[1], &error);
  if (!source || size <= 0) {
    std::fprintf(stderr, "scale_png: %s\n", error ? error->message : "bad size");
    return 1;
  }
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_HYPER);
  const bool saved = scaled && gdk_pixbuf_save(scaled, argv[3], "png", &error, nullptr);
  if (!saved) std::fprintf(stderr, "scale_png: %s\n", error ? error->message : "could not scale");
  if (scaled) g_object_unref(scaled);
  g_object_unref(source);
  return saved ? 0 : 1;
}
