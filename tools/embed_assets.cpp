// Build step: turns the page build into the C++ source of the embedded asset table.
// Every file is compressed (identical bodies stored once) with brotli, or with deflate
// for a target without brotli (the Windows build); script hashes are computed for the
// content security policy, and gperf makes the path lookup a perfect hash.
#include <brotli/encode.h>
#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/result.hpp"
#include "html_scripts.hpp"

namespace fs = std::filesystem;
using orvalen::ErrorKind;
using orvalen::Result;
using orvalen::Status;

namespace {

enum class Codec { Brotli, Deflate };

struct Options {
  fs::path input, output, gperf = "gperf";
  Codec codec = Codec::Brotli;
};

struct File {
  std::string servedPath;
  std::size_t body = 0;
  std::string scriptHash;  // for ".js" files
  std::vector<std::string> pageHashes;
};

Result<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<std::string>::failure(ErrorKind::Io, "cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The smallest window that holds the whole file: the decoder's ring buffer is as big
// as the window, and it is allocated anew for every request.
int windowBitsFor(std::size_t size) {
  int bits = BROTLI_MIN_WINDOW_BITS;
  while (bits < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << bits) - 16 < size) ++bits;
  return bits;
}

Result<std::string> compressDeflate(const std::string& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
                Z_BEST_COMPRESSION) != Z_OK) {
    return Result<std::string>::failure(ErrorKind::Internal, "deflate compression failed");
  }
  out.resize(size);
  return out;
}

Result<std::string> compress(const std::string& bytes, Codec codec) {
  if (codec == Codec::Deflate) return compressDeflate(bytes);
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, windowBitsFor(bytes.size()), BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    return Result<std::string>::failure(ErrorKind::Internal, "brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string scriptHash(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

std::string cString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Files under a folder whose name begins with "." (build manifests of the bundler)
// are not part of the page.
bool isHidden(const fs::path& relative) {
  for (const auto& part : relative) {
    if (!part.empty() && part.string().front() == '.') return true;
  }
  return false;
}

Result<std::string> runGperf(const fs::path& gperf, const std::vector<File>& files) {
  using Answer = Result<std::string>;
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error)
    return Answer::failure(ErrorKind::Io, "no folder for temporary files: " + error.message());
  const fs::path keywords = temporary / ("orvalen-assets-" + std::to_string(getpid()) + ".gperf");
  {
    std::ofstream out(keywords, std::ios::binary);
    out << "%language=C++\n%struct-type\n%readonly-tables\n%compare-lengths\n"
           "%define class-name AssetPerfectHash\n%define lookup-function-name find\n"
           "%define hash-function-name hash\n"
           "struct AssetKeyword { const char* name; int index; };\n%%\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
      out << cString(files[i].servedPath) << ", " << i << "\n";
    }
  }
  const std::string command = gperf.string() + " " + keywords.string();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return Answer::failure(ErrorKind::Unavailable, "cannot run gperf");
  std::string output;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, n);
  const int status = pclose(pipe.release());
  fs::remove(keywords, error);
  if (status != 0) return Answer::failure(ErrorKind::Internal, "gperf failed");
  return output;
}

void writeBytes(std::ostream& out, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 20 == 0) out << "\n   ";
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
}

Result<Codec> parseCodec(const std::string& name) {
  if (name == "brotli") return Codec::Brotli;
  if (name == "deflate") return Codec::Deflate;
  return Result<Codec>::failure(ErrorKind::InvalidArgument,
                                "unknown codec " + name + " (brotli or deflate)");
}

Result<Options> parseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--input")
      options.input = argv[i + 1];
    else if (flag == "--output")
      options.output = argv[i + 1];
    else if (flag == "--gperf")
      options.gperf = argv[i + 1];
    else if (flag == "--codec")
      options.codec = ORVALEN_TRY(parseCodec(argv[i + 1]));
    else
      return Result<Options>::failure(ErrorKind::InvalidArgument, "unknown option " + flag);
  }
  if (options.input.empty() || options.output.empty()) {
    return Result<Options>::failure(
        ErrorKind::InvalidArgument,
        "usage: orvalen-embed-assets --input DIR --output FILE [--gperf PATH] "
        "[--codec brotli|deflate]");
  }
  return options;
}

