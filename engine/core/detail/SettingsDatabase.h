// The SQLite file behind SavedSettings: opening with a damage check, setting a damaged file aside,
// and the few prepared statements the store needs.
#pragma once

#include "engine/core/SavedSettings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bt::detail
{
class SettingsDatabase
{
public:
    SettingsDatabase() = default;
    ~SettingsDatabase() { close(); }
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Opens (or creates) the store. A damaged file is renamed aside and replaced by an empty store.
    // False, with an error line logged, when no store could be opened at that path.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return _db != nullptr; }
    const std::string& path() const { return _path; }

    // False when the key is absent.
    bool read(std::string_view key, SavedSettings::Entry& out);
    void write(const SavedSettings::Entry& entry);
    // All entries in one transaction, or none of them.
    void writeAll(const std::vector<SavedSettings::Entry>& entries);
    void remove(std::string_view key);
    void removeAll();
    std::vector<SavedSettings::Entry> readAll();

private:
    // Binds and runs the upsert for one entry; the step's result code.
    int upsert(const SavedSettings::Entry& entry);
    // One attempt at the whole transaction; the failing result code, or SQLITE_DONE.
    int writeAllOnce(const std::vector<SavedSettings::Entry>& entries);

    enum class OpenResult
    {
        Ok,
        Damaged,
        Failed
    };
    OpenResult tryOpen(std::string& reason);
    bool prepareStatements();
    // Handles the result of a statement; recovers from damage found while running.
    bool check(int rc, const char* what);
    bool recoverFromDamage(const std::string& reason);

    sqlite3* _db = nullptr;
    std::string _path;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _list = nullptr;
};

// The crash trials' hook inside writeAll (see SavedSettings::setWriteHookForTests).
void setWriteHook(std::function<void()> hook);

// Renames a damaged store file (and its journal files) aside to "<path>.damaged-<UTC time>";
// returns the new name, or "" with the reason in `error`.
std::string setStoreAside(const std::string& path, std::string& error);
} // namespace bt::detail
