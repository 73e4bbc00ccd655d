/*
 * Feeds small documents to extractText and checks the pages, the order of the text in them, and
 * the kind and German wording of each failure. Two table-driven suites, one for files that give
 * text and one for files that do not, send their bytes through extractBytes. The single tests
 * after them cover what does not fit a table: a file that does not exist, a picture rendered on
 * the spot, a text budget of their own. Tests that depend on pdftotext, pdftoppm or Tesseract are
 * skipped where the program is not installed.
 */
#include "extract/text_extractor.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "extract/tool_run.hpp"
#include "sys/find_on_path.hpp"
#include "tests/document_fixtures.hpp"
#include "tests/missing_tool.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra {
namespace {

using testing::TempDir;

// `content` is a function, so a document is built only when its test runs, and not at all when the
// test is skipped for want of a tool.
struct ExtractCase {
  std::string name;
  std::string file_name;
  std::function<std::string()> content;
  std::size_t pages;
  std::vector<std::string> present;  // in the text, in this order
  std::vector<std::string> absent;
  // Null means the case needs no external program. As the last member with a default, it can be
  // left out of the braces.
  const char* needs_tool = nullptr;
};

// googletest finds this by its name and the argument's namespace. Without it, a failure would
// print the parameter as raw bytes.
void PrintTo(const ExtractCase& c, std::ostream* out) {
  *out << c.name;
}

// Every page gets a line end, so "Folie 1\n" can be found even if the page's own text ends without
// one.
std::string joinPages(const std::vector<std::string>& pages) {
  std::string all;
  for (const auto& page : pages) all += page + "\n";
  return all;
}

// The bytes go to a file with a fixed name and no extension. Only `file_name` and the bytes
// themselves can therefore tell extractText the format.
orvalen::Result<Extraction> extractBytes(const std::string& file_name, const std::string& bytes) {
  const TempDir dir;
  const auto file = dir.path() / "upload";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before extractText opens it. Binary mode keeps the bytes as they are on every platform.
  std::ofstream(file, std::ios::binary) << bytes;
  return extractText(file, file_name);
}

class Readable : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(Readable, GivesTheTextPageByPage) {
  const ExtractCase& c = GetParam();
  // Must come before c.content() and the extraction: GTEST_SKIP returns from the test, so nothing
  // below it runs without the tool.
  if (c.needs_tool != nullptr && testing::missingTool(c.needs_tool)) GTEST_SKIP() << c.needs_tool;
  const auto extracted = extractBytes(c.file_name, c.content());
  ASSERT_TRUE(extracted.ok()) << extracted.error();
  const Extraction& result = extracted.value();
  EXPECT_EQ(result.pages.size(), c.pages);
  const std::string text = joinPages(result.pages);
  // Each search starts behind the previous match, which is what checks the order. "Folie 1\n"
  // found at 0 sets `after` to 8, and "Folie 2\n" is then looked for from there.
  std::size_t after = 0;
  for (const auto& expected : c.present) {
    const std::size_t at = text.find(expected, after);
    EXPECT_NE(at, std::string::npos) << "»" << expected << "« missing or out of order in:\n"
                                     << text;
    // After a miss `after` stays put: adding to npos would wrap around, and the remaining strings
    // are still checked from the last match.
    if (at != std::string::npos) after = at + expected.size();
  }
  // Searched from the start of the text, since an unwanted string is wrong wherever it stands.
  for (const auto& unexpected : c.absent) {
    EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << " in:\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Readable,
    ::testing::Values(
        ExtractCase{"PlainText",
                    "notiz.txt",
                    [] { return std::string("Grüße aus Köln."); },
                    1,
                    {"Grüße aus Köln."},
                    {}},
        ExtractCase{"Windows1252TextBecomesUtf8",
                    "alt.txt",
                    [] {
                      // The literal is broken after \xDF because a hex escape takes in all hex
                      // digits that follow, and "e" is one. Byte 0x96 is an en dash in
                      // Windows-1252 but a control character in Latin-1, so the case tells the two
                      // encodings apart.
                      return std::string(
                          "Gr\xFC\xDF"
                          "e \x96 Stra\xDF"
                          "e");
                    },
                    1,
                    {"Grüße – Straße"},
                    {}},
        ExtractCase{"ByteOrderMarkIsDropped",
                    "bom.txt",
                    [] { return std::string("\xEF\xBB\xBFText mit BOM."); },
                    1,
                    {"Text mit BOM."},
                    {"\xEF\xBB\xBF"}},
        ExtractCase{"HtmlWithoutMarkupScriptsAndHead",
                    "seite.html",
                    [] {
                      // Character references come in three forms: by name (&amp;), decimal (&#46;
                      // is the full stop) and hexadecimal (&#xF6; is ö). The full stop is split
                      // from its word by a tag-free reference, so it must join on without a space.
                      return std::string(
                          "<html><head><title>Titel</title><style>p{color:red}</style></head>"
                          "<body><h1>Preise &amp; Rabatte</h1><p>Rabatt gibt es ab 3&nbsp;Lizenzen"
                          "&#46;</p><script>alert('x')</script><ul><li>M&uuml;nchen</li>"
                          "<li>K&#xF6;ln</li></ul><!-- Kommentar --></body></html>");
                    },
                    1,
                    {"Preise & Rabatte", "Rabatt gibt es ab 3 Lizenzen.", "- München", "- Köln"},
                    {"Titel", "color", "alert", "Kommentar", "<", "&amp;", "&nbsp;", "&#"}},
        ExtractCase{"MarkdownProse",
                    "notizen.md",
                    [] {
                      // Link text and inline code keep their words, while the link target and the
                      // fenced block disappear. A table row turns into "term: explanation".
                      return std::string(
                          "# Einwände\n\nSiehe [das Handbuch](https://example.org/h) und "
                          "**immer** `ruhig` bleiben.\n\n```\ncode();\n```\n\n* Punkt eins\n\n"
                          "| Begriff | Erklärung |\n|---|---|\n| Lead | Kontakt mit Interesse |\n");
                    },
                    1,
                    {"Einwände", "Siehe das Handbuch und immer ruhig bleiben.", "- Punkt eins",
                     "Lead: Kontakt mit Interesse"},
                    {"https://", "**", "`", "code()", "#", "|---"}},
        ExtractCase{"WordPagesSplitAtPageBreaks",
                    "bericht.docx",
                    [] {
                      // The "\f" entry stands for a page break, so four entries give two pages.
                      // The ampersand is passed in escaped and must come out decoded.
                      return testing::docxBytes(
                          {"Erster Absatz &amp; mehr.", "Zweiter Absatz.", "\f", "Neue Seite."});
                    },
                    2,
                    {"Erster Absatz & mehr.", "Zweiter Absatz.", "Neue Seite."},
                    {"w:t"}},
        ExtractCase{"SlidesInNumberOrder",
                    "folien.pptx",
                    [] {
                      // Ten slides are the fewest that show the difference between number order
                      // and name order: sorted as text, 10 comes before 2, and "Folie 10\n" would
                      // not be found behind "Folie 9\n".
                      std::vector<std::vector<std::string>> slides;
                      for (int i = 1; i <= 10; ++i)
                        slides.push_back({"Folie " + std::to_string(i)});
                      return testing::pptxBytes(slides);
                    },
                    10,
                    {"Folie 1\n", "Folie 2\n", "Folie 9\n", "Folie 10\n"},
                    {}},
        ExtractCase{"SheetRowsAsTermAndExplanation",
                    "tabelle.xlsx",
                    [] {
                      // Each inner list is a row of two cells, which come out joined by a colon.
                      // Both rows are on one sheet, hence one page.
                      return testing::xlsxBytes(
                          {{"Lead", "Kontakt mit Interesse"}, {"Churn", "Kündigungsquote"}});
                    },
                    1,
                    {"Lead: Kontakt mit Interesse", "Churn: Kündigungsquote"},
                    {}},
        ExtractCase{"PdfPages",
                    "skript.pdf",
                    [] {
                      return testing::pdfBytes({{"Angebote werden nach zwei Tagen nachgefasst."},
                                                {"Rabatte gibt es nur bei Jahresvertraegen."}});
                    },
                    2,
                    {"Angebote werden nach zwei Tagen nachgefasst.", "Rabatte gibt es nur"},
                    {},
                    "pdftotext"},
        ExtractCase{"UnknownExtensionButText",
                    "LIESMICH",
                    [] { return std::string("Nur Text ohne Endung."); },
                    1,
                    {"Nur Text ohne Endung."},
                    {}}),
    [](const auto& info) { return info.param.name; });

// `reason` is compared with the whole message, so a change of wording in the extractor has to be
// made here too.
struct UnreadableCase {
  std::string name;
  std::string file_name;
  std::string content;
  std::string reason;
};

// Keeps the binary `content` out of the test output.
void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.name;
}

class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, SaysWhyInGerman) {
  const UnreadableCase& c = GetParam();
  const auto result = extractBytes(c.file_name, c.content);
  ASSERT_FALSE(result.ok());
  // The kind is the same for the whole table. Failures of another kind, such as Io or TooLarge,
  // need a test of their own.
  EXPECT_EQ(result.kind(), orvalen::ErrorKind::InvalidData);
  EXPECT_EQ(result.error(), c.reason);
}

