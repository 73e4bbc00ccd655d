// Reads the Windows resources back from the built test program, the executable that
// carries them while the window shell cannot be built here, through the functions
// Windows itself uses for them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "icon_reader.hpp"
#include "platform/win32/system_text.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

// GetModuleFileNameW returns the length without the terminator, so resizing to it drops the unused
// rest of the buffer.
std::wstring thisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path;
}

// The built file, loaded as data only, as a resource editor or Explorer reads it.
class BuiltResources : public ::testing::Test {
 protected:
  BuiltResources()
      : module_(LoadLibraryExW(thisProgram().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE),
                &FreeLibrary) {}

  // The view points into the loaded module and needs no freeing, but it is valid only while
  // module_ lives. The arguments are type, then name, the reverse of FindResourceW. No value means
  // the resource is absent or could not be loaded.
  std::optional<std::string_view> resource(const wchar_t* type, const wchar_t* name) const {
    const HRSRC found = FindResourceW(module_.get(), name, type);
    if (found == nullptr) return std::nullopt;
    const HGLOBAL loaded = LoadResource(module_.get(), found);
    if (loaded == nullptr) return std::nullopt;
    return std::string_view(static_cast<const char*>(LockResource(loaded)),
                            SizeofResource(module_.get(), found));
  }

  std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module_;
};

// The languages under which the file holds a resource.
BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  // The LONG_PTR carries the caller's vector through the C callback; returning TRUE asks for the
  // next language.
  reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
  return TRUE;
}

// Checks the version resource twice over: its languages through the resource functions, its
// contents through the version functions that other programs call.
TEST_F(BuiltResources, VersionInformation) {
  std::vector<WORD> languages;
  EnumResourceLanguagesW(module_.get(), RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
                         collectLanguage, reinterpret_cast<LONG_PTR>(&languages));
  // Comparing the whole list also fails on a second copy under another language.
  EXPECT_EQ(languages, std::vector<WORD>{MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)});

  const std::wstring file = thisProgram();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version information";
  // The string serves as a byte buffer. VerQueryValueW hands out pointers into it, so it must
  // outlive fixed, translation and each value below.
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The signature that marks every VS_FIXEDFILEINFO; another number means the pointer is not at
  // one.
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // 0.1.1.0: major and minor in the high word, patch and build in the low one.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00000001u);
  // Patch 1 in the high word and build 0 in the low one. These four numbers are written out, while
  // the strings below follow ORVALEN_VERSION, so a new version has to be entered here by hand.
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // The length is in bytes: one entry is two WORDs, language and code page.
  ASSERT_EQ(length, 4u) << "one translation entry";
  EXPECT_EQ(translation[0], 0x0000) << "language neutral";
  EXPECT_EQ(translation[1], 0x04b0) << "code page 1200";

  // A null expectation marks a text that is only searched for the name, not compared whole.
  const std::pair<const wchar_t*, const char*> strings[] = {
      {L"CompanyName", "Orvalen"},          {L"FileDescription", "Orvalen Studio"},
      {L"FileVersion", ORVALEN_VERSION},    {L"ProductName", "Orvalen Studio"},
      {L"ProductVersion", ORVALEN_VERSION}, {L"LegalCopyright", nullptr},
  };
  for (const auto& [name, expected] : strings) {
    SCOPED_TRACE(win32::narrow(name));
    wchar_t* value = nullptr;
    // The table's key is the translation entry in hexadecimal, language 0000 followed by code page
    // 04b0. A table under another key would not be found.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\000004b0\\") + name;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length));
    const std::string text = win32::narrow(value);
    if (expected != nullptr) {
      EXPECT_EQ(text, expected);
    } else {
      EXPECT_NE(text.find("Orvalen"), std::string::npos) << text;
    }
  }
}

