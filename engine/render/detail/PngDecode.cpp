#include "engine/render/detail/PngDecode.h"

#include <climits>
#include <cstring>
#include <stb_image.h>

namespace bt::detail
{
namespace
{
constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

bool decodePng(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& why)
{
    if (bytes.size() < sizeof SIGNATURE || std::memcmp(bytes.data(), SIGNATURE, sizeof SIGNATURE) != 0)
    {
        why = "not a PNG file";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX))
    {
        why = "file too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels))
    {
        const char* reason = stbi_failure_reason();
        why = reason ? reason : "damaged PNG header";
        return false;
    }
    if (w > MAX_TEXTURE_SIDE || h > MAX_TEXTURE_SIDE)
    {
        why = std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
              std::to_string(MAX_TEXTURE_SIDE) + " a side";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels)
    {
        const char* reason = stbi_failure_reason();
        why = reason ? reason : "unknown error";
        return false;
    }
    width = w;
    height = h;
    rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}
} // namespace bt::detail
