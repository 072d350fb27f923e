#include "platform/index_db.h"

#include <optional>
#include <system_error>
#include <utility>

#include "platform/lazy_library.h"

namespace kv {

// ---- SQLite ----

namespace {

// SQLite, opened when a database is first opened (platform/lazy_library.h),
// so the program does not load and relocate it at every start. The calls
// below reach it through the functions Lq_<name>, which the names are mapped
// to after them.
LazyLibrary sqlite(KORVANE_SQLITE_FILE);

// Only sqlite3_open_v2 may meet a library that is not there: it then fails as
// a file that cannot be opened, no handle is made, and nothing else is called
// (the calls below are made on a handle only).
int Lq_sqlite3_open_v2(const char* path, sqlite3** db, int flags, const char* vfs) {
  static auto* f = sqlite.Function<decltype(::sqlite3_open_v2)>("sqlite3_open_v2");
  if (!f) {
    *db = nullptr;
    return SQLITE_CANTOPEN;
  }
  return f(path, db, flags, vfs);
}

#define KV_SQLITE_FN(ret, name, params, args)                    \
  ret Lq_##name params {                                         \
    static auto* f = sqlite.Function<decltype(::name)>(#name);   \
    return f args;                                               \
  }
KV_SQLITE_FN(int, sqlite3_close, (sqlite3* db), (db))
KV_SQLITE_FN(int, sqlite3_exec,
             (sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg, char** error),
             (db, sql, callback, arg, error))
KV_SQLITE_FN(void, sqlite3_free, (void* p), (p))
KV_SQLITE_FN(const char*, sqlite3_errmsg, (sqlite3* db), (db))
KV_SQLITE_FN(int, sqlite3_prepare_v2,
             (sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail),
             (db, sql, bytes, stmt, tail))
KV_SQLITE_FN(int, sqlite3_finalize, (sqlite3_stmt* stmt), (stmt))
KV_SQLITE_FN(int, sqlite3_bind_text,
             (sqlite3_stmt* stmt, int i, const char* text, int bytes, void (*destructor)(void*)),
             (stmt, i, text, bytes, destructor))
KV_SQLITE_FN(int, sqlite3_bind_blob,
             (sqlite3_stmt* stmt, int i, const void* data, int bytes, void (*destructor)(void*)),
             (stmt, i, data, bytes, destructor))
KV_SQLITE_FN(int, sqlite3_step, (sqlite3_stmt* stmt), (stmt))
KV_SQLITE_FN(int, sqlite3_reset, (sqlite3_stmt* stmt), (stmt))
KV_SQLITE_FN(const void*, sqlite3_column_blob, (sqlite3_stmt* stmt, int i), (stmt, i))
KV_SQLITE_FN(int, sqlite3_column_bytes, (sqlite3_stmt* stmt, int i), (stmt, i))
KV_SQLITE_FN(int, sqlite3_column_int, (sqlite3_stmt* stmt, int i), (stmt, i))
KV_SQLITE_FN(int, sqlite3_column_count, (sqlite3_stmt* stmt), (stmt))
KV_SQLITE_FN(const char*, sqlite3_column_name, (sqlite3_stmt* stmt, int i), (stmt, i))
#undef KV_SQLITE_FN

// Sets one option of a database without a value to take back (the variadic
// call's only form the program uses).
int Lq_sqlite3_db_config(sqlite3* db, int option, int value, int* result) {
  static auto* f = sqlite.Function<decltype(::sqlite3_db_config)>("sqlite3_db_config");
  return f(db, option, value, result);
}

}  // namespace

#define sqlite3_open_v2 Lq_sqlite3_open_v2
#define sqlite3_close Lq_sqlite3_close
#define sqlite3_exec Lq_sqlite3_exec
#define sqlite3_free Lq_sqlite3_free
#define sqlite3_errmsg Lq_sqlite3_errmsg
#define sqlite3_prepare_v2 Lq_sqlite3_prepare_v2
#define sqlite3_finalize Lq_sqlite3_finalize
#define sqlite3_bind_text Lq_sqlite3_bind_text
#define sqlite3_bind_blob Lq_sqlite3_bind_blob
#define sqlite3_step Lq_sqlite3_step
#define sqlite3_reset Lq_sqlite3_reset
#define sqlite3_column_blob Lq_sqlite3_column_blob
#define sqlite3_column_bytes Lq_sqlite3_column_bytes
#define sqlite3_column_int Lq_sqlite3_column_int
#define sqlite3_column_count Lq_sqlite3_column_count
#define sqlite3_column_name Lq_sqlite3_column_name
#define sqlite3_db_config Lq_sqlite3_db_config

SqliteDb::SqliteDb(const std::filesystem::path& path, SqliteOpen mode) {
  const int flags = mode == SqliteOpen::ReadOnly    ? SQLITE_OPEN_READONLY
                    : mode == SqliteOpen::ReadWrite ? SQLITE_OPEN_READWRITE
                                                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // A double-quoted name is a name only, never a text in disguise.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

SqliteDb::~SqliteDb() {
  if (db_ != nullptr) sqlite3_close(db_);
}

bool SqliteDb::Exec(const std::string& sql, std::string& error) {
  if (db_ == nullptr) {
    error = "database not open";
    return false;
  }
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : LastError();
  sqlite3_free(message);
  return false;
}

std::string SqliteDb::LastError() const { return db_ != nullptr ? sqlite3_errmsg(db_) : "database not open"; }

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) {
  if (db == nullptr || sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

SqliteStatement::~SqliteStatement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

bool SqliteStatement::BindAs(int i, std::string_view bytes, bool blob, sqlite3_destructor_type keep) {
  if (stmt_ == nullptr) return false;
  // An empty BLOB, not NULL, for an empty value.
  if (blob)
    return sqlite3_bind_blob(stmt_, i, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()), keep) ==
           SQLITE_OK;
  return sqlite3_bind_text(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), keep) == SQLITE_OK;
}

bool SqliteStatement::Bind(int i, std::string_view text) { return BindAs(i, text, false, SQLITE_TRANSIENT); }
bool SqliteStatement::BindBlob(int i, std::string_view bytes) { return BindAs(i, bytes, true, SQLITE_TRANSIENT); }
bool SqliteStatement::BindBorrowed(int i, std::string_view text) { return BindAs(i, text, false, SQLITE_STATIC); }
bool SqliteStatement::BindBlobBorrowed(int i, std::string_view bytes) { return BindAs(i, bytes, true, SQLITE_STATIC); }

bool SqliteStatement::Row() { return stmt_ != nullptr && sqlite3_step(stmt_) == SQLITE_ROW; }

bool SqliteStatement::Run() {
  if (stmt_ == nullptr) return false;
  const int rc = sqlite3_step(stmt_);
  sqlite3_reset(stmt_);
  return rc == SQLITE_DONE;
}

std::string SqliteStatement::Column(int i) const {
  if (stmt_ == nullptr) return {};
  const void* data = sqlite3_column_blob(stmt_, i);
  const int n = sqlite3_column_bytes(stmt_, i);
  return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<size_t>(n)) : std::string();
}

