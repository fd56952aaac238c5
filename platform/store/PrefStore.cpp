#include "platform/store/PrefStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace engine {

namespace {
// In the browser the file lives in memory over IndexedDB: each durable change asks the page to
// copy it there (the page batches the copies and makes one more when it is hidden).
void savedToDisk() {
#if defined(__EMSCRIPTEN__)
    EM_ASM({ if (Module.onSavedProgress) Module.onSavedProgress(); });
#endif
}
}  // namespace
namespace fs = std::filesystem;

namespace {

std::atomic<PrefStore*> g_current{nullptr};

// The whole format. STRICT keeps keys texts; the CHECK keeps values to the three kinds the
// game stores, so the type a value was written with is the type it reads back with.
constexpr const char* kSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'real', 'text'))"
    ") STRICT, WITHOUT ROWID";

// Errors that say nothing about the file itself: another program holds it, or we ran out of
// memory. Such a file must not be moved aside.
bool isTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_INTERRUPT;
}

// string_view may hold a null pointer when empty; SQLite would bind that as NULL, not "".
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path withSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

// A path as the path part of a file: URI; everything but unreserved characters and '/' is
// percent-encoded so that '?', '#' and '%' in a directory name stay part of the path.
std::string uriPath(const fs::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;
    std::string out;
    for (unsigned char c : absolute.string()) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames the damaged file and its -wal/-shm companions to a free "damaged" name, keeping them
// together so the copy can still be opened later. The -wal must not stay beside the fresh
// file: SQLite would replay its pages into the new database.
bool moveAside(const fs::path& file, fs::path& aside, std::string& whyNot) {
    const std::string base = file.string() + ".damaged-" + timestamp();
    for (int n = 1;; ++n) {
        aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (!present(aside) && !present(withSuffix(aside, "-wal")) && !present(withSuffix(aside, "-shm"))) break;
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        whyNot = ec.message();
        return false;
    }
    const fs::path wal = withSuffix(file, "-wal");
    if (present(wal)) {
        fs::rename(wal, withSuffix(aside, "-wal"), ec);
        if (ec) {
            whyNot = "cannot move " + wal.string() + ": " + ec.message();
            std::error_code ignored;
            fs::rename(aside, file, ignored);
            return false;
        }
    }
    const fs::path shm = withSuffix(file, "-shm");
    if (present(shm)) {
        // Only an index SQLite rebuilds from the -wal; if it will not move, drop it.
        fs::rename(shm, withSuffix(aside, "-shm"), ec);
        if (ec) fs::remove(shm, ec);
    }
    return true;
}


// First column of the first row of `sql`; SQLITE_OK or the error.
int firstRow(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) out = columnText(stmt, 0);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// PRAGMA quick_check: `problem` gets the first problem found, stays empty for a sound file.
int quickCheck(sqlite3* db, std::string& problem) {
    std::string result;
    const int rc = firstRow(db, "PRAGMA quick_check(1)", result);
    if (rc == SQLITE_OK && result != "ok") problem = result;
    return rc;
}

// The file holds nothing (a new file) or exactly our one table; anything else is described in
// `problem`.
int checkSchema(sqlite3* db, bool& hasTable, std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type || ' ' || name FROM sqlite_schema "
                                "WHERE substr(name, 1, 7) <> 'sqlite_' ORDER BY name",
                                -1, &stmt, nullptr);
    std::vector<std::string> objects;
    while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) objects.push_back(columnText(stmt, 0));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    hasTable = std::find(objects.begin(), objects.end(), "table prefs") != objects.end();
    if (!objects.empty() && (!hasTable || objects.size() != 1)) {
        for (const auto& o : objects) problem += (problem.empty() ? "" : ", ") + o;
        return SQLITE_OK;
    }
    if (!hasTable) return SQLITE_OK;

    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    const Column expected[] = {{"key", "TEXT", 1}, {"value", "ANY", 0}};
    rc = sqlite3_prepare_v2(db, "SELECT name, upper(type), pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                            &stmt, nullptr);
    size_t n = 0;
    bool match = true;
    std::string seen;
    while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string name = columnText(stmt, 0), type = columnText(stmt, 1);
        seen += (seen.empty() ? "" : ", ") + name + " " + type;
        match = match && n < std::size(expected) && name == expected[n].name && type == expected[n].type &&
                sqlite3_column_int(stmt, 2) == expected[n].pk;
        ++n;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    if (!match || n != std::size(expected)) problem = "table prefs has columns (" + seen + ")";
    return SQLITE_OK;
}

}  // namespace

