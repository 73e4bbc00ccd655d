/*
 * Brings RFC 3339 timestamps into one spelling: capital T and Z, at most nine fraction digits
 * without trailing zeros, and Z for a zero offset. A small reader walks the text once from left to
 * right, and the first part that does not fit ends in the same error. Other offsets are kept, not
 * converted to UTC. For example, "2024-05-01t10:00:00.1200+00:00" becomes
 * "2024-05-01T10:00:00.12Z".
 */
#include "updater/rfc3339.hpp"

#include <algorithm>

namespace orvalen {
namespace {

// Moves through the text without passing its end. number, literal and oneOf leave the position
// alone when they fail, so the caller can try another choice at the same place.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Exactly `digits` decimal digits.
  bool number(int digits, int& out) {
    if (text_.size() - pos_ < static_cast<std::size_t>(digits)) return false;
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += digits;
    out = value;
    return true;
  }
  bool literal(char expected) {
    if (pos_ >= text_.size() || text_[pos_] != expected) return false;
    ++pos_;
    return true;
  }
  bool oneOf(std::string_view choices, char& out) {
    if (pos_ >= text_.size() || choices.find(text_[pos_]) == std::string_view::npos) return false;
    out = text_[pos_++];
    return true;
  }
  std::string digits() {
    std::string run;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') run += text_[pos_++];
    return run;
  }
  bool atEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// `month` must be 1 to 12, as it indexes the table; normaliseRfc3339 tests it first in the same
// condition. 2000 is a leap year, 1900 is not.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// `value` (non-negative) with leading zeros to `width` digits.
std::string padded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

Result<std::string> normaliseRfc3339(std::string_view text) {
  const auto invalid = [text] {
    return Result<std::string>::failure(
        ErrorKind::InvalidData, "\"" + std::string(text) + "\" ist kein Zeitpunkt nach RFC 3339");
  };
  Reader in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char separator = 0;
  if (!in.number(4, year) || !in.literal('-') || !in.number(2, month) || !in.literal('-') ||
      !in.number(2, day) || !in.oneOf("Tt", separator) || !in.number(2, hour) || !in.literal(':') ||
      !in.number(2, minute) || !in.literal(':') || !in.number(2, second)) {
    return invalid();
  }
  // 60 is a leap second, which RFC 3339 allows.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return invalid();
  }
  std::string fraction;
  if (in.literal('.')) {
    fraction = in.digits();
    if (fraction.empty()) return invalid();
    // Digits past the ninth are cut, not rounded. The cut comes before the zeros are removed, as
    // it can expose new ones: "1234567800001" becomes "123456780", then "12345678". A fraction of
    // zeros disappears altogether.
    fraction.resize(std::min<std::size_t>(fraction.size(), 9));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  std::string offset;
  char sign = 0;
  if (in.oneOf("Zz", sign)) {
    offset = "Z";
  } else if (in.oneOf("+-", sign)) {
    int offsetHours = 0, offsetMinutes = 0;
    if (!in.number(2, offsetHours) || !in.literal(':') || !in.number(2, offsetMinutes) ||
        offsetHours > 23 || offsetMinutes > 59) {
      return invalid();
    }
    // "-00:00" becomes "Z" as well.
    offset = offsetHours == 0 && offsetMinutes == 0
                 ? "Z"
                 : std::string(1, sign) + padded(offsetHours, 2) + ":" + padded(offsetMinutes, 2);
  } else {
    return invalid();
  }
  // Refuses anything after the offset, even a blank.
  if (!in.atEnd()) return invalid();

  std::string result = padded(year, 4) + "-" + padded(month, 2) + "-" + padded(day, 2) + "T" +
                       padded(hour, 2) + ":" + padded(minute, 2) + ":" + padded(second, 2);
  if (!fraction.empty()) result += "." + fraction;
  return result + offset;
}

}  // namespace orvalen
