#include "updater/package_kind.hpp"

namespace orvalen {
namespace {

using namespace std::string_view_literals;

bool startsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

}  // namespace

std::optional<PackageKind> recognisePackage(std::string_view bytes) {
  // Local file header, empty archive, spanned archive, and the "PK00" spanning marker
  // that some tools put before a local header.
  if (startsWith(bytes, "PK\x03\x04"sv) || startsWith(bytes, "PK\x05\x06"sv) ||
      startsWith(bytes, "PK\x07\x08"sv) || startsWith(bytes, "PK00PK\x03\x04"sv)) {
    return PackageKind::Zip;
  }
  if (startsWith(bytes, "MZ"sv)) return PackageKind::Nsis;
  if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return PackageKind::Msi;
  // A Debian package is an ar archive.
  if (startsWith(bytes, "!<arch>\n"sv)) return PackageKind::Deb;
  return std::nullopt;
}

}  // namespace orvalen