int SqliteStatement::ColumnInt(int i) const { return stmt_ != nullptr ? sqlite3_column_int(stmt_, i) : 0; }

int SqliteStatement::ColumnIndex(std::string_view name) const {
  if (stmt_ == nullptr) return -1;
  for (int i = 0; i < sqlite3_column_count(stmt_); ++i)
    if (name == sqlite3_column_name(stmt_, i)) return i;
  return -1;
}

// ---- The index database ----

namespace {

constexpr const char* kTable = "\"インデックス\"";
constexpr const char* kFields = "(\"レコード\",\"兄弟\",\"子供\",\"階層\",\"CODE\",\"NAME\")";
// The byte size of the four text fields.
constexpr size_t kTextWidth = 4;

// The index "CODE" on the codes, which the sorted query reads them by.
std::string CreateCodeIndex() { return std::string("CREATE INDEX \"CODE\" ON ") + kTable + "(\"CODE\");"; }

// An insert of `rows` rows, six values each.
std::string InsertSql(size_t rows) {
  std::string sql = std::string("INSERT INTO ") + kTable + kFields + " VALUES";
  for (size_t i = 0; i < rows; ++i) sql += i == 0 ? "(?,?,?,?,?,?)" : ",(?,?,?,?,?,?)";
  return sql;
}

// The size the check of a BLOB field declares in the table's definition
// (as IndexDbCreate writes it); nullopt when it declares none.
std::optional<size_t> DeclaredWidth(std::string_view sql, std::string_view field) {
  const std::string check = "length(\"" + std::string(field) + "\") <= ";
  const size_t at = sql.find(check);
  if (at == std::string_view::npos) return std::nullopt;
  size_t width = 0, i = at + check.size();
  if (i >= sql.size() || sql[i] < '0' || sql[i] > '9') return std::nullopt;
  for (; i < sql.size() && sql[i] >= '0' && sql[i] <= '9' && width < 1000000; ++i) width = width * 10 + size_t(sql[i] - '0');
  return width;
}

// The index database is made anew by every build and read only by the build
// that made it: its writers keep their rollback journal in memory and wait
// for no flushes to disk. A crash can leave a broken file, which the next
// build deletes before it makes a new one.
bool ScratchWrites(SqliteDb& db, std::string& error) {
  return db.Exec("PRAGMA journal_mode=MEMORY;PRAGMA synchronous=OFF;", error);
}

}  // namespace

