#pragma once

#include <string>

#include "core/json.hpp"

namespace orvalen::drafts_crash {

// The writer keeps kSlots items' drafts; its n-th save stores the draft of item
// "f<n mod kSlots>", which carries n and a text whose length changes with n, so that a
// file cut short or mixed from two writes cannot pass for a whole one.
inline constexpr long kSlots = 7;

inline std::string slotId(long n) {
  return "f" + std::to_string(n % kSlots);
}

inline Json draftRecord(long n) {
  std::string text;
  for (long i = 0; i < 20000 + (n * 7919) % 30011; ++i) text += "ä";
  return {{"name", "bericht-" + std::to_string(n % kSlots) + ".pdf"},
          {"nummer", n},
          {"units", Json::array({{{"id", "u" + std::to_string(n)}, {"text", text}}})}};
}

// What the sign-in's drafts are after save n: each item's last draft up to n.
inline Json draftsAfter(long n) {
  Json drafts = Json::object();
  for (long k = n; k >= 0 && k > n - kSlots; --k) drafts[slotId(k)] = draftRecord(k);
  return drafts;
}

inline constexpr const char* kBackend = "http://127.0.0.1:8800";
inline constexpr const char* kAccount = "anna@example.com";

}  // namespace orvalen::drafts_crash
