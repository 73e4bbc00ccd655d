#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorterra {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One open database file.
class SqliteDatabase {
 public:
  enum class Access { kReadWrite, kReadOnly };
  // kReadWrite creates the file if it is missing.
  explicit SqliteDatabase(const std::filesystem::path& file, Access access = Access::kReadWrite);
  sqlite3* get() const { return db_.get(); }
  // Runs statements without parameters (schema, pragmas, transactions).
  void execute(const char* sql);

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

// One prepared statement; values only ever enter through bind().
class SqliteStatement {
 public:
  SqliteStatement(const SqliteDatabase& db, const char* sql);

  // Makes the statement ready to run again with new values.
  void reset();
  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bind(int index, std::int64_t number);
  // True while a row is available, false when done.
  bool step();
  std::string columnText(int index) const;
  std::int64_t columnInt(int index) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

// Commits at commit(), rolls back when left without it (an exception, a rejected unit).
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void commit();

 private:
  SqliteDatabase& db_;
  bool done_ = false;
};

}  // namespace sorterra
