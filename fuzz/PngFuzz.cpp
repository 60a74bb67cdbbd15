// Texture bytes through the PNG decoder the game loads its pictures with.
#include "engine/render/detail/PngDecode.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string why;
    bt::detail::decodePng(std::string_view(reinterpret_cast<const char*>(data), size), width, height, rgba, why);
    return 0;
}
