/*
 * Wraps SQLite's C interface so that handles are freed by their owners and errors come back as
 * results. A database is opened first, statements are prepared on it, bound, stepped and read, and
 * a transaction brackets several of them. Error codes pass through kindOf, which sorts them into
 * the kinds that callers act on. Statements and transactions keep a plain pointer to their
 * database, so it must outlive them and stay where it is while a transaction is open.
 */
#include "store/sqlite.hpp"

namespace sorterra {
namespace {

using orvalen::ErrorKind;
using orvalen::Failure;
using orvalen::Result;
using orvalen::Status;

ErrorKind kindOf(int code) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xFF
  // is 10, SQLITE_IOERR.
  switch (code & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return ErrorKind::Io;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorKind::Unavailable;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ErrorKind::InvalidData;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
      return ErrorKind::TooLarge;
    case SQLITE_CONSTRAINT:
      return ErrorKind::Refused;
    default:
      return ErrorKind::Internal;
  }
}

Failure failed(sqlite3* db, const std::string& what) {
  // SQLite leaves the handle null only when it could not allocate one, so there is no connection
  // to ask for a message.
  if (db == nullptr) return Failure{ErrorKind::TooLarge, what + ": kein Speicher"};
  return Failure{kindOf(sqlite3_extended_errcode(db)), what + ": " + sqlite3_errmsg(db)};
}

}  // namespace

Result<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file, Access access) {
  sqlite3* raw = nullptr;
  const int mode = access == Access::kReadOnly ? SQLITE_OPEN_READONLY
                                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, mode | SQLITE_OPEN_FULLMUTEX, nullptr);
  // A failed open usually still yields a handle that must be closed, so it gets its owner before
  // rc is checked. The message is read from it before that owner closes it.
  SqliteDatabase database(raw);
  if (rc != SQLITE_OK)
    return failed(raw, "Datenbank " + file.string() + " lässt sich nicht öffnen");
  // A locked database is retried for up to 5000 ms before SQLITE_BUSY comes back.
  sqlite3_busy_timeout(raw, 5000);
  return database;
}

Status SqliteDatabase::execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied first, because the message belongs to SQLite and is freed on the next line.
    const std::string text = message != nullptr ? message : "unbekannter Fehler";
    sqlite3_free(message);
    return Status::failure(kindOf(sqlite3_extended_errcode(db_.get())), "SQLite: " + text);
  }
  return orvalen::success();
}

Result<SqliteStatement> SqliteStatement::prepare(const SqliteDatabase& db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
    return failed(db.get(), "SQLite prepare");
  }
  return SqliteStatement(db.get(), raw);
}

void SqliteStatement::reset() {
  // The result is ignored: sqlite3_reset repeats the error of the last step, which step() has
  // reported already. Resetting alone would keep the old values, hence the second call.
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

Status SqliteStatement::bind(int index, std::string_view text) {
  // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the view need not
  // live until step().
  if (sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    return failed(db_, "SQLite bind");
  }
  return orvalen::success();
}

Status SqliteStatement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(statement_.get(), index, number) != SQLITE_OK) {
    return failed(db_, "SQLite bind");
  }
  return orvalen::success();
}

Result<bool> SqliteStatement::step() {
  const int rc = sqlite3_step(statement_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return failed(db_, "SQLite step");
}

std::string SqliteStatement::columnText(int index) const {
  // Columns count from 0. The text is fetched before its length, since fetching may convert the
  // value and change its size. NULL becomes an empty string.
  const auto* text = sqlite3_column_text(statement_.get(), index);
  const int length = sqlite3_column_bytes(statement_.get(), index);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

std::int64_t SqliteStatement::columnInt(int index) const {
  return sqlite3_column_int64(statement_.get(), index);
}

Result<SqliteTransaction> SqliteTransaction::begin(SqliteDatabase& db) {
  // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
  // through the changes.
  ORVALEN_TRY(db.execute("BEGIN IMMEDIATE"));
  return SqliteTransaction(db);
}

SqliteTransaction::~SqliteTransaction() {
  // A rollback that fails finds the connection gone or the transaction ended already:
  // nothing is left to undo.
  if (!done_) static_cast<void>(db_->execute("ROLLBACK"));
}

Status SqliteTransaction::commit() {
  ORVALEN_TRY(db_->execute("COMMIT"));
  // Set only after COMMIT succeeded; if it fails, the destructor still rolls back.
  done_ = true;
  return orvalen::success();
}

}  // namespace sorterra
