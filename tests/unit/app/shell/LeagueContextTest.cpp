/*
 * Feeds scripted backend answers to PageManager and checks the league name, the state of the
 * update prompt and the team logos it keeps from them. A test scripts its answers first, then
 * calls Start, which loads the navigator's scene, and then Run, which gives the requests time to
 * finish. Answers that are broken, late or of the wrong shape matter as much as good ones, since
 * the navigator must then fall back to its configured state.
 */
#include "app/shell/PageManager.h"

#include "NavigatorScene.h"
#include "ShellFixture.h"
#include "engine/ui/Text.h"

namespace velto::testing {

namespace {

constexpr const char* kLeague = "http://backend.test/league.php";
constexpr const char* kVersion = "http://backend.test/version.php";
constexpr const char* kLogos = "http://backend.test/logos.php";

TexturePtr Picture(int width) { return std::make_shared<Texture>(width, 2); }

class LeagueContextTest : public ShellFixture {
protected:
    // Loading the scene again replaces the navigator, so the pointer is fetched anew each time;
    // one kept from an earlier round would point at a destroyed object.
    void Start() {
        WriteScene("Nav", NavigatorScene());
        LoadScene("Nav");
        _nav = PageManager::Instance();
        ASSERT_NE(_nav, nullptr);
    }
    // Scale and active flag are read separately because a collapsed prompt is still active, only
    // shrunk to scale 0.
    Vector3 PromptScale() const { return Find("Canvas/UpdateVersionPrompt")->Transform().LocalScale(); }
    bool PromptActive() const { return Find("Canvas/UpdateVersionPrompt")->ActiveSelf(); }

