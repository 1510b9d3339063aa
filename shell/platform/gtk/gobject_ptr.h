#pragma once
// Owning handle for a GObject reference.
#include <glib-object.h>

#include <memory>

namespace app_lib::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const noexcept {
    if (object) g_object_unref(object);
  }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace app_lib::platform::gtk
