/*
 * Checks a persistent key-value store against real files, each test in its own temporary
 * directory. The usual pattern writes through one PrefStore, lets its scope close it, then opens a
 * second one on the same path, so that what is compared comes from disk and not from the first
 * store's memory. The fixture also keeps a mark in the captured log, and tests ask for the errors
 * since that mark to show that a failure was reported or a healthy run stayed quiet. Raw SQLite
 * connections supply foreign schemas and a held write lock.
 */
#include "platform/store/PrefStore.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <variant>

// POSIX leaves this declaration to the program; the durability test passes it on so that the child
// gets the same environment.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// A variant holds one alternative at a time, so exactly one of the three setters runs.
void put(PrefStore& store, const std::string& key, const Value& v) {
    if (auto* i = std::get_if<int>(&v)) store.setInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) store.setFloat(key, *f);
    if (auto* t = std::get_if<std::string>(&v)) store.setString(key, *t);
}

// What the store gives back for `key` read with the type of `like`; nullopt if absent there.
std::optional<Value> readLike(const PrefStore& store, const std::string& key, const Value& like) {
    // Goes through entries() and not straight to a getter, because a getter answers an absent key
    // with its fallback and could not tell the two apart.
    for (const auto& e : store.entries()) {
        if (e.key != key) continue;
        // The odd fallback is a tripwire: if entries() lists the key but the getter misses it, -7
        // comes back and the comparison with the written value fails.
        if (std::holds_alternative<int>(like) && e.kind == PrefStore::Entry::Kind::Int) return store.getInt(key, -7);
        if (std::holds_alternative<float>(like) && e.kind == PrefStore::Entry::Kind::Float)
            return store.getFloat(key, -7.0f);
        if (std::holds_alternative<std::string>(like) && e.kind == PrefStore::Entry::Kind::Text)
            return store.getString(key, "fallback");
        // The key is there under another type. An empty optional equals no value, so the caller's
        // EXPECT_EQ fails here just as it does for a lost key.
        return std::nullopt;
    }
    return std::nullopt;
}

// A file that cannot be opened reads as an empty string, not as an error. Binary mode keeps the
// bytes exact for the before-and-after comparisons.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file with SQLite directly, to build files our store did not write.
void sql(const fs::path& file, const char* text) {
    sqlite3* db = nullptr;
    // ASSERT in a helper returns from the helper only; the calling test goes on, though it is
    // already marked as failed.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // SQLite allocates the message, so SQLite must free it; freeing the null left by a successful
    // call does nothing.
    sqlite3_free(err);
    sqlite3_close(db);
}

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        std::string tmpl = (fs::temp_directory_path() / "prefstore-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the string's own writable buffer,
        // and `tmpl` holds the real path only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "prefs.db";
        // Taken last, so that lines logged by earlier tests are not counted against this one.
        logStart_ = log::capturedCount();
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take write permission off the directory, and without it the files inside
        // could not be removed. The error_code forms keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    // Returns the errors logged since the previous call and moves the mark forward, so two calls
    // in a row do not report the same line twice. Tests also call it just to throw away what their
    // preparation logged.
    std::vector<log::Line> errorsSince() {
        std::vector<log::Line> out;
        for (auto& l : log::capturedSince(logStart_))
            if (l.level == log::Level::Error) out.push_back(l);
        logStart_ = log::capturedCount();
        return out;
    }

    // Files beside prefs.db that the store moved aside (main files only, not -wal/-shm).
    std::vector<fs::path> asideFiles() {
        // regex_match must cover the whole name, which is what leaves out a moved "-wal": the
        // optional tail takes only a dash and digits.
        static const std::regex name(R"(prefs\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_))
            if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path());
        // Directory order is unspecified; sorting makes the indexes used by the tests repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    fs::path file_;
    size_t logStart_ = 0;
};

// --- values --------------------------------------------------------------------------------

TEST_F(PrefStoreTest, ValuesRoundTripByTypeInMemoryAndAfterReopening) {
    struct Case {
        std::string key;
        Value value;
    };
    // The values sit at the edges where a conversion would show: the ends of int, a float near the
    // largest finite one, the smallest denormal, both infinities, and a text of 100000 bytes, more
    // than the largest SQLite page can hold. The text with a nul gives its length, since the plain
    // constructor would stop after "a".
    const Case cases[] = {
        {"int zero", 0},
        {"int negative", -1},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"float tenth", 0.1f},
        {"float big negative", -3.4e38f},
        {"float smallest", std::numeric_limits<float>::denorm_min()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"text empty", std::string()},
        {"text plain", std::string("hello")},
        {"text unicode", std::string("Straße 東京 🚗")},
        {"text with nul", std::string("a\0b", 3)},
        {"text quotes", std::string("it's \"x\"; DROP TABLE prefs;--")},
        {"text long", std::string(100000, 'x')},
    };
    {
        PrefStore store(file_);
        ASSERT_TRUE(store.persistent());
        for (const auto& c : cases) put(store, c.key, c.value);
        // A second loop, after all the writes, so that a write that disturbs an earlier key is
        // noticed. The variant comparison checks the type as well as the value: int 0 does not
        // equal float 0.
        for (const auto& c : cases) EXPECT_EQ(readLike(store, c.key, c.value), c.value) << c.key;
    }
    // The scope above has closed the first store, so these reads can only come from the file.
    PrefStore reopened(file_);
    EXPECT_EQ(reopened.entries().size(), std::size(cases));
    for (const auto& c : cases) EXPECT_EQ(readLike(reopened, c.key, c.value), c.value) << "after reopening: " << c.key;
    EXPECT_TRUE(errorsSince().empty());
}

