#include "store/sqlite.hpp"

namespace sorterra {
namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw SqliteError(what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "kein Speicher"));
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, Access access) {
  sqlite3* raw = nullptr;
  const int mode = access == Access::kReadOnly ? SQLITE_OPEN_READONLY
                                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, mode | SQLITE_OPEN_FULLMUTEX, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) fail(raw, "Datenbank " + file.string() + " lässt sich nicht öffnen");
  sqlite3_busy_timeout(raw, 5000);
}

void SqliteDatabase::execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : "unbekannter Fehler";
    sqlite3_free(message);
    throw SqliteError("SQLite: " + text);
  }
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, const char* sql) : db_(db.get()) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK) fail(db_, "SQLite prepare");
  statement_.reset(raw);
}

void SqliteStatement::reset() {
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "SQLite bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(statement_.get(), index, number) != SQLITE_OK) fail(db_, "SQLite bind");
  return *this;
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(statement_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "SQLite step");
}

std::string SqliteStatement::columnText(int index) const {
  const auto* text = sqlite3_column_text(statement_.get(), index);
  const int length = sqlite3_column_bytes(statement_.get(), index);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

std::int64_t SqliteStatement::columnInt(int index) const {
  return sqlite3_column_int64(statement_.get(), index);
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
  db_.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (!done_) {
    try {
      db_.execute("ROLLBACK");
    } catch (const SqliteError&) {
      // The connection is gone or the transaction ended already; nothing left to undo.
    }
  }
}

void SqliteTransaction::commit() {
  db_.execute("COMMIT");
  done_ = true;
}

}  // namespace sorterra
