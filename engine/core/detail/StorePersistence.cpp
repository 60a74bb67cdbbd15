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
// The page took the save's lock (or found it taken) before the game started.
bool claim(const std::string&) { return bt_save_held_elsewhere() == 0; }
void release() {}
const char* heldElsewhereNotice() { return "Blocktown is open in another tab: nothing you do here is saved."; }
} // namespace bt::detail::persistence
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bt::detail::persistence
{
namespace
{
// The lock file beside the store; the kernel lets it go when the process ends, however it ends.
struct Claim
{
    int fd = -1;
    std::string path;
};

Claim& held()
{
    static Claim c;
    return c;
}
} // namespace

const char* journalMode() { return "WAL"; }
const char* synchronousMode() { return "FULL"; }
void storeChanged() {}

bool claim(const std::string& path)
{
    Claim& c = held();
    if (c.fd >= 0 && c.path == path)
    {
        return true;
    }
    release();
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        // A folder where no lock can be made cannot hold the store either; opening it says why.
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return !taken;
    }
    c.fd = fd;
    c.path = path;
    return true;
}

void release()
{
    Claim& c = held();
    if (c.fd >= 0)
    {
        ::close(c.fd);
    }
    c.fd = -1;
    c.path.clear();
}

const char* heldElsewhereNotice() { return "Blocktown is already running on this save: nothing you do here is saved."; }
} // namespace bt::detail::persistence
#endif
