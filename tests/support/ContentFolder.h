// A throwaway content folder for the length of a test: content is read from it while it lives,
// and the template and asset caches are emptied on the way in and out, so nothing read from it
// outlives it or leaks into the next test.
#pragma once

#include <string>

namespace bt::test
{
class ContentFolder
{
public:
    // `tag` names the folder under the test temp directory (made unique per folder).
    explicit ContentFolder(const std::string& tag);
    ~ContentFolder();
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    // Writes `text` as it stands to a file below the folder, making its folders.
    void write(const std::string& relative, const std::string& text) const;

    const std::string dir;

private:
    std::string _saved;
};
} // namespace bt::test
