/*
 * Checks the scheme decision and the light theme name with tables of inputs and expected results.
 * The rows set sources against each other, so that a changed order of precedence shows up as a
 * wrong scheme.
 */
#include "shell/gtk/colour_scheme.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace orvalen::gtk {
namespace {

struct Case {
  const char* what;
  DesktopPreference preference;
  ColourScheme expected;
};

constexpr auto light = ColourScheme::light;
constexpr auto dark = ColourScheme::dark;

TEST(ColourScheme, FirstSourceWithAPreferenceDecides) {
  // Rows for a lower source give the higher ones no usable value: absent, 0, "default" or an
  // unknown word. "Darkish-Blue" guards the rule that the marker counts at the end of the name,
  // not inside it.
  const Case cases[] = {
      {"portal dark over a light GNOME setting and theme", {1u, "prefer-light", "Adwaita"}, dark},
      {"portal light over a dark GNOME setting and theme",
       {2u, "prefer-dark", "Adwaita-dark"},
       light},
      {"portal without preference: GNOME decides", {0u, "prefer-dark", "Adwaita"}, dark},
      {"portal with an unknown value: GNOME decides", {7u, "prefer-light", "Adwaita-dark"}, light},
      {"no portal: GNOME dark", {std::nullopt, "prefer-dark", "Adwaita"}, dark},
      {"no portal: GNOME light", {std::nullopt, "prefer-light", "Adwaita-dark"}, light},
      {"GNOME default: the theme decides", {std::nullopt, "default", "Adwaita-dark"}, dark},
      {"GNOME unknown word: the theme decides", {std::nullopt, "dunkel", "Adwaita"}, light},
      {"neither portal nor GNOME: a light theme", {std::nullopt, std::nullopt, "Adwaita"}, light},
      {"neither: a dark theme", {std::nullopt, std::nullopt, "Adwaita-dark"}, dark},
      {"neither: dark in capitals", {std::nullopt, std::nullopt, "Yaru-Dark"}, dark},
      {"neither: GTK's variant syntax", {std::nullopt, std::nullopt, "Adwaita:dark"}, dark},
      {"neither: underscore", {std::nullopt, std::nullopt, "Materia_dark"}, dark},
      {"dark only inside the name", {std::nullopt, std::nullopt, "Darkish-Blue"}, light},
      {"no theme name at all", {std::nullopt, std::nullopt, ""}, light},
      {"portal without preference and no GNOME: the theme", {0u, std::nullopt, "Arc-Dark"}, dark},
  };
  for (const Case& c : cases) {
    // The row's description is printed on failure, since the loop shares one line for the whole
    // table.
    EXPECT_EQ(colourSchemeOf(c.preference), c.expected) << c.what;
  }
}

TEST(ColourScheme, LightVariantDropsTheDarkEnding) {
  // "Adwaita:dark" counts as dark for the scheme but has no hyphenated ending to cut, so it yields
  // an empty name. "-dark" is empty too, because nothing is left before the ending.
  const std::pair<const char*, const char*> cases[] = {
      {"Adwaita-dark", "Adwaita"}, {"Yaru-Dark", "Yaru"}, {"Arc-DARK", "Arc"}, {"Adwaita", ""},
      {"Adwaita:dark", ""},        {"-dark", ""},         {"Darkish", ""},     {"", ""},
  };
  for (const auto& [name, light] : cases) EXPECT_EQ(lightVariantOf(name), light) << name;
}

}  // namespace
}  // namespace orvalen::gtk
