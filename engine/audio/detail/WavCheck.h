// Whether bytes hold a WAV sound the mixer can take: SDL's own reader decodes it, and its rate and
// channels are ones a device plays. A rate of a few hertz passes a header check, then makes the
// mixer's converter ask for gigabytes when the sound is first played.
#pragma once

#include <string>
#include <string_view>

namespace bt::detail
{
inline constexpr int MIN_SAMPLE_RATE = 8000;
inline constexpr int MAX_SAMPLE_RATE = 192000;
inline constexpr int MAX_CHANNELS = 8;

bool checkWav(std::string_view bytes, std::string& why);
} // namespace bt::detail
