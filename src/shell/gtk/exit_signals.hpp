#pragma once

#include <glib.h>

#include "shell/gtk/application_control.hpp"

namespace orvalen::gtk {

// SIGTERM (a session logout, `kill`) and SIGINT end the application the same way as
// closing its window: from the main loop, with every open store written once more.
class ExitOnSignals {
 public:
  explicit ExitOnSignals(GtkApplicationControl& control);
  ~ExitOnSignals();
  ExitOnSignals(const ExitOnSignals&) = delete;
  ExitOnSignals& operator=(const ExitOnSignals&) = delete;

 private:
  static gboolean onSignal(gpointer control);

  guint terminate_;
  guint interrupt_;
};

}  // namespace orvalen::gtk
