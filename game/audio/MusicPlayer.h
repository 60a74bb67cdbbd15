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
} // namespace game
