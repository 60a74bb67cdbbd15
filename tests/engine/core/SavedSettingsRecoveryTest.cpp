// Stores that open oddly: a journal that is not the store's own, damage found while writing, a
// store that cannot be written, one locked while it is checked, and a store made before stores
// were stamped.
#include "SavedSettingsFixture.h"

#include "engine/core/Log.h"
#include "engine/core/detail/SettingsDatabase.h"

#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bt::test
{
namespace fs = std::filesystem;

namespace
{
std::vector<fs::path> keptAside(const fs::path& dir)
{
    std::vector<fs::path> out;
    for (const auto& f : fs::directory_iterator(dir))
    {
        if (f.path().filename().string().starts_with("settings.db.damaged-"))
        {
            out.push_back(f.path());
        }
    }
    // Directory order is not defined. Sorted, a store comes right before its journal, because a
    // name sorts ahead of the same name with "-wal" added.
    std::sort(out.begin(), out.end());
    return out;
}

// ASSERT_EQ needs a function that returns nothing. A failure ends only this helper; the caller
// runs on.
void exec(sqlite3* db, const std::string& sql) { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

// A journal as a killed session leaves it: written while the store is open, copied before it closes.
std::string liveJournalOf(const fs::path& store, const std::function<void(sqlite3*)>& write)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // SQLite normally moves the journal into the database and deletes it when the last connection
    // closes; this turns that off.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    exec(db, "PRAGMA journal_mode=WAL");
    write(db);
    // Read while the connection is open, when the few changes just written are still in the "-wal"
    // file.
    std::ifstream in(store.string() + "-wal", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    sqlite3_close(db);
    return bytes;
}
} // namespace

using SavedSettingsRecoveryTest = SavedSettingsFixture;

// Plants a foreign journal beside a closed store, once from an unrelated database and once from a
// store with the same layout. The second has plausible content, so the table layout alone cannot
// give it away.
TEST_F(SavedSettingsRecoveryTest, AJournalThatIsNotTheStoresOwnIsKeptAsideAndTheStoresValuesStay)
{
    struct Foreign
    {
        const char* name;
        std::function<std::string(const fs::path& scratch)> journal;
    };
    const Foreign kinds[] = {
        {"another program's database",
         [](const fs::path& scratch) {
             return liveJournalOf(scratch / "other.db", [](sqlite3* db) {
                 exec(db, "CREATE TABLE stuff (a, b)");
                 exec(db, "INSERT INTO stuff VALUES (1, 'x')");
             });
         }},
        {"another player's store",
         [](const fs::path& scratch) {
             // A session of the game itself, killed while its journal held the other coins.
             detail::SettingsDatabase other;
             EXPECT_TRUE(other.open((scratch / "settings.db").string()));
             std::string bytes;
             SavedSettings::Entry coins;
             coins.key = "money";
             coins.intValue = 77;
             other.write(coins);
             // Read before `other` goes out of scope, while its session still has the journal.
             std::ifstream in(scratch.string() + "/settings.db-wal", std::ios::binary);
             bytes.assign(std::istreambuf_iterator<char>(in), {});
             return bytes;
         }},
    };
    for (const Foreign& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        const fs::path scratch = dir / "scratch";
        fs::create_directories(scratch);
        SavedSettings::setInt("money", 900);
        SavedSettings::setInt("CarOpen1", 1);
        // Closing puts both values into the store's own file, so the planted journal does not
        // replace anything that is still needed.
        SavedSettings::close();
        const std::string journal = kind.journal(scratch);
        ASSERT_FALSE(journal.empty());
        // SQLite finds a journal by name alone, the database's name plus "-wal", so this file is
        // taken for the store's at the next open.
        writeFile(storeFile().string() + "-wal", journal);

        LogCapture log;
        // The first access after close() opens the store again, so the journal is met here.
        EXPECT_EQ(SavedSettings::getInt("money", -1), 900);
        EXPECT_EQ(SavedSettings::getInt("CarOpen1", -1), 1);
        EXPECT_TRUE(SavedSettings::isPersistent());
        EXPECT_EQ(log.errorCount(), 1) << log.text();
        EXPECT_TRUE(log.contains("did not open with its journal")) << log.text();
        const std::vector<fs::path> aside = keptAside(dir);
        ASSERT_EQ(aside.size(), 2u); // the store and its journal, side by side
        // The second entry is the journal, thanks to the sorting; it must be kept byte for byte.
        EXPECT_EQ(readFile(aside[1]), journal);
        EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");

        SavedSettings::setInt("money", 901);
        SavedSettings::close();
        EXPECT_EQ(SavedSettings::getInt("money", -1), 901) << "the store goes on being kept";
        SavedSettings::close();
        // Clears the folder for the next kind, which again expects exactly two files kept aside.
        for (const fs::path& p : aside)
        {
            fs::remove(p);
        }
        fs::remove_all(scratch);
        fs::remove(storeFile());
    }
}

TEST_F(SavedSettingsRecoveryTest, AWriteThatFindsDamageKeepsItsValueInAFreshStore)
{
    SavedSettings::setInt("money", 1);
    ASSERT_TRUE(SavedSettings::isPersistent());
    // Another process breaks the open store: its table now points at a page the file lacks.
    sqlite3* vandal = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &vandal), SQLITE_OK);
    int version = 0;
    // The callback gets the single result row as text and stores it as a number; returning 0 tells
    // SQLite to go on.
    sqlite3_exec(
        vandal, "PRAGMA schema_version",
        [](void* out, int, char** v, char**) {
            *static_cast<int*>(out) = std::atoi(v[0]);
            return 0;
        },
        &version, nullptr);
    // SQLite refuses changes to its schema table unless this is switched on.
    exec(vandal, "PRAGMA writable_schema=ON");
    exec(vandal, "UPDATE sqlite_schema SET rootpage = 77 WHERE name = 'settings'");
    // The raised number makes the store's open connection read the schema again. Without it, that
    // connection could go on using the root page it remembers and not notice the damage.
    exec(vandal, "PRAGMA schema_version = " + std::to_string(version + 1));
    sqlite3_close(vandal);

    LogCapture log;
    // The store is still open from the first write, so the damage shows up during this write and
    // not while opening.
    SavedSettings::setInt("money", 5);
    EXPECT_EQ(SavedSettings::getInt("money", -1), 5);
    EXPECT_TRUE(SavedSettings::isPersistent());
    EXPECT_TRUE(log.contains("is damaged")) << log.text();
    EXPECT_FALSE(keptAside(dir).empty());
    SavedSettings::close();
    EXPECT_EQ(SavedSettings::getInt("money", -1), 5) << "the value reached the new store's file";
}

