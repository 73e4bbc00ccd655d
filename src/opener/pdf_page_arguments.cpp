/*
 * Turns a viewer's program name and a page number into the command line that opens a PDF there.
 * The program is reduced to a bare lower-case name, looked up in a fixed table, and the style
 * found there decides the form and order of the arguments. A program missing from the table, or
 * page 0, gives nothing.
 */
#include "opener/pdf_page_arguments.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvalen {
namespace {

enum class PageStyle {
  PageIndexOption,  // --page-index=N FILE
  PageOption,       // -p N FILE
  PageLongOption,   // --page=N FILE
  HashSuffix,       // FILE#N
  TrailingNumber,   // FILE N
  PageFragment,     // file:///FILE#page=N
  AcrobatOpen,      // /A page=N FILE
  SumatraPage,      // -page N FILE
};

struct Viewer {
  std::string_view name;
  PageStyle style;
};

// Names stand here as viewerName() returns them: lower case, without folder or ".exe"; in any
// other form they would never be found. The array's size has to grow with the list: too many
// entries do not compile, too few leave some with an empty name.
constexpr std::array<Viewer, 20> kViewers = {{
    {"evince", PageStyle::PageIndexOption},     {"atril", PageStyle::PageIndexOption},
    {"xreader", PageStyle::PageIndexOption},    {"okular", PageStyle::PageOption},
    {"zathura", PageStyle::PageLongOption},     {"qpdfview", PageStyle::HashSuffix},
    {"mupdf", PageStyle::TrailingNumber},       {"xpdf", PageStyle::TrailingNumber},
    {"firefox", PageStyle::PageFragment},       {"firefox-esr", PageStyle::PageFragment},
    {"chromium", PageStyle::PageFragment},      {"google-chrome", PageStyle::PageFragment},
    {"chrome", PageStyle::PageFragment},        {"microsoft-edge", PageStyle::PageFragment},
    {"msedge", PageStyle::PageFragment},        {"acrord32", PageStyle::AcrobatOpen},
    {"acrobat", PageStyle::AcrobatOpen},        {"sumatrapdf", PageStyle::SumatraPage},
    {"brave-browser", PageStyle::PageFragment}, {"vivaldi", PageStyle::PageFragment},
}};

// "/usr/bin/evince" and "C:\\Program Files\\Adobe\\AcroRd32.exe" as "evince" and "acrord32".
std::string viewerName(std::string_view program) {
  // Either separator counts on every platform; without one, the whole text is the name.
  const std::size_t slash = program.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? program : program.substr(slash + 1));
  // Goes through unsigned char because std::tolower is undefined for negative values, which bytes
  // outside ASCII can have in a plain char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Comes after the lowering, so ".EXE" is cut off as well: "acrord32.exe" with 12 characters
  // becomes "acrord32" with 8.
  if (name.ends_with(".exe")) name.resize(name.size() - 4);
  return name;
}

}  // namespace

std::optional<std::vector<std::string>> pdfPageArguments(std::string_view program,
                                                         const std::string& file,
                                                         const std::string& fileUri,
                                                         std::uint64_t page) {
  if (page == 0) return std::nullopt;
  const std::string name = viewerName(program);
  // The whole name must be equal, so a longer name that merely begins with a known one is not
  // found.
  const auto viewer = std::find_if(kViewers.begin(), kViewers.end(),
                                   [&name](const Viewer& known) { return known.name == name; });
  if (viewer == kViewers.end()) return std::nullopt;
  const std::string number = std::to_string(page);
  // Each element is one argument, so a path with spaces stays whole without quotes.
  switch (viewer->style) {
    case PageStyle::PageIndexOption:
      return std::vector<std::string>{"--page-index=" + number, file};
    case PageStyle::PageOption:
      return std::vector<std::string>{"-p", number, file};
    case PageStyle::PageLongOption:
      return std::vector<std::string>{"--page=" + number, file};
    case PageStyle::HashSuffix:
      return std::vector<std::string>{file + "#" + number};
    case PageStyle::TrailingNumber:
      return std::vector<std::string>{file, number};
    case PageStyle::PageFragment:
      // The page is a fragment of an address, so this style needs the URI and leaves `file`
      // unused.
      return std::vector<std::string>{fileUri + "#page=" + number};
    case PageStyle::AcrobatOpen:
      return std::vector<std::string>{"/A", "page=" + number, file};
    case PageStyle::SumatraPage:
      return std::vector<std::string>{"-page", number, file};
  }
  return std::nullopt;
}

}  // namespace orvalen
