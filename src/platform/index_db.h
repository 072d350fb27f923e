#pragma once
// The program's one SQLite layer: a database handle and a prepared statement
// with bound parameters (every value goes in as a parameter, never as SQL
// text), and on them the index database of the classification build.
//
// Index database (SYSIDX.MDB in the program folder, an SQLite file): table
// "インデックス" with the fields レコード, 兄弟, 子供, 階層 (text, 4 bytes at
// most), CODE and NAME (BLOBs holding the exact Shift-JIS bytes, at most
// their column's width), a non-unique index "CODE" on CODE, no primary key.
// Each field's size is a CHECK on its byte length, so a longer value is
// refused. The sorted query orders by the CODE bytes, and rows of one code
// in the order they were added.
// It is a scratch file, made anew by every build and read only by it: its
// writers keep their rollback journal in memory and do not flush to disk.
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

enum class SqliteOpen { ReadOnly, ReadWrite, Create };

class SqliteDb {
 public:
  // Opens the file (Create: creates it when missing); check ok().
  SqliteDb(const std::filesystem::path& path, SqliteOpen mode);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  bool ok() const { return db_ != nullptr; }
  sqlite3* get() const { return db_; }
  // Runs statements without parameters; false (with the reason) on failure.
  bool Exec(const std::string& sql, std::string& error);
  std::string LastError() const;

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  bool Bind(int i, std::string_view text);
  bool BindBlob(int i, std::string_view bytes);
  // Bind and BindBlob without a copy: the bytes must stay as they are until
  // the statement has run.
  bool BindBorrowed(int i, std::string_view text);
  bool BindBlobBorrowed(int i, std::string_view bytes);
  // True when a row comes.
  bool Row();
  // Runs a statement that returns no rows; true when it completed. Resets it
  // for the next run.
  bool Run();
  // Column i (0-based) of the current row as bytes.
  std::string Column(int i) const;
  int ColumnInt(int i) const;
  int ColumnIndex(std::string_view name) const;

 private:
  bool BindAs(int i, std::string_view bytes, bool blob, sqlite3_destructor_type keep);
  sqlite3_stmt* stmt_ = nullptr;
};

inline constexpr const char* kIndexDbName = "SYSIDX.MDB";

// One row of the index, each value as stored.
struct IndexRow {
  std::string record;  // レコード
  std::string next;    // 兄弟
  std::string child;   // 子供
  std::string level;   // 階層
  std::string code;    // CODE
  std::string name;    // NAME
};

// Deletes an old file and creates the database with its table and index.
bool IndexDbCreate(const std::filesystem::path& file, int codeWidth, int nameWidth, std::string& error);

// Rows appended to the index inside one transaction. Each row is held to
// the sizes its table declares as it comes (a longer value is refused at
// once, nothing of it added); the rows then go into the table some at a
// time, and its index "CODE" is made over all of them at the commit (a
// rollback leaves table and index as they were). A write that fails is told
// by the Append or the Commit that makes it.
class IndexDbWriter {
 public:
  explicit IndexDbWriter(const std::filesystem::path& file);
  ~IndexDbWriter();  // an uncommitted transaction is rolled back
  IndexDbWriter(const IndexDbWriter&) = delete;
  IndexDbWriter& operator=(const IndexDbWriter&) = delete;
  // False when the database cannot be opened or has no field of that name.
  bool HasField(std::string_view name);
  bool ok() const { return ok_; }
  bool Append(const IndexRow& row);
  bool Commit();
  const std::string& Error() const { return error_; }

  // Rows written by one statement.
  static constexpr size_t kRowsAtOnce = 32;

 private:
  // The byte sizes of CODE and NAME as the table's checks declare them.
  struct Widths {
    size_t code = 0;
    size_t name = 0;
  };
  bool Fits(const IndexRow& row);
  // The rows held so far written: kRowsAtOnce by one statement, fewer one by one.
  bool WriteHeld();
  bool Insert(SqliteStatement& insert, const IndexRow* rows, size_t count);

  SqliteDb db_;
  std::unique_ptr<SqliteStatement> insertOne_;
  std::unique_ptr<SqliteStatement> insertMany_;
  // Rows are held to them here; the table's own checks are not run again.
  Widths widths_;
  std::array<IndexRow, kRowsAtOnce> held_;
  size_t heldCount_ = 0;
  bool ok_ = false;
  bool inTransaction_ = false;
  std::string error_;
};

// The sorted query: ORDER BY CODE, then in the order the rows were added.
class IndexDbQuery {
 public:
  explicit IndexDbQuery(const std::filesystem::path& file);
  IndexDbQuery(const IndexDbQuery&) = delete;
  IndexDbQuery& operator=(const IndexDbQuery&) = delete;
  bool ok() const { return select_ != nullptr; }
  int Count() const { return count_; }
  // The next row; false at the end.
  bool Next(IndexRow& row);
  const std::string& Error() const { return error_; }

 private:
  SqliteDb db_;
  std::unique_ptr<SqliteStatement> select_;
  int count_ = 0;
  std::string error_;
};

}  // namespace kv
