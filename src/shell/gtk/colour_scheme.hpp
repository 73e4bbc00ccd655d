#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvalen::gtk {

enum class ColourScheme { light, dark };

// What the desktop says about light and dark, each source as far as it answered.
struct DesktopPreference {
  // The settings portal's org.freedesktop.appearance color-scheme: 0 no preference,
  // 1 dark, 2 light.
  std::optional<std::uint32_t> portal;
  // GNOME's org.gnome.desktop.interface color-scheme: "default", "prefer-dark",
  // "prefer-light".
  std::optional<std::string> gnome;
  // The GTK theme in use, e.g. "Adwaita" or "Adwaita-dark".
  std::string themeName;
};

// The scheme the page shows: the first source with a preference decides, in the
// order portal, GNOME, theme name; a theme whose name marks it dark means dark.
[[nodiscard]] ColourScheme colourSchemeOf(const DesktopPreference& preference);

// The web view also takes a theme whose name ends in "-dark" as a dark preference.
// For a desktop that prefers light while such a theme is set, the same theme's
// light variant: the name without that ending. Empty when the name does not end so.
[[nodiscard]] std::string lightVariantOf(const std::string& themeName);

}  // namespace orvalen::gtk