PrefStore::PrefStore(fs::path file) {
    open(std::move(file));
    startedEmpty_ = cache_.empty();
    if (!db_) noteNotSaved("it runs in memory");
}

void PrefStore::open(fs::path file) {
    std::string reason;
    Opened opened = openFile(file, Access::ReadWrite, reason);
    if (opened == Opened::NotWritable) {
        // Keep the player's progress for this run even when it cannot be changed. With no
        // journal content beyond the file itself, the file is read as immutable: SQLite then
        // needs no -shm, which a read-only folder or a full disk could not hold.
        closeDb();
        std::error_code ec;
        const fs::path wal = withSuffix(file, "-wal");
        const bool journal = present(wal) && (fs::file_size(wal, ec) > 0 || ec);
        opened = openFile(file, journal ? Access::ReadOnly : Access::Immutable, reason);
        if (opened == Opened::NotWritable && journal) {
            closeDb();
            log::warn("preference store " + file.string() + ": its journal cannot be read without writing (" +
                      reason + "); reading the file alone, the journal stays for a later start");
            opened = openFile(file, Access::Immutable, reason);
        }
    }
    if (opened == Opened::Ok) {
        if (db_) file_ = std::move(file);  // a read-only file was loaded and closed: run from memory
        return;
    }
    closeDb();
    cache_.clear();
    if (opened != Opened::Damaged) {
        log::error("preference store " + file.string() + " cannot be used (" + reason +
                   "): progress will not be saved");
        return;
    }
    fs::path aside;
    std::string whyNot;
    if (!moveAside(file, aside, whyNot)) {
        log::error("preference store " + file.string() + " is damaged (" + reason + ") and cannot be moved aside (" +
                   whyNot + "): progress will not be saved");
        return;
    }
    log::error("preference store " + file.string() + " is damaged (" + reason + "): moved it aside to " +
               aside.string() + " and started with empty progress");
    if (openFile(file, Access::ReadWrite, reason) == Opened::Ok) {
        if (db_) file_ = std::move(file);
        return;
    }
    closeDb();
    cache_.clear();
    log::error("preference store " + file.string() + " cannot be created (" + reason +
               "): progress will not be saved");
}

PrefStore::~PrefStore() {
    PrefStore* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    closeDb();
}