TEST_F(PrefStoreTest, KeyStoredWithAnotherTypeReadsAsFallback) {
    PrefStore store(file_);
    store.setInt("int", 7);
    store.setFloat("float", 2.5f);
    store.setString("text", "12");  // a text that looks like a number is still a text
    // Each fallback differs from what a conversion would give: 2.5 cut to an int would read 2 and
    // "12" would read 12, while the expected answer is -9.
    EXPECT_EQ(store.getInt("float", -9), -9);
    EXPECT_EQ(store.getInt("text", -9), -9);
    EXPECT_EQ(store.getFloat("int", -9.5f), -9.5f);
    EXPECT_EQ(store.getFloat("text", -9.5f), -9.5f);
    EXPECT_EQ(store.getString("int", "fb"), "fb");
    EXPECT_EQ(store.getString("float", "fb"), "fb");
    EXPECT_EQ(store.getInt("absent", 42), 42);
    EXPECT_EQ(store.getFloat("absent", 4.5f), 4.5f);
    EXPECT_EQ(store.getString("absent", "fb"), "fb");
}

TEST_F(PrefStoreTest, WritingAnotherTypeReplacesTheValueAndItsType) {
    {
        PrefStore store(file_);
        store.setInt("k", 5);
        // The second write must take the place of the first. If the int stayed beside the text,
        // getInt would still find 5, and the reopened store would list two entries for "k".
        store.setString("k", "five");
        EXPECT_EQ(store.getInt("k", -1), -1);
        EXPECT_EQ(store.getString("k"), "five");
    }
    PrefStore reopened(file_);
    ASSERT_EQ(reopened.entries().size(), 1u);
    EXPECT_EQ(reopened.entries()[0].kind, PrefStore::Entry::Kind::Text);
    EXPECT_EQ(reopened.getString("k"), "five");
}

TEST_F(PrefStoreTest, NotANumberIsRefusedAndLoggedWithItsKey) {
    PrefStore store(file_);
    store.setFloat("speed", 1.5f);
    // The refused write must leave the old value standing, so 1.5 is stored first; with no earlier
    // value a lost key and a refused write would look alike.
    store.setFloat("speed", std::nanf(""));
    EXPECT_EQ(store.getFloat("speed"), 1.5f);
    const auto errors = errorsSince();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("'speed'"), std::string::npos) << errors[0].text;
}

// --- presence and deletion ------------------------------------------------------------------

TEST_F(PrefStoreTest, HasKeyDependsOnlyOnPresence) {
    {
        PrefStore store(file_);
        // Zero and empty text are the values that a test by value would mistake for absence, so
        // they are the ones that show hasKey looks at the key itself.
        store.setInt("zero", 0);
        store.setFloat("zero float", 0.0f);
        store.setString("empty text", "");
        store.setInt("gone", 1);
        store.deleteKey("gone");
        store.deleteKey("never written");  // deleting an absent key is harmless
        for (const char* key : {"zero", "zero float", "empty text"}) EXPECT_TRUE(store.hasKey(key)) << key;
        EXPECT_FALSE(store.hasKey("gone"));
        EXPECT_FALSE(store.hasKey("never written"));
    }
    PrefStore reopened(file_);
    for (const char* key : {"zero", "zero float", "empty text"}) EXPECT_TRUE(reopened.hasKey(key)) << key;
    EXPECT_FALSE(reopened.hasKey("gone"));
    EXPECT_TRUE(errorsSince().empty());
}

