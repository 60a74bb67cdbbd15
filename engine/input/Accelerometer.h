// The device's accelerometer (phones and tablets), read through SDL's sensors. A reading is the
// acceleration in m/s² on the device's own axes, gravity included, so a device at rest reads about
// 9.81 pointing away from the ground. Axes as the device is held upright in portrait: +x right,
// +y up, +z out of the screen towards the player; they do not turn with the screen.
//
// The sensor is looked for only once the app opened the devices (Input::initDevices); a desktop,
// a headless run and a test have none. Tests and tools can put a source of their own in its place.
#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <optional>

namespace bt::Accelerometer
{
// There is an accelerometer to read (or a source set for tests).
bool available();
// This frame's reading; none without an accelerometer or when the sensor gives nothing.
std::optional<Vec3> read();
// Replaces the device with this source (it answers the readings); an empty function gives the
// device back.
void setSource(std::function<std::optional<Vec3>()> source);
// Closes the device's sensor (before SDL shuts down).
void close();
} // namespace bt::Accelerometer
