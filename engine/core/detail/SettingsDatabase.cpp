#include "engine/core/detail/SettingsDatabase.h"

#include "engine/core/detail/StorePersistence.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

namespace bt::detail
{
namespace
{
// One row per key. The type column keeps the stored kind explicit: SQLite turns a NaN into NULL,
// and the column lets a NULL still read back as a float.
const char* const SCHEMA = "CREATE TABLE IF NOT EXISTS settings ("
                           " key TEXT PRIMARY KEY NOT NULL,"
                           " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
                           " value) WITHOUT ROWID";

bool isDamage(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A string_view's data may be null when empty; SQLite would then bind NULL instead of "".
const char* textData(std::string_view s) { return s.data() ? s.data() : ""; }

void bindKey(sqlite3_stmt* stmt, std::string_view key)
{
    sqlite3_bind_text(stmt, 1, textData(key), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Resets a statement when the scope ends, whatever path the caller takes.
struct StatementUse
{
    sqlite3_stmt* stmt;
    ~StatementUse()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Our stores carry this application id ("BTst") in the file header, and a random stamp in the
// header's user version, set once when the store is made. A journal (-wal) copied in from another
// store replays that store's header over ours; the stamp in the file itself then differs from the
// one SQLite shows through the journal, and the journal is known not to be ours.
constexpr int32_t APPLICATION_ID = 0x42547374;

int32_t bigEndian32(const unsigned char* p)
{
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

// The header as the file itself holds it, before any journal is replayed over it.
StoreFileHeader readStoreFileHeader(const std::string& path)
{
    StoreFileHeader h;
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[100] = {};
    if (in.read(reinterpret_cast<char*>(bytes), sizeof bytes) && std::memcmp(bytes, "SQLite format 3", 16) == 0)
    {
        h.ours = bigEndian32(bytes + 68) == APPLICATION_ID;
        h.stamp = bigEndian32(bytes + 60);
    }
    return h;
}

bool nonEmptyFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

int32_t newStamp()
{
    std::random_device random;
    int32_t stamp = 0;
    while (stamp == 0)
    {
        stamp = static_cast<int32_t>(random());
    }
    return stamp;
}

// The first column of the first row of a query; "" when there is none.
std::string firstValue(sqlite3* db, const char* sql, int& rc)
{
    std::string out;
    rc = sqlite3_exec(
        db, sql,
        [](void* result, int, char** values, char**) {
            auto& row = *static_cast<std::string*>(result);
            if (row.empty() && values[0])
            {
                row = values[0];
            }
            return 0;
        },
        &out, nullptr);
    return out;
}

// Reads a row's type and value columns (starting at `first`) into an entry; false for a row that
// does not hold what its type says (a store edited by hand).
bool readValue(sqlite3_stmt* stmt, int first, SavedSettings::Entry& out)
{
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first));
    const std::string_view type = typeText ? typeText : "";
    const int valueType = sqlite3_column_type(stmt, first + 1);
    if (type == "int" && valueType == SQLITE_INTEGER)
    {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, first + 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        {
            return false;
        }
        out.type = SavedSettings::Type::Int;
        out.intValue = static_cast<int>(v);
        return true;
    }
    if (type == "float" && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER || valueType == SQLITE_NULL))
    {
        out.type = SavedSettings::Type::Float;
        out.floatValue = valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                  : static_cast<float>(sqlite3_column_double(stmt, first + 1));
        return true;
    }
    if (type == "text" && valueType == SQLITE_TEXT)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + 1));
        out.type = SavedSettings::Type::Text;
        out.textValue.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, first + 1)));
        return true;
    }
    return false;
}
std::function<void()>& writeHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(std::string_view)>& checkHook()
{
    static std::function<void(std::string_view)> hook;
    return hook;
}
} // namespace

void setWriteHook(std::function<void()> hook) { writeHook() = std::move(hook); }
void setCheckHook(std::function<void(std::string_view)> hook) { checkHook() = std::move(hook); }

std::string setStoreAside(const std::string& path, std::string& error)
{
    namespace fs = std::filesystem;
    const std::string base = path + ".damaged-" + utcStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n)
    {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(path, aside, ec);
    if (ec)
    {
        error = ec.message();
        return {};
    }
    // The journal files belong to the damaged file: keep them with it, so neither is replayed into
    // the fresh store. The shared-memory index is rebuilt from the journal, so it can go.
    // An empty journal (one SQLite made while the store was looked at) holds nothing to keep.
    for (const char* suffix : {"-wal", "-journal"})
    {
        if (nonEmptyFile(path + suffix))
        {
            fs::rename(path + suffix, aside + suffix, ec);
        }
        else
        {
            fs::remove(path + suffix, ec);
        }
    }
    fs::remove(path + "-shm", ec);
    return aside;
}

