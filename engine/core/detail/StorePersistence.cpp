#include "engine/core/detail/StorePersistence.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side (web/loader.js) mounts the data folder on IndexedDB before the game starts,
// takes the save's lock (Web Locks) and gathers sync requests.
// The bodies are JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_JS(void, bt_request_save_sync, (), {
    if (Module.btRequestSaveSync)
        Module.btRequestSaveSync();
});
EM_JS(int, bt_save_held_elsewhere, (), { return Module.btSaveHeldElsewhere ? 1 : 0; });
// clang-format on

namespace bt::detail::persistence
{
// Whole-file copies make a write-ahead log pointless, and WAL needs shared memory the browser lacks.
const char* journalMode() { return "DELETE"; }
const char* synchronousMode() { return "OFF"; }
void storeChanged() { bt_request_save_sync(); }
bool heldElsewhere() { return bt_save_held_elsewhere() != 0; }
} // namespace bt::detail::persistence
#else
namespace bt::detail::persistence
{
const char* journalMode() { return "WAL"; }
const char* synchronousMode() { return "FULL"; }
void storeChanged() {}
bool heldElsewhere() { return false; }
} // namespace bt::detail::persistence
#endif
