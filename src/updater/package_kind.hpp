#pragma once

#include <optional>
#include <string_view>

namespace orvalen {

enum class PackageKind {
  Zip,   // an archive holding the installer
  Nsis,  // a Windows executable ("MZ")
  Msi,   // a Windows Installer database
  Deb,   // a Debian package
};

// Recognises a package by its first bytes; nothing when it is none of the four.
std::optional<PackageKind> recognisePackage(std::string_view bytes);

}  // namespace orvalen