// The length is given because the first byte is NUL: without it the string would be empty and the
// cases would test an empty file. It counts the 19 bytes written here and the literal's closing
// NUL.
const std::string kRandomBytes("\x00\x13\xFE\x7F\x80\x81\x00\x00\xC3\x28garbage\x00\x01", 20);
const std::string kNoRecordings =
    "Video- und Tonaufnahmen kann sorterra-dev nicht auslesen (keine Transkription). Bitte "
    "Text, PDF, Office-Dateien oder Bilder einspielen.";

// The first four cases share the same bytes and differ in the name, which alone decides between
// three different reasons. ZipWithoutDocument is a ZIP archive that opens but lacks the parts of a
// presentation, and gets the same reason as a broken one.
INSTANTIATE_TEST_SUITE_P(
    Files, Unreadable,
    ::testing::Values(
        UnreadableCase{"Video", "clip.mp4", kRandomBytes, kNoRecordings},
        UnreadableCase{"Audio", "ton.mp3", kRandomBytes, kNoRecordings},
        UnreadableCase{"BinaryWithoutKnownExtension", "daten.bin", kRandomBytes,
                       "Das Dateiformat von »daten.bin« wird nicht unterstützt."},
        UnreadableCase{"BinaryNamedText", "falsch.txt", kRandomBytes,
                       "Die Datei »falsch.txt« ist keine Textdatei."},
        UnreadableCase{"EmptyFile", "leer.txt", "", "In »leer.txt« steht kein lesbarer Text."},
        UnreadableCase{"OnlyBlanks", "leer.md", "  \n\n\t \n",
                       "In »leer.md« steht kein lesbarer Text."},
        UnreadableCase{"HtmlWithoutText", "leer.html", "<html><body></body></html>",
                       "In »leer.html« steht kein lesbarer Text."},
        UnreadableCase{"BrokenOfficeFile", "kaputt.docx", "PK\x03\x04kaputt",
                       "Die Office-Datei »kaputt.docx« lässt sich nicht lesen."},
        UnreadableCase{"ZipWithoutDocument", "falsch.pptx", testing::zipBytes({{"a", "b"}}),
                       "Die Office-Datei »falsch.pptx« lässt sich nicht lesen."}),
    [](const auto& info) { return info.param.name; });

