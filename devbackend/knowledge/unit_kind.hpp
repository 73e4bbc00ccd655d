#pragma once

#include <string_view>

namespace sorterra {

// The kinds of knowledge the distiller proposes; the page shows them in capitals.
inline constexpr std::string_view kKindFact = "fakt";
inline constexpr std::string_view kKindQuestion = "frage";
inline constexpr std::string_view kKindDefinition = "definition";

// A sentence that explains a term: "X ist ein …", "X bezeichnet …", "X: …", "X is a …".
bool looksLikeDefinition(std::string_view sentence);

// Enough words, and enough of them meaningful, to be worth keeping as knowledge.
bool carriesInformation(std::string_view sentence);

bool isQuestion(std::string_view sentence);

}  // namespace sorterra