// Walks the icon group as Windows stores it and follows each entry to its image, which must match
// the image at the same position in the source icon file.
TEST_F(BuiltResources, IconGroup32512HoldsTheSixImagesOfTheIconFile) {
  // With a null module FindResourceW would search the running process instead of the file loaded
  // as data.
  ASSERT_TRUE(module_);
  std::ifstream in(fs::path(ORVALEN_SOURCE_DIR) / "icons" / "icon.ico", std::ios::binary);
  const std::string iconFile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto images = tools::readIco(iconFile);
  ASSERT_TRUE(images.ok()) << images.error();

  // GRPICONDIR: reserved, type 1, count; then per image a 14-byte GRPICONDIRENTRY
  // that names the RT_ICON resource holding it.
  const auto group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(32512));
  ASSERT_TRUE(group.has_value()) << "no icon group 32512";
  // Reads a little-endian 16-bit number: the bytes 20 00 give 32. The casts to unsigned come first
  // because a char of 0x80 or more could be negative and would set the upper bits. It checks no
  // bounds, hence the size assertions around its uses.
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>((*group)[at]) |
                                 static_cast<std::uint8_t>((*group)[at + 1]) << 8);
  };
  // The header's six bytes must be there before the type at 2 and the count at 4 are read.
  ASSERT_GE(group->size(), 6u);
  EXPECT_EQ(word(2), 1u);
  ASSERT_EQ(word(4), 6u);
  // Six header bytes and six entries of 14 make 90, so the loop below stays inside the group.
  ASSERT_EQ(group->size(), 6u + 6 * 14);

  std::vector<int> sizes;
  for (std::size_t i = 0; i < 6; ++i) {
    // The third entry, for example, starts at 6 + 14 * 2 = 34, with its bit depth at 40 and its
    // resource number at 46.
    const std::size_t at = 6 + 14 * i;
    const int side = static_cast<std::uint8_t>((*group)[at]);
    // The width is a single byte, which cannot hold 256; the format writes 0 for it.
    sizes.push_back(side == 0 ? 256 : side);
    SCOPED_TRACE(sizes.back());
    EXPECT_EQ(word(at + 6), 32u) << "bits a pixel";
    const auto image = resource(RT_ICON, MAKEINTRESOURCEW(word(at + 12)));
    ASSERT_TRUE(image.has_value());
    const auto header = tools::readIconImageHeader(*image);
    ASSERT_TRUE(header.ok()) << header.error();
    // The image's own header must agree with the group entry, since Windows picks an image by the
    // entry alone.
    EXPECT_EQ(header.value().width, sizes.back());
    EXPECT_EQ(header.value().bitsPerPixel, 32);
    EXPECT_TRUE(*image == images.value().at(i).data) << "differs from icons/icon.ico";
  }
  // Fixes the order as well as the set of sizes.
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
}

TEST_F(BuiltResources, ManifestAsksForCommonControls6) {
  const auto manifest = resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_TRUE(manifest.has_value()) << "no manifest";
  const std::string text(*manifest);
  const auto identity = text.find("name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_NE(identity, std::string::npos) << text;
  // The attributes of that one assemblyIdentity element.
  const auto start = text.rfind('<', identity);
  const std::string element = text.substr(start, text.find("/>", identity) - start);
  for (const char* attribute :
       {"type=\"win32\"", "version=\"6.0.0.0\"", "processorArchitecture=\"*\"",
        "publicKeyToken=\"6595b64144ccf1df\""}) {
    EXPECT_NE(element.find(attribute), std::string::npos) << attribute << " in " << element;
  }
  // The identity counts as a dependency only inside this element, so its opening tag must come
  // earlier in the text.
  EXPECT_NE(text.rfind("<dependentAssembly>", start), std::string::npos);
}

// Without it Windows would draw the window blurred, scaled up as a bitmap, on every
// display above 100 %.
TEST_F(BuiltResources, ManifestDeclaresPerMonitorDpiAwareness) {
  const auto manifest = resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_TRUE(manifest.has_value()) << "no manifest";
  const std::string text(*manifest);
  // The element is matched as one exact string, namespace included, so even a harmless change of
  // spacing in the manifest fails here.
  EXPECT_NE(text.find("<dpiAwareness "
                      "xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                      "PerMonitorV2</dpiAwareness>"),
            std::string::npos)
      << text;
  // Windows before 10 1607 reads only the older element.
  EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string::npos) << text;
}

// Without it Windows treats the program as one made for Windows Vista and hands it that
// version's behaviour (and version number).
TEST_F(BuiltResources, ManifestDeclaresTheSupportedWindowsVersions) {
  const auto manifest = resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_TRUE(manifest.has_value()) << "no manifest";
  const std::string text(*manifest);
  // The section is cut out first, because the identifier has its effect only inside it; found
  // elsewhere in the manifest, it must not pass.
  const auto compatibility =
      text.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">");
  ASSERT_NE(compatibility, std::string::npos) << text;
  const auto end = text.find("</compatibility>", compatibility);
  ASSERT_NE(end, std::string::npos) << text;
  // Windows 10 and 11 share one identifier.
  EXPECT_NE(text.substr(compatibility, end - compatibility)
                .find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace orvalen
