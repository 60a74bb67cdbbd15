/*
 * Keeps one looping source alive across scenes and hands it the starting scene's clip and volume.
 * onStart() finds it through playing() or makes it, and stores the volume in the MusicDucking
 * beside it. From then on apply() sets the source's level on each update.
 */
#include "game/audio/MusicPlayer.h"

#include "engine/audio/AudioSource.h"
#include "kits/ads/AdNetworks.h"

namespace game
{
BT_REGISTER_COMPONENT(MusicPlayer)
BT_REGISTER_COMPONENT(MusicDucking)

void MusicPlayer::describe(bt::TypeBuilder<MusicPlayer>& t)
{
    t.field("clip", &MusicPlayer::clip).field("volume", &MusicPlayer::volume);
}

bt::AudioSource* MusicPlayer::playing()
{
    if (!bt::World::exists())
    {
        return nullptr;
    }
    for (bt::SceneObject* root : bt::World::current().roots())
    {
        // The survival flag keeps a scene's own root object of the same name from being taken for
        // the player.
        if (root->name() == OBJECT_NAME && root->survivesSceneLoad())
        {
            if (bt::AudioSource* s = root->getComponent<bt::AudioSource>())
            {
                return s;
            }
        }
    }
    return nullptr;
}

void MusicPlayer::onStart()
{
    if (!clip)
    {
        return;
    }
    bt::AudioSource* source = playing();
    if (!source)
    {
        bt::SceneObject& o = world().createObject(OBJECT_NAME);
        o.setSurvivesSceneLoad(true);
        source = &o.addComponent<bt::AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        source->spatial = false;
        source->bus = bt::AudioBus::Music;
    }
    MusicDucking* ducking = source->getComponent<MusicDucking>();
    if (!ducking)
    {
        ducking = &source->object().addComponent<MusicDucking>();
    }
    ducking->volume = volume;
    // Comes before play(), so the tune does not begin at the source's previous volume.
    ducking->apply();
    if (source->clip.path != clip.path || !source->isPlaying())
    {
        source->setClip(clip);
        source->play();
    }
}

void MusicDucking::describe(bt::TypeBuilder<MusicDucking>& t) { t.field("volume", &MusicDucking::volume); }

void MusicDucking::apply()
{
    if (bt::AudioSource* source = getComponent<bt::AudioSource>())
    {
        // Worked out from the stored volume, not the source's, so repeated calls do not compound:
        // 0.6 gives 0.12 under an advert each time.
        source->volume = volume * (bt::ads::AdCover::shown() ? DUCKED_SHARE : 1.0f);
    }
}
} // namespace game
