/*
 * Examines and reads files through POSIX calls, reporting failure through return values and reason
 * strings. kindOf() only looks at a path; readRegular() opens it first, checks the type and size
 * of what it opened, then reads until it has that many bytes or the file ends.
 */
#include "engine/core/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bt::files
{
namespace
{
// The system sees a path only up to its first NUL, so "a", NUL, "b" would open "a"; such paths are
// refused instead.
bool hasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
};
} // namespace

Kind kindOf(const std::string& path, std::string* why)
{
    if (hasNul(path) || path.empty())
    {
        if (why)
        {
            *why = path.empty() ? "the path is empty" : "the path holds a NUL byte";
        }
        return Kind::Broken;
    }
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
    {
        // ENOTDIR means a parent in the path is not a folder, so nothing can be there; `why` stays
        // untouched for Missing.
        if (errno == ENOENT || errno == ENOTDIR)
        {
            return Kind::Missing;
        }
        if (why)
        {
            *why = std::strerror(errno);
        }
        return Kind::Broken;
    }
    return S_ISREG(st.st_mode) ? Kind::Regular : S_ISDIR(st.st_mode) ? Kind::Directory : Kind::Other;
}

bool readRegular(const std::string& path, std::string& out, std::string& why, size_t maxBytes)
{
    out.clear();
    if (hasNul(path))
    {
        why = "holds a NUL byte in its name";
        return false;
    }
    // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting forever.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0)
    {
        why = std::strerror(errno);
        return false;
    }
    struct stat st{};
    // Asking the open descriptor, not the path, makes the file checked the file read, even if the
    // path is replaced meanwhile.
    if (::fstat(f.fd, &st) != 0)
    {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    {
        why = "is larger than " + std::to_string(maxBytes >> 20) + " MB";
        return false;
    }
    // The size is fixed here: bytes appended later are not read, and a 100-byte file that ends
    // after 60 is cut to 60 below.
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size())
    {
        const ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0)
        {
            why = std::strerror(errno);
            return false;
        }
        if (n == 0)
        {
            break; // shrank while read: keep what is there
        }
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return true;
}
} // namespace bt::files
