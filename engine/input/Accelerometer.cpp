/*
 * Gives the acceleration from the first accelerometer SDL can open, or from a replacement source
 * when one is set. All functions share one function-local state: the sensor is opened on first
 * need, kept open, and forgotten once SDL's sensor subsystem is down. A set source bypasses SDL
 * completely.
 */
#include "engine/input/Accelerometer.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cmath>

namespace bt::Accelerometer
{
namespace
{
struct State
{
    std::function<std::optional<Vec3>()> source;
    SDL_Sensor* sensor = nullptr;
    bool searched = false; // looked for a sensor since the subsystem came up
};

State& state()
{
    static State s;
    return s;
}

SDL_Sensor* device()
{
    State& s = state();
    if (!SDL_WasInit(SDL_INIT_SENSOR))
    {
        s.sensor = nullptr; // SDL shut down (or never opened sensors): whatever we held is gone
        s.searched = false;
        return nullptr;
    }
    if (!s.searched)
    {
        // Set before the scan, so a device without an accelerometer is scanned once rather than on
        // each reading, until the flag is cleared again.
        s.searched = true;
        for (int i = 0; i < SDL_NumSensors() && !s.sensor; ++i)
        {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
            {
                s.sensor = SDL_SensorOpen(i);
                if (s.sensor)
                {
                    const char* name = SDL_SensorGetName(s.sensor);
                    Log::info(std::string("accelerometer: ") + (name ? name : "unnamed"));
                }
            }
        }
    }
    return s.sensor;
}
} // namespace

bool available() { return state().source ? true : device() != nullptr; }

std::optional<Vec3> read()
{
    if (state().source)
    {
        return state().source();
    }
    SDL_Sensor* s = device();
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (!s || SDL_SensorGetData(s, v, 3) != 0)
    {
        return std::nullopt;
    }
    const Vec3 r(v[0], v[1], v[2]);
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z))
    {
        return std::nullopt;
    }
    return r;
}

void setSource(std::function<std::optional<Vec3>()> source) { state().source = std::move(source); }

void close()
{
    State& s = state();
    // Once SDL's sensor subsystem has shut down, the handle is already freed; closing it then
    // would touch freed memory, so it is only forgotten.
    if (s.sensor && SDL_WasInit(SDL_INIT_SENSOR))
    {
        SDL_SensorClose(s.sensor);
    }
    s.sensor = nullptr;
    s.searched = false;
}
} // namespace bt::Accelerometer
