// Processing uploads: duplicates, unreadable files, several pages, no leftovers.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "tests/document_fixtures.hpp"
#include "tests/fixture_texts.hpp"
#include "tests/missing_tool.hpp"
#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;

// Googletest builds the fixture anew for each test, so units committed by one test cannot show up
// as duplicates in another. The member order matters: the directory must exist before the backend
// gets its path, and the client comes from the backend. Destruction runs backwards, so the
// directory goes last.
class PreviewStream : public ::testing::Test {
 protected:
  TempDir data_;
  RunningBackend backend_{data_.path()};
  std::unique_ptr<httplib::Client> client_ = backend_.client();
};

// Keeps the labels in the order they arrived, repeats included. Each event must carry a type,
// because operator[] on a const json must not be asked for an absent key.
std::vector<std::string> progressLabels(const std::vector<json>& events) {
  std::vector<std::string> labels;
  for (const auto& event : events) {
    if (event["type"] == "progress") labels.push_back(event["label"]);
  }
  return labels;
}

// Uploads one text twice under two names and commits the first result in between, so the hints
// must stem from the text and not from the file name. As many hints as units are expected.
TEST_F(PreviewStream, KnownUnitsAreMarkedAsDuplicatesOnTheSecondIngest) {
  const json first = lastEvent(uploadFile(*client_, "vertrieb.txt", kSalesNotes), "done");
  ASSERT_FALSE(first["units"].empty());
  const auto committed =
      client_->Post("/commit", json{{"units", first["units"]}}.dump(), "application/json");
  ASSERT_EQ(committed->status, 200);

  const json second = lastEvent(uploadFile(*client_, "vertrieb-kopie.txt", kSalesNotes), "done");
  ASSERT_EQ(second["units"].size(), first["units"].size());
  ASSERT_EQ(second["duplicates"].size(), second["units"].size());
  for (const auto& hint : second["duplicates"]) {
    // The hint names a proposal of this result and the text of a stored unit.
    bool proposal_found = false;
    for (const auto& unit : second["units"]) proposal_found |= unit["id"] == hint["unit_id"];
    EXPECT_TRUE(proposal_found) << hint;
    bool stored_found = false;
    for (const auto& unit : first["units"]) stored_found |= unit["text"] == hint["existing_text"];
    EXPECT_TRUE(stored_found) << hint;
    EXPECT_GE(hint["score"].get<double>(), 0.6);
    EXPECT_LE(hint["score"].get<double>(), 1.0);
  }
  // New proposals get new ids; committing them does not overwrite the stored ones.
  for (const auto& unit : second["units"]) {
    for (const auto& stored : first["units"]) EXPECT_NE(unit["id"], stored["id"]);
  }
}

TEST_F(PreviewStream, UnreadableFilesEndWithAnErrorEvent) {
  // The length is passed because the first byte is NUL: without it the constructor would stop
  // there and the string would be empty.
  const std::string random_bytes("\x00\x9F\x13\xFE\x7F\x80\x00\xC3\x28\x01\x02\x03", 12);
  for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
           {"aufnahme.mp4", random_bytes},
           {"daten.bin", random_bytes},
           {"leer.txt", ""},
           {"kaputt.docx", "PK\x03\x04 nicht wirklich"}}) {
    const auto events = uploadFile(*client_, name, content);
    ASSERT_FALSE(events.empty()) << name;
    EXPECT_EQ(events.back()["type"], "error") << name;
    EXPECT_FALSE(events.back()["error"].get<std::string>().empty()) << name;
    EXPECT_TRUE(lastEvent(events, "done").is_null()) << name;
    EXPECT_FALSE(progressLabels(events).empty()) << name;
  }
}

TEST_F(PreviewStream, SeveralPagesAreReportedOneByOne) {
  if (missingTool("pdftotext")) GTEST_SKIP() << "pdftotext";
  const auto events =
      uploadFile(*client_, "skript.pdf",
                 pdfBytes({{"Angebote werden nach zwei Tagen nachgefasst."},
                           {"Rabatte gibt es nur bei Jahresvertraegen mit Vorauszahlung."},
                           {"Ein Lead ist ein Kontakt mit erkennbarem Kaufinteresse."}}));
  const auto labels = progressLabels(events);
  for (const char* page : {"Seite 1 von 3…", "Seite 2 von 3…", "Seite 3 von 3…"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), page), labels.end()) << page;
  }
  const json done = lastEvent(events, "done");
  EXPECT_EQ(done["pages"], 3);
  EXPECT_EQ(done["units"].size(), 3U);
}

