/*
 * Hands a callable to GLib's default main context as a heap-held job, run once and then freed. On
 * the thread that owns the context it runs before the call returns.
 */
#include "shell/gtk/ui_thread.hpp"

#include <glib.h>

#include <memory>

namespace orvalen::gtk {

void postToUiThread(std::function<void()> work) {
  auto job = std::make_unique<std::function<void()>>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      job.release(),
      [](gpointer data) {
        std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data));
      });
}

}  // namespace orvalen::gtk
