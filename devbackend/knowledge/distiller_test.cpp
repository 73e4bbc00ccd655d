/*
 * Feeds short German texts to Distiller and compares the units that come out. A table of named
 * cases checks kind, text, question and rejection count for one page each. The separate tests
 * cover what a single row does not show: the word limit over a long page, tags, repeats across
 * pages, page numbers and reuse after finish. Apart from the page number test, they go through
 * distilPages, which starts from a fresh Distiller, so no test depends on another's state.
 */
#include "knowledge/distiller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "knowledge/condense.hpp"
#include "text/words.hpp"

namespace sorterra {
namespace {

// Holds just the members that the table compares; tags and page have their own tests below.
struct ExpectedUnit {
  std::string kind;
  std::string text;
  std::optional<std::string> question;
};

// `name` becomes part of the test's name, so it must be unique and consist of letters, digits and
// underscores. `rejected` can be left out of a row and is then 0.
struct DistillCase {
  std::string name;
  std::string page;
  std::vector<ExpectedUnit> units;
  int rejected = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DistillCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DistillCase& c, std::ostream* out) {
  *out << c.name;
}

// Page numbers follow the order of `pages`, the first being 1.
Distillation distilPages(const std::vector<std::string>& pages) {
  Distiller distiller;
  for (const auto& page : pages) distiller.addPage(page);
  return distiller.finish();
}

// One sentence of 35 words without brackets or fillers, so condensing cannot bring it down to the
// limit of 30. Shortening it by five words or more would break the tests that expect a rejection.
const std::string kLongSentence =
    "Wer im Vertrieb langfristig erfolgreich sein möchte, muss nicht nur die Produkte kennen, "
    "sondern auch die Abläufe beim Kunden, die Entscheidungswege im Einkauf, die Budgetzyklen "
    "und die persönlichen Ziele aller Beteiligten verstehen und regelmäßig überprüfen.";

class DistillerCases : public ::testing::TestWithParam<DistillCase> {};

TEST_P(DistillerCases, ProposesTheExpectedUnits) {
  const DistillCase& c = GetParam();
  const Distillation result = distilPages({c.page});
  // An ASSERT because the loop indexes both lists with one counter; going on with different sizes
  // could read past the end of the result.
  ASSERT_EQ(result.units.size(), c.units.size()) << c.page;
  for (std::size_t i = 0; i < c.units.size(); ++i) {
    // The streamed index tells which unit of the page differs, as a case can expect several.
    EXPECT_EQ(result.units[i].kind, c.units[i].kind) << i;
    EXPECT_EQ(result.units[i].text, c.units[i].text) << i;
    EXPECT_EQ(result.units[i].question, c.units[i].question) << i;
  }
  // Also guards the cases that expect no rejection, so a passage dropped for its length cannot
  // pass as one that was merely skipped.
  EXPECT_EQ(result.rejected_verbatim, c.rejected);
}

// Each row isolates one rule. In QuestionFollowedByQuestion, "Wer entscheidet?" has a question
// right behind it, so its answer length is 0 and it gives nothing, while "Wer zahlt?" takes the
// sentence that follows. In AnswerDoesNotCrossAHeading the question is lost but the sentence below
// the heading still becomes a fact. FragmentsCarryNoInformation expects neither units nor
// rejections, whereas LongPassageIsRejectedNotCopied expects no unit and one rejection. The lambda
// at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Texts, DistillerCases,
    ::testing::Values(
        DistillCase{"QuestionAnsweredInTheSameParagraph",
                    "Wie oft sollte man nachfassen? Mindestens dreimal innerhalb von zwei Wochen.",
                    {{"frage", "Mindestens dreimal innerhalb von zwei Wochen.",
                      "Wie oft sollte man nachfassen?"}}},
        DistillCase{
            "QuestionAnsweredInTheNextParagraph",
            "Was kostet der Einstieg?\n\nDer Einstieg kostet 49 Euro im Monat.",
            {{"frage", "Der Einstieg kostet 49 Euro im Monat.", "Was kostet der Einstieg?"}}},
        DistillCase{"TwoAnswerSentencesStayTogether",
                    "Wann ruft man an? Am besten vormittags. Nachmittags sind viele Kunden in "
                    "Terminen.",
                    {{"frage", "Am besten vormittags. Nachmittags sind viele Kunden in Terminen.",
                      "Wann ruft man an?"}}},
        DistillCase{"QuestionWithoutAnswerTeachesNothing",
                    "Gute Angebote nennen immer einen klaren Preis.\n\nUnd was heißt das für dich?",
                    {{"fakt", "Gute Angebote nennen immer einen klaren Preis.", std::nullopt}}},
        DistillCase{
            "AnswerDoesNotCrossAHeading",
            "Was folgt daraus?\n\nPreise\n\nRabatte gibt es nur bei Jahresverträgen mit "
            "Vorauszahlung.",
            {{"fakt", "Rabatte gibt es nur bei Jahresverträgen mit Vorauszahlung.", std::nullopt}}},
        DistillCase{"QuestionFollowedByQuestion",
                    "Wer entscheidet? Wer zahlt? Der Einkauf zahlt, die Fachabteilung entscheidet.",
                    {{"frage", "Der Einkauf zahlt, die Fachabteilung entscheidet.", "Wer zahlt?"}}},
        DistillCase{"TermIsADefinition",
                    "Ein Lead ist ein Kontakt mit erkennbarem Kaufinteresse.",
                    {{"definition", "Ein Lead ist ein Kontakt mit erkennbarem Kaufinteresse.",
                      std::nullopt}}},
        DistillCase{"TermWithColonIsADefinition",
                    "Churn: Anteil der Kunden, die in einem Zeitraum kündigen.",
                    {{"definition", "Churn: Anteil der Kunden, die in einem Zeitraum kündigen.",
                      std::nullopt}}},
        DistillCase{"AbbreviationsDoNotEndSentences",
                    "Kunden kaufen z. B. lieber im Herbst ein. Das gilt u.a. für Software.",
                    {{"fakt", "Kunden kaufen z. B. lieber im Herbst ein.", std::nullopt},
                     {"fakt", "Das gilt u.a. für Software.", std::nullopt}}},
        DistillCase{"OrdinalDatesDoNotEndSentences",
                    "Die Messe beginnt am 3. Mai in Leipzig.",
                    {{"fakt", "Die Messe beginnt am 3. Mai in Leipzig.", std::nullopt}}},
        DistillCase{"HeadingsAreNoUnits",
                    "Vertrieb im Überblick\n\nGute Angebote nennen immer einen klaren Preis.",
                    {{"fakt", "Gute Angebote nennen immer einen klaren Preis.", std::nullopt}}},
        DistillCase{"LongPassageIsRejectedNotCopied", kLongSentence, {}, 1},
        DistillCase{
            "AsidesAndFillersAreDropped",
            "Man sollte natürlich (wie immer) am Telefon freundlich und verbindlich "
            "bleiben.",
            {{"fakt", "Man sollte am Telefon freundlich und verbindlich bleiben.", std::nullopt}}},
        DistillCase{"RepeatedSentenceGivesOneUnit",
                    "Angebote gehen spätestens am Folgetag raus.\n\nAngebote gehen spätestens am "
                    "Folgetag raus.",
                    {{"fakt", "Angebote gehen spätestens am Folgetag raus.", std::nullopt}}},
        DistillCase{"FragmentsCarryNoInformation", "Danke!\n\nBis bald.\n\nOK", {}},
        DistillCase{
            "WordBrokenAtLineEndIsJoined",
            "Die Vertriebs-\nmitarbeiter telefonieren jeden Morgen mit Bestandskunden.",
            {{"fakt", "Die Vertriebsmitarbeiter telefonieren jeden Morgen mit Bestandskunden.",
              std::nullopt}}},
        DistillCase{"ListItemsAreUnitsOfTheirOwn",
                    "- Angebote innerhalb von zwei Tagen nachfassen\n- Einwände schriftlich "
                    "festhalten und beantworten",
                    {{"fakt", "Angebote innerhalb von zwei Tagen nachfassen.", std::nullopt},
                     {"fakt", "Einwände schriftlich festhalten und beantworten.", std::nullopt}}}),
    [](const auto& info) { return info.param.name; });

// The long sentence is identical in all 20 rounds and still counts 20 times, because propose
// checks the length before it looks for repeats. The number in the short sentence keeps those from
// being duplicates of each other.
TEST(Distiller, NoUnitIsLongerThanTheLimit) {
  std::string page;
  for (int i = 0; i < 20; ++i)
    page +=
        kLongSentence + " Kurzer Satz mit Inhalt Nummer " + std::to_string(i) + " folgt hier.\n\n";
  const Distillation result = distilPages({page});
  EXPECT_EQ(result.rejected_verbatim, 20);
  for (const auto& unit : result.units) EXPECT_LE(countWords(unit.text), kMaxUnitWords);
}

// "nachfassen" occurs once in each of the three sentences and once with a capital inside a
// sentence, which gives a weight of 4, while the other words occur once and reach 2 at most. It
// therefore leads the tags of all three units, including those of the first page, which are tagged
// only after the second has been counted.
TEST(Distiller, TagsAreTheDocumentsFrequentWordsWithoutStopWords) {
  const Distillation result = distilPages(
      {"Nachfassen lohnt sich bei jedem Angebot.\n\nWer nachfassen will, braucht einen Termin.",
       "Das Nachfassen per Telefon wirkt besser als eine E-Mail."});
  ASSERT_EQ(result.units.size(), 3U);
  for (const auto& unit : result.units) {
    // Must stop the test when it fails, since front() on an empty vector is undefined.
    ASSERT_FALSE(unit.tags.empty()) << unit.text;
    EXPECT_EQ(unit.tags.front(), "nachfassen") << unit.text;
    EXPECT_LE(unit.tags.size(), 3U);
    for (const auto& tag : unit.tags) EXPECT_FALSE(isStopWord(tag)) << tag;
  }
}

// The sentence stands alone on both pages, and the second page also has it behind "Anders: ". That
// variant is a different text and may be a unit of its own, so the test counts exact matches
// instead of checking the number of units.
TEST(Distiller, DuplicatesAcrossPagesAreProposedOnce) {
  const std::string sentence = "Angebote gehen spätestens am Folgetag an den Kunden.";
  const Distillation result = distilPages({sentence, "Anders: " + sentence + "\n\n" + sentence});
  EXPECT_EQ(std::count_if(result.units.begin(), result.units.end(),
                          [&](const auto& unit) { return unit.text == sentence; }),
            1);
}

// Drives the Distiller directly because it needs two finish calls on one object. The empty second
// page yields no unit but still takes a number, so the unit after it is on page 3, not 2.
TEST(Distiller, EachUnitKnowsItsPage) {
  Distiller first;
  first.addPage("Angebote gehen spätestens am Folgetag an den Kunden.");
  first.addPage("");
  first.addPage("Rechnungen werden monatlich gestellt.");
  const Distillation result = first.finish();
  ASSERT_EQ(result.units.size(), 2U);
  EXPECT_EQ(result.units[0].page, 1U);
  EXPECT_EQ(result.units[1].page, 3U);
  // The next document counts from 1 again.
  first.addPage("Lieferungen werden beim Eingang geprüft.");
  // at() throws if no unit came out, so the test fails cleanly instead of reading an empty vector.
  EXPECT_EQ(first.finish().units.at(0).page, 1U);
}

}  // namespace
}  // namespace sorterra
