// Sound bytes through the check every WAV clip passes before the mixer sees it.
#include "engine/audio/detail/WavCheck.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string why;
    bt::detail::checkWav(std::string_view(reinterpret_cast<const char*>(data), size), why);
    return 0;
}
