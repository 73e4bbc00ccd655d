#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.hpp"

namespace sorterra {

// One open database file. Every failure says what SQLite reported, with a kind taken
// from SQLite's own error code.
class SqliteDatabase {
 public:
  enum class Access { kReadWrite, kReadOnly };
  // kReadWrite creates the file if it is missing.
  static orvalen::Result<SqliteDatabase> open(const std::filesystem::path& file,
                                              Access access = Access::kReadWrite);
  sqlite3* get() const { return db_.get(); }
  // Runs statements without parameters (schema, pragmas, transactions).
  orvalen::Status execute(const char* sql);

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  std::unique_ptr<sqlite3, Closer> db_;
};

// One prepared statement; values only ever enter through bind().
class SqliteStatement {
 public:
  static orvalen::Result<SqliteStatement> prepare(const SqliteDatabase& db, const char* sql);

  // Makes the statement ready to run again with new values.
  void reset();
  orvalen::Status bind(int index, std::string_view text);
  orvalen::Status bind(int index, std::int64_t number);
  // True while a row is available, false when done.
  orvalen::Result<bool> step();
  std::string columnText(int index) const;
  std::int64_t columnInt(int index) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

// Commits at commit(), rolls back when left without it (a failure, a rejected unit).
class SqliteTransaction {
 public:
  static orvalen::Result<SqliteTransaction> begin(SqliteDatabase& db);
  ~SqliteTransaction();
  SqliteTransaction(SqliteTransaction&& other) noexcept
      : db_(other.db_), done_(std::exchange(other.done_, true)) {}
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(SqliteTransaction&&) = delete;
  orvalen::Status commit();

 private:
  explicit SqliteTransaction(SqliteDatabase& db) : db_(&db) {}
  SqliteDatabase* db_;
  bool done_ = false;
};

}  // namespace sorterra