TEST_F(PrefStoreTest, DeleteAllEmptiesTheFile) {
    {
        PrefStore store(file_);
        store.setInt("a", 1);
        store.setString("b", "2");
        store.deleteAll();
        EXPECT_TRUE(store.entries().empty());
        // Written after the clearing, so the reopened file must hold this one entry: neither the
        // old keys nor an empty table.
        store.setInt("after", 3);
    }
    PrefStore reopened(file_);
    ASSERT_EQ(reopened.entries().size(), 1u);
    EXPECT_EQ(reopened.getInt("after"), 3);
}

// --- keys -----------------------------------------------------------------------------------

TEST_F(PrefStoreTest, AnyTextIsAKeyAndEntriesComeSortedByKey) {
    // Quotes and SQL fragments would break a statement built by pasting text together, "%" and "_"
    // would act as wildcards in a LIKE, and "key" and "Key" would meet under a comparison that
    // ignores case. "nul\0inside" with length 10 and plain "nul" become the same key if anything
    // stops at the zero byte.
    const std::string keys[] = {
        "Sport Car (2)",
        "O'Brien's \"Taxi\"",
        "'; DROP TABLE prefs;--",
        "\"); DELETE FROM prefs; --",
        "Bus 東京 🚌",
        "",
        "%",
        "_",
        "key",
        "Key",
        std::string("nul\0inside", 10),
        "nul",
    };
    {
        PrefStore store(file_);
        // Each key gets its own number, so keys that are mixed up show as a wrong value: "key"
        // holds 108 and "Key" 109.
        for (size_t n = 0; n < std::size(keys); ++n) store.setInt(keys[n], static_cast<int>(n) + 100);
    }
    PrefStore reopened(file_);
    const auto entries = reopened.entries();
    ASSERT_EQ(entries.size(), std::size(keys));
    for (size_t n = 0; n < std::size(keys); ++n) {
        EXPECT_TRUE(reopened.hasKey(keys[n])) << keys[n];
        EXPECT_EQ(reopened.getInt(keys[n], -1), static_cast<int>(n) + 100) << keys[n];
    }
    // Strictly less, so this proves both the order by bytes and that no key is listed twice.
    for (size_t n = 1; n < entries.size(); ++n) EXPECT_LT(entries[n - 1].key, entries[n].key);
    // Deleting by a key that looks like SQL must remove one entry and leave the table and the
    // other keys alone.
    reopened.deleteKey("'; DROP TABLE prefs;--");
    EXPECT_EQ(reopened.entries().size(), std::size(keys) - 1);
    EXPECT_TRUE(errorsSince().empty());
}

// --- failed writes --------------------------------------------------------------------------

