// The SQLite file behind SavedSettings: opening with a damage check, setting a damaged file aside,
// and the few prepared statements the store needs.
#pragma once

#include "engine/core/SavedSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bt::detail
{
// The store file's own header, read before SQLite replays any journal over it.
struct StoreFileHeader
{
    bool ours = false; // an SQLite header with our application id
    int32_t stamp = 0;
};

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
    // A store that cannot be written (a read-only file or folder): its values copied into memory,
    // so the session reads them and keeps its own changes until it ends. False when it cannot be
    // read either.
    bool openCopyOf(const std::string& path);
    bool isOpen() const { return _db != nullptr; }
    bool isReadOnlyCopy() const { return _readOnly; }
    // Why the last open() or openCopyOf() failed.
    const std::string& failure() const { return _failure; }
    const std::string& path() const { return _path; }

    // False when the key is absent.
    bool read(std::string_view key, SavedSettings::Entry& out);
    // False when the value could not be written, even after trying again.
    bool write(const SavedSettings::Entry& entry);
    // All entries in one transaction, or none of them; false when none could be written.
    bool writeAll(const std::vector<SavedSettings::Entry>& entries);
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
    // Whether the open database is a healthy store of ours (or a new or older one we can adopt).
    OpenResult checkStore(const StoreFileHeader& file, std::string& reason);
    // Gives a new or older store our application id and its own stamp.
    int stampStore();
    bool prepareStatements();
    // Handles the result of a statement; recovers from damage found while running.
    bool check(int rc, const char* what);
    bool recoverFromDamage(const std::string& reason, bool tryWithoutJournal);

    sqlite3* _db = nullptr;
    std::string _path;
    std::string _failure;
    bool _readOnly = false;
    bool _journalAtOpen = false;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _list = nullptr;
};

// The crash trials' hook inside writeAll (see SavedSettings::setWriteHookForTests).
void setWriteHook(std::function<void()> hook);
// Called with each query the store check makes after the integrity check, before it is run, so a
// test can lock the store between two of them. Empty: no hook.
void setCheckHook(std::function<void(std::string_view query)> hook);

// Renames a damaged store file (and its journal files) aside to "<path>.damaged-<UTC time>";
// returns the new name, or "" with the reason in `error`.
std::string setStoreAside(const std::string& path, std::string& error);
} // namespace bt::detail
