/*
 * Makes an engine note by mixing three looping sources whose volumes are set again in each update.
 * onCreate finds the car and builds the sources on a child object; onUpdate then reads the car's
 * rpm, gear and pedal, turns them into three levels through loopVolumes and crossfade, and starts
 * or stops each source by its level and the listener's distance. Clips and distances are compared
 * or copied each time, so settings changed during play take effect. Disabling only stops the
 * sources, and the next update starts them again as needed.
 */
#include "kits/vehicle/VehicleEngineSound.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bt
{
BT_REGISTER_COMPONENT(VehicleEngineSound)

void VehicleEngineSound::describe(TypeBuilder<VehicleEngineSound>& t)
{
    t.field("idleClip", &VehicleEngineSound::idleClip)
        .field("midClip", &VehicleEngineSound::midClip)
        .field("highClip", &VehicleEngineSound::highClip)
        .field("idleRpm", &VehicleEngineSound::idleRpm)
        .field("midRpm", &VehicleEngineSound::midRpm)
        .field("highRpm", &VehicleEngineSound::highRpm)
        .field("volume", &VehicleEngineSound::volume)
        .field("throttleBoost", &VehicleEngineSound::throttleBoost)
        .field("minDistance", &VehicleEngineSound::minDistance)
        .field("maxDistance", &VehicleEngineSound::maxDistance);
}

VehicleEngineSound::Levels VehicleEngineSound::crossfade(float rpm, const Levels& p)
{
    Levels g{0.0f, 0.0f, 0.0f};
    if (!(rpm > p[0])) // also a NaN speed: idle is the safe guess
    {
        g[0] = 1.0f;
        return g;
    }
    if (rpm >= p[LOOPS - 1])
    {
        g[LOOPS - 1] = 1.0f;
        return g;
    }
    const size_t low = rpm < p[1] ? 0 : 1;
    const float span = p[low + 1] - p[low];
    const float t = span > 0.0f ? std::clamp((rpm - p[low]) / span, 0.0f, 1.0f) : 1.0f;
    const float quarter = 0.5f * std::numbers::pi_v<float>;
    // Cosine and sine of the same angle keep the squares adding up to 1. With points at 900, 3000
    // and 6000, a speed of 1950 gives t = 1050 / 2100 = 0.5, and both neighbours get about 0.71.
    g[low] = std::cos(t * quarter);
    g[low + 1] = std::sin(t * quarter);
    return g;
}

VehicleEngineSound::Levels VehicleEngineSound::loopVolumes(float rpm, float throttle) const
{
    // A throttle that is not finite counts as released, and so does a negative one, so braking
    // adds no loudness.
    const float load = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    // With the defaults, full throttle gives 0.7 * 1.3 = 0.91. The clamp caps the boost at full
    // volume when the settings would go beyond it.
    const float level = std::clamp(volume * (1.0f + throttleBoost * load), 0.0f, 1.0f);
    Levels v = crossfade(rpm, {idleRpm, midRpm, highRpm});
    for (float& x : v)
    {
        x *= level;
    }
    return v;
}

const Asset<AudioClip>& VehicleEngineSound::clipOf(size_t loop) const
{
    return loop == 0 ? idleClip : loop == 1 ? midClip : highClip;
}

VehicleController* VehicleEngineSound::controller() const { return _car.get(); }

AudioSource* VehicleEngineSound::loopSource(int loop) const
{
    // The range is checked while the index is still signed, as a negative one would become a huge
    // number in the cast.
    return loop >= 0 && loop < LOOPS ? _sources[static_cast<size_t>(loop)].get() : nullptr;
}

void VehicleEngineSound::onCreate()
{
    _car = Ref<VehicleController>(getComponent<VehicleController>());
    makeSources();
}

void VehicleEngineSound::makeSources()
{
    SceneObject& holder = world().createObject("EngineSound", &object());
    holder.setLayer(object().layer());
    _holder = holder.ref();
    for (size_t i = 0; i < LOOPS; ++i)
    {
        AudioSource& s = holder.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = true;
        s.spatial = true;
        s.minDistance = minDistance;
        s.maxDistance = maxDistance;
        // Silent and not playing until onUpdate has worked out a level and decides whether to
        // start it.
        s.volume = 0.0f;
        s.setClip(clipOf(i));
        if (s.clip)
        {
            s.clip->prepare(); // decoded while the scene loads, not when the engine first starts
        }
        _sources[i] = Ref<AudioSource>(&s);
    }
}

void VehicleEngineSound::onUpdate()
{
    if (!_car)
    {
        _car = Ref<VehicleController>(getComponent<VehicleController>()); // added after this one
    }
    const VehicleController* car = _car.get();
    // Levels left at zero are what silences the car: the loop below then stops each source that is
    // still playing, so switching the engine off needs no path of its own.
    Levels v{0.0f, 0.0f, 0.0f};
    if (car && car->isActiveAndEnabled() && car->engineRunning)
    {
        // The pedal that makes the engine work: forward throttle, or backward in reverse gear
        // (backward in a forward gear is the brake).
        const float pedal = car->lastInput().throttle;
        // In reverse the sign is flipped: a throttle of -1 becomes a full load of 1, while
        // pressing forward becomes -1 and adds no boost.
        v = loopVolumes(car->engineRpm(), car->gear() < 0 ? -pedal : pedal);
    }
    // Uses the same two distances that are given to the sources, so a loop is stopped only where
    // its distance gain has reached zero.
    const bool inEarshot = AudioSource::distanceGain(math::length(transform().position() - Audio::listenerPosition()),
                                                     minDistance, maxDistance) > 0.0f;
    for (size_t i = 0; i < LOOPS; ++i)
    {
        AudioSource* s = _sources[i].get();
        if (!s)
        {
            continue;
        }
        if (s->clip.data != clipOf(i).data)
        {
            s->setClip(clipOf(i)); // a clip changed by code since the last frame
        }
        s->volume = v[i];
        s->minDistance = minDistance;
        s->maxDistance = maxDistance;
        // Decided for each loop on its own: at or below idleRpm only the idle loop plays, and the
        // other two are stopped.
        const bool audible = inEarshot && s->volume > 0.0f;
        if (audible && !s->isPlaying())
        {
            s->play();
        }
        else if (!audible && s->isPlaying())
        {
            s->stop();
        }
    }
}

void VehicleEngineSound::stopAll()
{
    for (const Ref<AudioSource>& r : _sources)
    {
        if (AudioSource* s = r.get())
        {
            s->stop();
        }
    }
}

void VehicleEngineSound::onDisable() { stopAll(); }

void VehicleEngineSound::onDestroy()
{
    stopAll();
    // Taken off the car on its own: its sound sources go with it (with the car, they already went).
    SceneObject* holder = _holder.get();
    if (holder && !object().pendingDestroy())
    {
        world().destroy(*holder);
    }
}
} // namespace bt
