/*
 * Checks sound from the file on disk to the mixed output. The tests write small WAV files into a
 * scratch content folder, load them through a scene or directly as clips, and ask the sources
 * whether they play and how loud. The audio device, its volumes, the listener and the content
 * folder are shared by the whole process, so each change is undone by the test or its fixture. The
 * mixer runs in real time while the world moves only when stepped, so waiting for a sound goes by
 * the wall clock.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "tests/support/SceneFixture.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace bt::test
{
namespace
{
namespace fs = std::filesystem;

// 16-bit mono PCM: a square wave, loud enough to find in the mixed output.
void writeWav(const fs::path& path, float seconds, int rate = 22050)
{
    // The fraction of a sample is dropped: 0.2 seconds at 22050 Hz gives 4410 samples and 8820
    // bytes, while 0.01 seconds at 1 Hz gives no samples at all.
    const auto samples = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the machine's own byte order, which is what WAV needs on a
    // little-endian machine.
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format part is 16 bytes long: PCM, one channel, the sample rate, the bytes per second, 2
    // bytes per sample frame and 16 bits per sample.
    u32(16);
    u16(1); // PCM
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
    {
        // The sign flips every 25 samples, so a full wave takes 50 samples, or 441 Hz at the
        // default rate.
        u16(static_cast<uint16_t>((i / 25) % 2 ? 16000 : -16000));
    }
}

// A scratch content folder with a few sounds, for one test.
class AudioFixture : public SceneFixture
{
protected:
    // The old content folder is noted before it is replaced. The process id in the scratch
    // folder's name keeps test processes that run side by side apart.
    AudioFixture()
        : _previousContent(Content::directory()),
          dir(fs::temp_directory_path() / ("bt_audio_" + std::to_string(::getpid())))
    {
        fs::create_directories(dir / "sounds");
        writeWav(dir / "sounds" / "loop.wav", 0.2f);
        writeWav(dir / "sounds" / "blip.wav", 0.05f);
        // Two kinds of bad file: this one has no known header at all, the next one starts like an
        // OGG and fails only when it is decoded.
        std::ofstream(dir / "sounds" / "notes.wav") << "these are not sounds";
        std::ofstream(dir / "sounds" / "broken.ogg") << "OggS and then nothing an OGG decoder wants";
        Content::setDirectory(dir.string());
        // Clips are cached, and a clip of the same name from an earlier test's folder must not be
        // handed out here.
        AssetLoaders::clearCache();
    }
    ~AudioFixture() override
    {
        world.reset(); // sources stop before their clips go
        AssetLoaders::clearCache();
        Content::setDirectory(_previousContent);
        std::error_code ec;
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        fs::remove_all(dir, ec);
    }

    std::string _previousContent;

protected:
    fs::path dir;
};

// Waits (on the wall clock: the mixer plays in real time) until the condition holds.
template <class F>
bool eventually(F condition, int milliseconds = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the deadline, for a condition that came true during the last sleep. It
    // also means that a wait of 0 ms still checks once.
    return condition();
}

using Sound = AudioFixture;

TEST_F(Sound, ASourceFromContentPlaysOnAwakeStopsWhenSwitchedOffAndStartsAgain)
{
    // The scene does not mention playing on awake, so the source must start by default.
    load(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "sounds/loop.wav", "loop": true, "volume": 0.5}]}]})");
    AudioSource& radio = component<AudioSource>("/Radio");
    ASSERT_TRUE(radio.clip);
    EXPECT_TRUE(Audio::available()) << "with no device the silent driver takes over";
    EXPECT_TRUE(radio.isPlaying());
    EXPECT_NEAR(radio.clip->duration(), 0.2f, 0.01f);
    step(3);
    EXPECT_TRUE(radio.isPlaying()) << "a loop goes on";

    object("/Radio").setActive(false);
    EXPECT_FALSE(radio.isPlaying());
    object("/Radio").setActive(true);
    EXPECT_TRUE(radio.isPlaying());
    radio.stop();
    EXPECT_FALSE(radio.isPlaying());
    radio.play();
    world->destroy(object("/Radio"));
    step(); // destroyed while playing: stopped, and the audio system lets go of it
}

TEST_F(Sound, AOneShotEndsByItselfAndASourceAddedAtRunTimePlays)
{
    SceneObject& gun = world->createObject("Gun");
    AudioSource& s = gun.addComponent<AudioSource>();
    std::string error;
    s.setClip(AudioClip::load("sounds/blip.wav", error));
    ASSERT_TRUE(s.clip) << error;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // The world is stepped on each try, so the source gets its updates while the mixer plays on.
    // The limit of 3 seconds leaves ample room for a clip of 50 ms.
    EXPECT_TRUE(eventually([&] {
        step();
        return !s.isPlaying();
    })) << "a 50 ms clip must end";

    s.playOneShot(s.clip);
    s.playOneShot(s.clip);
    EXPECT_FALSE(s.isPlaying()) << "one-shots play beside the source's own clip";
    s.stop();
}

TEST_F(Sound, ClipsThatAreNotSoundsAreRefusedOrStaySilent)
{
    // Headers that pass a first look but cannot be played as they say.
    writeWav(dir / "sounds" / "one-hertz.wav", 0.01f, 1);
    writeWav(dir / "sounds" / "huge-claim.wav", 0.01f);
    {
        std::fstream f(dir / "sounds" / "huge-claim.wav", std::ios::in | std::ios::out | std::ios::binary);
        // In the header written above, the size of the sample data stands at byte 40, just before
        // the samples.
        f.seekp(40);
        const uint32_t claim = 0xDF00AC44u; // the samples claim 3.7 GB
        f.write(reinterpret_cast<const char*>(&claim), 4);
    }
    // The length is given because the text holds zero bytes, which would otherwise end the string
    // after 5 characters. The file stops after 16 bytes, with neither a format nor a data part.
    std::ofstream(dir / "sounds" / "bare.wav", std::ios::binary) << std::string("RIFF\x04\0\0\0WAVEjunk", 16);
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"sounds/one-hertz.wav", "sound one-hertz.wav: a sample rate of 1 Hz is outside 8000 to 192000 Hz"},
        {"sounds/huge-claim.wav", "its \"data\" part claims 3741363268 bytes, more than the file holds"},
        {"sounds/bare.wav", "sound bare.wav: it lacks its format or its samples"},
        {"sounds/notes.wav", "neither a WAV nor an OGG"},
        {"sounds/none.wav", "asset not found"},
        {"../outside.wav", "inside the content folder"},
    };
    // The whole load must fail with the reason in its first error. The world is then emptied so
    // that each case starts without the last one's object.
    for (const auto& [path, why] : refused)
    {
        const LoadReport r = tryLoad(std::string(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": ")") +
                                     path + R"("}]}]})");
        EXPECT_FALSE(r.ok) << path;
        ASSERT_FALSE(r.errors.empty()) << path;
        EXPECT_NE(r.errors.front().find(why), std::string::npos) << r.errors.front();
        world->clearScene();
        step();
    }

    LogCapture log;
    std::string error;
    SceneObject& o = world->createObject("Broken");
    AudioSource& s = o.addComponent<AudioSource>();
    s.setClip(AudioClip::load("sounds/broken.ogg", error));
    ASSERT_TRUE(s.clip) << "the header looks like OGG: " << error;
    // Played twice on purpose: the second try fails as well but must not log the error again.
    s.play();
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(log.errorCount(), 1) << "a broken clip is reported once: " << log.text();

    // WAV files cut short in the header or the samples, or with an impossible format: no crash,
    // at most one error each, and a source that never claims to play what cannot be decoded.
    writeWav(dir / "sounds" / "whole.wav", 0.1f);
    std::ifstream whole(dir / "sounds" / "whole.wav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::string noChannels = bytes;
    // The channel count is at byte 22: 12 bytes of RIFF header, 8 of part header and 2 of format
    // tag come before it.
    noChannels[22] = 0; // channel count 0
    noChannels[23] = 0;
    // The first cut, at 30 bytes, falls inside the format part. The second keeps the 44-byte
    // header and 156 bytes of samples, which is 78 of the 2205 samples promised.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"sounds/cut-header.wav", bytes.substr(0, 30)},
        {"sounds/cut-samples.wav", bytes.substr(0, 200)},
        {"sounds/no-channels.wav", noChannels},
    };
    for (const auto& [path, content] : damaged)
    {
        std::ofstream(dir / path, std::ios::binary) << content;
        // A capture for each file, so that one file's error does not count against the next.
        LogCapture each;
        std::string why;
        SceneObject& holder = world->createObject(path);
        AudioSource& source = holder.addComponent<AudioSource>();
        source.setClip(AudioClip::load(path, why));
        source.play();
        source.play();
        step();
        EXPECT_LE(each.errorCount(), 1) << path << ": " << each.text();
        // A damaged file may still play in part without an error, so silence is demanded only once
        // an error has been logged.
        if (each.errorCount() == 1)
        {
            EXPECT_FALSE(source.isPlaying()) << path;
        }
    }
}

TEST(SoundDistance, FadesLinearlyFromMinimumToMaximumDistance)
{
    // Halfway between 1 and 50 is 25.5, where the gain is 1 - 24.5 / 49 = 0.5. Distances outside
    // the range are held at 1 or 0, and a distance that is no number counts as near.
    const std::vector<std::pair<float, float>> cases = {{0, 1}, {1, 1}, {25.5f, 0.5f}, {50, 0}, {80, 0}, {NAN, 1}};
    for (const auto& [distance, gain] : cases)
    {
        EXPECT_FLOAT_EQ(AudioSource::distanceGain(distance, 1, 50), gain) << distance;
    }
    // With equal limits there is no slope to divide by, so the gain drops from 1 to 0 at that
    // distance.
    EXPECT_FLOAT_EQ(AudioSource::distanceGain(3, 5, 5), 1.0f);
    EXPECT_FLOAT_EQ(AudioSource::distanceGain(6, 5, 5), 0.0f);
}

TEST_F(Sound, VolumeFollowsTheListenerTheSourcesOwnVolumeAndTheMaster)
{
    SceneObject& o = world->createObject("Horn");
    o.transform().setPosition(Vec3(0, 0, 35.5f));
    AudioSource& s = o.addComponent<AudioSource>();
    s.volume = 0.8f;
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f * AudioSource::distanceGain(35.5f, 1, 50)) << "listener at the origin";
    // Moving the listener to 10 leaves a distance of 25.5, hence the gain of 0.5. The volume goes
    // from 0.4 to 0.2 with the master at half, and back to 0.4 once distance no longer counts.
    Audio::setListenerProvider([](Vec3& p) {
        p = Vec3(0, 0, 10);
        return true;
    });
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f * 0.5f);
    Audio::setVolume(0.5f);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f * 0.5f * 0.5f);
    s.spatial = false;
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.8f * 0.5f);
    // The master volume and the listener would otherwise carry over into the next test.
    Audio::setVolume(1.0f);
    Audio::setListenerProvider(nullptr);
}

TEST_F(Sound, EachBusVolumeReachesTheMixerChannelsOfItsOwnSourcesOnly)
{
    // The engine names no bus and must follow the effects volume, which makes that the default.
    load(R"({"objects": [
      {"name": "Tune", "components": [{"type": "AudioSource", "clip": "sounds/loop.wav", "loop": true,
        "spatial": false, "bus": "Music"}]},
      {"name": "Engine", "components": [{"type": "AudioSource", "clip": "sounds/loop.wav", "loop": true,
        "spatial": false}]}]})");
    AudioSource& tune = component<AudioSource>("/Tune");
    AudioSource& engine = component<AudioSource>("/Engine");
    ASSERT_TRUE(tune.isPlaying() && engine.isPlaying());
    Audio::setBusVolume(AudioBus::Music, 0.25f);
    step(); // playing sources follow the volumes every frame
    // The tolerance is one part in 128, so a volume rounded to steps of that size still passes.
    EXPECT_NEAR(tune.mixerVolume(), 0.25f, 1.0f / 128);
    EXPECT_NEAR(engine.mixerVolume(), 1.0f, 1.0f / 128);
    Audio::setBusVolume(AudioBus::Effects, 0.5f);
    Audio::setBusVolume(AudioBus::Music, std::nanf(""));
    step();
    EXPECT_NEAR(engine.mixerVolume(), 0.5f, 1.0f / 128);
    EXPECT_EQ(tune.mixerVolume(), 0.0f) << "a volume that is no number is silence";
    Audio::setBusVolume(AudioBus::Effects, 1.0f);
    Audio::setBusVolume(AudioBus::Music, 1.0f);

    // A tune keeps playing when every effects channel is taken.
    tune.stop();
    // The sounds loop, so none of them ends and frees its channel before the tune asks for one.
    // The tune was stopped first and has to get a channel anew.
    for (int i = 0; i < 40; ++i)
    {
        AudioSource& s = world->createObject("Shot").addComponent<AudioSource>();
        s.spatial = false;
        std::string error;
        s.setClip(AudioClip::load("sounds/loop.wav", error));
        s.loop = true;
        s.play();
    }
    tune.play();
    EXPECT_TRUE(tune.isPlaying()) << "music has channels of its own";
}

// Each of these opens the device afresh with another driver; they restore the default after.
class SoundDriver : public AudioFixture
{
protected:
    // A variable that is not set is kept as an empty string, since a string cannot be built from
    // null; the destructor then unsets it.
    SoundDriver() : _env(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "") {}
    ~SoundDriver() override
    {
        // The device closes before the variable is restored, so the next opening picks the
        // restored driver. The base fixture clears the world only after this, so sources may still
        // exist when the device goes.
        Audio::shutdown();
        if (_env.empty())
        {
            unsetenv("SDL_AUDIODRIVER");
        }
        else
        {
            setenv("SDL_AUDIODRIVER", _env.c_str(), 1);
        }
    }
    std::string _env;
};

TEST_F(SoundDriver, AMissingDeviceFallsBackToTheSilentDriver)
{
    // The driver is chosen when the device opens, so an open device has to be closed before the
    // variable can matter.
    Audio::shutdown();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(Audio::open());
    EXPECT_TRUE(Audio::silent());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
}

TEST_F(SoundDriver, APlayingSourceReachesTheMixedOutput)
{
    const fs::path out = dir / "mixed.raw";
    Audio::shutdown();
    // SDL's disk driver writes the mixed sound to a file instead of a speaker. Both variables must
    // be set before the device opens.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.string().c_str(), 1);
    ASSERT_TRUE(Audio::open());
    EXPECT_FALSE(Audio::silent());
    load(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "sounds/loop.wav", "loop": true}]}]})");
    ASSERT_TRUE(component<AudioSource>("/Radio").isPlaying());
    // Silence is written as zero bytes, so counting the others measures the sound heard so far.
    // The file is read afresh each time because the driver keeps adding to it.
    const auto loudBytes = [&] {
        std::ifstream in(out, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::count_if(bytes.begin(), bytes.end(), [](char c) { return c != 0; });
    };
    EXPECT_TRUE(eventually([&] { return loudBytes() > 1000; })) << "the loop must be heard";

    // A hidden page or window pauses everything: the mixed output goes quiet, then comes back.
    Audio::setPaused(true);
    SDL_Delay(200); // what the device had mixed before the pause drains
    const auto whilePaused = loudBytes();
    SDL_Delay(300);
    // The file may grow during the pause, but only by zeros, which leave the count as it was.
    EXPECT_EQ(loudBytes(), whilePaused) << "nothing may be heard while paused";
    EXPECT_TRUE(component<AudioSource>("/Radio").isPlaying()) << "paused, not stopped";
    Audio::setPaused(false);
    EXPECT_TRUE(eventually([&] { return loudBytes() > whilePaused + 1000; })) << "the loop goes on";
    // The fixture restores only the driver's name, so the output file's variable is removed here.
    unsetenv("SDL_DISKAUDIOFILE");
}
} // namespace
} // namespace bt::test
