// Ownership of GLib and GTK objects, released on every path.
#pragma once

#include <glib-object.h>

#include <memory>

namespace gtkhost {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// A reference to a GObject that this code holds (not a floating one).
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer block) const { g_free(block); }
};

// A string GLib allocated for us.
using GCharPtr = std::unique_ptr<gchar, GFree>;

}  // namespace gtkhost
