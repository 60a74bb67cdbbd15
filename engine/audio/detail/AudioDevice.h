// The one sound device of the process (SDL2_mixer), opened on first use. When the system's device
// cannot be opened the dummy driver takes its place, so everything plays silently with the same
// timing; only when even that fails does sound stay off altogether.
#pragma once

#include <cstdint>

struct Mix_Chunk;

namespace bt::detail::AudioDevice
{
enum class State
{
    Closed,  // not tried yet
    Open,    // a real device (or the driver the environment asked for)
    Dummy,   // the silent fallback driver
    Failed   // no sound at all
};

State state();
// Opens the device if not tried yet; true when sound can be mixed (Open or Dummy).
bool ensureOpen();
// Goes straight to the silent driver on the next opening (headless runs).
void preferSilent(bool silent);
// Pauses every channel (music included) or resumes them; a device opened while paused starts paused.
void setPaused(bool paused);
bool paused();
// Halts every channel and closes the device; the next use opens it again.
void close();
// Counts openings, so decoded sounds know when they belong to a closed device.
int generation();
// Output frequency, channels and bytes per sample of the open device.
bool format(int& frequency, int& channels, int& bytesPerSample);

// Channels: a playing sound holds one, identified by a ticket so a finished channel reused by
// another source is never mistaken for ours. Music plays on the first MUSIC_CHANNELS channels,
// which effects never take (a burst of shots cannot cut the tune), effects on the rest.
constexpr int MUSIC_CHANNELS = 2;
int play(Mix_Chunk* chunk, bool loop, uint64_t ticket, bool music = false);
bool playing(int channel, uint64_t ticket);
void stop(int channel, uint64_t ticket);
void setVolume(int channel, uint64_t ticket, float volume01);
// The channel's volume as the mixer has it (0..1); negative when the ticket holds no channel.
float volume(int channel, uint64_t ticket);
uint64_t newTicket();
} // namespace bt::detail::AudioDevice
