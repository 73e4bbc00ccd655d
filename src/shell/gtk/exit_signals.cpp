#include "shell/gtk/exit_signals.hpp"

#include <glib-unix.h>

#include <csignal>

namespace orvalen::gtk {

ExitOnSignals::ExitOnSignals(GtkApplicationControl& control)
    : terminate_(g_unix_signal_add(SIGTERM, onSignal, &control)),
      interrupt_(g_unix_signal_add(SIGINT, onSignal, &control)) {}

ExitOnSignals::~ExitOnSignals() {
  g_source_remove(terminate_);
  g_source_remove(interrupt_);
}

gboolean ExitOnSignals::onSignal(gpointer control) {
  // Ending is requested, not done, here: a second signal while the stores are written
  // changes nothing.
  static_cast<GtkApplicationControl*>(control)->exit(0);
  return G_SOURCE_CONTINUE;
}

}  // namespace orvalen::gtk
