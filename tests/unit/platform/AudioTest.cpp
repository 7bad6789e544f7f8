/*
 * Drives AudioSource and the audio services with time moved by Engine::Step instead of real
 * waiting. The fixture installs the test platform and registers two scripted clips; its tests act
 * on a source and then read back what the TestAudioPlayer behind it recorded. The later tests
 * leave the fixture out: they check which sound names are allowed, how WavClipFolder reads real
 * files from a temporary folder, and how SilentAudio and TestAudio find their clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/AudioSource.h"
#include "engine/platform/ClockAudio.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestAudio.h"
#include "tests/unit/platform/AudioFixtures.h"

namespace velto::test {
namespace {

// Members are built in the order they are declared: the platform needs the engine and the folder's
// path, and goes before both of them at the end. The constructor body can use
// TestPlatform::Audio() because the platform is installed by then.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : platform(TestPlatform::Install(engine, folder.Path())) {
        music = TestPlatform::Audio().AddClip("music1", 9.0);
        tap = TestPlatform::Audio().AddClip("tap", 0.06);
    }

    AudioSource* MakeSource(const std::string& name = "Source") {
        Node* node = engine.ActiveScene().CreateRoot(name);
        return node->AddComponent<AudioSource>();
    }
    // Casting to a reference throws std::bad_cast when the player is of another type, so a wrong
    // set-up shows at once. The source must already have a player, since the pointer is
    // dereferenced here.
    static TestAudioPlayer& PlayerOf(AudioSource* source) { return dynamic_cast<TestAudioPlayer&>(*source->Player()); }
    void Run(double seconds) {
        // Steps of 0.05 s added up drift in the last digits; the 1e-9 margin keeps Run(0.1) at two
        // steps and Run(8.9) at 178 rather than one more.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) engine.Step(0.05);
    }

    AudioTempFolder folder;
    Engine engine;
    PlatformScope platform;
    AudioClipPtr music, tap;
};

TEST_F(AudioSourceTest, PlaysUntilTheClipsLengthHasPassedOnTheEngineClockAndLoopsWithoutEnd) {
    AudioSource* source = MakeSource();
    source->SetClip(music);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Run(8.9);
    EXPECT_TRUE(source->IsPlaying());
    // Two more steps bring the clock to 9.0 s, the clip's length.
    Run(0.1);
    EXPECT_FALSE(source->IsPlaying()) << "a wait of the clip's length sees it ended";

    source->SetLoop(true);
    source->Play();
    // More than three lengths of the 9-second clip.
    Run(30);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // The first call is the source handing its mute switch to the new player.
    EXPECT_EQ(PlayerOf(source).Calls(), (std::vector<std::string>{"unmute", "play music1", "play music1 loop", "stop"}));
}

TEST_F(AudioSourceTest, ATapWhileAnotherPlaysCutsTheFirstOff) {
    AudioSource* source = MakeSource();
    source->SetClip(music);
    source->PlayOnce(music);
    Run(1);
    source->PlayOnce(tap);
    EXPECT_TRUE(source->IsPlaying());
    // The tap lasts 0.06 s and is over after two steps, while the music would have had about 8 s
    // left.
    Run(0.1);
    // Only the tap's length counts now: the long clip does not go on under it.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Clip(), music) << "a one-off play leaves the configured clip";
    const auto& plays = PlayerOf(source).Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].clip, "tap");
    EXPECT_FALSE(plays[1].loop);
    EXPECT_NEAR(plays[1].at - plays[0].at, 1.0, 1e-6);
}

TEST_F(AudioSourceTest, MuteKeepsTheVolumeForUnmuting) {
    AudioSource* source = MakeSource();
    source->SetVolume(0.6f);
    source->SetMute(true);
    source->SetClip(music);
    source->Play();  // the player is made now, with the source's volume and mute
    TestAudioPlayer& player = PlayerOf(source);
    EXPECT_TRUE(player.Muted());
    EXPECT_FLOAT_EQ(player.Volume(), 0.6f);
    EXPECT_TRUE(source->IsPlaying()) << "a muted player still plays, silently";

    source->SetVolume(0.7f);  // a fade goes on while muted
    EXPECT_TRUE(player.Muted());
    source->SetMute(false);
    EXPECT_FALSE(player.Muted());
    EXPECT_FLOAT_EQ(player.Volume(), 0.7f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
    EXPECT_EQ(player.Calls().back(), "unmute");
}

TEST_F(AudioSourceTest, VolumeStaysBetweenSilenceAndFull) {
    // Values outside the range are pulled to the nearer end. NaN has a case of its own because it
    // compares false with everything and can slip through a plain min/max clamp; it must read as
    // silence.
    const struct {
        float set, read;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {1.3f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}};
    AudioSource* source = MakeSource();
    for (const auto& c : cases) {
        source->SetVolume(c.set);
        EXPECT_FLOAT_EQ(source->Volume(), c.read) << c.set;
        EXPECT_FLOAT_EQ(PlayerOf(source).Volume(), c.read) << c.set;
    }
    // A fade-in in steps of frame time reaches full volume and stops there.
    source->SetVolume(0.5f);
    // Each step adds 0.005, so going from 0.5 to 1 takes about 100 frames; the bound of 200 ends
    // the loop if full volume is never reached.
    for (int frame = 0; frame < 200 && source->Volume() < 1; ++frame) source->SetVolume(source->Volume() + 0.3f / 60);
    EXPECT_FLOAT_EQ(source->Volume(), 1);
}

TEST_F(AudioSourceTest, HidingTheObjectStopsItsSoundAndDestroyingItReleasesThePlayer) {
    AudioSource* source = MakeSource();
    source->SetClip(music);
    source->SetLoop(true);
    engine.Step(0.05);
    source->Play();
    // Held weakly so the test itself does not keep the player alive. The later lock() results are
    // dereferenced, so the test audio service has to keep its players after the source is
    // destroyed.
    std::weak_ptr<TestAudioPlayer> player = TestPlatform::Audio().Players().back();
    // Must take effect inside the call: no step is run before the check.
    source->GetNode()->SetActive(false);
    EXPECT_FALSE(player.lock()->IsPlaying());

    source->GetNode()->SetActive(true);
    source->Play();
    EXPECT_TRUE(player.lock()->IsPlaying());
    Destroy(source->GetNode());
    engine.Step(0.05);
    EXPECT_FALSE(player.lock()->IsPlaying());
    EXPECT_EQ(player.lock()->Calls().back(), "stop");
}

TEST_F(AudioSourceTest, ACopyKeepsTheLayoutValuesAndGetsAPlayerOfItsOwn) {
    AudioSource* source = MakeSource();
    source->SetClip(music);
    source->SetLoop(true);
    source->SetVolume(0.4f);
    source->SetMute(true);
    source->Play();
    engine.Step(0.05);
    AudioSource* copy = Instantiate(source);
    EXPECT_EQ(copy->Clip(), music);
    EXPECT_TRUE(copy->Loop());
    EXPECT_FLOAT_EQ(copy->Volume(), 0.4f);
    EXPECT_TRUE(copy->Mute());
    EXPECT_FALSE(copy->IsPlaying()) << "the copy must not share the original's player";
    ASSERT_NE(copy->Player(), source->Player());
    EXPECT_TRUE(PlayerOf(copy).Muted());
    // A shared player would fall silent for the original too.
    copy->Stop();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ANullClipOnlyStops) {
    AudioSource* source = MakeSource();
    source->PlayOnce(music);
    // Cuts off the playing clip like any new one-off, but starts nothing in its place.
    source->PlayOnce(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    Run(0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSourceWithoutService, StaysSilentWithoutFailing) {
    Engine engine;
    // Takes out whatever audio service is installed, so the source has nothing to get a player
    // from.
    Platform::Take<Audio>().reset();
    AudioSource* source = engine.ActiveScene().CreateRoot("Source")->AddComponent<AudioSource>();
    source->SetClip(std::make_shared<AudioClip>("tap", 0.06));
    source->Play();
    source->SetMute(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Player(), nullptr);
}

TEST(AudioNames, StayInsideTheSoundsFolder) {
    // A subfolder and an extension are allowed. Refused are the empty name, steps upward even in
    // mid-path, absolute paths, and backslashes, which some systems read as separators.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"tap", true},          {"music/track1", true}, {"tap.wav", true}, {"", false},
                 {"../secret", false},   {"a/../../b", false},   {"/etc/passwd", false},
                 {"c:\\sounds\\x", false}, {"sub\\tap", false}};
    for (const auto& c : cases) EXPECT_EQ(Audio::IsSoundName(c.name), c.ok) << c.name;
}

TEST(WavClipFolder, ReadsLengthsOfWavFilesWhateverTheirFormat) {
    AudioTempFolder folder;
    // empty.wav has a full header and no samples, so it must load as a clip of length 0. The
    // zero-byte file in the next test differs: it gives no clip.
    const struct {
        const char* file;
        double seconds;
        int rate, channels, bits;
    } cases[] = {{"mono16.wav", 0.5, 22050, 1, 16}, {"stereo8.wav", 0.25, 44100, 2, 8}, {"long.wav", 9.0, 22050, 1, 16},
                 {"empty.wav", 0, 22050, 1, 16}};
    for (const auto& c : cases) folder.WriteWav(c.file, c.seconds, c.rate, c.channels, c.bits);
    WavClipFolder clips(folder.Sounds());
    for (const auto& c : cases) {
        const std::string name = std::string(c.file).substr(0, std::string(c.file).size() - 4);
        AudioClipPtr clip = clips.Load(name);  // found without its extension
        ASSERT_NE(clip, nullptr) << c.file;
        // The tolerance spans about two frames at 22050 Hz (1/22050 is 4.5e-5 s), enough for the
        // rounding to whole frames.
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-4) << c.file;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clips.Load(name), clip) << "loaded once and shared";
    }
}

TEST(WavClipFolder, MissingOrBrokenFilesGiveNoClipAndOneLineEach) {
    AudioTempFolder folder;
    folder.WriteFile("corrupt.wav", kCorruptWav);
    folder.WriteFile("page.wav", kNotASound);
    folder.WriteFile("zero.wav", "");
    AudioLogLines log;
    WavClipFolder clips(folder.Sounds());
    for (const char* name : {"missing", "corrupt", "page", "zero", "../assets/sounds/corrupt"}) {
        log.Clear();
        EXPECT_EQ(clips.Load(name), nullptr) << name;
        // The second call must add no line: a failure is reported once per name, and the check
        // below wants one line for both calls.
        EXPECT_EQ(clips.Load(name), nullptr) << name;
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_NE(log.Lines()[0].find(std::string("Sound \"") + name + "\""), std::string::npos) << log.Lines()[0];
    }
}

TEST(SilentAudio, ReportsFileLengthsAndPlaysOnTheEngineClock) {
    AudioTempFolder folder;
    folder.WriteWav("tap.wav", 0.06);
    Engine engine;
    SilentAudio audio(folder.Sounds());
    AudioClipPtr clip = audio.Load("tap");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.06, 1e-4);
    auto player = audio.CreatePlayer();
    player->Play(clip, false);
    EXPECT_TRUE(player->IsPlaying());
    // The 0.06 s clip is still playing at 0.05 and over at 0.10.
    engine.Step(0.05);
    EXPECT_TRUE(player->IsPlaying());
    engine.Step(0.05);
    EXPECT_FALSE(player->IsPlaying());
}

TEST(TestAudio, ScriptedClipsComeFirstThenTheFolderThenNothing) {
    AudioTempFolder folder;
    folder.WriteWav("tap.wav", 0.06);
    folder.WriteWav("music1.wav", 0.5);
    TestAudio audio(folder.Sounds());
    audio.AddClip("music1", 9.0);
    // The folder's music1.wav lasts 0.5 s, so 9.0 shows that the scripted clip won.
    EXPECT_DOUBLE_EQ(audio.Load("music1")->Length(), 9.0);
    EXPECT_NEAR(audio.Load("tap")->Length(), 0.06, 1e-4);
    AudioLogLines log;
    EXPECT_EQ(audio.Load("music9"), nullptr);
    EXPECT_EQ(log.Count("Sound \"music9\" not found"), 1u);
    // Failed loads are recorded too, in call order.
    EXPECT_EQ(audio.Loads(), (std::vector<std::string>{"music1", "tap", "music9"}));

    TestAudio scriptedOnly;
    EXPECT_EQ(scriptedOnly.Load("tap"), nullptr);
    EXPECT_EQ(log.Count("Sound \"tap\" not found"), 1u);
}

}  // namespace
}  // namespace velto::test
