// Every test process gets a settings folder of its own under the one the build gives the tests.
// The game lets only one running copy write a save (the others read it and write nothing), and
// ctest runs test processes side by side: sharing one folder, a test would find its save held by
// another test. The folder goes when the process that made it ends; forked children share it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
struct OwnDataFolder
{
    std::string dir;
    pid_t owner = 0;

    OwnDataFolder()
    {
        const char* base = std::getenv("BLOCKTOWN_DATA_DIR");
        if (!base || !*base)
        {
            return;
        }
        owner = getpid();
        dir = std::string(base) + "/process-" + std::to_string(owner);
        setenv("BLOCKTOWN_DATA_DIR", dir.c_str(), 1);
    }

    ~OwnDataFolder()
    {
        if (!dir.empty() && getpid() == owner)
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};

const OwnDataFolder g_ownDataFolder;
} // namespace
