// PNG bytes to RGBA pixels. Only PNG is taken (stb would also decode JPEG, BMP, GIF and others
// given the same call), and a header claiming a picture larger than a GPU takes is refused before
// any pixel memory is reserved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bt::detail
{
inline constexpr int MAX_TEXTURE_SIDE = 8192;

// False with the reason when the bytes are not a PNG picture we can use.
bool decodePng(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& why);
} // namespace bt::detail