// A scanned page holds only a picture: it is read by OCR and counted, a page that
// gives no text even so is counted as empty, and each unit names its page.
TEST_F(PreviewStream, ScannedPdfPagesAreReadByOcr) {
  // The checks stop at the first absent program, so the recorded failure names that one, while the
  // skip message lists all three.
  if (missingTool("pdftotext") || missingTool("pdftoppm") || missingTool("tesseract")) {
    GTEST_SKIP() << "pdftotext, pdftoppm or tesseract";
  }
  // Page 1 has a text layer, page 2 only a picture of text and page 3 a picture of nothing. OCR is
  // therefore tried on pages 2 and 3 but yields text on one, which gives ocr_pages 1 and
  // empty_pages 1 out of 3 pages.
  const auto events = uploadFile(
      *client_, "scan.pdf",
      pdfBytes({PdfPage{{"Angebote werden nach zwei Tagen nachgefasst."}, false},
                PdfPage{{"Rabatte gibt es nur bei Jahresvertraegen mit Vorauszahlung."}, true},
                PdfPage{{}, true}}));
  const auto labels = progressLabels(events);
  for (const char* label : {"Seite 2 von 3: Texterkennung…", "Seite 3 von 3: Texterkennung…"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
  }
  const json done = lastEvent(events, "done");
  // lastEvent gives null when there is no such event. Indexing a null const json throws, which
  // would hide the events printed here.
  ASSERT_FALSE(done.is_null()) << events.back();
  EXPECT_EQ(done["pages"], 3);
  EXPECT_EQ(done["ocr_pages"], 1);
  EXPECT_EQ(done["empty_pages"], 1);
  EXPECT_FALSE(done.contains("ocr_note"));
  std::map<int, std::string> byPage;
  for (const auto& unit : done["units"]) byPage[unit["source"]["page"]] += unit["text"];
  // The size must be checked before the lookups below, as operator[] of the map inserts an empty
  // text for a page it lacks.
  ASSERT_EQ(byPage.size(), 2U) << done["units"];
  EXPECT_NE(byPage[1].find("nachgefasst"), std::string::npos);
  EXPECT_NE(byPage[2].find("Vorauszahlung"), std::string::npos) << byPage[2];
  // Neither the upload nor a page's picture is left behind.
  EXPECT_TRUE(std::filesystem::is_empty(data_.path() / "incoming"));
}

TEST_F(PreviewStream, APdfOfBlankScansAloneIsNotRead) {
  if (missingTool("pdftotext") || missingTool("pdftoppm") || missingTool("tesseract")) {
    GTEST_SKIP() << "pdftotext, pdftoppm or tesseract";
  }
  const auto events = uploadFile(*client_, "leer.pdf", pdfBytes({PdfPage{{}, true}}));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["type"], "error");
  EXPECT_EQ(events.back()["error"], "In »leer.pdf« steht kein lesbarer Text.");
}

// Slides are counted as pages. The first slide holds two paragraphs and the second holds one, yet
// two units are expected: the short title does not become a unit of its own.
TEST_F(PreviewStream, OfficeFilesAreRead) {
  const json done = lastEvent(
      uploadFile(*client_, "folien.pptx",
                 pptxBytes({{"Nachfassen", "Angebote werden nach zwei Tagen nachgefasst."},
                            {"Rabatte gibt es nur bei Jahresverträgen mit Vorauszahlung."}})),
      "done");
  EXPECT_EQ(done["pages"], 2);
  EXPECT_EQ(done["units"].size(), 2U);
  EXPECT_EQ(done["source"]["source_name"], "folien.pptx");
  for (const auto& unit : done["units"]) EXPECT_TRUE(unit["source"].contains("page")) << unit;
}

// One upload is readable text, the other an .mp4 that holds no video; neither may leave a file.
// is_empty throws when the directory is absent, so incoming itself has to remain.
TEST_F(PreviewStream, TheUploadIsNotKeptAfterProcessing) {
  uploadFile(*client_, "vertrieb.txt", kSalesNotes);
  uploadFile(*client_, "clip.mp4", "kein Video");
  EXPECT_TRUE(std::filesystem::is_empty(data_.path() / "incoming"));
}

TEST_F(PreviewStream, OnlyTheFirstFilePartCounts) {
  const httplib::MultipartFormDataItems items = {
      {"titel", "Notizen", "", ""},
      {"file", kSalesNotes, "ordner/vertrieb.txt", "text/plain"},
      {"file", "Zweite Datei mit anderem Inhalt über Rabatte.", "zweite.txt", "text/plain"},
  };
  const auto response = client_->Post("/preview/stream", items);
  ASSERT_EQ(response->status, 200);
  const json done = lastEvent(parseEvents(response->body), "done");
  EXPECT_EQ(done["source"]["source_name"], "vertrieb.txt");
  for (const auto& unit : done["units"]) {
    EXPECT_EQ(unit["text"].get<std::string>().find("Rabatte"), std::string::npos);
  }
}

// No other upload runs here: with zero waiting places even the first one is turned away, so the
// test needs no slow upload to fill the line.
TEST(PreviewLine, AnUploadFindingTheLineOfWaitingOnesFullIsRefusedBeforeItsBody) {
  const TempDir data;
  // A budget that one file takes whole, and no place to wait for it.
  const RunningBackend backend(data.path(), [](BackendSettings& settings) {
    settings.jobs.memory_budget = settings.jobs.job_memory;
    settings.jobs.max_waiting = 0;
  });
  auto client = backend.client();
  const httplib::MultipartFormDataItems items = {
      {"file", std::string(kSalesNotes), "vertrieb.txt", "text/plain"}};
  const auto refused = client->Post("/preview/stream", items);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "5");
  EXPECT_NE(refused->body.find("sorterra-dev ist ausgelastet"), std::string::npos) << refused->body;
  // The page reads why.
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), kPageOrigin);
}

}  // namespace
}  // namespace sorterra::testing