// Kept out of the table because it needs a tool. The reason comes from pdfPages, which gives it
// when pdftotext does not end with exit code 0.
TEST(UnreadablePdf, SaysWhy) {
  if (testing::missingTool("pdftotext")) GTEST_SKIP() << "pdftotext";
  const auto result = extractBytes("kaputt.pdf", "%PDF-1.4\nkaputt");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.kind(), orvalen::ErrorKind::InvalidData);
  EXPECT_EQ(result.error(),
            "Die PDF-Datei lässt sich nicht lesen (beschädigt oder verschlüsselt).");
}

// A file that cannot be read is said to be unreadable, never too large.
TEST(UnreadableText, SaysItCannotBeRead) {
  const TempDir dir;
  // The path and the client's name differ on purpose: the message must name the file as the client
  // knows it, not as it is stored.
  const auto result = extractText(dir.path() / "fehlt.txt", "notizen.txt");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.kind(), orvalen::ErrorKind::Io);
  EXPECT_EQ(result.error(),
            "Die Datei »notizen.txt« lässt sich nicht lesen (No such file or directory).");
}

// Makes its own picture by rendering a PDF page with pdftoppm, then expects OCR to find the
// sentence in it again.
TEST(ImageText, IsReadByOcr) {
  if (testing::missingTool("pdftoppm") || testing::missingTool("tesseract")) {
    GTEST_SKIP() << "pdftoppm or tesseract";
  }
  const auto renderer = findOnPath("pdftoppm");
  const TempDir dir;
  std::ofstream(dir.path() / "seite.pdf", std::ios::binary)
      << testing::pdfBytes({{"Angebote werden nach zwei Tagen nachgefasst."}});
  // With -singlefile pdftoppm adds no page number, so the picture is named exactly seite.png. It
  // goes to a file and not to standard output, which is why 1024 bytes of output are enough.
  const ProcessResult rendered =
      runTool(*renderer,
              {"-png", "-r", "200", "-singlefile", (dir.path() / "seite.pdf").string(),
               (dir.path() / "seite").string()},
              1024, ExtractLimits{});
  ASSERT_EQ(rendered.exit_code, 0);
  const auto result = extractText(dir.path() / "seite.png", "foto.png");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_NE(joinPages(result.value().pages).find("Angebote werden nach zwei Tagen nachgefasst."),
            std::string::npos)
      << joinPages(result.value().pages);
}

