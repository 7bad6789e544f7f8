/*
 * Tests the SDL_mixer audio service on the dummy driver: loading, playback, volume, channel
 * ownership and lifetimes, and the silent service that takes over when no device opens. The
 * fixture writes short WAV files and opens one service over them; tests load clips from it, play
 * them on players of their own, and read the result from the player or straight from SDL_mixer's
 * channel state.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/ClockAudio.h"
#include "engine/platform/desktop/MixerAudio.h"
#include "tests/unit/platform/AudioFixtures.h"

namespace velto::test {
namespace {

using MixerClock = std::chrono::steady_clock;

// The dummy driver consumes samples in real time without a sound card, so these tests wait (briefly) in
// real time for short clips to play out.
class MixerAudioTest : public ::testing::Test {
protected:
    MixerAudioTest() {
        folder.WriteWav("blip.wav", 0.05);
        folder.WriteWav("long.wav", 5.0);
        folder.WriteWav("stereo8.wav", 0.5, 44100, 2, 8);
        std::string error;
        audio = MixerAudio::Open({.soundFolder = folder.Sounds(), .driver = "dummy"}, error);
        // A constructor cannot use ASSERT, which returns from the function, so a failed open is
        // noted here and the tests assert again before they touch the service.
        EXPECT_NE(audio, nullptr) << error;
    }

    // CreatePlayer returns the general player type; the cast gives access to Channel(), and yields
    // null for a player of another kind.
    std::shared_ptr<MixerPlayer> NewPlayer() { return std::dynamic_pointer_cast<MixerPlayer>(audio->CreatePlayer()); }

    // Polls every 5 ms and returns as soon as the sound ends, so `seconds` is an upper limit and
    // not a fixed wait. False means the player was still busy at the deadline.
    static bool PlaysOutWithin(const AudioPlayer& player, double seconds) {
        const auto deadline = MixerClock::now() + std::chrono::duration<double>(seconds);
        while (player.IsPlaying() && MixerClock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !player.IsPlaying();
    }

    // Declared before `audio` and so destroyed after it: the sound folder is still there while the
    // service closes.
    AudioTempFolder folder;
    std::unique_ptr<MixerAudio> audio;
};

TEST_F(MixerAudioTest, OpensOnTheDummyDriverAndLoadsEachClipOnceWithItsLength) {
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(audio->Describe().find("SDL_mixer (dummy"), std::string::npos) << audio->Describe();
    // Names work with and without the extension: "blip" finds blip.wav just as "long.wav" finds
    // its file.
    const struct {
        const char* name;
        double seconds;
    } cases[] = {{"blip", 0.05}, {"long.wav", 5.0}, {"stereo8", 0.5}};
    for (const auto& c : cases) {
        AudioClipPtr clip = audio->Load(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        // Decoded into the device's format: the length survives resampling to within a sample or two.
        EXPECT_NEAR(clip->Length(), c.seconds, 0.001) << c.name;
        // Compares pointers, not contents: the second load must hand back the very same clip.
        EXPECT_EQ(audio->Load(c.name), clip) << "loaded once and shared";
    }
}

TEST_F(MixerAudioTest, TheShippedSoundsLoadWithTheirLengths) {
    ASSERT_NE(audio, nullptr);
    std::string error;
    // A relative path, so this test depends on being run from the directory that holds
    // assets/sounds.
    auto shipped = MixerAudio::Open({.soundFolder = "assets/sounds", .driver = "dummy"}, error);
    ASSERT_NE(shipped, nullptr) << error;
    const struct {
        const char* name;
        double seconds;
    } cases[] = {{"tap", 0.06}, {"back_tap", 0.08}, {"music1", 9.0}, {"music2", 8.0}};
    for (const auto& c : cases) {
        AudioClipPtr clip = shipped->Load(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_NEAR(clip->Length(), c.seconds, 0.001) << c.name;
    }
}

TEST_F(MixerAudioTest, MissingCorruptAndForeignFilesGiveNoClipAndOneLineEach) {
    ASSERT_NE(audio, nullptr);
    folder.WriteFile("corrupt.wav", kCorruptWav);
    folder.WriteFile("page.wav", kNotASound);
    folder.WriteFile("zero.wav", "");
    AudioLogLines log;
    // The last two names lead out of the sound folder, one by a relative and one by an absolute
    // path, and must give no clip just like a missing file.
    for (const char* name : {"missing", "corrupt", "page", "zero", "../sounds/blip", "/etc/passwd"}) {
        log.Clear();
        EXPECT_EQ(audio->Load(name), nullptr) << name;
        // The second failure must stay quiet. The log is cleared per name, so the count of one
        // below covers both loads.
        EXPECT_EQ(audio->Load(name), nullptr) << name;
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_NE(log.Lines()[0].find(std::string("Sound \"") + name + "\""), std::string::npos) << log.Lines()[0];
    }
}

TEST_F(MixerAudioTest, AOneShotPlaysOutAndALoopGoesOnUntilStopped) {
    ASSERT_NE(audio, nullptr);
    auto player = NewPlayer();
    AudioClipPtr blip = audio->Load("blip");
    player->Play(blip, false);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(PlaysOutWithin(*player, 3));

    // The same player is used again after its first clip has run out.
    player->Play(blip, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // five times the clip's length
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MixerAudioTest, ATapCutsOffTheOneBeforeOnTheSamePlayer) {
    ASSERT_NE(audio, nullptr);
    auto player = NewPlayer();
    player->Play(audio->Load("long"), false);
    player->Play(audio->Load("blip"), false);
    // Had the five-second clip gone on, the player would still be busy well after the blip.
    EXPECT_TRUE(PlaysOutWithin(*player, 3));
    // Catches the long clip coming back once the blip is over: the player has to stay idle, not
    // just fall quiet for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MixerAudioTest, VolumeIsTheChannelsAndMuteKeepsItForUnmuting) {
    ASSERT_NE(audio, nullptr);
    auto player = NewPlayer();
    const int channel = player->Channel();
    // Passing -1 to Mix_Volume reads the channel's volume without changing it. MIX_MAX_VOLUME is
    // 128, so 0.5 must read 64 and 0.25 must read 32.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    player->SetVolume(0.5f);
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    player->SetMuted(true);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    player->SetVolume(0.25f);  // a fade while muted stays silent
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    // Unmuting applies the volume set last, even if it was set while muted: 0.25 * 128 = 32, not
    // the 64 from before the mute.
    player->SetMuted(false);
    EXPECT_EQ(Mix_Volume(channel, -1), 32);
    // Volumes above 1 end at the maximum: 7 reads as 128, not 896.
    player->SetVolume(7);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    // Muting does not stop the music; it goes on silently.
    player->Play(audio->Load("long"), true);
    player->SetMuted(true);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MixerAudioTest, EveryPlayerHasAChannelOfItsOwnAndAGonePlayerGivesItBack) {
    ASSERT_NE(audio, nullptr);
    AudioClipPtr clip = audio->Load("long");
    std::vector<std::shared_ptr<MixerPlayer>> players;
    std::set<int> channels;
    for (int i = 0; i < 20; ++i) {  // more than SDL_mixer's 8 channels at the start
        players.push_back(NewPlayer());
        channels.insert(players.back()->Channel());
        players.back()->Play(clip, true);
    }
    // The set drops duplicates, so a size of 20 proves that no two players share a channel.
    EXPECT_EQ(channels.size(), 20u);
    EXPECT_EQ(audio->ChannelsInUse(), 20);
    for (const auto& p : players) EXPECT_TRUE(p->IsPlaying());

    // Noted before the erase, since the player that knows its channel is destroyed there.
    // `players` holds the last reference to it.
    const int freed = players[3]->Channel();
    players.erase(players.begin() + 3);
    EXPECT_FALSE(Mix_Playing(freed)) << "a player's sound ends with it";
    EXPECT_EQ(audio->ChannelsInUse(), 19);
    auto next = NewPlayer();
    // The freed channel is handed out again before a new one is taken, while the 19 remaining
    // players go on undisturbed.
    EXPECT_EQ(next->Channel(), freed);
    EXPECT_EQ(Mix_Volume(freed, -1), MIX_MAX_VOLUME) << "the old player's volume went with it";
    for (const auto& p : players) EXPECT_TRUE(p->IsPlaying());
}

TEST_F(MixerAudioTest, ClipsAndPlayersOutliveTheServiceSafely) {
    ASSERT_NE(audio, nullptr);
    AudioClipPtr clip = audio->Load("long");
    auto player = NewPlayer();
    player->Play(clip, true);
    // The player must keep the device open by itself: its loop goes on after the service is gone.
    audio.reset();  // the platform shuts down before the scene's sources go
    EXPECT_TRUE(player->IsPlaying());
    clip.reset();   // the player keeps what it plays
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());

    // A second service while the first device lives shares it, channels included.
    std::string error;
    // Opened while `player` still holds the first device. That player is stopped but not gone, so
    // its channel is still taken and the new player must get a different one.
    auto again = MixerAudio::Open({.soundFolder = folder.Sounds(), .driver = "dummy"}, error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_NE(std::dynamic_pointer_cast<MixerPlayer>(again->CreatePlayer())->Channel(), player->Channel());
}

TEST_F(MixerAudioTest, AClipOfAnotherServiceStaysSilent) {
    ASSERT_NE(audio, nullptr);
    auto player = NewPlayer();
    player->Play(audio->Load("long"), true);
    // This clip was built by hand and not loaded by the service, so there is nothing to play for
    // it. The request still ends the loop already running; otherwise IsPlaying would stay true.
    player->Play(std::make_shared<AudioClip>("elsewhere", 1.0), false);
    EXPECT_FALSE(player->IsPlaying());
}

TEST(MixerAudioFallback, WithoutADeviceTheSilentServiceKeepsLengthsAndTime) {
    AudioTempFolder folder;
    folder.WriteWav("tap.wav", 0.06);
    AudioLogLines log;
    // An unknown driver name makes the open fail. OpenOrSilent still returns a service, and the
    // cast below tells which kind it is.
    std::unique_ptr<Audio> audio = MixerAudio::OpenOrSilent({.soundFolder = folder.Sounds(), .driver = "nosuchdriver"});
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<SilentAudio*>(audio.get()), nullptr) << audio->Describe();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Audio: no audio device"), std::string::npos) << log.Lines()[0];

    Engine engine;
    AudioClipPtr tap = audio->Load("tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_NEAR(tap->Length(), 0.06, 1e-4);
    auto player = audio->CreatePlayer();
    player->Play(tap, false);
    EXPECT_TRUE(player->IsPlaying());
    // The silent player follows the engine's time instead of the real clock: one step of 0.1 s
    // passes the clip's 0.06 s and ends it without any waiting.
    engine.Step(0.1);
    EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
}  // namespace velto::test
