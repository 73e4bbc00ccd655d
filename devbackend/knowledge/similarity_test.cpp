/*
 * Checks the text comparison from the bottom up, from the vectors to ranking, duplicate hints and
 * answers. The pair table holds scores to ranges instead of exact values, and its bounds use the
 * thresholds of the ranking code. The tests for ranking, duplicates and answers share the units
 * from `storedUnits`. The last ones check how texts are cut, into pieces and at the size limit.
 */
#include "knowledge/similarity.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "knowledge/answer.hpp"
#include "knowledge/ranking.hpp"

namespace sorterra {
namespace {

struct PairCase {
  std::string name;
  std::string a;
  std::string b;
  // Both bounds are inclusive; setting both to 0.0 demands exactly no similarity.
  double min;
  double max;
};

// Makes GoogleTest show the case's name on failure instead of its bytes.
void PrintTo(const PairCase& c, std::ostream* out) {
  *out << c.name;
}

class SimilarityCases : public ::testing::TestWithParam<PairCase> {};

TEST_P(SimilarityCases, ScoreLiesInRange) {
  const PairCase& c = GetParam();
  const double forward = TextVector(c.a).similarity(TextVector(c.b));
  EXPECT_GE(forward, c.min);
  EXPECT_LE(forward, c.max);
  // Swapping the texts may change the order in which the products are added, so the results are
  // compared with a tolerance for rounding.
  EXPECT_DOUBLE_EQ(forward, TextVector(c.b).similarity(TextVector(c.a)));
}

// Equal word sets ask for 0.999 and not 1.0, because the scaled weights carry rounding errors.
// Cases that use `kSearchMinScore` and `kDuplicateMinScore` move along when those constants
// change: they check that the thresholds still separate inflected, related and unrelated texts.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SimilarityCases,
    ::testing::Values(
        PairCase{"SameText", "Angebote nach zwei Tagen nachfassen.",
                 "Angebote nach zwei Tagen nachfassen.", 0.999, 1.0},
        PairCase{"OtherWordOrder", "Man sollte Angebote nach zwei Tagen nachfassen.",
                 "Angebote sollte man nach zwei Tagen nachfassen.", 0.999, 1.0},
        PairCase{"CaseAndUmlautCapitals", "ÜBERGABE an den Kunden planen",
                 "Übergabe an den Kunden planen", 0.999, 1.0},
        PairCase{"InflectedForms", "Angebote schnell nachfassen", "Angebot schnell nachfassen",
                 kDuplicateMinScore, 1.0},
        PairCase{"RelatedButDifferent", "Wie oft sollte man nachfassen?",
                 "Mindestens dreimal nachfassen, dann abschließen.", kSearchMinScore,
                 kDuplicateMinScore},
        PairCase{"Unrelated", "Der Kaffee in der Kantine ist kalt.",
                 "Angebote innerhalb von zwei Tagen nachfassen.", 0.0, kSearchMinScore},
        PairCase{"OnlyStopWords", "und oder aber wie was", "und oder aber wie was", 0.0, 0.0},
        PairCase{"EmptyText", "", "Angebote nachfassen", 0.0, 0.0}),
    [](const auto& info) { return info.param.name; });

// Only "b" has a question. "Nachfassen" appears in that question and in the text of "c", but not
// in the text of "b", so "b" can be found by this word through its question alone.
std::vector<nlohmann::json> storedUnits() {
  return {
      {{"id", "a"}, {"kind", "fakt"}, {"text", "Der Kaffee in der Kantine ist kalt."}},
      {{"id", "b"},
       {"kind", "frage"},
       {"question", "Wie oft sollte man nachfassen?"},
       {"text", "Mindestens dreimal innerhalb von zwei Wochen."}},
      {{"id", "c"}, {"kind", "fakt"}, {"text", "Nachfassen per Telefon wirkt besser als E-Mail."}},
  };
}

TEST(Ranking, BestMatchFirstUnrelatedLeftOutLimitKept) {
  // The limit of 10 is above the number of units, so "a" is missing because of its score. The last
  // check repeats the query with limit 1, where the limit does cut.
  const auto hits = rankUnits("Wie oft nachfassen?", storedUnits(), kSearchMinScore, 10);
  ASSERT_EQ(hits.size(), 2U);
  EXPECT_EQ(hits[0].unit["id"], "b");
  EXPECT_EQ(hits[1].unit["id"], "c");
  EXPECT_GT(hits[0].score, hits[1].score);
  EXPECT_LE(hits[0].score, 1.0);
  EXPECT_EQ(rankUnits("Wie oft nachfassen?", storedUnits(), kSearchMinScore, 1).size(), 1U);
}

// "p1" differs from unit "c" only in "E-Mails" against "E-Mail", while "p2" has no counterpart and
// must give no hint.
TEST(Duplicates, NameTheProposalAndItsClosestStoredUnit) {
  const std::vector<nlohmann::json> proposals = {
      {{"id", "p1"},
       {"kind", "fakt"},
       {"text", "Nachfassen per Telefon wirkt besser als E-Mails."}},
      {{"id", "p2"}, {"kind", "fakt"}, {"text", "Preise stehen immer in der Fußzeile."}},
  };
  const nlohmann::json hints = findDuplicates(proposals, storedUnits());
  ASSERT_EQ(hints.size(), 1U);
  EXPECT_EQ(hints[0]["unit_id"], "p1");
  EXPECT_EQ(hints[0]["existing_text"], "Nachfassen per Telefon wirkt besser als E-Mail.");
  EXPECT_GE(hints[0]["score"].get<double>(), kDuplicateMinScore);
  EXPECT_LE(hints[0]["score"].get<double>(), 1.0);
}

// The question is word for word that of unit "b", which must therefore lead the sources, with its
// full text in the answer. The unit about coffee must leave no trace.
TEST(Answer, RestsOnStoredUnitsOnly) {
  const Answer answer = composeAnswer("Wie oft sollte man nachfassen?", storedUnits());
  ASSERT_FALSE(answer.sources.empty());
  EXPECT_EQ(answer.sources.front()["id"], "b");
  EXPECT_NE(answer.text.find("Mindestens dreimal innerhalb von zwei Wochen."), std::string::npos);
  EXPECT_EQ(answer.text.find("Kaffee"), std::string::npos);
}

TEST(Answer, SaysSoWhenNothingFits) {
  // Covers a question on a foreign subject, one of everyday words and an empty one. The empty one
  // gives an empty vector, so `rankUnits` returns before it scores a unit.
  for (const std::string_view question : {"Wer gewann die Fußball-WM 1954?", "Was ist das?", ""}) {
    const Answer answer = composeAnswer(question, storedUnits());
    EXPECT_TRUE(answer.sources.empty()) << question;
    EXPECT_EQ(answer.text, kNothingFoundAnswer) << question;
  }
}

TEST(AnswerPieces, JoinBackToTheTextWithFewWordsEach) {
  // Includes an empty text, which must give no pieces, and one with a double blank and a paragraph
  // break, which must survive the joining.
  for (const std::string& text :
       {std::string(kNothingFoundAnswer), std::string("eins"), std::string(""),
        std::string("Laut deiner Wissensdatenbank: A b c.\n\nDazu passt: d  e f g h i.")}) {
    const auto pieces = answerPieces(text, 3);
    std::string joined;
    for (const auto& piece : pieces) {
      joined += piece;
      EXPECT_FALSE(piece.empty());
    }
    EXPECT_EQ(joined, text);
  }
  // Six words at three each give exactly two pieces, with no empty one at the end.
  EXPECT_EQ(answerPieces(kNothingFoundAnswer, 3).size(), 2U);
}

TEST(LeadingText, CutsAtAWordOrCharacterBoundary) {
  // A limit of 11 falls inside "drei" and goes back to the blank at 9. "Übergröße" cut at 1 gives
  // nothing, as the first letter takes two bytes. The expected "Üb" is split into two literals
  // because "b" is a hex digit and would otherwise extend the escape.
  const struct {
    std::string text;
    std::size_t max;
    std::string expected;
  } cases[] = {
      {"kurz", 10, "kurz"},
      {"eins zwei drei", 14, "eins zwei drei"},
      {"eins zwei drei", 9, "eins zwei"},
      {"eins zwei drei", 11, "eins zwei"},
      {"eins zwei drei", 4, "eins"},
      {"Übergröße", 3,
       "\xC3\x9C"
       "b"},
      {"Übergröße", 1, ""},
      {"ääää", 5, "ää"},
  };
  for (const auto& c : cases) EXPECT_EQ(leadingText(c.text, c.max), c.expected) << c.text;
}

TEST(TextVector, OnlyTheBeginningOfAHugeTextCounts) {
  std::string huge;
  while (huge.size() < kMaxVectorTextBytes) huge += "Angebote werden nach zwei Tagen nachgefasst. ";
  // It starts at or behind the size limit, since the loop above stops only once that is reached. A
  // score of exactly 0 then proves that nothing from there was read.
  const std::string tail = "Rabatte Jahresverträge Vorauszahlung";
  huge += tail;
  // If these words were counted, they would outweigh the beginning by far.
  for (int i = 0; i < 10000; ++i) huge += " Rabatte";
  EXPECT_DOUBLE_EQ(TextVector(huge).similarity(TextVector(tail)), 0.0);
  // Makes sure that the beginning still counts, so that the 0 above does not come from an empty
  // vector.
  EXPECT_GT(TextVector(huge).similarity(TextVector("Angebote nachfassen")), 0.3);
}

}  // namespace
}  // namespace sorterra
