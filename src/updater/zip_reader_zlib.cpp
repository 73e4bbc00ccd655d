/*
 * Reads ZIP archives from memory by parsing the records itself and leaving only inflation and
 * checksums to zlib. Opening searches the tail for the end record, walks the central directory it
 * points at and fills two lists in the same order: names and link flags for callers, and the data
 * needed to find and check the content. Copying uses one index for both lists, goes through the
 * local header to the data and counts and checksums what it writes. Forms it does not support are
 * refused on opening, so copying meets only stored or deflated entries.
 */
#include <zlib.h>

#include <array>
#include <cstdint>
#include <optional>

#include "core/utf8.hpp"
#include "updater/zip_reader.hpp"

// A reader of the central directory and the entries it points at, enough for the
// archives that updates come in: no encryption, no ZIP64, one part.
namespace orvalen {
namespace {

// Signatures as u32 reads them: the bytes 50 4B 03 04 in the archive give 0x04034b50.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
// Lengths of the fixed parts only; names, extra fields and comments follow them with lengths given
// in the record.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kStrongEncryption = 0x0040;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint8_t kMadeOnUnix = 3;
constexpr std::uint32_t kTypeMask = 0170000;
constexpr std::uint32_t kSymbolicLink = 0120000;

// Little-endian fields at an offset; the caller has checked the bounds.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}
// The upper half is widened before the shift, since a 16-bit value would be promoted to signed int
// and could overflow there.
std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2))
                                                          << 16;
}

// What copyEntry needs of a central directory record. Element i belongs to element i of the
// entries list.
struct Located {
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t localOffset = 0;
};

// Marks damaged input, while unsupported() marks archives that are refused for their form. Both
// add the final full stop, so `why` comes without one.
Failure unreadable(const std::string& why) {
  return Failure{ErrorKind::InvalidData, "Das Update-Archiv ist nicht lesbar: " + why + "."};
}
Failure unsupported(const std::string& why) {
  return Failure{ErrorKind::Refused, "Das Update-Archiv wird nicht entpackt: " + why + "."};
}

// The end-of-directory record: the last one whose comment reaches the end exactly.
std::optional<std::size_t> findEnd(std::string_view bytes) {
  if (bytes.size() < kEndSize) return std::nullopt;
  // The comment length has 16 bits, so the record starts at most 22 + 65535 bytes before the end.
  // In an archive of 100000 bytes the search stops at 34443.
  const std::size_t lowest =
      bytes.size() > kEndSize + 0xFFFF ? bytes.size() - kEndSize - 0xFFFF : 0;
  // Starts one too high because the condition decrements before the body runs. This way offset 0
  // is still tried and the unsigned counter does not wrap in the body: with 22 bytes, `at` starts
  // at 1 and the body sees 0.
  for (std::size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
    if (u32(bytes, at) == kEndOfDirectory && at + kEndSize + u16(bytes, at + 20) == bytes.size()) {
      return at;
    }
  }
  return std::nullopt;
}

// Ties inflateEnd to a successful inflateInit2. It must not be copied, since zlib's internal state
// refers back to the z_stream it was set up with.
class InflateStream {
 public:
  // Negative window bits select raw deflate data, as ZIP stores it, without zlib's header and
  // trailer.
  InflateStream() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  ~InflateStream() {
    if (ok_) inflateEnd(&stream_);
  }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  bool ok() const { return ok_; }
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

class ZlibZipReader : public ZipReader {
 public:
  ZlibZipReader(std::string_view bytes, std::vector<ZipEntry> entries, std::vector<Located> located)
      : bytes_(bytes), entries_(std::move(entries)), located_(std::move(located)) {}

  const std::vector<ZipEntry>& entries() const override { return entries_; }

  // Sizes and checksum are confirmed only at the end, so after a failure `out` may hold part of
  // the entry and the caller must discard it.
  Status copyEntry(std::size_t index, std::ostream& out) override {
    const std::string& name = entries_.at(index).name;
    const Located& entry = located_.at(index);
    const auto damaged = [&] {
      return Status::failure(ErrorKind::InvalidData,
                             "Der Eintrag \"" + name + "\" des Update-Archivs ist beschädigt.");
    };
    // The local header's own name and extra field lengths may differ from the central
    // directory's; its sizes are not used (they may follow the data instead).
    const std::size_t at = entry.localOffset;
    if (at + kLocalSize > bytes_.size() || u32(bytes_, at) != kLocalHeader) return damaged();
    const std::size_t start = at + kLocalSize + u16(bytes_, at + 26) + u16(bytes_, at + 28);
    // The first test keeps the subtraction from wrapping: a start of 120 in 100 bytes would
    // otherwise seem to leave a huge rest.
    if (start > bytes_.size() || bytes_.size() - start < entry.compressedSize) return damaged();
    const std::string_view data = bytes_.substr(start, entry.compressedSize);

    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t written = 0;
    const auto emit = [&](const char* chunk, std::size_t length) {
      crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk), static_cast<uInt>(length));
      written += length;
      out.write(chunk, static_cast<std::streamsize>(length));
    };
    if (entry.method == kStored) {
      if (entry.compressedSize != entry.size) return damaged();
      emit(data.data(), data.size());
    } else {
      InflateStream inflater;
      if (!inflater.ok())
        return Status::failure(ErrorKind::Unavailable, "zlib ließ sich nicht starten.");
      z_stream* stream = inflater.get();
      // zlib declares its input pointer non-const by default, though inflate only reads through
      // it.
      stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      stream->avail_in = static_cast<uInt>(data.size());
      std::array<char, 64 * 1024> buffer;
      int state = Z_OK;
      // Each round offers an empty buffer, so `produced` is the output of that round alone. Only
      // the stream's own end mark leads out of the loop without an error.
      while (state != Z_STREAM_END) {
        stream->next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream->avail_out = static_cast<uInt>(buffer.size());
        state = inflate(stream, Z_NO_FLUSH);
        if (state != Z_OK && state != Z_STREAM_END) return damaged();
        const std::size_t produced = buffer.size() - stream->avail_out;
        // More than the directory promised: stop before writing it.
        if (written + produced > entry.size) return damaged();
        // The input is used up, nothing came out and the end mark is still missing, so the data
        // was cut short.
        if (produced == 0 && state == Z_OK && stream->avail_in == 0) return damaged();
        emit(buffer.data(), produced);
      }
    }
    // Catches content that is shorter than promised or altered at equal length.
    if (written != entry.size || crc != entry.crc) return damaged();
    return success();
  }

 private:
  std::string_view bytes_;
  std::vector<ZipEntry> entries_;
  std::vector<Located> located_;
};

}  // namespace

