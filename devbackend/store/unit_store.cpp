/*
 * Keeps units as JSON text in one table, keyed by id and ordered by a running number. Each public
 * call on a store locks the mutex, prepares its own statements and runs them on the shared
 * connection; the queries hand their rows to readBodies, and single-row changes report through
 * changedAny. The file is opened by one of the two static functions before a store is built on it.
 */
#include "store/unit_store.hpp"

#include "knowledge/unit_json.hpp"

namespace sorterra {
namespace {

using orvalen::Result;

// AUTOINCREMENT never hands out a number twice, so a unit that is removed and stored again goes to
// the end.
constexpr const char* kSchema = R"sql(
  CREATE TABLE IF NOT EXISTS units (
    seq  INTEGER PRIMARY KEY AUTOINCREMENT,
    id   TEXT NOT NULL UNIQUE,
    body TEXT NOT NULL
  );
)sql";

// Expects the body as column 0 and all values bound. Parsing runs without exceptions; a body that
// is not valid JSON is skipped, so list() can return fewer units than its limit even when more
// follow.
Result<std::vector<nlohmann::json>> readBodies(SqliteStatement& statement) {
  std::vector<nlohmann::json> units;
  while (ORVALEN_TRY(statement.step())) {
    auto unit = nlohmann::json::parse(statement.columnText(0), nullptr, false);
    if (!unit.is_discarded()) units.push_back(std::move(unit));
  }
  return units;
}

// Runs a statement that changes rows; whether it changed any.
Result<bool> changedAny(const SqliteDatabase& db, SqliteStatement& statement) {
  // One step runs an UPDATE or DELETE to its end. The count belongs to the connection's latest
  // change, so the caller must hold the mutex. A matched row counts even if its new body equals
  // the old one.
  ORVALEN_TRY(statement.step());
  return sqlite3_changes(db.get()) > 0;
}

}  // namespace

Result<SqliteDatabase> UnitStore::openFile(const std::filesystem::path& database_file) {
  SqliteDatabase db = ORVALEN_TRY(SqliteDatabase::open(database_file));
  // With a write-ahead log, readers in other processes can go on while this connection writes.
  ORVALEN_TRY(db.execute("PRAGMA journal_mode=WAL"));
  ORVALEN_TRY(db.execute(kSchema));
  return db;
}

Result<SqliteDatabase> UnitStore::openFileToRead(const std::filesystem::path& database_file) {
  return SqliteDatabase::open(database_file, SqliteDatabase::Access::kReadOnly);
}

Result<CommitCount> UnitStore::commit(const std::vector<nlohmann::json>& units) {
  // A transaction belongs to the whole connection; the lock keeps other calls of this store out of
  // it.
  std::lock_guard lock(mutex_);
  CommitCount count;
  // Declared before the statements, so that on an early return they are finalized first and the
  // rollback comes last.
  SqliteTransaction transaction = ORVALEN_TRY(SqliteTransaction::begin(db_));
  auto update =
      ORVALEN_TRY(SqliteStatement::prepare(db_, "UPDATE units SET body = ?1 WHERE id = ?2"));
  auto insert =
      ORVALEN_TRY(SqliteStatement::prepare(db_, "INSERT INTO units (id, body) VALUES (?1, ?2)"));
  for (const auto& unit : units) {
    const std::string id = unitId(unit);
    const std::string body = jsonText(unit);
    // A statement that has been stepped accepts no new values until it is reset.
    update.reset();
    ORVALEN_TRY(update.bind(1, body));
    ORVALEN_TRY(update.bind(2, id));
    // Updating first leaves seq untouched for a known id; only when no row matched is the unit
    // inserted. If a batch holds a new id twice, the first counts as added and the second as
    // updated.
    if (ORVALEN_TRY(changedAny(db_, update))) {
      ++count.updated;
      continue;
    }
    insert.reset();
    ORVALEN_TRY(insert.bind(1, id));
    ORVALEN_TRY(insert.bind(2, body));
    ORVALEN_TRY(insert.step());
    ++count.added;
  }
  ORVALEN_TRY(transaction.commit());
  return count;
}

// With limit 10 and offset 20, the 20 newest rows are passed over and the next 10 are read.
Result<std::vector<nlohmann::json>> UnitStore::list(std::int64_t limit, std::int64_t offset) {
  std::lock_guard lock(mutex_);
  auto statement = ORVALEN_TRY(
      SqliteStatement::prepare(db_, "SELECT body FROM units ORDER BY seq DESC LIMIT ?1 OFFSET ?2"));
  ORVALEN_TRY(statement.bind(1, limit));
  ORVALEN_TRY(statement.bind(2, offset));
  return readBodies(statement);
}

Result<std::vector<nlohmann::json>> UnitStore::all() {
  std::lock_guard lock(mutex_);
  auto statement =
      ORVALEN_TRY(SqliteStatement::prepare(db_, "SELECT body FROM units ORDER BY seq"));
  return readBodies(statement);
}

Result<std::optional<nlohmann::json>> UnitStore::find(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto statement =
      ORVALEN_TRY(SqliteStatement::prepare(db_, "SELECT body FROM units WHERE id = ?1"));
  ORVALEN_TRY(statement.bind(1, id));
  auto units = ORVALEN_TRY(readBodies(statement));
  // Empty for an unknown id, and also for a stored body that readBodies skipped. As id is unique,
  // there is at most one unit.
  if (units.empty()) return std::optional<nlohmann::json>();
  return std::optional(std::move(units.front()));
}

Result<bool> UnitStore::replace(const std::string& id, const nlohmann::json& unit) {
  std::lock_guard lock(mutex_);
  auto statement =
      ORVALEN_TRY(SqliteStatement::prepare(db_, "UPDATE units SET body = ?1 WHERE id = ?2"));
  ORVALEN_TRY(statement.bind(1, jsonText(unit)));
  ORVALEN_TRY(statement.bind(2, id));
  return changedAny(db_, statement);
}

// False when no row had this id.
Result<bool> UnitStore::remove(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto statement = ORVALEN_TRY(SqliteStatement::prepare(db_, "DELETE FROM units WHERE id = ?1"));
  ORVALEN_TRY(statement.bind(1, id));
  return changedAny(db_, statement);
}

}  // namespace sorterra
