#pragma once

#include <string_view>

namespace orvalen {

// Which files the ingest takes from a watched folder, and which files the host opens
// with the desktop's default program: documents, images and recordings (the kinds the
// ingest view's chooser offers, with their usual spellings). Judged by the name's
// extension, case aside. Programs, scripts and links are none of these, so "Quelle
// öffnen" never starts a program.
bool ingestibleName(std::string_view name);

// Names that a watched folder's offer leaves out: hidden files ("." first) and the
// temporary files that editors, office programs and downloads leave while they work
// ("~$brief.docx", ".~lock.plan.odt#", "notiz.txt~", "#notiz.txt#", "film.mp4.part",
// "a.crdownload", "b.tmp", "c.swp").
bool hiddenOrTemporaryName(std::string_view name);

}  // namespace orvalen
