// A private, empty data folder for each saved-settings test, so no test touches the user's store.
#pragma once

#include "engine/core/SavedSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bt::test
{
class SavedSettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "blocktown-settings-XXXXXX";
        // mkdtemp replaces the X characters in place, so afterwards the pattern holds the path of
        // the new folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        SavedSettings::setDataDir(dir.string());
    }

    void TearDown() override
    {
        // Closed first, so the store is not open when its folder is deleted below.
        SavedSettings::close();
        SavedSettings::setDataDir({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path storeFile() const { return dir / SavedSettings::FILE_NAME; }

    static std::string readFile(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        // The binary mode and the stream buffer iterators keep every byte, including zeros and
        // white space.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void writeFile(const std::filesystem::path& p, const std::string& bytes)
    {
        // Replaces old content. The temporary stream closes at the end of the statement, so the
        // bytes are written on return.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    std::filesystem::path dir;
};
} // namespace bt::test