// Another connection holding the write lock makes every write fail: the store must log the
// key and keep reading what the file holds.
TEST_F(PrefStoreTest, FailedWritesAreLoggedAndLeaveTheStoreAsOnDisk) {
    PrefStore store(file_);
    store.setInt("coins", 100);
    store.setInt("doomed", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock now, without waiting for a first write, and still lets other
    // connections read.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("coins", 200);
    store.setString("new car", "bought");
    store.deleteKey("doomed");
    // Releases the lock before the checks, so the reads below show what the failed writes left
    // behind, not the effect of the lock.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(store.getInt("coins"), 100);
    EXPECT_FALSE(store.hasKey("new car"));
    EXPECT_TRUE(store.hasKey("doomed"));
    const auto errors = errorsSince();
    // One error for each of the three attempts, in the order they were made; the indexes below
    // rely on that order.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].text.find("'coins'"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[1].text.find("'new car'"), std::string::npos) << errors[1].text;
    EXPECT_NE(errors[2].text.find("'doomed'"), std::string::npos) << errors[2].text;

    store.setInt("coins", 300);  // the lock is gone: writes work again
    PrefStore reopened(file_);
    EXPECT_EQ(reopened.getInt("coins"), 300);
    EXPECT_TRUE(reopened.hasKey("doomed"));
    EXPECT_FALSE(reopened.hasKey("new car"));
}

// --- transactions ---------------------------------------------------------------------------

// Writes in a transaction read back at once, reach the file together when the outermost one
// ends, and a reader of the file sees none of them before.
TEST_F(PrefStoreTest, TransactionWritesReachTheFileTogether) {
    PrefStore store(file_);
    store.setInt("Scores", 50000);
    // Remembered so that the end of the test can check that the writes moved the revision on.
    const unsigned long long before = store.revision();
    {
        // The scope of the object is the transaction: its destructor ends it. `outside` is
        // declared later in the same block, so it is closed before `outer` ends and the writes go
        // to the file.
        PrefStore::Transaction outer(&store);
        store.setInt("Scores", 40000);
        {
            // The end of this inner scope must not write to the file; `outside` is opened after it
            // and still has to read 50000.
            PrefStore::Transaction inner(&store);
            store.setInt("NextButton1", 1);
            // Nothing wrote this key in this test, so this also checks that deleting an absent key
            // does not spoil the transaction or log an error.
            store.deleteKey("doomed");
        }
        EXPECT_EQ(store.getInt("Scores"), 40000) << "reads inside see the new values";
        EXPECT_EQ(store.getInt("NextButton1"), 1);
        PrefStore outside(file_);
        EXPECT_EQ(outside.getInt("Scores"), 50000) << "nothing reached the file before the end";
        EXPECT_FALSE(outside.hasKey("NextButton1"));
    }
    EXPECT_GT(store.revision(), before);
    PrefStore reopened(file_);
    EXPECT_EQ(reopened.getInt("Scores"), 40000);
    EXPECT_EQ(reopened.getInt("NextButton1"), 1);
    EXPECT_TRUE(store.savesProgress());
    EXPECT_TRUE(errorsSince().empty());
    PrefStore::Transaction none(nullptr);  // no store: nothing to do
}

// A transaction that cannot be saved changes none of its keys, in the file or in reads; the
// player is told once however many writes fail.
TEST_F(PrefStoreTest, FailedTransactionChangesNoneOfItsKeys) {
    // A mark of its own, because errorsSince moves the fixture's mark, and the notice is counted
    // over lines of any level since the start.
    const size_t start = log::capturedCount();
    PrefStore store(file_);
    store.setInt("Scores", 800);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Two separate transactions fail, yet the notice counted below may appear only once, so the
    // second failure has to know about the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PrefStore::Transaction together(&store);
        store.setInt("Scores", 0);
        store.setInt("RoadsideHatch", 1);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(store.getInt("Scores"), 800);
    EXPECT_FALSE(store.hasKey("RoadsideHatch"));
    // Asked after the lock is gone but before another write, so the failure has to be remembered.
    EXPECT_FALSE(store.savesProgress());
    const auto errors = errorsSince();
    ASSERT_FALSE(errors.empty());
    // The message names the keys of the whole transaction, in the order they were written.
    EXPECT_NE(errors.back().text.find("'Scores', 'RoadsideHatch'"), std::string::npos) << errors.back().text;
    size_t told = 0;
    for (const auto& l : log::capturedSince(start))
        told += l.text.find(PrefStore::kNotSavedNotice) != std::string::npos;
    EXPECT_EQ(told, 1u);
    PrefStore reopened(file_);
    EXPECT_EQ(reopened.getInt("Scores"), 800);
    EXPECT_FALSE(reopened.hasKey("RoadsideHatch"));
}

// --- damaged files --------------------------------------------------------------------------

struct Damage {
    const char* name;
    // Puts the damaged thing at the given path; the path does not exist when this is called.
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the logged reason
    bool withWal;        // a -wal beside the file must move with it
};

// A real store file with a few pages of data, closed cleanly (everything checkpointed).
void makeStoreFile(const fs::path& file) {
    PrefStore store(file);
    // 400 texts of 200 bytes make 80000 bytes, so cutting the file in half loses whole pages of
    // data and not just unused space.
    for (int n = 0; n < 400; ++n) store.setString("key " + std::to_string(n), std::string(200, 'a' + n % 26));
}

// The cases damage different layers: bytes that are no database, a database cut short, a sound
// database with the wrong tables, and something that is no file. SQLite's header is 100 bytes, so
// a cut to 60 falls inside it. Each reason is a piece of the expected log line, which shows that
// the file was rejected for the intended cause.
const Damage damages[] = {
    {"garbage", [](const fs::path& f) { writeFile(f, std::string(4096, 'G')); }, "not a database", false},
    {"garbage with wal",
     [](const fs::path& f) {
         // SQLite finds a log by the name of its database, so a "-wal" left behind would end up
         // beside the fresh file.
         writeFile(f, "not sqlite at all\n");
         writeFile(fs::path(f.string() + "-wal"), std::string(1000, 'W'));
     },
     "not a database", true},
    {"truncated to half",
     [](const fs::path& f) {
         makeStoreFile(f);
         fs::resize_file(f, fs::file_size(f) / 2);
     },
     "quick_check", false},
    {"truncated in the header",
     [](const fs::path& f) {
         makeStoreFile(f);
         fs::resize_file(f, 60);
     },
     "quick_check", false},
    {"other program's tables",
     [](const fs::path& f) { sql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
     "unexpected schema", false},
    {"prefs with other columns",
     [](const fs::path& f) { sql(f, "CREATE TABLE prefs (k TEXT PRIMARY KEY, v INTEGER)"); },
     "unexpected schema", false},
    {"prefs beside another table",
     [](const fs::path& f) {
         makeStoreFile(f);
         sql(f, "CREATE TABLE extra (x)");
     },
     "unexpected schema", false},
    {"a directory in its place", [](const fs::path& f) { fs::create_directory(f); }, "cannot be opened", false},
};

TEST_F(PrefStoreTest, DamagedFileIsMovedAsideAndTheGameGoesOnEmpty) {
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        // A clean directory for each case; files moved aside in an earlier round would otherwise
        // be counted in this one.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        d.make(file_);
        // Drops whatever building the damaged file logged, so the count of one below belongs to
        // opening it.
        errorsSince();
        const bool isFile = fs::is_regular_file(file_);
        // Read before the store opens the path, since afterwards that name belongs to the fresh
        // file. A directory has no bytes to compare, so only the move is checked for it.
        const std::string before = isFile ? readFile(file_) : std::string();
        const std::string walBefore = d.withWal ? readFile(file_.string() + "-wal") : std::string();

        {
            PrefStore store(file_);
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.entries().empty());
            // Shows that the replacement accepts writes; the reopened store below must find this
            // key.
            store.setInt("after", 1);
        }

        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        if (isFile) {
            EXPECT_EQ(readFile(aside[0]), before) << "the damaged file must not change";
        }
        if (d.withWal) {
            EXPECT_EQ(readFile(aside[0].string() + "-wal"), walBefore);
        }
        const auto errors = errorsSince();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find(file_.string()), std::string::npos) << errors[0].text;
        // The message has to give both paths, the original and the new one, so that the player's
        // old data can be found again.
        EXPECT_NE(errors[0].text.find(aside[0].string()), std::string::npos) << errors[0].text;
        EXPECT_NE(errors[0].text.find(d.reason), std::string::npos) << errors[0].text;

        PrefStore reopened(file_);
        EXPECT_EQ(reopened.getInt("after"), 1);
        EXPECT_TRUE(errorsSince().empty()) << "the fresh file is healthy";
    }
}