    PageManager* _nav = nullptr;
};

// The configured name stays when there is no first entry to read. Once there is one, its value is
// taken even if it is missing or null, and the heading becomes empty.
TEST_F(LeagueContextTest, LeagueNameComesFromTheFirstEntryOnly) {
    const struct {
        const char* document;
        const char* shown;
    } cases[] = {
        {R"({"League": [{"competition_name": "Spring Cup"}, {"competition_name": "Other"}]})", "Spring Cup"},
        {R"({"League": []})", "Velto League"},
        {R"({"Leagues": [{"competition_name": "X"}]})", "Velto League"},
        {"not json", "Velto League"},
        {R"({"League": [{"name": "X"}]})", ""},
        {R"({"League": [{"competition_name": null}]})", ""},  // never the word "null" in a heading
    };
    // Each case gets a new scene, so a name set by the previous document cannot pass for the
    // result of this one.
    for (const auto& c : cases) {
        Http().Script(kLeague, {c.document});
        Start();
        Run(0.1);
        EXPECT_EQ(_nav->CurrentLeague(), c.shown) << c.document;
    }
}

TEST_F(LeagueContextTest, FailedLeagueRequestKeepsTheConfiguredName) {
    Http().Script(kLeague, {.body = "", .status = 500});
    Start();
    Run(0.1);
    EXPECT_EQ(_nav->CurrentLeague(), "Velto League");
}

// Versions are compared as text and not by order: with 1.4 installed, both "1.4.0" and the older
// "1.3" count as different and open the prompt. Only a non-empty string inside a list entry counts
// as a version, so the number 1.5 is treated like a failed check, and so is text that is not valid
// UTF-8.
TEST_F(LeagueContextTest, UpdatePromptShowsForAnyOtherPublishedVersionOnly) {
    _device->MutableInfo().applicationVersion = "1.4";
    // Shown is active at scale 1, Hidden is switched off after a matching version, and Collapsed
    // is active at scale 0, as before any answer.
    enum class Prompt { Shown, Hidden, Collapsed };
    const struct {
        const char* document;
        Prompt prompt;
    } cases[] = {
        {R"({"App Version": [{"version": "1.4"}]})", Prompt::Hidden},
        {R"({"App Version": [{"version": "1.4.0"}]})", Prompt::Shown},
        {R"({"App Version": [{"version": "1.3"}]})", Prompt::Shown},
        // No published version: a failed check, the prompt stays as the layout holds it.
        {R"({"App Version": [{}]})", Prompt::Collapsed},
        {R"({"App Version": []})", Prompt::Collapsed},
        {R"({"App Version": [{"version": null}]})", Prompt::Collapsed},
        {R"({"App Version": [{"version": ""}]})", Prompt::Collapsed},
        {R"({"App Version": [{"version": 1.5}]})", Prompt::Collapsed},
        {R"({"App Version": {"version": "1.5"}})", Prompt::Collapsed},
        {R"({"App Version": [{"version": {"name": "1.5"}}]})", Prompt::Collapsed},
        {R"({"App Version": "1.5"})", Prompt::Collapsed},
        {"{\"App Version\": [{\"version\": \"1.\xff\"}]}", Prompt::Collapsed},
    };
    for (const auto& c : cases) {
        Http().Script(kVersion, {c.document});
        Start();
        // By 0.7 seconds the answer must be in and a shown prompt must have reached its full
        // scale.
        Run(0.7);
        switch (c.prompt) {
            case Prompt::Shown:
                EXPECT_TRUE(PromptActive()) << c.document;
                EXPECT_EQ(PromptScale(), Vector3(1, 1, 1)) << c.document;
                break;
            case Prompt::Hidden: EXPECT_FALSE(PromptActive()) << c.document; break;
            case Prompt::Collapsed:
                // The active flag separates a failed check from a matching version, as neither of
                // them shows the prompt to the user.
                EXPECT_TRUE(PromptActive()) << c.document;
                EXPECT_EQ(PromptScale(), Vector3(0, 0, 0)) << c.document;
                break;
        }
    }
}

TEST_F(LeagueContextTest, UpdateCheckComparesTheAppVersionNotTheUnshownLabel) {
    // The label sits in the closed menu and still shows the layout's placeholder text.
    _device->MutableInfo().applicationVersion = "2.0";
    // The published version equals the device's, so the prompt must go; comparing with the label's
    // placeholder would have found a difference and opened it.
    Http().Script(kVersion, {R"({"App Version": [{"version": "2.0"}]})"});
    Start();
    Run(0.7);
    EXPECT_FALSE(PromptActive());
    EXPECT_EQ(Find("Canvas/OverlayMenu/VersionNumber")->GetComponent<Text>()->GetText(), "2.0");
}

TEST_F(LeagueContextTest, FailedVersionRequestLeavesThePromptCollapsed) {
    // Status 0 with an error text stands for a connection that never gave an HTTP answer, unlike
    // the 500 in the league test.
    Http().Script(kVersion, {.body = "", .status = 0, .error = "Could not connect"});
    Start();
    Run(0.7);
    EXPECT_TRUE(PromptActive());
    EXPECT_EQ(PromptScale(), Vector3(0, 0, 0));
}

TEST_F(LeagueContextTest, LogosArriveInCompletionOrderAndTheFirstOfACodeStays) {
    Http().Script(kLogos, {R"({"Logos": [
        {"teamCode": "AAA", "t1": "http://pics.test/a.png"},
        {"teamCode": "BBB", "t1": "http://pics.test/b.png"},
        {"teamCode": "AAA", "t1": "http://pics.test/a2.png"},
        {"teamCode": "CCC", "t1": "http://pics.test/missing.png"}]})"});
    // The delays set the order of arrival: b at 0.1 seconds, a2 at 0.2 and a at 0.3. So BBB is
    // listed first, a2 takes the code AAA, and a is dropped because that code is already present.
    // No picture is scripted for CCC, so it never gets an entry.
    const TexturePtr a = Picture(1), b = Picture(2), a2 = Picture(3);
    Http().Script("http://pics.test/a.png", {.delaySeconds = 0.3, .picture = a});
    Http().Script("http://pics.test/b.png", {.delaySeconds = 0.1, .picture = b});
    Http().Script("http://pics.test/a2.png", {.delaySeconds = 0.2, .picture = a2});
    Start();
    EXPECT_EQ(_nav->GetTeamLogoFromList("AAA"), nullptr);  // nothing before the answers
    Run(0.5);
    EXPECT_EQ(_nav->TeamLogoNames(), (std::vector<std::string>{"BBB", "AAA"}));
    // Names and pictures are kept in two lists that must stay the same length, so a logo without a
    // picture may not leave its name behind.
    ASSERT_EQ(_nav->TeamLogos().size(), 2u);
    EXPECT_EQ(_nav->GetTeamLogoFromList("BBB"), b);
    EXPECT_EQ(_nav->GetTeamLogoFromList("AAA"), a2);  // a2 finished before a
    // The lookup is case-sensitive, and an unknown code gives null, so callers must be ready for
    // no picture.
    EXPECT_EQ(_nav->GetTeamLogoFromList("aaa"), nullptr);
    EXPECT_EQ(_nav->GetTeamLogoFromList("CCC"), nullptr);
}

TEST_F(LeagueContextTest, FailedOrMalformedLogoDocumentLeavesTheListEmpty) {
    // The three documents fail at different levels: no JSON at all, a "Logos" that is not a list,
    // and a root that is not an object.
    for (const char* document : {"ERROR: HTTP/1.1 500", "{\"Logos\": 3}", "[1, 2]"}) {
        Http().Script(kLogos, {document});
        Start();
        Run(0.5);
        EXPECT_TRUE(_nav->TeamLogos().empty()) << document;
        EXPECT_TRUE(_nav->TeamLogoNames().empty()) << document;
    }
}

TEST_F(LeagueContextTest, LogoEntriesWithoutACodeAreNotListed) {
    Http().Script(kLogos, {R"({"Logos": [
        {"teamCode": null, "t1": "http://pics.test/n.png"},
        {"t1": "http://pics.test/m.png"},
        {"teamCode": "AAA", "t1": "http://pics.test/a.png"}]})"});
    const TexturePtr a = Picture(1);
    // The pictures of the entries without a code do load, so it is the missing code and not a
    // failed download that keeps them off the list.
    Http().Script("http://pics.test/n.png", {.picture = Picture(2)});
    Http().Script("http://pics.test/m.png", {.picture = Picture(3)});
    Http().Script("http://pics.test/a.png", {.picture = a});
    Start();
    Run(0.5);
    // A row without a team code must not find some other picture under the empty code.
    EXPECT_EQ(_nav->TeamLogoNames(), (std::vector<std::string>{"AAA"}));
    EXPECT_EQ(_nav->GetTeamLogoFromList(""), nullptr);
    EXPECT_EQ(_nav->GetTeamLogoFromList("null"), nullptr);
}

TEST_F(LeagueContextTest, AnswersAfterTheSceneWentAreDropped) {
    // The answer is due after 1 second, but the scene is replaced after 0.1, so the request is
    // still under way when its navigator is destroyed.
    Http().Script(kLeague, {.body = R"({"League": [{"competition_name": "Late"}]})", .delaySeconds = 1});
    Start();
    Run(0.1);
    WriteScene("Empty", R"({"roots": []})");
    LoadScene("Empty");
    Run(2);  // the late answer finds no navigator and harms nothing
    EXPECT_EQ(PageManager::Instance(), nullptr);
}

}  // namespace

}  // namespace velto::testing
