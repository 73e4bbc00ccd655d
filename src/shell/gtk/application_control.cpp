/*
 * Ends or restarts the program. Both paths run the pre-exit clean-up behind one flag, then store
 * an exit code and stop the GTK main loop if it runs.
 */
#include "shell/gtk/application_control.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <iostream>

#include "shell/gtk/gobject_ptr.hpp"

namespace orvalen::gtk {

std::string GtkApplicationControl::currentExecutable(const std::string& fallback) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? fallback : self.string();
}

void GtkApplicationControl::cleanUpOnce() {
  if (cleanedUp_) return;
  cleanedUp_ = true;
  services_.beforeExit();
}

void GtkApplicationControl::exit(int code) {
  cleanUpOnce();
  exitCode_ = code;
  // Calling quit outside a running main loop is an error in GTK, hence the level check.
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkApplicationControl::restart() {
  // Clean-up precedes the spawn, so the new process starts after it; the repeat inside exit(0)
  // then does nothing.
  cleanUpOnce();
  // The running executable, started anew with the same arguments, without a shell.
  std::vector<gchar*> argv;
  argv.push_back(executable_.data());
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  GError* raw = nullptr;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                     &raw)) {
    GErrorPtr error(raw);
    std::cerr << "Orvalen Studio: Neustart fehlgeschlagen: " << error->message << "\n";
  }
  exit(0);
}

}  // namespace orvalen::gtk