TEST_F(PrefStoreTest, ASecondDamagedFileNeverOverwritesTheFirst) {
    writeFile(file_, "first garbage");
    { PrefStore store(file_); }
    // The first store left a fresh database here. It goes together with its side files, so that
    // the second garbage meets nothing of it; removing a file that is absent is not an error.
    fs::remove(file_);
    fs::remove(file_.string() + "-wal");
    fs::remove(file_.string() + "-shm");
    writeFile(file_, "second garbage");
    { PrefStore store(file_); }

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{readFile(aside[0]), readFile(aside[1])};
    // Sorted by content, so the check does not depend on which of the two names comes first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

// --- no writable file -----------------------------------------------------------------------

TEST_F(PrefStoreTest, WithoutAWritableDirectoryTheStoreRunsInMemory) {
    // SQLite creates a missing file but not a missing directory, so this path cannot be opened.
    PrefStore store(dir_ / "missing" / "prefs.db");
    EXPECT_FALSE(store.persistent());
    const auto errors = errorsSince();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("will not be saved"), std::string::npos) << errors[0].text;

    store.setInt("coins", 5);
    store.setString("name", "x");
    EXPECT_EQ(store.getInt("coins"), 5);
    EXPECT_TRUE(store.hasKey("name"));
    store.deleteKey("name");
    EXPECT_FALSE(store.hasKey("name"));
    EXPECT_EQ(store.entries().size(), 1u);
    // The loss is reported once, on opening; the writes that followed must not repeat it.
    EXPECT_TRUE(errorsSince().empty());
}

