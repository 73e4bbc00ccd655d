/*
 * Builds knowledge units in two stages, because tags depend on word counts from the whole
 * document. Each addPage call splits a page into sentences, counts their words and passes
 * condensed candidates to propose, which alone decides what is kept. finish then tags the kept
 * units and hands them over. Units, seen texts and the page number carry over between addPage
 * calls, so pages must come in document order.
 */
#include "knowledge/distiller.hpp"

#include "knowledge/condense.hpp"
#include "knowledge/unit_kind.hpp"
#include "text/blocks.hpp"
#include "text/utf8.hpp"
#include "text/words.hpp"

namespace sorterra {
namespace {

constexpr std::size_t kMaxTags = 3;
constexpr std::size_t kMaxAnswerSentences = 2;

struct Sentence {
  std::string text;
  std::size_t block = 0;
  bool heading = false;
};

// Headings stay in the list as entries of their own so that answerLength can stop at them, and the
// block index tells it where a paragraph ends.
std::vector<Sentence> sentencesOf(std::string_view page) {
  std::vector<Sentence> sentences;
  const std::vector<TextBlock> blocks = splitBlocks(page);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (blocks[b].heading) {
      sentences.push_back({blocks[b].text, b, true});
      continue;
    }
    for (auto& sentence : splitSentences(blocks[b].text)) {
      sentences.push_back({std::move(sentence), b, false});
    }
  }
  return sentences;
}

// The sentences after a question that answer it: the rest of its block, or else the
// next block, never across a heading or into the next question.
std::size_t answerLength(const std::vector<Sentence>& sentences, std::size_t question) {
  std::size_t count = 0;
  std::size_t block = sentences[question].block;
  for (std::size_t i = question + 1; i < sentences.size() && count < kMaxAnswerSentences; ++i) {
    const Sentence& candidate = sentences[i];
    if (candidate.heading || isQuestion(candidate.text)) break;
    if (candidate.block != block) {
      // Only an answer that has not begun may move on, and only to the directly following block.
      // One begun beside the question does not spill into the next paragraph.
      if (count > 0 || candidate.block != block + 1) break;
      block = candidate.block;
    }
    ++count;
  }
  return count;
}

}  // namespace

void Distiller::propose(std::string_view kind, std::string text,
                        std::optional<std::string> question) {
  if (text.empty()) return;
  // Checked before the duplicate test, so a long passage that occurs twice counts twice.
  if (countWords(text) > kMaxUnitWords || (question && countWords(*question) > kMaxUnitWords)) {
    ++rejected_verbatim_;
    return;
  }
  // The insertion is also the test: it fails for a text already seen, ignoring case. The question
  // is not part of the key, so the first unit with a given text wins.
  if (!seen_texts_.insert(lowerUtf8(text)).second) return;
  units_.push_back({std::string(kind), std::move(text), std::move(question), {}, page_});
}

void Distiller::addPage(std::string_view page) {
  ++page_;
  const std::vector<Sentence> sentences = sentencesOf(page);
  // A loop of its own, since the one below skips headings and jumps over answers, whose words must
  // count too.
  for (const Sentence& sentence : sentences) terms_.addSentence(sentence.text);

  for (std::size_t i = 0; i < sentences.size(); ++i) {
    const Sentence& sentence = sentences[i];
    if (sentence.heading) continue;
    if (isQuestion(sentence.text)) {
      const std::size_t length = answerLength(sentences, i);
      if (length == 0) continue;  // a question without an answer teaches nothing
      std::string answer = condenseSentence(sentences[i + 1].text);
      std::size_t used = 1;
      if (length > 1) {
        std::string longer = answer + " " + condenseSentence(sentences[i + 2].text);
        // With 20 and 15 words the pair would exceed 30, so only the first sentence becomes the
        // answer and `used` stays 1. The second is then looked at again as a sentence of its own.
        if (countWords(longer) <= kMaxUnitWords) {
          answer = std::move(longer);
          used = 2;
        }
      }
      propose(kKindQuestion, std::move(answer), condenseQuestion(sentence.text));
      // Steps over the sentences used as the answer so they do not become facts as well; the
      // loop's own ++i moves past the last of them.
      i += used;
      continue;
    }
    if (!carriesInformation(sentence.text)) continue;
    const std::string_view kind = looksLikeDefinition(sentence.text) ? kKindDefinition : kKindFact;
    propose(kind, condenseSentence(sentence.text), std::nullopt);
  }
}

Distillation Distiller::finish() {
  for (DistilledUnit& unit : units_) {
    unit.tags = terms_.salientWords(unit.question.value_or("") + " " + unit.text, kMaxTags);
  }
  Distillation result{std::move(units_), rejected_verbatim_};
  // A moved-from vector has no specified content, so it is cleared before the next document.
  units_.clear();
  seen_texts_.clear();
  rejected_verbatim_ = 0;
  page_ = 0;
  return result;
}

}  // namespace sorterra
