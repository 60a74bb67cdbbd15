/*
 * Turns a scene object's sound settings into mixer voices. play() and playOneShot() both go
 * through startVoice(), which takes a fresh ticket, asks the device for a channel and registers
 * the source with the Audio system. refresh() then drops finished voices and pushes the current
 * volume to the others. The main clip lives in _main and overlapping sounds in _oneShots. Later
 * device calls pass channel and ticket together, so a channel that has since gone to another sound
 * is left alone.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/detail/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(AudioSource)

void AudioSource::describe(TypeBuilder<AudioSource>& t)
{
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("bus", &AudioSource::bus);
    t.method("Play", &AudioSource::play).method("Stop", &AudioSource::stop);
}

float AudioSource::distanceGain(float distance, float minDist, float maxDist)
{
    if (!(distance > minDist)) // also a NaN distance: better loud than lost
    {
        return 1.0f;
    }
    // The second test also keeps the division below from meeting a zero or negative range: with
    // maxDist <= minDist the sound cuts straight from full to silent.
    if (distance >= maxDist || maxDist <= minDist)
    {
        return 0.0f;
    }
    // With the default 1 and 50, a distance of 25.5 gives 1 - 24.5 / 49 = 0.5.
    return 1.0f - (distance - minDist) / (maxDist - minDist);
}

float AudioSource::effectiveVolume() const
{
    float v = std::clamp(volume, 0.0f, 1.0f) * Audio::volume() * Audio::busVolume(bus);
    if (spatial)
    {
        v *= distanceGain(math::length(transform().position() - Audio::listenerPosition()), minDistance, maxDistance);
    }
    return v;
}

bool AudioSource::voicePlaying(const Voice& v) const
{
    // Tickets start at 1, so 0 marks a voice that was never started or has been reset.
    if (v.ticket == 0)
    {
        return false;
    }
    if (v.channel >= 0)
    {
        return detail::AudioDevice::playing(v.channel, v.ticket);
    }
    // No device at all: keep the clip's timing so game code waiting for the end still works.
    return v.looping || world().time().unscaledTime < v.silentUntil;
}

void AudioSource::startVoice(const Asset<AudioClip>& c, float scale, bool looping, bool main)
{
    Voice v;
    v.ticket = detail::AudioDevice::newTicket();
    v.scale = scale;
    v.looping = looping;
    // A null chunk has two causes, told apart below: no device to decode for, or a clip that
    // failed to decode.
    Mix_Chunk* chunk = c->prepare();
    if (chunk)
    {
        v.channel = detail::AudioDevice::play(chunk, looping, v.ticket, bus == AudioBus::Music);
        if (v.channel < 0)
        {
            return; // all channels busy: the sound is dropped, as mixers do
        }
        // A mixer channel keeps the volume its previous sound left, so it is set right after the
        // start.
        detail::AudioDevice::setVolume(v.channel, v.ticket, effectiveVolume() * scale);
    }
    else if (!Audio::available())
    {
        v.silentUntil = world().time().unscaledTime + c->duration();
    }
    else
    {
        return; // a clip that cannot be decoded (logged when it was tried)
    }
    if (main)
    {
        _main = v;
    }
    else
    {
        _oneShots.push_back(v);
    }
    world().system<Audio>().track(*this);
}

void AudioSource::play()
{
    if (!clip || !isActiveAndEnabled())
    {
        return;
    }
    if (_main.channel >= 0)
    {
        detail::AudioDevice::stop(_main.channel, _main.ticket); // play() restarts from the beginning
    }
    // Reset before starting, because startVoice() can return without storing a voice and
    // isPlaying() must then be false.
    _main = Voice{};
    startVoice(clip, 1.0f, loop, true);
}

void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale)
{
    if (oneShot && isActiveAndEnabled())
    {
        startVoice(oneShot, std::clamp(volumeScale, 0.0f, 1.0f), false, false);
    }
}

void AudioSource::stop()
{
    for (const Voice& v : _oneShots)
    {
        // Voices without a device carry channel -1, which the device ignores, so no check is
        // needed here.
        detail::AudioDevice::stop(v.channel, v.ticket);
    }
    _oneShots.clear();
    detail::AudioDevice::stop(_main.channel, _main.ticket);
    _main = Voice{};
}

bool AudioSource::isPlaying() const { return voicePlaying(_main); }

float AudioSource::mixerVolume() const { return detail::AudioDevice::volume(_main.channel, _main.ticket); }

void AudioSource::setClip(Asset<AudioClip> c)
{
    stop();
    clip = std::move(c);
}

bool AudioSource::refresh()
{
    // Finished voices go first, so that a non-zero main ticket or a non-empty list below means
    // something still plays.
    std::erase_if(_oneShots, [this](const Voice& v) { return !voicePlaying(v); });
    if (!voicePlaying(_main))
    {
        _main = Voice{};
    }
    const float v = effectiveVolume();
    // The main voice is started with scale 1, so the source volume applies as it is.
    detail::AudioDevice::setVolume(_main.channel, _main.ticket, v);
    for (const Voice& shot : _oneShots)
    {
        detail::AudioDevice::setVolume(shot.channel, shot.ticket, v * shot.scale);
    }
    return _main.ticket != 0 || !_oneShots.empty();
}

void AudioSource::onCreate()
{
    if (clip)
    {
        clip->prepare(); // decode while the scene loads, not at the first shot
    }
}

void AudioSource::onEnable()
{
    if (playOnAwake)
    {
        play();
    }
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }
} // namespace bt