TEST_F(SavedSettingsRecoveryTest, AStoreMadeBeforeStampsIsTakenAsItIsAndStamped)
{
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &old), SQLITE_OK);
    // Made with plain SQL, so the file holds the settings table but no stamp.
    exec(old, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int', "
              "'float', 'text')), value) WITHOUT ROWID");
    exec(old, "INSERT INTO settings VALUES ('money', 'int', 250)");
    sqlite3_close(old);

    LogCapture log;
    EXPECT_EQ(SavedSettings::getInt("money", -1), 250);
    EXPECT_EQ(log.errorCount(), 0) << log.text();
    // Closed before the raw read, so that the stamp is in the main file and not just in the
    // journal.
    SavedSettings::close();
    const std::string header = readFile(storeFile()).substr(0, 100);
    // SQLite keeps a database's application id in bytes 68 to 71 of its 100-byte header.
    EXPECT_EQ(header.substr(68, 4), "BTst") << "the file itself now says whose it is";
}

TEST_F(SavedSettingsRecoveryTest, AStoreLockedWhileItIsCheckedIsKeptAndItsValuesRead)
{
    SavedSettings::setInt("money", 640);
    SavedSettings::close();
    // With a rollback journal (as the browser keeps the store), a writer's lock shuts readers out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    exec(other, "PRAGMA journal_mode=DELETE");
    sqlite3_close(other);
    other = nullptr;
    const std::string before = readFile(storeFile());
    // Another program takes the store for itself just as the check reads whose store it is, and
    // lets it go again before the next read: that read fails, the later ones do not.
    detail::setCheckHook([&](std::string_view query) {
        if (query == "PRAGMA application_id" && !other)
        {
            ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
            exec(other, "BEGIN EXCLUSIVE");
        }
        else if (query == "PRAGMA user_version" && other)
        {
            sqlite3_close(other);
        }
    });

    LogCapture log;
    const int money = SavedSettings::getInt("money", -1);
    detail::setCheckHook({});
    EXPECT_EQ(money, 640);
    EXPECT_FALSE(SavedSettings::isPersistent()) << "nothing is written to a store that could not be checked";
    EXPECT_TRUE(keptAside(dir).empty()) << log.text();
    EXPECT_TRUE(log.contains("cannot write")) << log.text();
    SavedSettings::close();
    EXPECT_TRUE(readFile(storeFile()) == before) << "the store file was left as it was";
    EXPECT_EQ(SavedSettings::getInt("money", -1), 640) << "the next session writes to it again";
    EXPECT_TRUE(SavedSettings::isPersistent());
}

