/*
 * Turns PNG bytes into RGBA pixels through checks that run from cheap to costly: signature, file
 * size, a walk over the chunk lengths, the header's dimensions, then stb's full decode. Each
 * refusal puts its reason in why and returns false. The width, height and pixel outputs are
 * written only after the decode succeeds, so a failed call leaves them as they were.
 */
#include "engine/render/detail/PngDecode.h"

#include <climits>
#include <cstring>
#include <stb_image.h>

namespace bt::detail
{
namespace
{
constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Every chunk must fit in the file. The decoder grows its buffer for the compressed picture from
// each chunk's claimed length before it reads the data, so a few bytes claiming a gigabyte would
// otherwise reserve it.
bool chunksFit(std::string_view bytes, std::string& why)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = sizeof SIGNATURE;
    // The caller has already matched the 8 signature bytes, and a chunk is stepped over only once
    // it fits, so at never passes the end and the unsigned subtraction cannot wrap.
    while (bytes.size() - at >= 8)
    {
        const uint32_t length = bigEndian(p + at);
        const std::string_view type(bytes.data() + at + 4, 4);
        // The 12 covers the length, type and checksum fields, 4 bytes each. Adding in 64 bits
        // matters: in 32 bits a length of 0xFFFFFFFF would wrap to 11 and pass.
        if (static_cast<uint64_t>(length) + 12 > bytes.size() - at)
        {
            why = "damaged PNG: its " + std::string(type) + " chunk claims " + std::to_string(length) +
                  " bytes, past the end of the file";
            return false;
        }
        at += static_cast<size_t>(length) + 12;
        if (type == "IEND")
        {
            break;
        }
    }
    return true;
}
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
    if (!chunksFit(bytes, why))
    {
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
    // The final 4 makes stb return four bytes per pixel whatever the file stores; channels still
    // receives the file's own count.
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
