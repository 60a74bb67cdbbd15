/*
 * Points the engine's content directory at a fresh temporary folder for the lifetime of an object,
 * then puts the previous directory back and deletes the folder.
 */
#include "tests/support/ContentFolder.h"

#include "engine/content/Assets.h"
#include "engine/content/Template.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace bt::test
{
namespace
{
// The process id keeps test binaries running side by side apart, and the atomic counter separates
// folders made within one process.
std::string uniqueDir(const std::string& tag)
{
    static std::atomic<int> made{0};
    return ::testing::TempDir() + "/bt_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(made++);
}
} // namespace

ContentFolder::ContentFolder(const std::string& tag) : dir(uniqueDir(tag)), _saved(Content::directory())
{
    // A process id can be reused, so files left by an earlier run under the same name are cleared.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Content::setDirectory(dir);
    Templates::clearCache();
    AssetLoaders::clearCache();
}

ContentFolder::~ContentFolder()
{
    Content::setDirectory(_saved);
    Templates::clearCache();
    AssetLoaders::clearCache();
    // With an error code the removal reports failure without throwing, which must not happen in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void ContentFolder::write(const std::string& relative, const std::string& text) const
{
    const std::filesystem::path path = std::filesystem::path(dir) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    EXPECT_TRUE(out.good()) << "could not write " << path;
}
} // namespace bt::test
