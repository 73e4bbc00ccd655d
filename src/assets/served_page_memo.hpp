#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvalen {

struct AssetEntry;

// What serving an HTML entry without nonce placeholders gives every time: whether its
// text was valid UTF-8 and the policy it goes with. The table and the configured
// policy do not change while the program runs, so resolveAsset works this out at an
// entry's first serve and reads it back afterwards, instead of reading the whole page
// again for every answer. Safe to use from several threads.
class ServedPageMemo {
 public:
  struct Facts {
    bool validUtf8 = true;
    std::string policy;
  };

  // The facts kept for `entry` served with `configuredPolicy`, if any.
  std::optional<Facts> find(const AssetEntry* entry, std::string_view configuredPolicy) const {
    const std::lock_guard lock(mutex_);
    const auto known = known_.find(entry);
    if (known == known_.end() || known->second.first != configuredPolicy) return std::nullopt;
    return known->second.second;
  }

  void remember(const AssetEntry* entry, std::string_view configuredPolicy, Facts facts) {
    const std::lock_guard lock(mutex_);
    known_.insert_or_assign(entry, std::pair(std::string(configuredPolicy), std::move(facts)));
  }

 private:
  mutable std::mutex mutex_;
  std::map<const AssetEntry*, std::pair<std::string, Facts>> known_;
};

}  // namespace orvalen
