/*
 * Checks the sound manager against a recording audio, which notes the effects played, the volumes
 * and how often music starts. The tests flip the switches through the preferences or through the
 * manager's own toggles, then compare what the audio received with what the toggle events
 * reported. The events carry the muted state, so true means that the sound went off.
 */
#include "tests/support/game/test_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fake audio keeps the stem of a music file, so this name can be compared with it directly.
std::string musicOf(TestGame& game) {
    return game.app().ui.skinData.gameSkin().currentGameData().backgroundMusicClip.stem().string();
}

TEST(SoundEffects, PlayOnlyWhileSwitchedOn) {
    TestGame game;
    SoundManager& sound = game.app().sound;
    std::vector<bool> toggles;
    const Lifetime listening;
    sound.onFXToggleEvent.subscribe(listening.scope(), [&](bool muted) { toggles.push_back(muted); });
    // Anything played while the game started is dropped, so the list holds just the effects asked
    // for below.
    game.audio.played.clear();

    sound.PlayOneShot(AudioClips::CardDeal);
    sound.PlayOneShot(AudioClips::CardDeal);
    EXPECT_THAT(game.audio.played, ElementsAre("CardDeal", "CardDeal"));

    game.app().preferences.setSFXEnabled(false);
    game.audio.played.clear();
    sound.PlayOneShot(AudioClips::Slide);
    EXPECT_THAT(game.audio.played, IsEmpty());
    EXPECT_FLOAT_EQ(game.audio.effectsVolume, 1) << "only the switch keeps it quiet";

    sound.ToggleFX();
    EXPECT_TRUE(game.app().preferences.isSFXEnabled());
    sound.PlayOneShot(AudioClips::Slide);
    EXPECT_THAT(game.audio.played, ElementsAre("Slide"));
    sound.ToggleFX();
    EXPECT_FALSE(game.app().preferences.isSFXEnabled());
    EXPECT_FLOAT_EQ(game.audio.effectsVolume, 0);
    sound.PlayOneShot(AudioClips::Slide);
    EXPECT_THAT(game.audio.played, ElementsAre("Slide"));
    // Switching off through the preferences told the listener nothing; the two toggles account for
    // both entries, on and then off.
    EXPECT_THAT(toggles, ElementsAre(false, true));
}

TEST(Music, StartsWithTheGameAndTurningItOnAgainDoesNotRestartIt) {
    TestGame game;
    SoundManager& sound = game.app().sound;
    EXPECT_EQ(game.audio.musicStarts, 1);
    EXPECT_EQ(game.audio.music, musicOf(game));
    std::vector<bool> toggles;
    const Lifetime listening;
    sound.onMusicToggleEvent.subscribe(listening.scope(), [&](bool muted) { toggles.push_back(muted); });

    sound.ToggleMusic();
    EXPECT_FALSE(game.app().preferences.isMusicEnabled());
    EXPECT_FLOAT_EQ(game.audio.musicVolume, 0);
    sound.ToggleMusic();
    EXPECT_TRUE(game.app().preferences.isMusicEnabled());
    EXPECT_GT(game.audio.musicVolume, 0);
    EXPECT_EQ(game.audio.musicStarts, 1);
    EXPECT_THAT(toggles, ElementsAre(true, false));
}

TEST(Music, SwitchedOffItWaitsUntilItIsTurnedOn) {
    TestGame game;
    game.app().preferences.setMusicEnabled(false);
    // The game's own audio has already counted a start, so a second manager gets a fresh one. The
    // preference is off before start() is called.
    FakeAudio audio;
    SoundManager sound(audio, game.engine().assets, game.app().ui.skinData, game.app().preferences,
                       game.engine().log);
    sound.start();
    EXPECT_EQ(audio.musicStarts, 0);
    sound.ToggleMusic();
    EXPECT_EQ(audio.musicStarts, 1);
    EXPECT_EQ(audio.music, musicOf(game));
}

} // namespace
} // namespace rummy::testing
