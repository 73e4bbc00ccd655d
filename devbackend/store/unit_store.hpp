#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "store/sqlite.hpp"

namespace sorterra {

struct CommitCount {
  int added = 0;    // ids the store did not hold
  int updated = 0;  // ids it held, whose unit was replaced
};

// The knowledge base: units as JSON, all members kept as received, in one SQLite file.
// Each unit keeps the place at which it first arrived; replacing it keeps that place.
// Every call fails with what SQLite reported when the file does.
class UnitStore {
 public:
  // The knowledge base file made ready: opened (created when missing), its table there.
  static orvalen::Result<SqliteDatabase> openFile(const std::filesystem::path& database_file);
  // The knowledge base of a running server, for reading only (a preview's worker).
  static orvalen::Result<SqliteDatabase> openFileToRead(const std::filesystem::path& database_file);

  explicit UnitStore(SqliteDatabase db) : db_(std::move(db)) {}

  // Stores all units or none. A unit whose id exists replaces the stored one.
  orvalen::Result<CommitCount> commit(const std::vector<nlohmann::json>& units);
  // Newest first.
  orvalen::Result<std::vector<nlohmann::json>> list(std::int64_t limit, std::int64_t offset);
  // Oldest first, the order in which the material came in.
  orvalen::Result<std::vector<nlohmann::json>> all();
  orvalen::Result<std::optional<nlohmann::json>> find(const std::string& id);
  // Writes the unit under its id; false when no unit has that id.
  orvalen::Result<bool> replace(const std::string& id, const nlohmann::json& unit);
  orvalen::Result<bool> remove(const std::string& id);

 private:
  std::mutex mutex_;
  SqliteDatabase db_;
};

}  // namespace sorterra
