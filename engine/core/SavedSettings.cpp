#include "engine/core/SavedSettings.h"

#include "engine/core/Log.h"
#include "engine/core/detail/SettingsDatabase.h"
#include "engine/core/detail/StorePersistence.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace bt
{
namespace
{
struct StoreState
{
    detail::SettingsDatabase db;
    std::string dataDir;         // set by the app's --data-dir; empty: the environment decides
    bool open = false;           // db (or the memory fallback) is in use
    bool persistent = false;
    std::string notice; // what the player is told when changes will not be kept
    bool heldElsewhere = false;
    bool writeFailed = false; // the notice is about a change that could not be written
};

StoreState& state()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static StoreState s;
    return s;
}

std::string envDir(const char* name)
{
    const char* value = std::getenv(name);
    // A relative XDG path is to be ignored, and an empty one means "unset".
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string homeDir()
{
    // A relative HOME such as "games" counts as unset here, because envDir() passes absolute paths
    // only; the user's password entry is asked next. Both can fail, and the result is then empty,
    // which dataDir() handles.
    std::string home = envDir("HOME");
    if (home.empty())
    {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        {
            home = pw->pw_dir;
        }
    }
    return home;
}

// The saved values of `path` read into memory where the file can be read, else an empty store in
// memory: either way nothing reaches the file.
bool openReadOnly(const std::string& path)
{
    StoreState& s = state();
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && s.db.openCopyOf(path))
    {
        return true;
    }
    s.db.open(":memory:");
    return false;
}

// Opens `path`, or a memory store when that fails, so the game always has a store to talk to.
bool openStore(const std::string& path)
{
    StoreState& s = state();
    s.open = true;
    s.notice.clear();
    s.persistent = false;
    s.heldElsewhere = false;
    s.writeFailed = false;
    if (path != ":memory:" && !detail::persistence::claim(path))
    {
        // Two games writing one save would undo each other's coins; the first one keeps it.
        Log::error("saved settings: " + path +
                   " is in use by another running copy of the game; this one writes nothing");
        s.notice = detail::persistence::heldElsewhereNotice();
        s.heldElsewhere = true;
        openReadOnly(path);
        return false;
    }
    if (s.db.open(path))
    {
        s.persistent = path != ":memory:";
        return true;
    }
    const std::string why = s.db.failure();
    s.notice = "Your progress cannot be saved on this device.";
    // One line for the whole session: the values are there (or not), the changes will not be.
    Log::error(openReadOnly(path) ? "saved settings: cannot write " + path + " (" + why +
                                        "); the saved values are read, but changes made in this session will not be kept"
                                  : "saved settings: cannot open " + path + " (" + why +
                                        "); changes made in this session will not be kept");
    return false;
}

detail::SettingsDatabase& db()
{
    StoreState& s = state();
    // After close() the flag is false again, so the next access lands here and asks dataDir()
    // anew.
    if (!s.open)
    {
        const std::filesystem::path dir = SavedSettings::dataDir();
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec)
        {
            // Not fatal: if the file then cannot be opened, openStore() switches to memory and the
            // caller still gets a store.
            Log::error("saved settings: cannot create the folder " + dir.string() + ": " + ec.message());
        }
        openStore((dir / SavedSettings::FILE_NAME).string());
    }
    return s.db;
}

template <class Fill>
void write(std::string_view key, SavedSettings::Type type, Fill fill)
{
    SavedSettings::Entry e;
    e.key.assign(key);
    e.type = type;
    fill(e);
    SavedSettings::setEntries({e});
}

// No conversion between types: a key stored as the float 1.5 and read by getInt(key, 7) gives 7.
// On a type mismatch `out` may already be filled, so callers use it only when this returns true.
bool readAs(std::string_view key, SavedSettings::Type type, SavedSettings::Entry& out)
{
    return db().read(key, out) && out.type == type;
}
} // namespace

const char* toString(SavedSettings::Type type)
{
    switch (type)
    {
    case SavedSettings::Type::Int:
        return "int";
    case SavedSettings::Type::Float:
        return "float";
    case SavedSettings::Type::Text:
        return "text";
    }
    // Reached only by a value outside the enum, such as one cast from a stray integer.
    return "?";
}

int SavedSettings::getInt(std::string_view key, int defaultValue)
{
    Entry e;
    return readAs(key, Type::Int, e) ? e.intValue : defaultValue;
}

float SavedSettings::getFloat(std::string_view key, float defaultValue)
{
    Entry e;
    return readAs(key, Type::Float, e) ? e.floatValue : defaultValue;
}

std::string SavedSettings::getString(std::string_view key, std::string_view defaultValue)
{
    Entry e;
    return readAs(key, Type::Text, e) ? std::move(e.textValue) : std::string(defaultValue);
}

