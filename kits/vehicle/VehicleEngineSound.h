// The engine note of a car. The mixer cannot change a sound's pitch, so the note is three looping
// recordings of the engine held at idle, mid and high speed, all looping together, their volumes
// crossfaded by the controller's engine rpm and raised a little while the throttle is down.
// Silent while the engine is off, the controller is switched off, or this component or its object is.
//
// Put it on the car root beside the VehicleController. It makes a child object "EngineSound" at run
// time holding the three sound sources; a loop whose volume falls to nothing (or a car out of
// earshot) is stopped, so parked cars with running engines do not hold on to mixer channels.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"

#include <array>

namespace bt
{
class AudioSource;
class VehicleController;

class VehicleEngineSound : public Component
{
    BT_COMPONENT(VehicleEngineSound, Component)
public:
    static constexpr int LOOPS = 3; // idle, mid, high
    using Levels = std::array<float, LOOPS>;

    static void describe(TypeBuilder<VehicleEngineSound>& t);

    // ---- designer settings
    Asset<AudioClip> idleClip;
    Asset<AudioClip> midClip;
    Asset<AudioClip> highClip;
    // The engine speed each loop was recorded at, lowest first.
    float idleRpm = 900.0f;
    float midRpm = 3000.0f;
    float highRpm = 6000.0f;
    float volume = 0.7f;        // 0..1 with the throttle released
    float throttleBoost = 0.3f; // share added at full throttle (0.3: 30 % louder)
    float minDistance = 8.0f;   // full volume up to here: the chase camera sits about this far off
    float maxDistance = 60.0f;  // silent from here on

    // Gains of the loops at an engine speed, for loops recorded at rpmPoints (ascending). At a
    // recording point its loop plays alone; between two points the neighbours share the sound with
    // equal power (their squares add up to 1), so the loudness holds steady through the fade. Below
    // the first point only the idle loop plays, above the last only the high one.
    static Levels crossfade(float rpm, const Levels& rpmPoints);
    // The volume of each loop for a running engine at this speed with this much throttle (0..1).
    Levels loopVolumes(float rpm, float throttle) const;

    // The controller this sound follows (on the same object).
    VehicleController* controller() const;
    AudioSource* loopSource(int loop) const;

    void onCreate() override;
    void onDisable() override;
    void onDestroy() override;
    void onUpdate() override;

private:
    const Asset<AudioClip>& clipOf(size_t loop) const;
    void makeSources();
    void stopAll();

    Ref<VehicleController> _car;
    ObjectRef _holder;
    std::array<Ref<AudioSource>, LOOPS> _sources;
};
} // namespace bt
