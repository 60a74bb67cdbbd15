// Saved-settings store bytes through the store opener (integrity, identity and table checks, then
// every value read and one written), fed from memory: the bytes become an in-memory database that
// the opener reaches by name, so no file is written per input.
#include "engine/core/Log.h"
#include "engine/core/detail/SettingsDatabase.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace
{
const char* const NAME = "file:/blocktown-fuzz-store?vfs=memdb";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sqlite3_config(SQLITE_CONFIG_URI, 1); // so the opener's path can name the in-memory database
    bt::Log::setSink([](bt::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sqlite3* holder = nullptr;
    if (sqlite3_open_v2(NAME, &holder, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK)
    {
        sqlite3_close(holder);
        return 0;
    }
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(size ? size : 1));
    if (size)
    {
        std::memcpy(bytes, data, size);
    }
    if (size >= 20 && bytes[18] == 2 && bytes[19] == 2)
    {
        bytes[18] = bytes[19] = 1; // a store on disk keeps a journal; one in memory cannot
    }
    sqlite3_deserialize(holder, "main", bytes, static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(size),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    {
        bt::detail::SettingsDatabase store;
        if (store.open(NAME))
        {
            for (const bt::SavedSettings::Entry& e : store.readAll())
            {
                bt::SavedSettings::Entry again;
                store.read(e.key, again);
            }
            bt::SavedSettings::Entry coins;
            coins.key = "money";
            coins.intValue = 5;
            store.write(coins);
        }
    }
    sqlite3_close(holder);
    return 0;
}
