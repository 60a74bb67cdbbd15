/*
 * Owns the process's one SDL_mixer device and hands out its channels. The first use goes through
 * ensureOpen, which tries the system's driver, then the dummy one, and remembers the outcome until
 * close. A caller takes a ticket, passes it to play with a chunk and keeps the returned channel;
 * later calls need both, and do nothing or report failure once the channel has another owner.
 */
#include "engine/audio/detail/AudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bt::detail::AudioDevice
{
namespace
{
// With MUSIC_CHANNELS at 2, channels 0 and 1 are for music and 2 to 31 for effects.
constexpr int CHANNELS = 32;

struct Device
{
    State state = State::Closed;
    bool preferSilent = false;
    bool paused = false;
    bool forcedDummy = false; // we overrode the driver choice and must give it back on closing
    int generation = 0;
    uint64_t nextTicket = 1;
    // Ticket last given each channel, indexed by channel; 0 means none, which is why nextTicket
    // starts at 1.
    std::vector<uint64_t> owners;
};

Device& device()
{
    static Device d;
    return d;
}

bool tryOpen()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        // Undoes the init above, so a failed try leaves nothing held and the next one can start
        // with another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// After close the owners list is empty, so tickets from an earlier opening fail the range check
// here.
bool valid(int channel, uint64_t ticket)
{
    const Device& d = device();
    return channel >= 0 && channel < static_cast<int>(d.owners.size()) && d.owners[static_cast<size_t>(channel)] == ticket;
}
} // namespace

State state() { return device().state; }
int generation() { return device().generation; }
void preferSilent(bool silent) { device().preferSilent = silent; }
uint64_t newTicket() { return device().nextTicket++; }

bool ensureOpen()
{
    Device& d = device();
    // Only Closed leads to a try: after Failed, later calls return false at once until close
    // resets the state.
    if (d.state == State::Closed)
    {
        const char* driver = nullptr;
        // With preferSilent set, tryOpen is skipped here and the system's device is never touched.
        if (!d.preferSilent && tryOpen())
        {
            d.state = State::Open;
            driver = SDL_GetCurrentAudioDriver();
        }
        else
        {
            if (!d.preferSilent)
            {
                Log::info(std::string("no sound device (") + SDL_GetError() + "), playing silently");
            }
            // The environment's driver choice wins over a plain hint, so override it.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            d.forcedDummy = true;
            d.state = tryOpen() ? State::Dummy : State::Failed;
            if (d.state == State::Failed)
            {
                Log::info(std::string("sound is off: ") + SDL_GetError());
            }
        }
        if (d.state == State::Open || d.state == State::Dummy)
        {
            // Raised on each successful opening and kept through close, so a chunk decoded for an
            // earlier opening can be told apart.
            ++d.generation;
            Mix_Init(MIX_INIT_OGG);
            Mix_AllocateChannels(CHANNELS);
            // Keeps the first channels out of the search SDL_mixer does when play asks for any
            // free one.
            Mix_ReserveChannels(MUSIC_CHANNELS);
            d.owners.assign(CHANNELS, 0);
            if (d.paused)
            {
                Mix_Pause(-1);
            }
            // The environment can pick the dummy driver itself, which opens like a real one; it is
            // recorded as Dummy so that silence is reported truthfully.
            if (d.state == State::Open && driver && std::string(driver) == "dummy")
            {
                d.state = State::Dummy;
            }
        }
    }
    return d.state == State::Open || d.state == State::Dummy;
}

void setPaused(bool paused)
{
    Device& d = device();
    if (d.paused == paused)
    {
        return;
    }
    // Stored even with no device open, so paused() reports the wish whatever the state.
    d.paused = paused;
    if (d.state == State::Open || d.state == State::Dummy)
    {
        paused ? Mix_Pause(-1) : Mix_Resume(-1);
    }
}

bool paused() { return device().paused; }

void close()
{
    Device& d = device();
    // Failed needs no teardown, since tryOpen already released what it had started.
    if (d.state == State::Open || d.state == State::Dummy)
    {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (d.forcedDummy)
    {
        // Drops the override, so the next opening may try the system's driver again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        d.forcedDummy = false;
    }
    d.owners.clear();
    d.state = State::Closed;
}

bool format(int& frequency, int& channels, int& bytesPerSample)
{
    Uint16 format = 0;
    if (!ensureOpen() || Mix_QuerySpec(&frequency, &format, &channels) == 0)
    {
        return false;
    }
    // A 16-bit format gives 2 bytes per sample.
    bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return frequency > 0 && channels > 0 && bytesPerSample > 0;
}

int play(Mix_Chunk* chunk, bool loop, uint64_t ticket, bool music)
{
    if (!chunk || !ensureOpen())
    {
        return -1;
    }
    int wanted = -1; // effects: any free channel outside the reserved ones
    if (music)
    {
        // Stops at the first idle music channel: with 0 busy and 1 idle, wanted stays -1 after the
        // first pass and becomes 1 after the second.
        for (int c = 0; c < MUSIC_CHANNELS && wanted < 0; ++c)
        {
            wanted = Mix_Playing(c) == 0 ? c : -1;
        }
        if (wanted < 0)
        {
            return -1; // two tunes at once already: a third is dropped
        }
    }
    const int channel = Mix_PlayChannel(wanted, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(device().owners.size()))
    {
        return -1; // every channel busy: this sound is dropped
    }
    // Overwrites the ticket of the sound that last used this channel, so its holder can no longer
    // stop or adjust it.
    device().owners[static_cast<size_t>(channel)] = ticket;
    return channel;
}

// A sound that ends by itself leaves its ticket in place, so the mixer has to be asked as well.
bool playing(int channel, uint64_t ticket) { return valid(channel, ticket) && Mix_Playing(channel) != 0; }

void stop(int channel, uint64_t ticket)
{
    if (valid(channel, ticket))
    {
        Mix_HaltChannel(channel);
        device().owners[static_cast<size_t>(channel)] = 0;
    }
}

void setVolume(int channel, uint64_t ticket, float volume01)
{
    if (valid(channel, ticket))
    {
        // Scales to the mixer's whole steps of 0 to 128: 0.5 becomes 64, and 0.3 gives 38.4,
        // rounded to 38.
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume01, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
}

float volume(int channel, uint64_t ticket)
{
    if (!valid(channel, ticket))
    {
        return -1.0f;
    }
    // Passing -1 reads the volume without changing it; a stored 38 comes back as about 0.297, not
    // the 0.3 that was set.
    return static_cast<float>(Mix_Volume(channel, -1)) / static_cast<float>(MIX_MAX_VOLUME);
}
} // namespace bt::detail::AudioDevice
