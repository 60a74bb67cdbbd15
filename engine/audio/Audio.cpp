/*
 * Follows the sources playing in one world and forwards device calls to detail::AudioDevice. A
 * tracked source stays listed until its refresh() returns false or its component is removed. The
 * volumes and the listener provider sit in one process-wide Shared, so all worlds use the same
 * ones.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace bt
{
namespace
{
struct Shared
{
    float volume = 1.0f;
    float buses[2] = {1.0f, 1.0f};
    Audio::ListenerProvider listener;
};

Shared& shared()
{
    static Shared s;
    return s;
}
} // namespace

void Audio::track(AudioSource& source)
{
    const Ref<AudioSource> ref(source);
    // A source already listed is not added again, so endFrame refreshes it once per frame however
    // often it was tracked.
    if (std::find(_playing.begin(), _playing.end(), ref) == _playing.end())
    {
        _playing.push_back(ref);
    }
}

void Audio::endFrame(World&)
{
    // The predicate does the frame's work too: refresh() runs on each live source, and its result
    // decides whether the entry stays.
    std::erase_if(_playing, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        return !s || !s->refresh();
    });
}

void Audio::componentRemoved(Component& c)
{
    std::erase_if(_playing, [&c](const Ref<AudioSource>& r) { return r.get() == &c || !r; });
}

bool Audio::open() { return detail::AudioDevice::ensureOpen(); }

bool Audio::available()
{
    const auto s = detail::AudioDevice::state();
    return s == detail::AudioDevice::State::Open || s == detail::AudioDevice::State::Dummy;
}

// Also true while the device is still closed, before any opening was tried.
bool Audio::silent() { return detail::AudioDevice::state() != detail::AudioDevice::State::Open; }

void Audio::setSilent(bool silent) { detail::AudioDevice::preferSilent(silent); }

void Audio::setPaused(bool paused) { detail::AudioDevice::setPaused(paused); }

bool Audio::paused() { return detail::AudioDevice::paused(); }

void Audio::shutdown() { detail::AudioDevice::close(); }

void Audio::setVolume(float volume) { shared().volume = std::clamp(volume, 0.0f, 1.0f); }

float Audio::volume() { return shared().volume; }

// The mask keeps the index inside the two-element array.
void Audio::setBusVolume(AudioBus bus, float volume)
{
    // A NaN would reach the mixer as a random channel volume: it reads as silence instead.
    shared().buses[static_cast<size_t>(bus) & 1] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float Audio::busVolume(AudioBus bus) { return shared().buses[static_cast<size_t>(bus) & 1]; }

void Audio::setListenerProvider(ListenerProvider provider) { shared().listener = std::move(provider); }

Vec3 Audio::listenerPosition()
{
    Vec3 p(0.0f);
    if (shared().listener && shared().listener(p))
    {
        return p;
    }
    // A fresh zero, because a provider that returned false may already have written to p.
    return Vec3(0.0f);
}
} // namespace bt
