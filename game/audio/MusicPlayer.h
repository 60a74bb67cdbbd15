// The game's music: one tune at a time, on the music bus, carried across scene loads so it plays
// on from the menus into the game without starting over. Any scene that wants music carries a
// MusicPlayer naming its tune; the first one makes the playing object ("Music", top level,
// surviving loads) and later ones hand it their tune: the same tune goes on, another one takes
// over from its start.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"

namespace bt
{
class AudioSource;
} // namespace bt

namespace game
{
class MusicPlayer : public bt::Component
{
    BT_COMPONENT(MusicPlayer, bt::Component)
public:
    inline static const std::string OBJECT_NAME = "Music";

    bt::Asset<bt::AudioClip> clip;
    float volume = 0.6f; // of the music bus, which the player's music volume sets

    static void describe(bt::TypeBuilder<MusicPlayer>& t);

    // The source playing the game's music, if any plays.
    static bt::AudioSource* playing();

    void onStart() override;
};

// On the playing object: the tune goes quiet while an advert covers the game (the advert is what
// the player attends to then) and comes back to the scene's volume when it goes.
class MusicDucking : public bt::Component
{
    BT_COMPONENT(MusicDucking, bt::Component)
public:
    static constexpr float DUCKED_SHARE = 0.2f; // of the tune's volume, under an advert

    float volume = 0.6f; // the tune's volume when nothing covers the game

    static void describe(bt::TypeBuilder<MusicDucking>& t);

    // Sets the source's volume for now: the tune's volume, or its ducked share under an advert.
    void apply();
    void onUpdate() override { apply(); }
};
} // namespace game
