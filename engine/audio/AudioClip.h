// A sound from content: a WAV or OGG file, decoded for the mixer the first time it is needed (or
// when a sound source using it is created), so loading a scene in a tool never opens a sound device.
#pragma once

#include "engine/core/Reflect.h"

#include <memory>
#include <string>

struct Mix_Chunk;

namespace bt
{
class AudioClip
{
public:
    // The asset loader: checks that the file is a WAV sound that decodes at a usable rate, or an
    // OGG sound.
    static std::shared_ptr<AudioClip> fromFile(const std::string& fullPath, std::string& error);
    // A clip by its path inside the content folder, through the shared asset cache (for sources
    // made at run time). Empty with an error when the file is missing or not a sound.
    static Asset<AudioClip> load(const std::string& relativePath, std::string& error);

    AudioClip(std::string fullPath, bool ogg) : _path(std::move(fullPath)), _ogg(ogg) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& path() const { return _path; }
    bool isOgg() const { return _ogg; }
    // Decodes for the open device (opening it if needed). Null when there is no device or the data
    // is broken (logged once).
    Mix_Chunk* prepare();
    // Length in seconds once decoded; 0 before.
    float duration() const { return _duration; }

private:
    std::string _path;
    std::string _bytes; // the file as checked when loaded
    bool _ogg = false;
    Mix_Chunk* _chunk = nullptr;
    int _generation = 0; // device opening the chunk was decoded for
    float _duration = 0.0f;
    bool _broken = false;
};
} // namespace bt
