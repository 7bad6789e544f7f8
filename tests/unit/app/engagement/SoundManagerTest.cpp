// Tap sounds, the background playlist and the mute switch on the test audio players and the virtual clock.

#include "PromoFixture.h"
#include "app/engagement/SoundButton.h"
#include "app/engagement/SoundManager.h"
#include "app/platform/Util.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/TestAudio.h"

namespace velto::testing {
namespace {

// Each test loads a small page with a mute button, two audio sources and a manager, moves the
// clock on with Run, and compares what the test players recorded. SetUp registers the clips first;
// Open then loads the layout that names them. MusicPlays reads only the players added since the
// latest Open, so one test can load several scenes in turn. The run times rest on the clip lengths
// and on automatic music starting about 7 s after the page loads.
class SoundManagerTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        TestPlatform::Audio().AddClip("tap", 0.2);
        TestPlatform::Audio().AddClip("back_tap", 0.2);
        TestPlatform::Audio().AddClip("m1", 2);
        TestPlatform::Audio().AddClip("m2", 3);
        TestPlatform::Audio().AddClip("silence", 0);
    }

    // The playlist goes into the layout text as it stands, so it must be a JSON array of clip
    // names; "[]" gives an empty one.
    void Open(const std::string& playlist = R"(["m1", "m2"])", bool random = false, bool autoPlay = true) {
        _firstPlayer = TestPlatform::Audio().Players().size();  // players of an earlier scene do not count
        Node* last = LoadPage(R"(
          {"name": "SoundButton", "components": [{"type": "SoundButton", "unMuteIcon": "@./UnMuteIcon", "muteIcon": "@./MuteIcon"}],
           "children": [{"name": "UnMuteIcon"}, {"name": "MuteIcon", "active": false}]},
          {"name": "SoundManager", "components": [{"type": "SoundManager", "normalButtonAudioClip": "tap",
             "backButtonAudioClip": "back_tap", "buttonAudioSource": "@./Taps:AudioSource",
             "backgroundMusicAudioClips": )" + playlist + R"(, "backgroundMusicAudioSource": "@./Music:AudioSource",
             "soundButton": "@Canvas/SoundButton:SoundButton", "autoPlayBackgroundMusic": )" + (autoPlay ? "true" : "false") +
                              R"(, "autoPlaySoundFx": true, "randomPlay": )" + (random ? "true" : "false") + R"(}],
           "children": [{"name": "Taps", "components": [{"type": "AudioSource"}]},
                        {"name": "Music", "components": [{"type": "AudioSource", "volume": 0.4}]}]})");
        // The manager is listed last in the layout, so its node is what LoadPage returns and its
        // parent is the canvas. Every Open sets the pointers below again for the new scene.
        ASSERT_NE(last, nullptr);
        _canvas = last->Parent();
        _manager = last->GetComponent<SoundManager>();
        _taps = _canvas->Find("SoundManager/Taps")->GetComponent<AudioSource>();
        _music = _canvas->Find("SoundManager/Music")->GetComponent<AudioSource>();
    }

    // The names of the clips the music player played, in order.
    std::vector<std::string> MusicPlays() const {
        std::vector<std::string> names;
        const auto& players = TestPlatform::Audio().Players();
        // Taps are recorded beside the music and told apart by name alone: a new music clip must
        // begin with "m" to be counted here.
        for (size_t i = _firstPlayer; i < players.size(); ++i)
            for (const auto& play : players[i]->Plays())
                if (play.clip.rfind("m", 0) == 0 || play.clip == "silence") names.push_back(play.clip);
        return names;
    }
    bool IconShows(const std::string& name) const { return _canvas->Find("SoundButton/" + name)->ActiveSelf(); }

    Node* _canvas = nullptr;
    SoundManager* _manager = nullptr;
    AudioSource* _taps = nullptr;
    AudioSource* _music = nullptr;
    size_t _firstPlayer = 0;
};

TEST_F(SoundManagerTest, MutedAtStartShowsTheMuteIconAndTheMusicStillStartsSilently) {
    // Set before the page loads, because the manager takes its starting state from the saved
    // switch.
    TestPlatform::Prefs().SetInt(Util::MUTE, 1);
    Open();
    EXPECT_TRUE(_manager->IsMuted());
    EXPECT_TRUE(IconShows("MuteIcon"));
    EXPECT_FALSE(IconShows("UnMuteIcon"));
    EXPECT_TRUE(_taps->Mute());
    EXPECT_TRUE(_music->Mute());
    // 6.9 s and 7.1 s enclose the automatic start at 7 s. Muting silences the sources but does not
    // hold back the play call, so m2 is still recorded.
    Run(6.9);
    EXPECT_TRUE(MusicPlays().empty());
    Run(0.2);
    // In order the first track played is the second entry.
    EXPECT_EQ(MusicPlays(), (std::vector<std::string>{"m2"}));
    EXPECT_TRUE(_music->Mute());
}

TEST_F(SoundManagerTest, TheMuteSwitchTogglesBothPlayersAndIsSavedAtOnce) {
    Open();
    EXPECT_TRUE(IconShows("UnMuteIcon"));
    // Counted after Open, so that saves made while loading cannot satisfy the check below.
    const int saves = TestPlatform::Prefs().Saves();
    _manager->MuteOrUnmuteSound();
    EXPECT_EQ(TestPlatform::Prefs().GetInt(Util::MUTE), 1);
    EXPECT_GT(TestPlatform::Prefs().Saves(), saves);
    EXPECT_TRUE(IconShows("MuteIcon"));
    EXPECT_TRUE(_taps->Mute() && _music->Mute());
    _manager->MuteOrUnmuteSound();
    EXPECT_EQ(TestPlatform::Prefs().GetInt(Util::MUTE), 0);
    EXPECT_TRUE(IconShows("UnMuteIcon"));
    EXPECT_FALSE(_taps->Mute() || _music->Mute());
}

TEST_F(SoundManagerTest, ThePlaylistFollowsEachTrackWhenItEndsAndFadesIn) {
    Open();
    // Just past the start, with the volume still near 0.4. The remaining 0.6 takes 2 s, so the
    // fade is over at about 9 s.
    Run(7.05);
    EXPECT_TRUE(_manager->IsFadingIn());
    Run(3);    // m2 (3 s) ends at 10 s
    Run(2);    // m1 (2 s) ends at 12 s
    Run(0.1);
    EXPECT_EQ(MusicPlays(), (std::vector<std::string>{"m2", "m1", "m2"}));
    // From the layout's 0.4 to full volume at 0.3 a second, then the fade stops.
    EXPECT_FLOAT_EQ(_music->Volume(), 1.0f);
    EXPECT_FALSE(_manager->IsFadingIn());
}

TEST_F(SoundManagerTest, OddPlaylistsNeitherCrashNorSpin) {
    {
        SCOPED_TRACE("one entry in order plays it again and again");
        Open(R"(["m1"])");
        // Plays begin at about 7, 9 and 11 s and the run ends at 11.15 s, hence three.
        Run(7.05 + 2 + 2 + 0.1);
        EXPECT_EQ(MusicPlays(), (std::vector<std::string>{"m1", "m1", "m1"}));
    }
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "empty, random" : "empty, in order");
        Open("[]", random);
        // Runs past 7 s, so the timer meets the empty list first and the direct calls meet it
        // afterwards.
        Run(8);
        _manager->StartPlayingBGMusic();
        _manager->PlayBackgroundMusicRand(3);
        Run(1);
        EXPECT_TRUE(MusicPlays().empty());
    }
    {
        SCOPED_TRACE("a track of no length");
        Open(R"(["silence"])", false, false);
        _manager->StartPlayingBGMusic();
        Run(1);
        EXPECT_GE(MusicPlays().size(), 2u);
        // One start and ten repeats make 11, which leaves one to spare.
        EXPECT_LE(MusicPlays().size(), 12u);  // one every 0.1 s at most, not one a frame
    }
}

TEST_F(SoundManagerTest, ATapCutsOffTheOneBeforeAndNothingPlaysWithoutAManager) {
    // Automatic music is off so that its calls do not mix with those of the taps.
    Open(R"(["m1"])", false, false);
    _manager->PlayNormalButtonSound();
    _manager->PlayBackButtonSound();
    ASSERT_FALSE(TestPlatform::Audio().Players().empty());
    std::vector<std::string> calls;
    // Calls are gathered player by player, so the list keeps the order within a player, not
    // between players.
    for (const auto& player : TestPlatform::Audio().Players())
        for (const std::string& call : player->Calls())
            if (call.find("tap") != std::string::npos || call == "stop") calls.push_back(call);
    EXPECT_EQ(calls, (std::vector<std::string>{"play tap", "stop", "play back_tap"}));

    Destroy(_canvas->Find("SoundManager"));
    Run(0.05);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    SoundManager::PlayButtonSound(TestPlatform::Audio().Load("tap"));  // no manager: nothing, no crash
}

}  // namespace
}  // namespace velto::testing
