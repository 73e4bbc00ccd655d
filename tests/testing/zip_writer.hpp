#pragma once

// Writes ZIP archives for the extraction tests, entry by entry and with any name,
// attributes and flags, hostile ones included, which no archiving tool would write.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvalen::testing {

struct ZipWriterEntry {
  std::string name;
  std::string content;
  bool deflate = false;
  bool symbolicLink = false;         // made on Unix, with the link type in its mode
  std::uint16_t extraFlags = 0;      // e.g. 0x0001, "encrypted"
  std::uint16_t methodOverride = 0;  // another method number than stored or deflated
};

namespace zip_writer_detail {

inline void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

inline std::string rawDeflate(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int state = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (state != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

}  // namespace zip_writer_detail

// The archive's bytes: local headers with the data, the central directory, its end.
inline std::string writeZip(const std::vector<ZipWriterEntry>& entries) {
  using zip_writer_detail::put16;
  using zip_writer_detail::put32;
  std::string archive;
  std::string directory;
  for (const ZipWriterEntry& entry : entries) {
    const std::string data =
        entry.deflate ? zip_writer_detail::rawDeflate(entry.content) : entry.content;
    const std::uint32_t method = entry.methodOverride != 0 ? entry.methodOverride
                                 : entry.deflate           ? 8
                                                           : 0;
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                                         static_cast<uInt>(entry.content.size())));
    const auto offset = static_cast<std::uint32_t>(archive.size());
    const std::uint32_t flags = 0x0800u | entry.extraFlags;  // names in UTF-8
    // Local header.
    put32(archive, 0x04034b50);
    put16(archive, 20);
    put16(archive, flags);
    put16(archive, method);
    put32(archive, 0);  // time and date
    put32(archive, crc);
    put32(archive, static_cast<std::uint32_t>(data.size()));
    put32(archive, static_cast<std::uint32_t>(entry.content.size()));
    put16(archive, static_cast<std::uint32_t>(entry.name.size()));
    put16(archive, 0);
    archive += entry.name;
    archive += data;
    // Central directory record.
    put32(directory, 0x02014b50);
    put16(directory, (3u << 8) | 20);  // made on Unix
    put16(directory, 20);
    put16(directory, flags);
    put16(directory, method);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, static_cast<std::uint32_t>(data.size()));
    put32(directory, static_cast<std::uint32_t>(entry.content.size()));
    put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, (entry.symbolicLink ? 0120777u : 0100644u) << 16);
    put32(directory, offset);
    directory += entry.name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directoryOffset);
  put16(archive, 0);
  return archive;
}

}  // namespace orvalen::testing
