// Navigation bake files through the reader and into Detour. The input is the file's body: the
// harness puts the header and its checksum in front, so mutations reach the tile checks instead of
// stopping at the checksum.
#include "engine/navigation/detail/NavBakeFile.h"
#include "engine/navigation/detail/NavMeshState.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
uint64_t checksum(const unsigned char* data, size_t size)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a, as the bake file uses
    for (size_t i = 0; i < size; ++i)
    {
        h = (h ^ data[i]) * 1099511628211ull;
    }
    return h;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> file = {'B', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
    const uint32_t version = 1;
    const uint32_t order = 0x01020304u;
    const uint64_t sum = checksum(data, size);
    file.resize(8 + 4 + 4 + 8);
    std::memcpy(file.data() + 8, &version, 4);
    std::memcpy(file.data() + 12, &order, 4);
    std::memcpy(file.data() + 16, &sum, 8);
    file.insert(file.end(), data, data + size);

    bt::detail::BakeFileContents contents;
    std::string error;
    if (!bt::detail::readBakeBytes(file.data(), file.size(), contents, error))
    {
        return 0;
    }
    bt::detail::NavMeshState state;
    if (state.assign(contents.mesh, error))
    {
        (void)state.vertices();
        bt::Vec3 point(0.0f);
        state.nearest(bt::Vec3(0.0f), bt::Vec3(50.0f), point);
    }
    return 0;
}