// Runs `body` in a child process that cannot write the data folder (as an unprivileged user when
// the tests run as root) and returns its exit code.
int runUnprivileged(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The group goes first, because a process that has given up root may no longer change it.
        // Exit code 90 sets a failed switch apart from the results of `body`.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        {
            _exit(90);
        }
        // Ends the child without running the exit handlers and destructors it inherited from the
        // test process.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 99 stands for a child that did not exit by itself, for instance one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(SavedSettingsRecoveryTest, AReadOnlyStoreKeepsItsValuesAndSaysSoOnce)
{
    // In a folder whose name would read as URI parameters if passed on unescaped.
    const fs::path saves = dir / "saves ?mode=rw#%41";
    fs::create_directories(saves);
    SavedSettings::setDataDir(saves.string());
    const fs::path store = saves / SavedSettings::FILE_NAME;
    SavedSettings::setInt("money", 640);
    SavedSettings::setString("CarOpen2", "yes");
    SavedSettings::close();
    // The file and its folder both lose write permission, so no journal can be created beside the
    // store either.
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    ASSERT_EQ(chmod(saves.c_str(), 0555), 0);
    // mkdtemp makes the folder for its owner only; the other user needs to pass through it to
    // reach the store.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);

    const int code = runUnprivileged([&] {
        LogCapture log;
        int wrong = 0;
        // Each failed check sets its own bit, so the exit code can name several at once: 5 means
        // both the money and the session's own change were wrong.
        wrong |= SavedSettings::getInt("money", -1) == 640 ? 0 : 1;
        wrong |= SavedSettings::getString("CarOpen2") == "yes" ? 0 : 2;
        SavedSettings::setInt("money", 600); // the session still sees its own change
        wrong |= SavedSettings::getInt("money", -1) == 600 ? 0 : 4;
        wrong |= SavedSettings::isPersistent() ? 8 : 0;
        wrong |= log.errorCount() == 1 && log.contains("the saved values are read") ? 0 : 16;
        SavedSettings::close();
        return wrong;
    });
    // Put back before the checks, so the parent can open the store again and TearDown can delete
    // the folder.
    chmod(dir.c_str(), 0700);
    chmod(saves.c_str(), 0755);
    chmod(store.c_str(), 0644);
    EXPECT_EQ(code, 0) << "1: money, 2: text, 4: own change, 8: claims to persist, 16: not said once";
    EXPECT_EQ(SavedSettings::getInt("money", -1), 640) << "the file was not touched";
}
} // namespace bt::test
