/*
 * Builds the documents the tests upload as byte strings: ZIP-based Office files, a PNG, filler
 * text and PDFs. The Office builders paste their text into XML and hand the parts to one ZIP
 * writer, which goes through a file in a temporary directory. Both PDF overloads end in one
 * assembler that computes the byte offsets, and a scanned page is first built as a text PDF of its
 * own, drawn by pdftoppm and embedded as pixels. Text goes in unescaped, so callers must pass text
 * that is already valid inside XML or a PDF string.
 */
#include "tests/document_fixtures.hpp"

#include <zip.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "sys/find_on_path.hpp"
#include "sys/run_process.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

// Cleans up on the error paths: zip_discard frees the handle and writes nothing, so an exception
// leaves no half-built archive open.
struct Discard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Binary mode keeps every byte as it is. A file that cannot be opened yields an empty string, not
// an error.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The content reaches the file only at zip_close, so reading it back has to come last. `dir` is
// declared before `archive`, so on an exception the archive is discarded while the directory
// object still exists.
std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  const TempDir dir;
  const auto file = dir.path() / "archive.zip";
  int error = 0;
  std::unique_ptr<zip_t, Discard> archive(
      zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& [name, content] : entries) {
    // libzip reads the buffers at zip_close, and `entries` outlives that.
    zip_source_t* source = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
    // zip_file_add takes over the source only when it succeeds; on failure it is still ours to
    // free, and freeing a null source does nothing. A name that occurs twice in `entries` also
    // ends here, because no overwrite flag is given.
    if (source == nullptr ||
        zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      throw std::runtime_error("zip_file_add failed");
    }
  }
  // A failed zip_close leaves the handle valid, so the deleter still has to discard it. A
  // successful one has freed it, and without the release() below it would be freed a second time.
  if (zip_close(archive.get()) != 0) throw std::runtime_error("zip_close failed");
  archive.release();  // closed
  return readAll(file);
}

