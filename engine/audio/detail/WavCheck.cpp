#include "engine/audio/detail/WavCheck.h"

#include <SDL.h>

#include <climits>

namespace bt::detail
{
bool checkWav(std::string_view bytes, std::string& why)
{
    if (bytes.size() > static_cast<size_t>(INT_MAX))
    {
        why = "file too large";
        return false;
    }
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!in || !SDL_LoadWAV_RW(in, 1, &spec, &samples, &length))
    {
        why = std::string("does not decode: ") + SDL_GetError();
        return false;
    }
    SDL_FreeWAV(samples);
    if (spec.freq < MIN_SAMPLE_RATE || spec.freq > MAX_SAMPLE_RATE)
    {
        why = "a sample rate of " + std::to_string(spec.freq) + " Hz is outside " + std::to_string(MIN_SAMPLE_RATE) +
              " to " + std::to_string(MAX_SAMPLE_RATE) + " Hz";
        return false;
    }
    if (spec.channels < 1 || spec.channels > MAX_CHANNELS)
    {
        why = std::to_string(spec.channels) + " channels is more than a device plays";
        return false;
    }
    return true;
}
} // namespace bt::detail
