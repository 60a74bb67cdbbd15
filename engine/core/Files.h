// Reading the files that content, scripts and bake files name. Only regular files are read (a FIFO
// or a device such as /dev/zero would hang or never end), never past a size cap, and the file system
// never throws from here: a name part longer than the system allows, a symlink loop or a missing
// folder all come back as a reason.
#pragma once

#include <cstddef>
#include <string>

namespace bt::files
{
// Far above any scene, texture, sound or bake file the game ships.
inline constexpr size_t MAX_FILE_BYTES = size_t{256} << 20;

enum class Kind
{
    Missing,
    Regular,
    Directory,
    Other,  // a FIFO, a socket, a device
    Broken  // the path cannot be looked at: too long, a symlink loop, no permission...
};

// What the path names (symlinks followed); `why` says what went wrong for Broken.
Kind kindOf(const std::string& path, std::string* why = nullptr);

// The whole of a regular file. False with a reason ("is not a regular file", "is larger than ...",
// "holds a NUL byte in its name", the system's message) otherwise.
bool readRegular(const std::string& path, std::string& out, std::string& why, size_t maxBytes = MAX_FILE_BYTES);
} // namespace bt::files
