#include "store/unit_store.hpp"

#include "knowledge/unit_json.hpp"

namespace sorterra {
namespace {

constexpr const char* kSchema = R"sql(
  CREATE TABLE IF NOT EXISTS units (
    seq  INTEGER PRIMARY KEY AUTOINCREMENT,
    id   TEXT NOT NULL UNIQUE,
    body TEXT NOT NULL
  );
)sql";

std::vector<nlohmann::json> readBodies(SqliteStatement& statement) {
  std::vector<nlohmann::json> units;
  while (statement.step()) {
    auto unit = nlohmann::json::parse(statement.columnText(0), nullptr, false);
    if (!unit.is_discarded()) units.push_back(std::move(unit));
  }
  return units;
}

}  // namespace

UnitStore::UnitStore(const std::filesystem::path& database_file) : db_(database_file) {
  db_.execute("PRAGMA journal_mode=WAL");
  db_.execute(kSchema);
}

UnitStore::UnitStore(const std::filesystem::path& database_file, ReadOnly)
    : db_(database_file, SqliteDatabase::Access::kReadOnly) {}

CommitCount UnitStore::commit(const std::vector<nlohmann::json>& units) {
  std::lock_guard lock(mutex_);
  CommitCount count;
  SqliteTransaction transaction(db_);
  SqliteStatement update(db_, "UPDATE units SET body = ?1 WHERE id = ?2");
  SqliteStatement insert(db_, "INSERT INTO units (id, body) VALUES (?1, ?2)");
  for (const auto& unit : units) {
    const std::string id = unitId(unit);
    const std::string body = jsonText(unit);
    update.reset();
    update.bind(1, body).bind(2, id).step();
    if (sqlite3_changes(db_.get()) > 0) {
      ++count.updated;
      continue;
    }
    insert.reset();
    insert.bind(1, id).bind(2, body).step();
    ++count.added;
  }
  transaction.commit();
  return count;
}

std::vector<nlohmann::json> UnitStore::list(std::int64_t limit, std::int64_t offset) {
  std::lock_guard lock(mutex_);
  SqliteStatement statement(db_, "SELECT body FROM units ORDER BY seq DESC LIMIT ?1 OFFSET ?2");
  statement.bind(1, limit).bind(2, offset);
  return readBodies(statement);
}

std::vector<nlohmann::json> UnitStore::all() {
  std::lock_guard lock(mutex_);
  SqliteStatement statement(db_, "SELECT body FROM units ORDER BY seq");
  return readBodies(statement);
}

std::optional<nlohmann::json> UnitStore::find(const std::string& id) {
  std::lock_guard lock(mutex_);
  SqliteStatement statement(db_, "SELECT body FROM units WHERE id = ?1");
  statement.bind(1, id);
  auto units = readBodies(statement);
  if (units.empty()) return std::nullopt;
  return std::move(units.front());
}

bool UnitStore::replace(const std::string& id, const nlohmann::json& unit) {
  std::lock_guard lock(mutex_);
  SqliteStatement statement(db_, "UPDATE units SET body = ?1 WHERE id = ?2");
  statement.bind(1, jsonText(unit)).bind(2, id).step();
  return sqlite3_changes(db_.get()) > 0;
}

bool UnitStore::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  SqliteStatement statement(db_, "DELETE FROM units WHERE id = ?1");
  statement.bind(1, id).step();
  return sqlite3_changes(db_.get()) > 0;
}

std::int64_t UnitStore::count() {
  std::lock_guard lock(mutex_);
  SqliteStatement statement(db_, "SELECT COUNT(*) FROM units");
  return statement.step() ? statement.columnInt(0) : 0;
}

}  // namespace sorterra