Result<std::unique_ptr<ZipReader>> openZlibZipReader(std::string_view bytes) {
  const auto end = findEnd(bytes);
  if (!end) return unreadable("kein ZIP-Archiv (das Inhaltsverzeichnis fehlt)");
  // A ZIP64 locator is 20 bytes long and stands directly before the end record.
  if (*end >= 20 && u32(bytes, *end - 20) == kZip64Locator) {
    return unsupported("es ist im ZIP64-Format, das nicht unterstützt wird");
  }
  const std::uint16_t disk = u16(bytes, *end + 4);
  const std::uint16_t directoryDisk = u16(bytes, *end + 6);
  const std::uint16_t onThisDisk = u16(bytes, *end + 8);
  const std::uint16_t count = u16(bytes, *end + 10);
  const std::uint32_t directorySize = u32(bytes, *end + 12);
  const std::uint32_t directoryOffset = u32(bytes, *end + 16);
  // All bits set means that the real value is in a ZIP64 record. Refusing a count of 0xFFFF also
  // keeps the 16-bit loop counter below from wrapping.
  if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
    return unsupported("es ist im ZIP64-Format, das nicht unterstützt wird");
  }
  if (disk != 0 || directoryDisk != 0 || onThisDisk != count) {
    return unsupported("es ist ein mehrteiliges Archiv");
  }
  // The directory must end at or before the end record. With that record at 1000 and an offset of
  // 900, at most 100 bytes are accepted; the order of the tests prevents a wrapped subtraction.
  if (directoryOffset > *end || *end - directoryOffset < directorySize) {
    return unreadable("das Inhaltsverzeichnis liegt außerhalb der Datei");
  }

  std::vector<ZipEntry> entries;
  std::vector<Located> located;
  std::size_t at = directoryOffset;
  const std::size_t directoryEnd = std::size_t{directoryOffset} + directorySize;
  for (std::uint16_t i = 0; i < count; ++i) {
    // `at` does not pass `directoryEnd`, because each record's full length is checked before the
    // step forward, so this difference cannot wrap.
    if (directoryEnd - at < kCentralSize || u32(bytes, at) != kCentralHeader) {
      return unreadable("das Inhaltsverzeichnis ist beschädigt");
    }
    const std::uint16_t madeBy = u16(bytes, at + 4);
    const std::uint16_t flags = u16(bytes, at + 8);
    const std::size_t nameLength = u16(bytes, at + 28);
    // A name of 9 bytes, an extra field of 24 and no comment make 46 + 9 + 24 = 79 bytes to the
    // next record.
    const std::size_t recordLength =
        kCentralSize + nameLength + u16(bytes, at + 30) + u16(bytes, at + 32);
    if (directoryEnd - at < recordLength) {
      return unreadable("das Inhaltsverzeichnis ist beschädigt");
    }
    std::string name(bytes.substr(at + kCentralSize, nameLength));
    // A name may also be in an old DOS code page (without the UTF-8 flag); names of
    // update archives are ASCII or UTF-8, and anything else is refused, not guessed.
    if (toValidUtf8(name) != name) {
      // Leaves the name out of the message, unlike the refusals below, because it is not valid
      // UTF-8.
      return unsupported("der Name eines Eintrags ist nicht in UTF-8");
    }
    if ((flags & (kEncrypted | kStrongEncryption)) != 0) {
      return unsupported("der Eintrag \"" + name + "\" ist verschlüsselt");
    }
    Located entry{.method = u16(bytes, at + 10),
                  .crc = u32(bytes, at + 16),
                  .compressedSize = u32(bytes, at + 20),
                  .size = u32(bytes, at + 24),
                  .localOffset = u32(bytes, at + 42)};
    if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
        entry.localOffset == 0xFFFFFFFF) {
      return unsupported("es ist im ZIP64-Format, das nicht unterstützt wird");
    }
    if (entry.method != kStored && entry.method != kDeflated) {
      return unsupported("der Eintrag \"" + name + "\" ist mit dem Verfahren " +
                         std::to_string(entry.method) + " gepackt, das nicht unterstützt wird");
    }
    const std::uint32_t attributes = u32(bytes, at + 38);
    // The high byte of `madeBy` names the system: 0x031E gives 3, Unix. Only then do the upper
    // attribute bits count as a file mode.
    const bool link =
        (madeBy >> 8) == kMadeOnUnix && ((attributes >> 16) & kTypeMask) == kSymbolicLink;
    // Both lists grow together, after the last check, which keeps their indexes aligned. `name` is
    // moved from here and must not be used afterwards.
    entries.push_back({std::move(name), link});
    located.push_back(entry);
    at += recordLength;
  }
  return std::unique_ptr<ZipReader>(
      std::make_unique<ZlibZipReader>(bytes, std::move(entries), std::move(located)));
}

}  // namespace orvalen