std::string docxBytes(const std::vector<std::string>& paragraphs) {
  std::string body;
  for (const auto& paragraph : paragraphs) {
    // Only a paragraph that is exactly one form feed becomes a page break; a form feed within
    // longer text is pasted in like any other character.
    if (paragraph == "\f") {
      body += R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)";
      continue;
    }
    body += "<w:p><w:pPr><w:pStyle w:val=\"Standard\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" +
            paragraph + "</w:t></w:r></w:p>";
  }
  return zipBytes({
      {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
      {"word/document.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "</w:body></w:document>"},
  });
}

std::string pptxBytes(const std::vector<std::vector<std::string>>& slides) {
  std::vector<std::pair<std::string, std::string>> entries = {
      {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"}};
  // Slide parts are numbered from 1: two slides give slide1.xml and slide2.xml. A slide without
  // paragraphs still gets its part, with an empty text body.
  for (std::size_t i = 0; i < slides.size(); ++i) {
    std::string body;
    for (const auto& paragraph : slides[i]) {
      body += "<a:p><a:r><a:rPr lang=\"de-DE\"/><a:t>" + paragraph + "</a:t></a:r></a:p>";
    }
    entries.emplace_back("ppt/slides/slide" + std::to_string(i + 1) + ".xml",
                         "<p:sld><p:cSld><p:spTree><p:sp><p:txBody>" + body +
                             "</p:txBody></p:sp></p:spTree></p:cSld></p:sld>");
  }
  return zipBytes(entries);
}

std::string xlsxBytes(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string shared;
  std::string sheet;
  // Rows and cell references count from 1, shared strings from 0: the first row has A1 pointing at
  // string 0 and its second text inline in B1. Equal first texts are not merged, so the row index
  // always matches the string index.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    shared += "<si><t>" + rows[i].first + "</t></si>";
    const std::string row = std::to_string(i + 1);
    sheet += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"s\"><v>" + std::to_string(i) +
             "</v></c><c r=\"B" + row + "\" t=\"inlineStr\"><is><t>" + rows[i].second +
             "</t></is></c></row>";
  }
  return zipBytes({
      {"xl/sharedStrings.xml", "<sst>" + shared + "</sst>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"},
  });
}

std::string xlsxSharedStringBytes(const std::string& shared, std::size_t cells) {
  std::string sheet;
  // Each cell refers to shared string 0, so the sheet is the same short markup repeated, which
  // packs very well.
  for (std::size_t i = 0; i < cells; ++i) sheet += "<row><c t=\"s\"><v>0</v></c></row>";
  return zipBytes({
      {"xl/sharedStrings.xml", "<sst><si><t>" + shared + "</t></si></sst>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"},
  });
}

std::string bilevelPngBytes(std::uint32_t width, std::uint32_t height) {
  // PNG stores its integers with the most significant byte first: 30000 (0x7530) becomes 00 00 75
  // 30.
  const auto big = [](std::uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  // The length counts the data alone, while the checksum covers the type and the data.
  const auto chunk = [&big](const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return big(static_cast<std::uint32_t>(data.size())) + typed +
           big(static_cast<std::uint32_t>(crc));
  };
  // Row by row into one zlib stream: each row its filter byte and width / 8 bytes of white.
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) throw std::runtime_error("deflateInit failed");
  // The width is rounded up to whole bytes: 10 pixels take 2 bytes, plus the filter byte, 3 in
  // all. Set bits are white, and filter type 0 leaves the row unfiltered.
  std::string row(1 + (width + 7) / 8, '\xFF');
  row[0] = '\0';
  std::string packed;
  char out[65536];
  // One pass more than there are rows: the last one brings no input and only finishes the stream.
  // The input pointer is set anew in each pass because deflate moves it forward.
  for (std::uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A completely filled buffer may mean that more output is pending, so deflate is called again
    // until it leaves space.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out);
      stream.avail_out = sizeof out;
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      packed.append(out, sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  // The explicit length is needed because the literal contains zero bytes, at the first of which a
  // plain C string would end.
  const std::string header = big(width) + big(height) + std::string("\x01\x00\x00\x00\x00", 5);
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// The generator starts from a fixed seed, so the same size gives the same text on every run. It
// draws 1024 words of 4 to 9 letters, then sentences of 6 to 15 of them.
std::string wordyText(std::size_t bytes) {
  std::vector<std::string> words;
  std::uint32_t state = 2463534242u;
  // A xorshift generator; its state must not be zero, or it would return zero forever.
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int i = 0; i < 1024; ++i) {
    std::string word(4 + next() % 6, 'a');
    for (char& c : word) c = static_cast<char>('a' + next() % 26);
    words.push_back(std::move(word));
  }
  std::string text;
  text.reserve(bytes + 64);
  while (text.size() < bytes) {
    const std::size_t count = 6 + next() % 10;
    for (std::size_t i = 0; i < count; ++i) {
      std::string word = words[next() % words.size()];
      if (i == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      text += (i == 0 ? "" : " ") + word;
    }
    text += ". ";
  }
  // The loop ends at or beyond `bytes`, so this only cuts, possibly in the middle of a word.
  text.resize(bytes);
  return text;
}

namespace {

struct PdfPicture {
  int width = 0;
  int height = 0;
  std::string gray;  // one byte a pixel, row by row
};

std::string textPageStream(const std::vector<std::string>& lines, int size) {
  // Size 11 gives a line spacing of 11 + 3 = 14 points. From 780 downwards the 56th baseline lies
  // at 10 and the 57th at -4, below the page.
  std::string stream = "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(size + size / 3) +
                       " TL 60 780 Td\n";
  for (const auto& line : lines) stream += "(" + line + ") Tj T*\n";
  return stream + "ET";
}

// The bytes of a PDF made of `objects`, numbered from 1 in order, the first the catalog.
std::string pdfOf(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  // Each entry must be exactly 20 bytes, hence the ten padded digits and the space before the line
  // feed. The first object starts after the 9-byte header: "0000000009 00000 n ".
  for (const std::size_t offset : offsets) {
    const std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// The lines drawn by pdftoppm from a text page of their own, in gray.
PdfPicture pictureOf(const std::vector<std::string>& lines) {
  const TempDir dir;
  const std::filesystem::path text = dir.path() / "text.pdf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // pdftoppm reads it. `false` keeps pdfBytes from calling back into this function.
  std::ofstream(text, std::ios::binary) << pdfBytes({PdfPage{lines, false}});
  const auto pdftoppm = findOnPath("pdftoppm");
  if (!pdftoppm) throw std::runtime_error("pdftoppm is missing");
  const ProcessResult drawn = runProcess(
      *pdftoppm,
      {"-gray", "-r", "150", "-singlefile", text.string(), (dir.path() / "page").string()},
      ProcessLimits{.max_output = 1024, .time_limit = std::chrono::seconds(60), .child = {}});
  if (drawn.exit_code != 0) throw std::runtime_error("pdftoppm failed");
  // A binary PGM: "P5", width, height, 255, then the pixels.
  std::ifstream in(dir.path() / "page.pgm", std::ios::binary);
  std::string magic;
  PdfPicture picture;
  int maximum = 0;
  in >> magic >> picture.width >> picture.height >> maximum;
  // Takes exactly the one separator after the maximum. Skipping whitespace here could swallow
  // first pixels whose values happen to be whitespace characters.
  in.get();
  picture.gray.resize(static_cast<std::size_t>(picture.width) * picture.height);
  in.read(picture.gray.data(), static_cast<std::streamsize>(picture.gray.size()));
  if (magic != "P5" || maximum != 255 || !in) throw std::runtime_error("no picture of the page");
  return picture;
}

}  // namespace

std::string pdfBytes(const std::vector<std::vector<std::string>>& pages) {
  std::vector<PdfPage> text;
  for (const auto& lines : pages) text.push_back({lines, false});
  return pdfBytes(text);
}

std::string pdfBytes(const std::vector<PdfPage>& pages) {
  // Objects: 1 catalog, 2 page tree, 3 font, then per page its page, its content and,
  // for a scanned page, its picture.
  std::vector<std::string> objects(3);
  std::string kids;
  for (const PdfPage& page : pages) {
    // Taken before anything is appended, so the content is number + 1 and the picture number + 2.
    // A text page followed by a scan gets 4 and 5, then 6, 7 and 8; the pushes below must keep
    // this order.
    const std::size_t number = objects.size() + 1;
    kids += std::to_string(number) + " 0 R ";
    std::string resources = "/Font << /F1 3 0 R >>";
    std::string stream = textPageStream(page.lines, 11);
    std::string picture;
    if (page.scanned) {
      const PdfPicture drawn = pictureOf(page.lines);
      resources = "/XObject << /Scan " + std::to_string(number + 2) + " 0 R >>";
      // An image fills the unit square, and the matrix stretches that to the whole 595 by 842
      // page. This replaces the text stream, so the page holds no text operators.
      stream = "q 595 0 0 842 0 0 cm /Scan Do Q";
      picture = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(drawn.width) +
                " /Height " + std::to_string(drawn.height) +
                " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                std::to_string(drawn.gray.size()) + " >>\nstream\n" + drawn.gray + "\nendstream";
    }
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << " +
                      resources + " >> /Contents " + std::to_string(number + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
                      "\nendstream");
    if (!picture.empty()) objects.push_back(std::move(picture));
  }
  // The first three slots were reserved so that their numbers stay fixed; the page tree can be
  // written only now that `kids` is complete.
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  return pdfOf(objects);
}

}  // namespace sorterra::testing