// Opens, checks and loads the file. ReadOnly and Immutable only read it (the file could not be
// written): the rows are loaded and the file closed again, so the store then runs from memory.
// Immutable reads the file alone, without its -wal.
PrefStore::Opened PrefStore::openFile(const fs::path& file, Access access, std::string& reason) {
    const bool readOnly = access != Access::ReadWrite;
    const bool existed = present(file);
    // Whether the file itself is at fault (and so must be moved aside) rather than its
    // permissions, its directory or another program.
    auto classify = [&file, existed](int code) {
        const int primary = code & 0xff;
        if (primary == SQLITE_READONLY) return Opened::NotWritable;
        if (!existed) return Opened::Unusable;
        // Damage is proven only when SQLite has read the content and found it is not ours, or
        // when there is no file at all in its place.
        std::error_code ec;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || !fs::is_regular_file(file, ec))
            return Opened::Damaged;
        if (isTransient(code)) return Opened::Unusable;
        // Anything else (a full disk, an I/O error, a folder that cannot be written) says
        // nothing about the content: it is read without writing.
        return Opened::NotWritable;
    };
    int rc = SQLITE_OK;
    if (!readOnly) {
        rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else if (access == Access::ReadOnly) {
        rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    } else {
        rc = sqlite3_open_v2(("file:" + uriPath(file) + "?immutable=1").c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    if (rc != SQLITE_OK) {
        reason = "cannot be opened: " + std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return classify(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);  // another program holding the file: wait a moment, then fail
    // Checking a file must not write into it: no checkpoint when a damaged file is closed.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    auto failed = [&](int code) {
        const int primary = code & 0xff;
        reason = primary == SQLITE_NOTADB    ? std::string("not a database")
                 : primary == SQLITE_CORRUPT ? "failed quick_check: " + std::string(sqlite3_errmsg(db_))
                                             : "cannot be read: " + std::string(sqlite3_errmsg(db_));
        return classify(code);
    };

    std::string problem;
    if ((rc = quickCheck(db_, problem)) != SQLITE_OK) return failed(rc);
    if (!problem.empty()) {
        reason = "failed quick_check: " + problem;
        return classify(SQLITE_CORRUPT);
    }
    bool hasTable = false;
    if ((rc = checkSchema(db_, hasTable, problem)) != SQLITE_OK) return failed(rc);
    if (!problem.empty()) {
        reason = "unexpected schema: " + problem;
        return classify(SQLITE_CORRUPT);
    }
    if (!hasTable && !readOnly) {
        if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
        hasTable = true;
    }
    if (hasTable && (rc = loadCache()) != SQLITE_OK) return failed(rc);

    if (readOnly || sqlite3_db_readonly(db_, "main") == 1) {
        // Keep the player's progress for this run, but never pretend a change was saved.
        log::error("preference store " + file.string() +
                   (reason.empty() ? std::string(" is read-only") : " cannot be written (" + reason + ")") +
                   ": playing with its progress, but changes will not be saved");
        closeDb();
        return Opened::Ok;
    }

    // Durable writes: every commit is fsynced into the WAL before the call returns.
    std::string mode;
    if ((rc = firstRow(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(rc);
    if (mode != "wal") log::warn("preference store " + file.string() + ": WAL journal unavailable, using " + mode);
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll_, "DELETE FROM prefs"},
        {&select_, "SELECT value FROM prefs WHERE key = ?1"},
    };
    for (auto [stmt, text] : statements)
        if ((rc = sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK)
            return failed(rc);

    // A healthy file may be checkpointed on close again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Opened::Ok;
}

// Reads every row into the cache; SQLITE_OK or the error that stopped the scan.
int PrefStore::loadCache() {
    cache_.clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = columnText(stmt, 0);
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    log::warn("preference store: key '" + key + "' holds " + std::to_string(v) +
                              ", outside the 32-bit range; ignored");
                } else {
                    cache_[std::move(key)] = static_cast<int>(v);
                }
                break;
            }
            case SQLITE_FLOAT: cache_[std::move(key)] = static_cast<float>(sqlite3_column_double(stmt, 1)); break;
            case SQLITE_TEXT: cache_[std::move(key)] = columnText(stmt, 1); break;
            default: break;  // the table's CHECK keeps anything else out
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefStore::closeDb() {
    for (sqlite3_stmt** s : {&upsert_, &remove_, &removeAll_, &select_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string PrefStore::where() const { return file_.empty() ? std::string("(memory)") : file_.string(); }

int PrefStore::getInt(std::string_view key, int fallback) const {
    auto it = cache_.find(key);
    const int* v = it == cache_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float PrefStore::getFloat(std::string_view key, float fallback) const {
    auto it = cache_.find(key);
    const float* v = it == cache_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PrefStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = cache_.find(key);
    const std::string* v = it == cache_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

bool PrefStore::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void PrefStore::setInt(std::string_view key, int value) { write(key, value); }
void PrefStore::setFloat(std::string_view key, float value) { write(key, value); }
void PrefStore::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void PrefStore::write(std::string_view key, const Value& value) {
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        // SQLite would turn NaN into NULL: refuse it rather than store something else.
        log::error("preference store " + where() + ": cannot save key '" + std::string(key) + "': not a number");
        return;
    }
    if (db_) {
        bindText(upsert_, 1, key);
        if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 2, *i);
        if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 2, *f);
        if (const std::string* t = std::get_if<std::string>(&value)) bindText(upsert_, 2, *t);
        if (!runChange(upsert_, key, "save")) return;
    }
    cache_.insert_or_assign(std::string(key), value);
    ++revision_;
}

// Runs a prepared change of `key`; true when it is in the file (or in the open transaction).
// A failure outside a transaction takes the key back from the file; inside one, the whole
// transaction is rolled back when it ends.
bool PrefStore::runChange(sqlite3_stmt* stmt, std::string_view key, const char* what) {
    const bool inBatch = batchDepth_ > 0;
    if (inBatch) batchKeys_.emplace_back(key);
    const bool skipped = inBatch && batchFailed_;  // the transaction is lost already
    const int rc = skipped ? SQLITE_ABORT : sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
        if (!inBatch) savedToDisk();
        return true;
    }
    if (skipped) return false;
    const std::string error = sqlite3_errmsg(db_);
    log::error("preference store " + where() + ": cannot " + what + " key '" + std::string(key) + "': " + error);
    noteNotSaved(error);
    if (inBatch)
        batchFailed_ = true;
    else
        reloadKey(key);
    return false;
}

PrefStore::Transaction::Transaction(PrefStore* store) : store_(store) {
    if (store_) store_->beginBatch();
}

PrefStore::Transaction::~Transaction() {
    if (store_) store_->endBatch();
}

void PrefStore::beginBatch() {
    if (batchDepth_++ > 0 || !db_) return;
    batchFailed_ = false;
    batchDeletedAll_ = false;
    batchKeys_.clear();
    // IMMEDIATE takes the write lock now, so no change in the batch waits for it half-way.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db_);
        log::error("preference store " + where() + ": cannot start a transaction: " + error);
        noteNotSaved(error);
        batchFailed_ = true;
    }
}

void PrefStore::endBatch() {
    if (--batchDepth_ > 0 || !db_) return;
    if (!batchFailed_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        savedToDisk();
        batchKeys_.clear();
        return;
    }
    std::string keys;
    for (const std::string& key : batchKeys_) keys += (keys.empty() ? "'" : ", '") + key + "'";
    if (!batchFailed_) {
        const std::string error = sqlite3_errmsg(db_);
        log::error("preference store " + where() + ": cannot save " + keys + " together: " + error);
        noteNotSaved(error);
    }
    // Some errors have rolled the transaction back already; then this one just fails.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    log::error("preference store " + where() + ": none of " + keys + " changed");
    if (batchDeletedAll_) {
        if (loadCache() != SQLITE_OK) log::error("preference store " + where() + ": cannot read the keys again");
    } else {
        for (const std::string& key : batchKeys_) reloadKey(key);
    }
    ++revision_;
    batchKeys_.clear();
}

void PrefStore::noteNotSaved(const std::string& why) {
    if (db_) writeFailed_ = true;
    if (toldNotSaved_) return;
    toldNotSaved_ = true;
    log::warn("progress cannot be saved (" + why + "): the player is told \"" + kNotSavedNotice + "\"");
}

// After a failed statement, take the key's value from the file again so that reads keep
// matching what a restart would see.
void PrefStore::reloadKey(std::string_view key) {
    bindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(select_, 0)) {
            case SQLITE_INTEGER: cache_.insert_or_assign(std::string(key), sqlite3_column_int(select_, 0)); break;
            case SQLITE_FLOAT:
                cache_.insert_or_assign(std::string(key), static_cast<float>(sqlite3_column_double(select_, 0)));
                break;
            case SQLITE_TEXT: cache_.insert_or_assign(std::string(key), columnText(select_, 0)); break;
            default: break;
        }
    } else if (rc == SQLITE_DONE) {
        if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    }
    ++revision_;
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
}

void PrefStore::deleteKey(std::string_view key) {
    if (db_) {
        bindText(remove_, 1, key);
        if (!runChange(remove_, key, "delete")) return;
    }
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    ++revision_;
}

void PrefStore::deleteAll() {
    if (!db_) {
        cache_.clear();
        ++revision_;
        return;
    }
    const bool inBatch = batchDepth_ > 0;
    if (inBatch) batchDeletedAll_ = true;
    const int rc = inBatch && batchFailed_ ? SQLITE_ABORT : sqlite3_step(removeAll_);
    sqlite3_reset(removeAll_);
    if (rc == SQLITE_DONE) {
        cache_.clear();
        ++revision_;
        if (!inBatch) savedToDisk();
        return;
    }
    if (inBatch && batchFailed_) return;
    const std::string error = sqlite3_errmsg(db_);
    log::error("preference store " + where() + ": cannot delete all keys: " + error);
    noteNotSaved(error);
    if (inBatch) {
        batchFailed_ = true;
        return;
    }
    if (loadCache() != SQLITE_OK)
        log::error("preference store " + where() + ": cannot read the keys again: " + sqlite3_errmsg(db_));
    ++revision_;
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
    std::vector<Entry> out;
    out.reserve(cache_.size());
    for (const auto& [key, value] : cache_) {
        Entry e;
        e.key = key;
        e.kind = Entry::Kind::Int;
        if (const int* i = std::get_if<int>(&value)) {
            e.i = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            e.kind = Entry::Kind::Float;
            e.f = *f;
        } else {
            e.kind = Entry::Kind::Text;
            e.text = std::get<std::string>(value);
        }
        out.push_back(std::move(e));
    }
    return out;
}

PrefStore* PrefStore::current() { return g_current.load(); }
void PrefStore::setCurrent(PrefStore* store) { g_current.store(store); }

}  // namespace engine