bool IndexDbCreate(const std::filesystem::path& file, int codeWidth, int nameWidth, std::string& error) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  SqliteDb db(file, SqliteOpen::Create);
  if (!db.ok()) {
    error = db.LastError();
    return false;
  }
  if (!ScratchWrites(db, error)) return false;
  const auto text = [](const char* field) {
    return std::string("\"") + field + "\" TEXT CHECK(length(CAST(\"" + field + "\" AS BLOB)) <= " +
           std::to_string(kTextWidth) + "),";
  };
  return db.Exec(std::string("CREATE TABLE ") + kTable + "(" + text("レコード") + text("兄弟") + text("子供") +
                     text("階層") + "\"CODE\" BLOB CHECK(length(\"CODE\") <= " + std::to_string(codeWidth) +
                     "),\"NAME\" BLOB CHECK(length(\"NAME\") <= " + std::to_string(nameWidth) + "));" +
                     CreateCodeIndex(),
                 error);
}

IndexDbWriter::IndexDbWriter(const std::filesystem::path& file) : db_(file, SqliteOpen::ReadWrite) {
  if (!db_.ok()) {
    error_ = db_.LastError();
    return;
  }
  if (!ScratchWrites(db_, error_)) return;
  std::string sql;
  {
    SqliteStatement table(db_.get(), "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'インデックス'");
    if (table.Row()) sql = table.Column(0);
  }
  const std::optional<size_t> code = DeclaredWidth(sql, "CODE"), name = DeclaredWidth(sql, "NAME");
  if (!code || !name) {
    error_ = "no table \"インデックス\" with the sizes of CODE and NAME";
    return;
  }
  widths_ = {*code, *name};
  // The rows are held to the table's sizes here (Fits), before they go in.
  if (!db_.Exec("PRAGMA ignore_check_constraints = ON", error_) || !db_.Exec("BEGIN", error_)) return;
  inTransaction_ = true;
  // The rows go in without the index, which is made again over all of them
  // at the commit: one sort instead of a search of the index a row.
  if (!db_.Exec("DROP INDEX IF EXISTS \"CODE\"", error_)) return;
  insertOne_ = std::make_unique<SqliteStatement>(db_.get(), InsertSql(1));
  insertMany_ = std::make_unique<SqliteStatement>(db_.get(), InsertSql(kRowsAtOnce));
  if (!insertOne_->ok() || !insertMany_->ok()) {
    error_ = db_.LastError();
    return;
  }
  ok_ = true;
}

