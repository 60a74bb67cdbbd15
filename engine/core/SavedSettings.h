// The game's persistent key-value settings: 32-bit integers, floats and texts by key, one store per
// user. Every change is written at once; there is no save call.
//
// A key holds one value of one type. Reading it with another type than it was stored with gives the
// caller's default, as an absent key does (hasKey still says it is there). Setting a key with a new
// type replaces the old value.
//
// The store opens itself on first use in dataDir(). A store that is not a database, fails its
// integrity check or is not one of ours (its application id, its stamp and its table are checked)
// is renamed aside with its journal (kept for support, with a timestamp), an error line is logged
// and an empty store takes its place: the game goes on with defaults. When the journal is what is
// wrong (another store's journal copied beside ours), the store's own values are kept. A store
// that cannot be written is read into memory: the saved values are there, changes are not kept.
//
// Main thread only, like the rest of the game. Do not carry an open store across fork(): close()
// first and let the child open its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bt
{
class SavedSettings
{
public:
    enum class Type
    {
        Int,
        Float,
        Text
    };

    struct Entry
    {
        std::string key;
        Type type = Type::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string textValue;
    };

    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    // Writes every entry in one transaction: whatever cuts the write off (a crash, a kill, a power
    // cut), the store afterwards holds all of them or none, never a part. Values that belong
    // together (an amount and its check) are saved this way.
    static void setEntries(const std::vector<Entry>& entries);
    static Entry intEntry(std::string_view key, int value);
    static Entry floatEntry(std::string_view key, float value);
    static Entry textEntry(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // The key's value whatever its type; nullopt when absent.
    static std::optional<Entry> entry(std::string_view key);
    // Every key, sorted.
    static std::vector<std::string> keys();
    // Every key with its type and value, sorted by key.
    static std::vector<Entry> entries();

    // Uses this file as the store from now on (tests; ":memory:" gives a throwaway store). False
    // when it cannot be opened at all: the session then runs on a memory store that is not kept.
    static bool open(const std::string& path);
    // Closes the store; the next use opens the default store in dataDir() again.
    static void close();
    // The file in use ("" while closed), and whether changes reach it (false on the memory fallback).
    static std::string path();
    static bool isPersistent();
    // Another running copy of the game holds the store (started on the same data folder, or a
    // second browser tab): this one reads it and writes nothing.
    static bool isHeldElsewhere();
    // One line for the player when this session's changes will not be kept (the store cannot be
    // written, or another tab of the game holds it); empty when they will.
    static std::string notice();

    // For crash trials: called inside setEntries after each entry is written and before the
    // commit, so a test can hold the write open and kill the process there. Empty: no hook.
    static void setWriteHookForTests(std::function<void()> hook);

    // Where the default store lives: the folder set here (the --data-dir flag), else the
    // BLOCKTOWN_DATA_DIR environment variable, else $XDG_DATA_HOME/blocktown, else
    // ~/.local/share/blocktown. Setting it closes the current store.
    static void setDataDir(const std::string& dir);
    static std::string dataDir();
    // The store's file name inside dataDir().
    static constexpr const char* FILE_NAME = "settings.db";
};

const char* toString(SavedSettings::Type type);
} // namespace bt
