#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/sqlite.hpp"

namespace sorterra {

struct CommitCount {
  int added = 0;    // ids the store did not hold
  int updated = 0;  // ids it held, whose unit was replaced
};

// The knowledge base: units as JSON, all members kept as received, in one SQLite file.
// Each unit keeps the place at which it first arrived; replacing it keeps that place.
class UnitStore {
 public:
  explicit UnitStore(const std::filesystem::path& database_file);
  // The knowledge base of a running server, for reading only (a preview's worker).
  struct ReadOnly {};
  UnitStore(const std::filesystem::path& database_file, ReadOnly);

  // Stores all units or none. A unit whose id exists replaces the stored one.
  CommitCount commit(const std::vector<nlohmann::json>& units);
  // Newest first.
  std::vector<nlohmann::json> list(std::int64_t limit, std::int64_t offset);
  // Oldest first, the order in which the material came in.
  std::vector<nlohmann::json> all();
  std::optional<nlohmann::json> find(const std::string& id);
  // Writes the unit under its id; false when no unit has that id.
  bool replace(const std::string& id, const nlohmann::json& unit);
  bool remove(const std::string& id);
  std::int64_t count();

 private:
  std::mutex mutex_;
  SqliteDatabase db_;
};

}  // namespace sorterra
