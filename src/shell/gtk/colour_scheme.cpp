#include "shell/gtk/colour_scheme.hpp"

#include <algorithm>
#include <cctype>

namespace orvalen::gtk {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "Adwaita-dark", "Yaru-Dark", "Adwaita:dark" (GTK's own variant syntax).
bool darkThemeName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return endsWith(name, "-dark") || endsWith(name, ":dark") || endsWith(name, "_dark");
}

}  // namespace

ColourScheme colourSchemeOf(const DesktopPreference& preference) {
  if (preference.portal == 1u) return ColourScheme::dark;
  if (preference.portal == 2u) return ColourScheme::light;
  if (preference.gnome == "prefer-dark") return ColourScheme::dark;
  if (preference.gnome == "prefer-light") return ColourScheme::light;
  return darkThemeName(preference.themeName) ? ColourScheme::dark : ColourScheme::light;
}

std::string lightVariantOf(const std::string& themeName) {
  for (const char* ending : {"-dark", "-Dark", "-DARK"}) {
    if (endsWith(themeName, ending)) return themeName.substr(0, themeName.size() - 5);
  }
  return "";
}

}  // namespace orvalen::gtk
