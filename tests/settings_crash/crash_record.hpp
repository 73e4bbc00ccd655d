#pragma once

#include "core/json.hpp"

namespace orvalen::settings_crash {

// The n-th connection record that the writer saves: the mode alternates, and a note
// of changing length makes each file a different size, so that a file cut short or
// mixed from two saves cannot pass for a whole one.
Json crashRecord(long n);

// The record's number, or -1 when `connection` is not one of them (or absent).
long crashRecordNumber(const Json& connection);

}  // namespace orvalen::settings_crash
