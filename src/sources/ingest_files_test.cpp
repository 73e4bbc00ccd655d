/*
 * Checks both name rules against tables of names, each with the expected answer.
 */
#include "sources/ingest_files.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(IngestFiles, TakesDocumentsImagesAndRecordingsButNoProgram) {
  // The near misses matter most: "pdf" has no dot, ".pdf" has nothing before it, and "docm"
  // differs from "docx" by one letter.
  const std::pair<const char*, bool> cases[] = {
      {"bericht.pdf", true}, {"Folien.PPTX", true},
      {"notiz.md", true},    {"scan.tiff", true},
      {"film.mp4", true},    {"tabelle.xlsx", true},
      {"seite.html", true},  {"installer.exe", false},
      {"start.sh", false},   {"verknuepfung.lnk", false},
      {"archiv.zip", false}, {"pdf", false},
      {".pdf", false},       {"ohne-endung", false},
      {"makro.docm", false},
  };
  for (const auto& [name, ingestible] : cases) EXPECT_EQ(ingestibleName(name), ingestible) << name;
}

TEST(IngestFiles, LeavesOutHiddenAndTemporaryFiles) {
  // "a.TMP" shows that case is ignored. The last two names carry "~" and "#" where they mean
  // nothing: in the middle, or at the start without a closing "#".
  const std::pair<const char*, bool> cases[] = {
      {".versteckt.pdf", true},
      {"~$brief.docx", true},
      {".~lock.plan.xlsx#", true},
      {"notiz.txt~", true},
      {"#notiz.txt#", true},
      {"film.mp4.part", true},
      {"bericht.pdf.crdownload", true},
      {"a.TMP", true},
      {".notiz.md.swp", true},
      {"bericht.pdf", false},
      {"Jahres~bericht.pdf", false},
      {"#1 Plan.md", false},
  };
  for (const auto& [name, left] : cases) EXPECT_EQ(hiddenOrTemporaryName(name), left) << name;
}

}  // namespace
}  // namespace orvalen
