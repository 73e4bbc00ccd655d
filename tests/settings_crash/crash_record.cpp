/*
 * Derives each record from its number alone, so that a check can rebuild the record from the
 * number it found and compare the whole.
 */
#include "crash_record.hpp"

#include <string>

namespace orvalen::settings_crash {

Json crashRecord(long n) {
  std::string note;
  // n = 22 gives 2882 repeats; n = 23 wraps round to 12.
  for (long i = 0; i < (n * 131) % 3001; ++i) note += "ä";
  return {{"email", "anna@example.com"},
          {"localDirectPort", 8800},
          {"localTunnelPort", 18800},
          {"mode", n % 2 == 0 ? "local" : "beta"},
          {"notiz", note},
          {"nummer", n}};
}

long crashRecordNumber(const Json& connection) {
  if (!connection.is_object()) return -1;
  const auto number = connection.find("nummer");
  return number != connection.end() && number->is_number_integer() ? number->get<long>() : -1;
}

}  // namespace orvalen::settings_crash
