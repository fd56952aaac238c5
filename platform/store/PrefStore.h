// platform/store/PrefStore.h — the saved progress: a persistent flat map from text keys to
// 32-bit ints, 32-bit floats and texts, kept in one SQLite file in the data directory.
//
// Every write is durable before it returns (WAL journal, synchronous=FULL), so a crash or a
// killed process never loses a value the game has already acted on. Reads come from an
// in-memory copy that always matches the file. Keys and values are only ever bound as SQL
// parameters: any text is a legal key (object names with spaces, quotes, unicode).
//
// Writes that belong together (coins and the vehicle they bought) go in one Transaction: a
// process killed at any moment leaves all of them on disk or none.
//
// Only a file whose content is proven damaged (not a database, failed quick_check, a foreign
// schema, not a file at all) is moved aside (prefs.db.damaged-YYYYMMDD-HHMMSS), and the game
// goes on with empty progress. A file that cannot be written (a full disk, a read-only folder)
// or read right now is never moved: its progress is read and played in memory, and the player
// is told once (notSavedNotice) that progress cannot be saved. Nothing here throws.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefStore {
public:
    struct Entry {
        std::string key;
        enum class Kind { Int, Float, Text } kind;
        int i = 0;
        float f = 0.0f;
        std::string text;
    };

    // Opens or creates the store in `file`; never throws (see the header comment for what
    // happens to a damaged or unwritable file).
    explicit PrefStore(std::filesystem::path file);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key that is absent or holds another type reads as the fallback.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;

    // Each write is on disk when it returns. A failed write is logged (naming the key) and
    // leaves the store as it is on disk.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Several writes as one: they reach the file together when the outermost Transaction of
    // the store ends, or not at all (a failure rolls every one of them back, in the file and
    // in what reads give, and is logged naming the keys). Reads inside see the new values.
    // Scopes nest; a null store makes it do nothing.
    class Transaction {
    public:
        explicit Transaction(PrefStore* store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PrefStore* store_;
    };

    // Present with any type and any value (a key holding 0 is present).
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Every entry, sorted by key.
    std::vector<Entry> entries() const;

    // The file in use; empty when the store runs in memory only.
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return !file_.empty(); }
    // False once progress cannot be saved: the store runs in memory, or a write has failed.
    bool savesProgress() const { return db_ != nullptr && !writeFailed_; }
    // What the player is told, once, when progress cannot be saved.
    static constexpr const char* kNotSavedNotice =
        "Progress cannot be saved on this device right now. Play on: what you earn or buy "
        "lasts until the game closes.";
    // The file held no progress when it was opened: a new player's first session.
    bool startedEmpty() const { return startedEmpty_; }
    // A replay's copy, once filled with the record's starting progress: its session starts now.
    void sessionStartsNow() { startedEmpty_ = cache_.empty(); }
    // Goes up at every change of a value, saved or not: readers that keep a copy (the HUD's
    // coin box) know when to read again.
    unsigned long long revision() const { return revision_; }

    // The process's store, set by the program at start; game code reads the store through it.
    static PrefStore* current();
    static void setCurrent(PrefStore* store);

private:
    using Value = std::variant<int, float, std::string>;

    enum class Opened { Ok, Damaged, NotWritable, Unusable };
    void open(std::filesystem::path file);
    enum class Access { ReadWrite, ReadOnly, Immutable };
    Opened openFile(const std::filesystem::path& file, Access access, std::string& reason);
    int loadCache();
    void closeDb();
    void write(std::string_view key, const Value& value);
    bool runChange(sqlite3_stmt* stmt, std::string_view key, const char* what);
    void beginBatch();
    void endBatch();
    void noteNotSaved(const std::string& why);
    void reloadKey(std::string_view key);
    std::string where() const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    std::map<std::string, Value, std::less<>> cache_;
    bool startedEmpty_ = false;
    bool writeFailed_ = false;
    bool toldNotSaved_ = false;
    unsigned long long revision_ = 0;
    // The open Transaction: its depth, whether a change in it failed, the keys it changed.
    int batchDepth_ = 0;
    bool batchFailed_ = false;
    bool batchDeletedAll_ = false;
    std::vector<std::string> batchKeys_;
};

}  // namespace engine
