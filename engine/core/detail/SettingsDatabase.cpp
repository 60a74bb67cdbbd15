#include "engine/core/detail/SettingsDatabase.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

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
} // namespace

void setWriteHook(std::function<void()> hook) { writeHook() = std::move(hook); }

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
    for (const char* suffix : {"-wal", "-journal"})
    {
        if (fs::exists(path + suffix, ec))
        {
            fs::rename(path + suffix, aside + suffix, ec);
        }
    }
    fs::remove(path + "-shm", ec);
    return aside;
}

bool SettingsDatabase::open(const std::string& path)
{
    close();
    _path = path;
    std::string reason;
    OpenResult result = tryOpen(reason);
    if (result == OpenResult::Damaged)
    {
        return recoverFromDamage(reason);
    }
    if (result == OpenResult::Failed)
    {
        Log::error("saved settings: cannot open " + path + ": " + reason);
        close();
        return false;
    }
    return true;
}

SettingsDatabase::OpenResult SettingsDatabase::tryOpen(std::string& reason)
{
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
    {
        reason = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return OpenResult::Failed;
    }
    // The command-line tool may hold the file for a moment while the game runs.
    sqlite3_busy_timeout(_db, 2000);

    std::string firstRow;
    rc = sqlite3_exec(
        _db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            auto& row = *static_cast<std::string*>(out);
            if (row.empty() && values[0])
            {
                row = values[0];
            }
            return 0;
        },
        &firstRow, nullptr);
    if (rc != SQLITE_OK || firstRow != "ok")
    {
        reason = rc != SQLITE_OK ? sqlite3_errmsg(_db) : "integrity check: " + firstRow;
        return isDamage(rc) || rc == SQLITE_OK ? OpenResult::Damaged : OpenResult::Failed;
    }

    // Why SQLite in write-ahead-log mode: a change is appended to the log and counts only once its
    // commit record is complete, so a write cut off by a crash or a kill leaves the value stored
    // before it intact; the database file itself is only updated from complete commits. Each
    // change is one small append (no rewrite of the whole store), cheap enough to write the money
    // at once every time. synchronous=FULL syncs each commit, so a power cut keeps it as well.
    // Should WAL be unavailable (an odd file system), SQLite's rollback journal gives the same
    // all-or-nothing guarantee, only slower.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
    rc = sqlite3_exec(_db, setup, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
    {
        rc = sqlite3_exec(_db, SCHEMA, nullptr, nullptr, nullptr);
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

bool SettingsDatabase::recoverFromDamage(const std::string& reason)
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
    Log::error("saved settings: the store " + _path + " is damaged (" + reason + "); kept it as " + aside +
               " and started an empty store");
    std::string again;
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
        recoverFromDamage(message);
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

void SettingsDatabase::write(const SavedSettings::Entry& entry)
{
    // Twice at most: a store found damaged while writing is replaced, and the value goes to the new one.
    for (int attempt = 0; attempt < 2 && _db; ++attempt)
    {
        const int rc = upsert(entry);
        if (check(rc, "write a setting") || !isDamage(rc))
        {
            return;
        }
    }
}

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

void SettingsDatabase::writeAll(const std::vector<SavedSettings::Entry>& entries)
{
    for (int attempt = 0; attempt < 2 && _db && !entries.empty(); ++attempt)
    {
        const int rc = writeAllOnce(entries);
        if (check(rc, "write settings") || !isDamage(rc))
        {
            return;
        }
    }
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