Status generate(const Options& options) {
  std::vector<fs::path> paths;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(options.input, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_regular_file() && !isHidden(fs::relative(entry->path(), options.input))) {
      paths.push_back(entry->path());
    }
  }
  if (error) {
    return Status::failure(ErrorKind::Io,
                           "cannot list " + options.input.string() + ": " + error.message());
  }
  if (paths.empty()) {
    return Status::failure(ErrorKind::NotFound, "no files in " + options.input.string());
  }

  std::vector<File> files;
  std::vector<std::string> bodies;
  std::vector<std::size_t> expandedSizes;
  std::map<std::string, std::size_t> bodyIndex;
  std::vector<std::string> globalHashes;
  for (const fs::path& path : paths) {
    File file;
    file.servedPath = "/" + fs::relative(path, options.input).generic_string();
    const std::string bytes = ORVALEN_TRY(readFile(path));
    const auto [it, inserted] = bodyIndex.try_emplace(bytes, bodies.size());
    if (inserted) {
      bodies.push_back(ORVALEN_TRY(compress(bytes, options.codec)));
      expandedSizes.push_back(bytes.size());
    }
    file.body = it->second;
    if (endsWith(file.servedPath, ".js")) file.scriptHash = scriptHash(bytes);
    if (endsWith(file.servedPath, ".html")) {
      for (const std::string& script : orvalen::tools::inlineScripts(bytes)) {
        file.pageHashes.push_back(scriptHash(script));
      }
    }
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(),
            [](const File& a, const File& b) { return a.servedPath < b.servedPath; });
  // The global hashes follow path order too.
  for (const File& file : files) {
    if (!file.scriptHash.empty()) globalHashes.push_back(file.scriptHash);
  }

  std::ostringstream out;
  out << "// Generated by orvalen-embed-assets from the page build; do not edit.\n"
         "#include <cstdint>\n#include <cstring>\n#include <string_view>\n\n"
         "#include \"assets/asset_table.hpp\"\n\nnamespace orvalen {\nnamespace {\n\n"
         "using namespace std::string_view_literals;\n\n";
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    out << "alignas(16) constexpr std::uint8_t kBody" << i << "[] = {";
    writeBytes(out, bodies[i]);
    out << "\n};\n";
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].pageHashes.empty()) continue;
    out << "constexpr std::string_view kPageHashes" << i << "[] = {";
    for (const auto& hash : files[i].pageHashes) out << cString(hash) << "sv, ";
    out << "};\n";
  }
  out << "constexpr std::string_view kGlobalScriptHashes[] = {";
  for (const auto& hash : globalHashes) out << "\n    " << cString(hash) << "sv,";
  if (globalHashes.empty()) out << "\"\"sv";
  out << "\n};\nconstexpr std::size_t kGlobalScriptHashCount = " << globalHashes.size() << ";\n\n";

  out << "const AssetEntry kEntries[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {" << cString(files[i].servedPath) << "sv, {kBody" << files[i].body
        << ", sizeof kBody" << files[i].body << "}, " << expandedSizes[files[i].body] << ", ";
    if (files[i].pageHashes.empty())
      out << "{}";
    else
      out << "{kPageHashes" << i << "}";
    out << "},\n";
  }
  out << "};\n\n";

  out << "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored "
         "\"-Wmissing-field-initializers\"\n"
         "#pragma GCC diagnostic ignored \"-Wimplicit-fallthrough\"\n"
         "#pragma GCC diagnostic ignored \"-Wunused-parameter\"\n"
      << ORVALEN_TRY(runGperf(options.gperf, files)) << "\n#pragma GCC diagnostic pop\n\n";

  out << "class GeneratedAssetTable final : public EmbeddedAssetTable {\n public:\n"
         "  const AssetEntry* find(std::string_view path) const override {\n"
         "    const AssetKeyword* key = AssetPerfectHash::find(path.data(), path.size());\n"
         "    return key == nullptr ? nullptr : &kEntries[key->index];\n  }\n"
         "  std::span<const std::string_view> globalScriptHashes() const override {\n"
         "    return {kGlobalScriptHashes, kGlobalScriptHashCount};\n  }\n};\n\n"
         "}  // namespace\n\n"
         "const EmbeddedAssetTable& shippedAssetTable() {\n"
         "  static const GeneratedAssetTable table;\n  return table;\n}\n\n"
         "}  // namespace orvalen\n";

  const fs::path temporary = options.output.string() + ".tmp";
  fs::create_directories(options.output.parent_path(), error);
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.str();
    if (!file) return Status::failure(ErrorKind::Io, "cannot write " + temporary.string());
  }
  fs::rename(temporary, options.output, error);
  if (error) {
    return Status::failure(ErrorKind::Io,
                           "cannot write " + options.output.string() + ": " + error.message());
  }
  return orvalen::success();
}

Status run(int argc, char** argv) {
  if (sodium_init() < 0) {
    return Status::failure(ErrorKind::Unavailable, "libsodium could not be initialised");
  }
  return generate(ORVALEN_TRY(parseArguments(argc, argv)));
}

}  // namespace

int main(int argc, char** argv) {
  const Status ran = run(argc, argv);
  if (ran) return 0;
  std::cerr << "orvalen-embed-assets: " << ran.error() << "\n";
  return 1;
}