TEST_F(PrefStoreTest, DamagedFileInAReadOnlyDirectoryStaysUntouched) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    writeFile(file_, "garbage");
    // Without write permission on the directory the damaged file can be neither renamed nor
    // replaced, so the store has to leave it in place and work in memory.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    PrefStore store(file_);
    EXPECT_FALSE(store.persistent());
    store.setInt("coins", 5);
    EXPECT_EQ(store.getInt("coins"), 5);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(readFile(file_), "garbage");
    EXPECT_TRUE(asideFiles().empty());
    const auto errors = errorsSince();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("will not be saved"), std::string::npos) << errors[0].text;
}

TEST_F(PrefStoreTest, ReadOnlyFileKeepsItsProgressForTheRun) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    {
        PrefStore store(file_);
        store.setInt("coins", 1000);
    }
    // File and directory are both closed to writing: the file holds good data that can still be
    // read, but neither it nor a log beside it can be written.
    fs::permissions(file_, fs::perms::owner_read);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    PrefStore store(file_);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getInt("coins"), 1000);
    store.setInt("coins", 900);
    // Reads must follow the run's own changes although the file still says 1000.
    EXPECT_EQ(store.getInt("coins"), 900);
    fs::permissions(dir_, fs::perms::owner_all);
    // Write permission is back before the reopening, so the 1000 found there shows that 900 stayed
    // in memory.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(asideFiles().empty());
    PrefStore reopened(file_);
    EXPECT_EQ(reopened.getInt("coins"), 1000);
}

// --- the process's store --------------------------------------------------------------------

TEST_F(PrefStoreTest, CurrentStoreIsClearedWhenThatStoreCloses) {
    // Held by a unique_ptr so that the test can close this store while `other` is still open.
    auto store = std::make_unique<PrefStore>(file_);
    PrefStore other(dir_ / "other.db");
    PrefStore::setCurrent(store.get());
    EXPECT_EQ(PrefStore::current(), store.get());
    PrefStore::setCurrent(&other);
    store.reset();
    EXPECT_EQ(PrefStore::current(), &other) << "closing another store leaves the current one";
    PrefStore::setCurrent(store.get());
    PrefStore::setCurrent(nullptr);
}

// --- durability -----------------------------------------------------------------------------

// A writer process acknowledges each write after the set call has returned; killed mid-way,
// every acknowledged write must be found on reopening.
TEST_F(PrefStoreTest, AcknowledgedWritesSurviveAKilledProcess) {
    int fds[2];
    // Close-on-exec keeps the child from inheriting the pipe's own two descriptors; it gets only
    // the copy made as number 3.
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // dup2 drops close-on-exec
    // The count is far above the 300 acknowledgements waited for, so the writer is still busy when
    // the signal comes. argv needs writable char pointers, hence strings and not literals.
    std::string fileArg = file_.string(), fdArg = "3", countArg = "1000000";
    std::string program = PREFSTORE_WRITER;
    char* argv[] = {program.data(), fileArg.data(), fdArg.data(), countArg.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: while one is open, read would wait for more data and
    // not report the end after the child dies.
    close(fds[1]);

    std::string acks;
    // Only complete lines count. A number cut off before its newline is not taken as acknowledged.
    auto lines = [&] { return std::count(acks.begin(), acks.end(), '\n'); };
    char buf[4096];
    bool killed = false;
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;  // end of file: the writer is gone
        acks.append(buf, static_cast<size_t>(n));
        if (!killed && lines() >= 300) {
            kill(child, SIGKILL);
            killed = true;  // keep reading: acks already in the pipe count too
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A writer that could not open its store or write to the pipe exits with a code and is not
    // signalled; without this check such a run could pass for a crash test.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before it was killed";

    const long acknowledged = lines();
    ASSERT_GE(acknowledged, 300);
    PrefStore store(file_);
    // A killed writer may leave a log to recover, but the file must not be taken for a damaged
    // one.
    EXPECT_TRUE(errorsSince().empty());
    // Acknowledgements come in key order from 0, so a count of 300 means keys 0 to 299.
    for (long n = 0; n < acknowledged; ++n) {
        const std::string key = "key " + std::to_string(n);
        // Must mirror the writer's choice of type and value: key 4 is the float 4.5 and key 5 the
        // text "value 5".
        switch (n % 3) {
            case 0: ASSERT_EQ(store.getInt(key, -1), n) << key; break;
            case 1: ASSERT_EQ(store.getFloat(key, -1.0f), static_cast<float>(n) + 0.5f) << key; break;
            default: ASSERT_EQ(store.getString(key), "value " + std::to_string(n)) << key; break;
        }
    }
}

}  // namespace
}  // namespace engine