IndexDbWriter::~IndexDbWriter() {
  insertOne_.reset();
  insertMany_.reset();
  std::string ignored;
  if (inTransaction_) db_.Exec("ROLLBACK", ignored);
}

bool IndexDbWriter::HasField(std::string_view name) {
  if (!db_.ok()) return false;
  SqliteStatement info(db_.get(), std::string("SELECT name FROM pragma_table_info('インデックス')"));
  while (info.Row())
    if (info.Column(0) == name) return true;
  return false;
}

bool IndexDbWriter::Fits(const IndexRow& row) {
  const auto refuse = [&](const char* field) {
    error_ = std::string("CHECK constraint failed: ") + field;
    return false;
  };
  if (row.record.size() > kTextWidth) return refuse("レコード");
  if (row.next.size() > kTextWidth) return refuse("兄弟");
  if (row.child.size() > kTextWidth) return refuse("子供");
  if (row.level.size() > kTextWidth) return refuse("階層");
  if (row.code.size() > widths_.code) return refuse("CODE");
  if (row.name.size() > widths_.name) return refuse("NAME");
  return true;
}

bool IndexDbWriter::Insert(SqliteStatement& insert, const IndexRow* rows, size_t count) {
  // The rows stay as they are until the insert has run.
  bool bound = true;
  for (size_t r = 0; r < count && bound; ++r) {
    const IndexRow& row = rows[r];
    const int i = static_cast<int>(6 * r);
    bound = insert.BindBorrowed(i + 1, row.record) && insert.BindBorrowed(i + 2, row.next) &&
            insert.BindBorrowed(i + 3, row.child) && insert.BindBorrowed(i + 4, row.level) &&
            insert.BindBlobBorrowed(i + 5, row.code) && insert.BindBlobBorrowed(i + 6, row.name);
  }
  if (bound && insert.Run()) return true;
  error_ = db_.LastError();
  return false;
}

bool IndexDbWriter::WriteHeld() {
  const size_t count = std::exchange(heldCount_, 0);
  if (count == kRowsAtOnce) return Insert(*insertMany_, held_.data(), count);
  for (size_t i = 0; i < count; ++i)
    if (!Insert(*insertOne_, &held_[i], 1)) return false;
  return true;
}

bool IndexDbWriter::Append(const IndexRow& row) {
  if (!ok_ || !Fits(row)) return false;
  held_[heldCount_++] = row;
  return heldCount_ < kRowsAtOnce || WriteHeld();
}

bool IndexDbWriter::Commit() {
  if (!ok_ || !inTransaction_) return false;
  if (!WriteHeld() || !db_.Exec(CreateCodeIndex(), error_)) return false;  // rolled back by the destructor
  inTransaction_ = false;
  return db_.Exec("COMMIT", error_);
}

IndexDbQuery::IndexDbQuery(const std::filesystem::path& file) : db_(file, SqliteOpen::ReadOnly) {
  if (!db_.ok()) {
    error_ = db_.LastError();
    return;
  }
  SqliteStatement count(db_.get(), std::string("SELECT count(*) FROM ") + kTable);
  if (!count.Row()) {
    error_ = db_.LastError();
    return;
  }
  count_ = count.ColumnInt(0);
  auto select = std::make_unique<SqliteStatement>(
      db_.get(), std::string("SELECT \"レコード\",\"兄弟\",\"子供\",\"階層\",\"CODE\",\"NAME\" FROM ") + kTable +
                     " ORDER BY \"CODE\", rowid");
  if (!select->ok()) {
    error_ = db_.LastError();
    return;
  }
  select_ = std::move(select);
}

bool IndexDbQuery::Next(IndexRow& row) {
  if (!select_ || !select_->Row()) return false;
  row.record = select_->Column(0);
  row.next = select_->Column(1);
  row.child = select_->Column(2);
  row.level = select_->Column(3);
  row.code = select_->Column(4);
  row.name = select_->Column(5);
  return true;
}

}  // namespace kv
