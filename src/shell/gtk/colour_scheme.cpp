/*
 * Picks light or dark from the desktop's answers by falling through from one source to the next,
 * and derives a theme's light name by cutting its ending.
 */
#include "shell/gtk/colour_scheme.hpp"

#include <algorithm>
#include <cctype>

namespace orvalen::gtk {
namespace {

// "Adwaita-dark", "Yaru-Dark", "Adwaita:dark" (GTK's own variant syntax).
bool darkThemeName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.ends_with("-dark") || name.ends_with(":dark") || name.ends_with("_dark");
}

}  // namespace

ColourScheme colourSchemeOf(const DesktopPreference& preference) {
  // An empty optional equals no number, so a missing portal, 0 or 7 falls through to GNOME.
  if (preference.portal == 1u) return ColourScheme::dark;
  if (preference.portal == 2u) return ColourScheme::light;
  if (preference.gnome == "prefer-dark") return ColourScheme::dark;
  if (preference.gnome == "prefer-light") return ColourScheme::light;
  return darkThemeName(preference.themeName) ? ColourScheme::dark : ColourScheme::light;
}

std::string lightVariantOf(const std::string& themeName) {
  for (const char* ending : {"-dark", "-Dark", "-DARK"}) {
    // The endings are five characters long: "Adwaita-dark" has 12, which leaves the 7 of
    // "Adwaita".
    if (themeName.ends_with(ending)) return themeName.substr(0, themeName.size() - 5);
  }
  return "";
}

}  // namespace orvalen::gtk