// Every office format spends one budget for the text it expands to, whatever part the
// text comes from.
TEST(OfficeText, StopsAtTheTextBudget) {
  // The numbered words keep the text from packing like one repeated word, which could hit
  // ZipArchive's inflation bound first and give another message. They add up to exactly 1 MiB:
  // 988,890 bytes up to Wort99999, then 5,426 words of 11 bytes.
  const std::string mebibyte_of_words = [] {
    std::string words;
    for (int i = 0; words.size() < 1024 * 1024; ++i) words += "Wort" + std::to_string(i) + " ";
    return words;
  }();
  // No single piece exceeds the budget. A check per paragraph or per slide would let the first two
  // files through; only a running total stops them.
  const struct {
    const char* file_name;
    std::string bytes;
  } cases[] = {
      {"lang.docx", testing::docxBytes({mebibyte_of_words, mebibyte_of_words})},
      {"lang.pptx", testing::pptxBytes({{mebibyte_of_words}, {mebibyte_of_words}})},
      {"lang.xlsx", testing::xlsxSharedStringBytes(mebibyte_of_words, 2)},
  };
  const ExtractLimits limits{.max_text_bytes = 2 * 1024 * 1024};
  for (const auto& c : cases) {
    const TempDir dir;
    std::ofstream(dir.path() / "upload", std::ios::binary) << c.bytes;
    const auto result = extractText(dir.path() / "upload", c.file_name, limits);
    ASSERT_FALSE(result.ok()) << c.file_name;
    EXPECT_EQ(result.kind(), orvalen::ErrorKind::TooLarge);
    // The "2 MiB" in the message has to match max_text_bytes above.
    EXPECT_EQ(result.error(), std::string("Die Office-Datei »") + c.file_name +
                                  "« wird nicht gelesen: sie ergäbe mehr als 2 MiB Text.");
  }
  // Half of it is well within the budget.
  const TempDir dir;
  // The counterpart to the loop: a budget that refused every document would pass the checks above
  // but fail here.
  std::ofstream(dir.path() / "upload", std::ios::binary) << testing::docxBytes({mebibyte_of_words});
  const auto half = extractText(dir.path() / "upload", "halb.docx", limits);
  EXPECT_TRUE(half.ok()) << half.error();
}

TEST(UnreadableImage, GivesAnError) {
  // imageText looks for Tesseract before it reads the image's size, so without the program the
  // failure would be Unavailable and not InvalidData.
  if (testing::missingTool("tesseract")) GTEST_SKIP() << "tesseract";
  const auto result = extractBytes("foto.png", kRandomBytes);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.kind(), orvalen::ErrorKind::InvalidData);
  EXPECT_EQ(result.error(),
            "Das Bild lässt sich nicht lesen: Es ist kein PNG, JPEG, GIF, BMP, TIFF oder WebP, "
            "dessen Größe sich lesen lässt.");
}

}  // namespace
}  // namespace sorterra
