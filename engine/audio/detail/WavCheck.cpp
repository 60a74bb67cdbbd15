/*
 * Decides whether a block of bytes is a WAV sound worth accepting, and says why when it is not.
 * checkWav() goes from cheap to costly: total size and RIFF header, then a walk over the declared
 * chunk sizes, then a full decode by SDL whose result is measured and thrown away. The order
 * matters, because the decoder must not see sizes that the walk has not checked.
 */
#include "engine/audio/detail/WavCheck.h"

#include <SDL.h>

#include <climits>
#include <cstdint>

namespace bt::detail
{
namespace
{
uint32_t littleEndian32(const char* p)
{
    // Read as unsigned: a signed char of 0x80 or more would spread its sign into the higher bytes.
    // The bytes 00 01 00 00 give 256.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

// Every chunk after the RIFF header must fit in the file: SDL reserves a data chunk's declared
// size before reading it, so a damaged size of 3 GB would be asked for in full.
bool chunksFit(std::string_view bytes, std::string& why)
{
    // Skips "RIFF", the overall size and "WAVE", 4 bytes each; the overall size is not checked.
    size_t at = 12;
    bool format = false;
    bool samples = false;
    while (at + 8 <= bytes.size())
    {
        const std::string_view id = bytes.substr(at, 4);
        const uint32_t size = littleEndian32(bytes.data() + at + 4);
        // The loop condition guarantees at + 8 bytes, so this subtraction cannot wrap below zero.
        if (size > bytes.size() - at - 8)
        {
            why = "its \"" + std::string(id) + "\" part claims " + std::to_string(size) + " bytes, more than the file holds";
            return false;
        }
        format = format || id == "fmt ";
        samples = samples || id == "data";
        // A part of 5 bytes advances by 8 + 5 + 1 = 14. A missing final pad byte just ends the
        // loop.
        at += 8 + size + (size & 1); // parts are padded to an even length
    }
    if (!format || !samples)
    {
        why = "it lacks its format or its samples";
        return false;
    }
    return true;
}
} // namespace

bool checkWav(std::string_view bytes, std::string& why)
{
    // SDL takes the length as an int, so the cast below needs this bound.
    if (bytes.size() > static_cast<size_t>(INT_MAX))
    {
        why = "file too large";
        return false;
    }
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    {
        why = "not a WAV file";
        return false;
    }
    if (!chunksFit(bytes, why))
    {
        return false;
    }
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec decoded{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream whether or not decoding succeeds, so no path here frees it.
    if (!in || !SDL_LoadWAV_RW(in, 1, &decoded, &samples, &length))
    {
        why = std::string("does not decode: ") + SDL_GetError();
        return false;
    }
    SDL_FreeWAV(samples);
    if (decoded.freq < MIN_SAMPLE_RATE || decoded.freq > MAX_SAMPLE_RATE)
    {
        why = "a sample rate of " + std::to_string(decoded.freq) + " Hz is outside " + std::to_string(MIN_SAMPLE_RATE) +
              " to " + std::to_string(MAX_SAMPLE_RATE) + " Hz";
        return false;
    }
    if (decoded.channels < 1 || decoded.channels > MAX_CHANNELS)
    {
        why = std::to_string(decoded.channels) + " channels is more than a device plays";
        return false;
    }
    return true;
}
} // namespace bt::detail
