// A sound on a scene object: a clip played, stopped and looped, louder the nearer the listener is.
// With playOnAwake the clip starts whenever the object becomes active. Without a sound device
// everything behaves the same, silently.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace bt
{
class AudioSource : public Component
{
    BT_COMPONENT(AudioSource, Component)
public:
    static void describe(TypeBuilder<AudioSource>& t);

    Asset<AudioClip> clip;
    float volume = 1.0f;     // 0..1
    bool loop = false;
    bool playOnAwake = true;
    bool spatial = true;     // fades with distance from the listener; off for interface sounds
    float minDistance = 1.0f;  // full volume up to here (metres)
    float maxDistance = 50.0f; // silent from here on
    AudioBus bus = AudioBus::Effects; // whose volume option turns this source up and down

    void play();
    void stop();
    bool isPlaying() const;
    // Plays a clip over whatever this source plays (shots, hits); stop() ends these too.
    void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f);
    void setClip(Asset<AudioClip> c);
    void setVolume(float v) { volume = v; }

    // The volume the mixer gets now: own volume x distance fade x master volume x bus volume.
    float effectiveVolume() const;
    // The volume the mixer plays the main clip at now; negative when it holds no channel (not
    // playing, or no sound device).
    float mixerVolume() const;
    // 1 up to minDistance, falling linearly to 0 at maxDistance.
    static float distanceGain(float distance, float minDistance, float maxDistance);
    // Called by the Audio system each frame while playing; false once everything has finished.
    bool refresh();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Voice
    {
        int channel = -1;
        uint64_t ticket = 0;
        float scale = 1.0f;
        double silentUntil = 0.0; // unscaled time; used when there is no device at all
        bool looping = false;
    };
    bool voicePlaying(const Voice& v) const;
    void startVoice(const Asset<AudioClip>& c, float scale, bool looping, bool main);

    Voice _main;
    std::vector<Voice> _oneShots;
};
} // namespace bt
