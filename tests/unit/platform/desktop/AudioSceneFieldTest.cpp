/*
 * Checks how the clip field of an AudioSource is filled when a scene is loaded from JSON text. A
 * name is offered to the loader's own resolver before the platform's sounds, which are clips added
 * in code or WAV files in a temporary folder. An unknown name still gives a loaded scene with an
 * empty field, while a value that is not a string fails the load. Load builds the scene around the
 * given fields, and the tests read the component it returns.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/AudioSource.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/PlatformTypes.h"
#include "engine/ui/SceneLoader.h"
#include "tests/unit/platform/AudioFixtures.h"

namespace velto::test {
namespace {

class AudioSceneFieldTest : public ::testing::Test {
protected:
    AudioSceneFieldTest() : platform(TestPlatform::Install(engine, folder.Path())), loader(folder.Path() + "/assets") {
        PlatformTypes::Register();
    }

    // The AudioSource of a one-object scene whose source entry holds `fields`; null when the load fails.
    AudioSource* Load(const std::string& fields) {
        // Drops the nodes of the previous load, so a pointer returned by an earlier call must not
        // be used after this one.
        roots.clear();
        // The fields are pasted after a comma inside the component's object, so they must be at
        // least one JSON member with no trailing comma.
        const std::string json = R"({"roots": [{"name": "Sound", "components": [{"type": "AudioSource", )" + fields +
                                 "}]}]}";
        if (!loader.LoadSceneText(json, "sound.json", roots)) return nullptr;
        return roots.at(0)->GetComponent<AudioSource>();
    }

    // Members are built in this order: the platform needs the folder and the engine, and the
    // loader needs the folder's path.
    AudioTempFolder folder;
    Engine engine;
    PlatformScope platform;
    SceneFileLoader loader;
    std::vector<std::unique_ptr<Node>> roots;
};

TEST_F(AudioSceneFieldTest, SoundsLoadByNameWithTheSourcesSettings) {
    AudioClipPtr tap = TestPlatform::Audio().AddClip("tap", 0.06);
    folder.WriteWav("beep.wav", 0.25);
    AudioSource* source = Load(R"("clip": "tap", "loop": true, "volume": 0.5, "mute": true)");
    ASSERT_NE(source, nullptr) << (loader.Errors().empty() ? "" : loader.Errors()[0]);
    EXPECT_EQ(source->Clip(), tap);
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_TRUE(source->Mute());

    // A file of the sounds folder, found without its extension.
    source = Load(R"("clip": "beep")");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_NEAR(source->Clip()->Length(), 0.25, 1e-4);
}

TEST_F(AudioSceneFieldTest, AMissingSoundLeavesTheFieldEmptyAndTheSceneLoads) {
    AudioLogLines log;
    AudioSource* source = Load(R"("clip": "nothing")");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip(), nullptr);
    EXPECT_EQ(log.Count("Sound \"nothing\" not found"), 1u);
    source->Play();  // and nothing plays
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSceneFieldTest, AValueThatIsNoNameFailsTheLoadNamingTheField) {
    AudioLogLines log;
    EXPECT_EQ(Load(R"("clip": 3)"), nullptr);
    ASSERT_FALSE(loader.Errors().empty());
    EXPECT_NE(loader.Errors()[0].find("field \"clip\": expected a sound name"), std::string::npos) << loader.Errors()[0];
}

TEST_F(AudioSceneFieldTest, TheLoadersOwnResolverAnswersFirst) {
    TestPlatform::Audio().AddClip("tap", 0.06);
    // Same name as the platform's clip but another object and length, so the pointer comparison
    // below tells which one answered.
    auto own = std::make_shared<AudioClip>("tap", 1.5);
    loader.AddAssetResolver<AudioClip>([own](const std::string& name) { return name == "tap" ? own : nullptr; });
    AudioSource* source = Load(R"("clip": "tap")");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip(), own);
    EXPECT_TRUE(TestPlatform::Audio().Loads().empty());
}

}  // namespace
}  // namespace velto::test