bool SettingsDatabase::open(const std::string& path)
{
    close();
    _path = path;
    _readOnly = false;
    _journalAtOpen = nonEmptyFile(path + "-wal");
    std::error_code ec;
    if (path != ":memory:" && std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
        !ec)
    {
        // SQLite takes an empty file for an empty database, and so does the game; but a store that
        // lost every byte is the trace of a damaged disk or a cut-off copy, worth a line in the log.
        Log::error("saved settings: the store " + path + " is empty (0 bytes); starting with defaults");
    }
    std::string reason;
    OpenResult result = tryOpen(reason);
    if (result == OpenResult::Damaged)
    {
        return recoverFromDamage(reason, _journalAtOpen);
    }
    if (result == OpenResult::Failed)
    {
        _failure = reason;
        close();
        return false;
    }
    return true;
}

SettingsDatabase::OpenResult SettingsDatabase::tryOpen(std::string& reason)
{
    const bool memory = _path == ":memory:";
    const StoreFileHeader file = memory ? StoreFileHeader{} : readStoreFileHeader(_path);
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
    {
        reason = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return OpenResult::Failed;
    }
    // Until the store is known to be ours, closing must not fold the journal into the file: a
    // damaged or foreign pair is kept aside exactly as it was found.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The command-line tool may hold the file for a moment while the game runs.
    sqlite3_busy_timeout(_db, 2000);
    if (sqlite3_db_readonly(_db, "main") == 1)
    {
        reason = "the file cannot be written";
        return OpenResult::Failed;
    }
    if (const OpenResult r = checkStore(file, reason); r != OpenResult::Ok)
    {
        return r;
    }
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // Why SQLite in write-ahead-log mode: a change is appended to the log and counts only once its
    // commit record is complete, so a write cut off by a crash or a kill leaves the value stored
    // before it intact; the database file itself is only updated from complete commits. Each
    // change is one small append (no rewrite of the whole store), cheap enough to write the money
    // at once every time. synchronous=FULL syncs each commit, so a power cut keeps it as well.
    // Should WAL be unavailable (an odd file system), SQLite's rollback journal gives the same
    // all-or-nothing guarantee, only slower.
    // In the browser the whole folder is copied between writes instead (StorePersistence.h).
    const std::string setup = std::string("PRAGMA journal_mode=") + persistence::journalMode() +
                              "; PRAGMA synchronous=" + persistence::synchronousMode() + ";";
    rc = sqlite3_exec(_db, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
    {
        rc = sqlite3_exec(_db, SCHEMA, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && !memory && !file.ours)
    {
        rc = stampStore();
    }
    if (rc == SQLITE_OK && !memory)
    {
        // The session's journal starts with the header page and its stamp, so a journal left by
        // a killed session and copied beside another store shows whose it is.
        const std::string stamp = firstValue(_db, "PRAGMA user_version", rc);
        if (rc == SQLITE_OK)
        {
            rc = sqlite3_exec(_db, ("PRAGMA user_version = " + stamp).c_str(), nullptr, nullptr, nullptr);
        }
    }
    if (rc != SQLITE_OK)
    {
        reason = sqlite3_errmsg(_db);
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (!prepareStatements())
    {
        // A database, but not one of ours (a settings table of another shape).
        reason = std::string("not a settings store: ") + sqlite3_errmsg(_db);
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

SettingsDatabase::OpenResult SettingsDatabase::checkStore(const StoreFileHeader& file, std::string& reason)
{
    int rc = SQLITE_OK;
    const std::string verdict = firstValue(_db, "PRAGMA integrity_check", rc);
    if (rc != SQLITE_OK || verdict != "ok")
    {
        reason = rc != SQLITE_OK ? sqlite3_errmsg(_db) : "integrity check: " + verdict;
        // Only a store that cannot be reached at all (locked, no permission, out of memory) is
        // left alone; anything the check itself finds wrong is damage.
        const int primary = rc & 0xff;
        const bool unreachable = primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
                                 primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
                                 primary == SQLITE_READONLY;
        return unreachable ? OpenResult::Failed : OpenResult::Damaged;
    }
    std::string values[4];
    const char* const queries[4] = {
        "PRAGMA application_id", "PRAGMA user_version",
        "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema ORDER BY name)",
        "SELECT group_concat(name, ',') FROM pragma_table_info('settings')"};
    for (int i = 0; i < 4; ++i)
    {
        if (checkHook())
        {
            checkHook()(queries[i]);
        }
        values[i] = firstValue(_db, queries[i], rc);
        if (rc != SQLITE_OK)
        {
            // A read that failed (the store locked by another program) tells nothing about whose
            // store this is: an application id that could not be read is not id 0.
            reason = sqlite3_errmsg(_db);
            return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    const int32_t applicationId = std::atoi(values[0].c_str());
    const int32_t stamp = std::atoi(values[1].c_str());
    const std::string& tables = values[2];
    const std::string& columns = values[3];
    if (file.ours && (applicationId != APPLICATION_ID || stamp != file.stamp))
    {
        reason = "the journal beside it belongs to another store";
        return OpenResult::Damaged;
    }
    const bool ourTable = columns == "key,type,value";
    if (applicationId == APPLICATION_ID ? !ourTable : applicationId != 0 || !(tables.empty() || tables == "settings"))
    {
        reason = "not a settings store (application id " + std::to_string(applicationId) + ", tables \"" + tables +
                 "\")";
        return OpenResult::Damaged;
    }
    if (tables == "settings" && !ourTable)
    {
        reason = "not a settings store (a settings table of another shape)";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

int SettingsDatabase::stampStore()
{
    // Stamped once, then folded into the file itself, so the file's own header says it is ours.
    const std::string sql = "PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                            "; PRAGMA user_version = " + std::to_string(newStamp()) + ";";
    int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
    {
        rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        rc = rc == SQLITE_BUSY ? SQLITE_OK : rc; // another reader: the next checkpoint folds it in
    }
    return rc;
}

bool SettingsDatabase::openCopyOf(const std::string& path)
{
    close();
    _path = path;
    _readOnly = true;
    // Read-only, without writing a journal index beside it; a folder that cannot hold one is read
    // as an unchanging file.
    std::string escaped; // a path as a URI: its own '?', '#' and '%' must not read as parameters
    for (const char ch : path)
    {
        escaped += ch == '?' ? "%3f" : ch == '#' ? "%23" : ch == '%' ? "%25" : std::string(1, ch);
    }
    const std::string uris[] = {"file:" + escaped + "?mode=ro", "file:" + escaped + "?immutable=1"};
    sqlite3* source = nullptr;
    std::string reason;
    for (const std::string& uri : uris)
    {
        sqlite3_close_v2(source);
        source = nullptr;
        if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        {
            continue;
        }
        sqlite3* saved = _db;
        _db = source;
        const OpenResult r = checkStore(readStoreFileHeader(path), reason);
        _db = saved;
        if (r == OpenResult::Ok)
        {
            break;
        }
        sqlite3_close_v2(source);
        source = nullptr;
    }
    if (!source)
    {
        _failure = reason.empty() ? "it cannot be read either" : reason;
        return false;
    }
    // The session works on a copy in memory: the game reads the stored values and its own changes,
    // none of which reach the file.
    bool ok = sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_backup* copy = ok ? sqlite3_backup_init(_db, "main", source, "main") : nullptr;
    ok = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
    sqlite3_backup_finish(copy);
    sqlite3_close_v2(source);
    ok = ok && sqlite3_exec(_db, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK && prepareStatements();
    if (!ok)
    {
        _failure = _db ? sqlite3_errmsg(_db) : "out of memory";
        close();
    }
    return ok;
}

bool SettingsDatabase::prepareStatements()
{
    struct
    {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&_select, "SELECT type, value FROM settings WHERE key = ?1"},
        {&_upsert, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
        {&_delete, "DELETE FROM settings WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM settings"},
        {&_list, "SELECT key, type, value FROM settings ORDER BY key"},
    };
    for (const auto& s : statements)
    {
        if (sqlite3_prepare_v2(_db, s.sql, -1, s.stmt, nullptr) != SQLITE_OK)
        {
            return false;
        }
    }
    return true;
}

void SettingsDatabase::close()
{
    for (sqlite3_stmt** stmt : {&_select, &_upsert, &_delete, &_deleteAll, &_list})
    {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db)
    {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

bool SettingsDatabase::recoverFromDamage(const std::string& reason, bool tryWithoutJournal)
{
    close();
    std::string error;
    const std::string aside = setStoreAside(_path, error);
    if (aside.empty())
    {
        Log::error("saved settings: the store " + _path + " is damaged (" + reason +
                   ") and could not be moved aside: " + error);
        return false;
    }
    std::string again;
    if (tryWithoutJournal)
    {
        // The journal may be what is wrong (another store's, or a stale one): the file alone may
        // still hold the player's values as of its last checkpoint.
        std::error_code ec;
        std::filesystem::copy_file(aside, _path, ec);
        if (!ec && tryOpen(again) == OpenResult::Ok)
        {
            Log::error("saved settings: the store " + _path + " did not open with its journal (" + reason +
                       "); kept both as " + aside + " and " + aside + "-wal, and went on with the values the " +
                       "store holds without the journal");
            return true;
        }
        close();
        for (const char* suffix : {"", "-wal", "-shm"})
        {
            std::filesystem::remove(_path + suffix, ec);
        }
    }
    Log::error("saved settings: the store " + _path + " is damaged (" + reason + "); kept it as " + aside +
               " and started an empty store");
    if (tryOpen(again) != OpenResult::Ok)
    {
        Log::error("saved settings: cannot create a new store at " + _path + ": " + again);
        close();
        return false;
    }
    return true;
}

bool SettingsDatabase::check(int rc, const char* what)
{
    if (rc == SQLITE_DONE || rc == SQLITE_ROW || rc == SQLITE_OK)
    {
        return true;
    }
    const std::string message = sqlite3_errmsg(_db);
    if (isDamage(rc))
    {
        recoverFromDamage(message, false);
    }
    else
    {
        Log::error(std::string("saved settings: cannot ") + what + " in " + _path + ": " + message);
    }
    return false;
}

bool SettingsDatabase::read(std::string_view key, SavedSettings::Entry& out)
{
    if (!_db)
    {
        return false;
    }
    int rc = 0;
    {
        StatementUse use{_select};
        bindKey(_select, key);
        rc = sqlite3_step(_select);
        if (rc == SQLITE_ROW)
        {
            out.key.assign(key);
            return readValue(_select, 0, out);
        }
    }
    check(rc, "read a setting");
    return false;
}

int SettingsDatabase::upsert(const SavedSettings::Entry& entry)
{
    StatementUse use{_upsert};
    bindKey(_upsert, entry.key);
    sqlite3_bind_text(_upsert, 2, toString(entry.type), -1, SQLITE_STATIC);
    switch (entry.type)
    {
    case SavedSettings::Type::Int:
        sqlite3_bind_int(_upsert, 3, entry.intValue);
        break;
    case SavedSettings::Type::Float:
        sqlite3_bind_double(_upsert, 3, static_cast<double>(entry.floatValue));
        break;
    case SavedSettings::Type::Text:
        sqlite3_bind_text(_upsert, 3, textData(entry.textValue), static_cast<int>(entry.textValue.size()),
                          SQLITE_STATIC);
        break;
    }
    return sqlite3_step(_upsert);
}

bool SettingsDatabase::write(const SavedSettings::Entry& entry) { return writeAll({entry}); }

int SettingsDatabase::writeAllOnce(const std::vector<SavedSettings::Entry>& entries)
{
    // IMMEDIATE takes the write lock at once, so no other writer can slip in between the entries.
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
    {
        return rc;
    }
    for (const SavedSettings::Entry& e : entries)
    {
        rc = upsert(e);
        if (rc != SQLITE_DONE)
        {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return rc;
        }
        if (writeHook())
        {
            writeHook()();
        }
    }
    rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
    {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    return SQLITE_DONE;
}

bool SettingsDatabase::writeAll(const std::vector<SavedSettings::Entry>& entries)
{
    // A store found damaged while writing is replaced and the values go to the new one; a store
    // held by another program past the busy wait is tried again. Whatever still fails is reported
    // to the caller: a save is never dropped in silence.
    constexpr int ATTEMPTS = 3;
    for (int attempt = 0; attempt < ATTEMPTS && _db; ++attempt)
    {
        if (entries.empty())
        {
            return true;
        }
        const int rc = writeAllOnce(entries);
        const int primary = rc & 0xff;
        const bool retry = isDamage(rc) || primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        if (check(rc, "write settings"))
        {
            return true;
        }
        if (!retry)
        {
            return false;
        }
    }
    return false;
}

void SettingsDatabase::remove(std::string_view key)
{
    if (!_db)
    {
        return;
    }
    int rc = 0;
    {
        StatementUse use{_delete};
        bindKey(_delete, key);
        rc = sqlite3_step(_delete);
    }
    check(rc, "delete a setting");
}

void SettingsDatabase::removeAll()
{
    if (!_db)
    {
        return;
    }
    int rc = 0;
    {
        StatementUse use{_deleteAll};
        rc = sqlite3_step(_deleteAll);
    }
    check(rc, "delete the settings");
}

std::vector<SavedSettings::Entry> SettingsDatabase::readAll()
{
    std::vector<SavedSettings::Entry> out;
    if (!_db)
    {
        return out;
    }
    int rc = 0;
    {
        StatementUse use{_list};
        while ((rc = sqlite3_step(_list)) == SQLITE_ROW)
        {
            SavedSettings::Entry e;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(_list, 0));
            e.key.assign(key, static_cast<size_t>(sqlite3_column_bytes(_list, 0)));
            if (readValue(_list, 1, e))
            {
                out.push_back(std::move(e));
            }
        }
    }
    check(rc, "list the settings");
    return out;
}
} // namespace bt::detail
