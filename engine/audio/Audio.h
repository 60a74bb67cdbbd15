// Sound for the whole game: the device (opened on first use, silent when there is none), the
// master volume, where the listener stands, and the per-world system that keeps the volume of
// every playing source in step with its distance from the listener.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

#include <functional>
#include <utility>
#include <vector>

namespace bt
{
class AudioSource;

// The mixer's groups: each has its own volume, so the music can be turned down without the
// shots, and the other way round. Music plays on channels of its own that effects never take.
enum class AudioBus
{
    Effects = 0,
    Music = 1
};

class Audio : public System
{
public:
    explicit Audio(World&) {}

    // After the frame's movement: distances are measured where everything ended up.
    void endFrame(World&) override;
    void componentRemoved(Component& c) override;
    // A source that started playing; followed until it stops.
    void track(AudioSource& source);

    // ---- the device, for the app
    // Opens it now (it opens by itself on the first sound otherwise); false when sound is off.
    static bool open();
    // Sound is mixed, maybe into the silent driver.
    static bool available();
    // Nothing is heard: the silent driver, or no sound at all.
    static bool silent();
    // Headless runs: use the silent driver and never touch the player's speakers.
    static void setSilent(bool silent);
    // Holds every playing sound where it is (the page or window is hidden) and lets them go on.
    static void setPaused(bool paused);
    static bool paused();
    // Stops everything and closes the device (before SDL_Quit at exit).
    static void shutdown();

    // Master volume 0..1 multiplying every source.
    static void setVolume(float volume);
    static float volume();
    // A bus's volume 0..1 multiplying its sources (on top of the master volume); 1 at first.
    static void setBusVolume(AudioBus bus, float volume);
    static float busVolume(AudioBus bus);

    // Where the listener is: the app points this at the main camera. Without one (or while it
    // returns false) the listener stands at the origin.
    using ListenerProvider = std::function<bool(Vec3& position)>;
    static void setListenerProvider(ListenerProvider provider);
    static Vec3 listenerPosition();

private:
    std::vector<Ref<AudioSource>> _playing;
};
} // namespace bt

template <> struct bt::EnumNames<bt::AudioBus>
{
    static constexpr std::pair<const char*, bt::AudioBus> values[] = {{"Effects", bt::AudioBus::Effects},
                                                                      {"Music", bt::AudioBus::Music}};
};
