/*
 * Lets std::unique_ptr own what GLib hands out, so early returns release it too. Each deleter
 * holds the one GLib function that fits: unref for counted objects, g_free for plain memory,
 * g_error_free for errors.
 */
#pragma once

#include <glib-object.h>

#include <memory>

namespace orvalen::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

// Owns one reference of a GObject.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* error) const {
    if (error != nullptr) g_error_free(error);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

}  // namespace orvalen::gtk
