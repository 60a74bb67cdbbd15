/*
 * Loads a sound in two stages. fromFile reads the file, checks its header and keeps the bytes;
 * prepare later decodes them into a mixer chunk for the open device. The clip owns that chunk and
 * remembers which opening of the device it belongs to, so a closed and reopened device leads to a
 * new decode from the same bytes.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/detail/AudioDevice.h"
#include "engine/audio/detail/WavCheck.h"
#include "engine/core/Files.h"
#include "engine/content/Assets.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstring>
#include <filesystem>

namespace bt
{
namespace
{
// Runs as a static initialiser, so the loader is registered before main and AssetLoaders can build
// clips by type.
[[maybe_unused]] const bool registered = [] {
    AssetLoaders::add<AudioClip>(
        [](const std::string& fullPath, std::string& error) { return AudioClip::fromFile(fullPath, error); });
    return true;
}();
} // namespace

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::string& fullPath, std::string& error)
{
    const std::string name = std::filesystem::path(fullPath).filename().string();
    std::string bytes, why;
    if (!files::readRegular(fullPath, bytes, why))
    {
        error = "cannot read sound " + name + ": " + why;
        return nullptr;
    }
    // The header check below reads up to byte 11: "RIFF" at 0, a four-byte size, then "WAVE" at 8.
    if (bytes.size() < 12)
    {
        error = "cannot read sound " + name + " (too short)";
        return nullptr;
    }
    const bool wav = std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
    const bool ogg = std::memcmp(bytes.data(), "OggS", 4) == 0;
    if (!wav && !ogg)
    {
        error = "sound " + name + " is neither a WAV nor an OGG file";
        return nullptr;
    }
    // Only WAV data is examined further here. An OGG file passes on its first four bytes, so
    // damage deeper inside it shows up in prepare.
    if (wav && !detail::checkWav(bytes, why))
    {
        error = "sound " + name + ": " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(fullPath, ogg);
    clip->_bytes = std::move(bytes);
    // Asks for the state without opening anything, so loading a clip does not start the device.
    if (detail::AudioDevice::state() == detail::AudioDevice::State::Open ||
        detail::AudioDevice::state() == detail::AudioDevice::State::Dummy)
    {
        clip->prepare(); // the device is up anyway: decode now rather than at the first play
    }
    return clip;
}

Asset<AudioClip> AudioClip::load(const std::string& relativePath, std::string& error)
{
    Asset<AudioClip> a;
    a.path = relativePath;
    // The cast is unchecked; it relies on the loader registered under AudioClip's type returning
    // an AudioClip. A failed load leaves data null.
    a.data = std::static_pointer_cast<AudioClip>(AssetLoaders::load(std::type_index(typeid(AudioClip)), relativePath, error));
    return a;
}

AudioClip::~AudioClip()
{
    if (_chunk)
    {
        Mix_FreeChunk(_chunk);
    }
}

// The clip keeps ownership of the returned chunk, which stays valid until the clip is destroyed or
// a later call decodes again. A missing device does not mark the clip broken, so a later call can
// still succeed; a failed decode does, and is not retried.
Mix_Chunk* AudioClip::prepare()
{
    namespace Device = detail::AudioDevice;
    if (_broken || !Device::ensureOpen())
    {
        return nullptr;
    }
    // The generation must match too: a chunk is converted to the format of the device open at the
    // time, and the next one may differ.
    if (_chunk && _generation == Device::generation())
    {
        return _chunk;
    }
    if (_chunk)
    {
        Mix_FreeChunk(_chunk); // decoded for a device that has been closed since
        _chunk = nullptr;
    }
    // From the bytes checked at load: the file may have changed since.
    _chunk = _bytes.empty() ? Mix_LoadWAV_RW(SDL_RWFromFile(_path.c_str(), "rb"), 1)
                            : Mix_LoadWAV_RW(SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size())), 1);
    if (!_chunk)
    {
        _broken = true;
        Log::error("cannot decode sound " + std::filesystem::path(_path).filename().string() + ": " + Mix_GetError());
        return nullptr;
    }
    _generation = Device::generation();
    int frequency = 0, channels = 0, bytes = 0;
    if (Device::format(frequency, channels, bytes))
    {
        // alen is in bytes, so it is divided by bytes per second: at 44100 Hz, 2 channels and 2
        // bytes a sample that is 176400, and 352800 bytes last 2 seconds.
        _duration = static_cast<float>(_chunk->alen) / static_cast<float>(frequency * channels * bytes);
    }
    return _chunk;
}
} // namespace bt