void SavedSettings::setInt(std::string_view key, int value)
{
    write(key, Type::Int, [&](Entry& e) { e.intValue = value; });
}

void SavedSettings::setFloat(std::string_view key, float value)
{
    write(key, Type::Float, [&](Entry& e) { e.floatValue = value; });
}

void SavedSettings::setString(std::string_view key, std::string_view value)
{
    write(key, Type::Text, [&](Entry& e) { e.textValue.assign(value); });
}

void SavedSettings::setEntries(const std::vector<Entry>& entries)
{
    if (!db().writeAll(entries))
    {
        // Tried again and still refused (the disk full, the file taken away): the player is told
        // that what they just did is not kept, rather than finding out next time.
        StoreState& s = state();
        if (s.notice.empty() && s.persistent)
        {
            s.notice = "Your progress could not be saved: the last change is not kept.";
            s.writeFailed = true;
            Log::error("saved settings: a change to " + s.db.path() + " could not be written (" + entries.front().key +
                       (entries.size() > 1 ? " and others" : "") + "); the player is told");
        }
        return;
    }
    if (StoreState& s = state(); s.writeFailed)
    {
        s.writeFailed = false; // saving works again: what the player does from now on is kept
        s.notice.clear();
    }
    detail::persistence::storeChanged();
}

SavedSettings::Entry SavedSettings::intEntry(std::string_view key, int value)
{
    Entry e;
    e.key.assign(key);
    e.type = Type::Int;
    e.intValue = value;
    return e;
}

SavedSettings::Entry SavedSettings::floatEntry(std::string_view key, float value)
{
    Entry e;
    e.key.assign(key);
    e.type = Type::Float;
    e.floatValue = value;
    return e;
}

SavedSettings::Entry SavedSettings::textEntry(std::string_view key, std::string_view value)
{
    Entry e;
    e.key.assign(key);
    e.type = Type::Text;
    e.textValue.assign(value);
    return e;
}

void SavedSettings::setWriteHookForTests(std::function<void()> hook) { detail::setWriteHook(std::move(hook)); }

bool SavedSettings::hasKey(std::string_view key)
{
    Entry e;
    return db().read(key, e);
}

void SavedSettings::deleteKey(std::string_view key)
{
    db().remove(key);
    detail::persistence::storeChanged();
}

void SavedSettings::deleteAll()
{
    db().removeAll();
    detail::persistence::storeChanged();
}

std::vector<std::string> SavedSettings::keys()
{
    std::vector<std::string> out;
    for (Entry& e : db().readAll())
    {
        out.push_back(std::move(e.key));
    }
    return out;
}

std::optional<SavedSettings::Entry> SavedSettings::entry(std::string_view key)
{
    Entry e;
    return db().read(key, e) ? std::optional<Entry>(std::move(e)) : std::nullopt;
}

std::vector<SavedSettings::Entry> SavedSettings::entries() { return db().readAll(); }

bool SavedSettings::open(const std::string& path)
{
    // One database object serves every path, so the store in use has to be let go first.
    close();
    return openStore(path);
}

void SavedSettings::close()
{
    StoreState& s = state();
    s.db.close();
    detail::persistence::release();
    s.open = false;
    s.persistent = false;
    s.heldElsewhere = false;
    s.writeFailed = false;
    s.notice.clear();
}

std::string SavedSettings::path()
{
    // Does not go through db(), so asking for the path never opens a store; before first use the
    // answer is empty.
    const StoreState& s = state();
    return s.open && s.db.isOpen() ? s.db.path() : std::string();
}

bool SavedSettings::isHeldElsewhere()
{
    db();
    return state().heldElsewhere;
}

bool SavedSettings::isPersistent()
{
    // Called for its effect: the flag means something only once a store has been opened, and would
    // read false before first use.
    db();
    return state().persistent;
}

std::string SavedSettings::notice()
{
    db();
    return state().notice;
}

void SavedSettings::setDataDir(const std::string& dir)
{
    close();
    state().dataDir = dir;
}

std::string SavedSettings::dataDir()
{
    if (!state().dataDir.empty())
    {
        return state().dataDir;
    }
    // Accepted even when relative, unlike the XDG and HOME paths, which envDir() filters. An empty
    // value counts as unset.
    if (const char* own = std::getenv("BLOCKTOWN_DATA_DIR"); own && own[0])
    {
        return own;
    }
    if (std::string xdg = envDir("XDG_DATA_HOME"); !xdg.empty())
    {
        // With XDG_DATA_HOME=/data the default store becomes /data/blocktown/settings.db.
        return xdg + "/blocktown";
    }
    const std::string home = homeDir();
    // Without any home folder the store goes next to the game rather than nowhere.
    return home.empty() ? std::string("blocktown-data") : home + "/.local/share/blocktown";
}
} // namespace bt
