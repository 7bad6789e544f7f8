// The scanner's history screen (rows, details, failures, nothing left behind when hidden) and the celebration
// effects a won entry's details set off.

#include <gmock/gmock.h>

#include <sstream>

#include "app/engagement/Ball.h"
#include "app/engagement/BallAnimationController.h"
#include "app/engagement/ConfettiParticleSystemExampleScript.h"
#include "app/engagement/RaffleLoadingAnimator.h"
#include "app/engagement/ScanHistoryPage.h"
#include "app/engagement/TestDB.h"
#include "app/platform/Util.h"
#include "engine/platform/CloudClients.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "tests/unit/app/engagement/RaffleTestBase.h"

namespace velto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kHistoryUrl =
    "https://league.test/scripts/user_services/raffle_entries.php?token=aa11bb22cc33dd44ee55ff6677889900";

class ScanHistoryTest : public RaffleTestBase {
protected:
    void SetUp() override {
        RaffleTestBase::SetUp();
        AppSettings::Set("RaffleEntriesUrl", "${BackendBaseUrl}scripts/user_services/raffle_entries.php?");
        Util::SetCurrentTokenId("aa11bb22cc33dd44ee55ff6677889900");
        WriteScene("History", "", R"({"prefab": "engagement/ScanHistory", "name": "ScanHistory",
              "overrides": {":ScanHistoryPage": {"raffleCelebration": "@Canvas/RaffleCelebration"}}},
            {"prefab": "engagement/RaffleCelebration", "name": "RaffleCelebration"})");
        LoadScene("History");
        _history = Canvas()->Find("ScanHistory");
        _page = _history->GetComponent<ScanHistoryPage>();
        _balls = Canvas()->Find("RaffleCelebration")->GetComponent<BallAnimationController>();
        ASSERT_NE(_page, nullptr);
        ASSERT_NE(_balls, nullptr);
    }

    void Show(ScriptedHttp::Answer answer) {
        TestPlatform::Http().Script(kHistoryUrl, std::move(answer));
        _history->SetActive(true);
        Step(0.2);
    }

    Node* List() const { return _history->Find("List/GObjectParent"); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (size_t i = 0; i < List()->ChildCount(); ++i) {
            Node* row = List()->Child(i);
            rows.push_back(row->Find("RaffleTxt")->GetComponent<Text>()->GetText() + " " +
                           row->Find("ResultTxt")->GetComponent<Text>()->GetText());
        }
        return rows;
    }
    // Taps a row; what the detail panel then says.
    std::string Tap(size_t row) {
        List()->Child(row)->GetComponent<Button>()->Press();
        Step(0.05);
        if (!_history->Find("DescriptionPage")->ActiveSelf()) return "(closed)";
        return _history->Find("DescriptionPage/Card/DescriptionTitle")->GetComponent<Text>()->GetText() + ": " +
               _history->Find("DescriptionPage/Card/DescriptionText")->GetComponent<Text>()->GetText();
    }
    int BallsOnShow() const {
        int shown = 0;
        Node* balls = Canvas()->Find("RaffleCelebration/Balls");
        for (size_t i = 0; i < balls->ChildCount(); ++i) shown += balls->Child(i)->ActiveSelf() ? 1 : 0;
        return shown;
    }

    Node* _history = nullptr;
    ScanHistoryPage* _page = nullptr;
    BallAnimationController* _balls = nullptr;
};

TEST_F(ScanHistoryTest, EveryEntryIsARowWithItsResultAndItsTapOpensTheDetails) {
    Show({.body = R"({"User Entries": [
        {"raffleId": "FINALS-G5", "winner": 0, "message": "The draw is on May 9.", "description": "Game 5 seats"},
        {"raffleId": "QF-2026", "winner": 1, "message": "", "description": "Signed ball"},
        {"raffleId": "SF-2026", "winner": 0, "message": "", "description": "Courtside seats"},
        {"raffleId": "SEMIS", "winner": 1, "message": "Winners after the series.", "description": "A pass"},
        {"raffleId": "ODD", "winner": null, "message": null}]})"});
    EXPECT_THAT(Rows(), ElementsAre("FINALS-G5 ONGOING", "QF-2026 WIN", "SF-2026 LOSE", "SEMIS ONGOING", "ODD LOSE"));
    EXPECT_EQ(Tap(0), "FINALS-G5: The draw is on May 9.");
    EXPECT_EQ(Tap(2), "SF-2026: Courtside seats");
    EXPECT_EQ(Tap(3), "SEMIS: Winners after the series.");
    EXPECT_EQ(BallsOnShow(), 0) << "only a won entry celebrates";
    EXPECT_EQ(Tap(1), "QF-2026: Signed ball");
    EXPECT_GT(BallsOnShow(), 0);
    for (size_t i = 0; i < List()->ChildCount(); ++i)
        EXPECT_FLOAT_EQ(List()->Child(i)->GetComponent<LayoutElement>()->MinHeight(), 960.f / 15);
    EXPECT_EQ(TestPlatform::Http().Requests().back(), kHistoryUrl);
    EXPECT_FALSE(LogHas("aa11bb22cc33dd44ee55ff6677889900"));
}

TEST_F(ScanHistoryTest, FailuresShowTheFailureLineAndAnEmptyListSaysSo) {
    const struct {
        const char* why;
        ScriptedHttp::Answer answer;
        bool failure;
    } cases[] = {
        {"transport failure", {.error = "Could not connect"}, true},
        {"server error", {.body = "no", .status = 503}, true},
        {"not a document", {.body = "<html>down</html>"}, true},
        {"no entries", {.body = R"({"User Entries": []})"}, false},
        {"no list", {.body = R"({"User": []})"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Show(c.answer);
        EXPECT_THAT(Rows(), IsEmpty());
        EXPECT_EQ(_history->Find("List/FailureLine")->ActiveSelf(), c.failure);
        EXPECT_EQ(_history->Find("EmptyLine")->ActiveSelf(), !c.failure);
        EXPECT_FALSE(_history->Find("LoadingIndicator")->ActiveSelf());
        _history->SetActive(false);
        Step(0.05);
    }
}

TEST_F(ScanHistoryTest, HidingTheScreenReleasesTheRowsAndDropsALateAnswer) {
    const char* document = R"({"User Entries": [{"raffleId": "QF-2026", "winner": 1}]})";
    Show({.body = document, .hold = true});
    EXPECT_TRUE(_history->Find("LoadingIndicator")->ActiveSelf());
    _history->SetActive(false);
    Step(0.05);
    TestPlatform::Http().Release(kHistoryUrl);
    Step(0.2);
    EXPECT_THAT(Rows(), IsEmpty());

    Show({.body = document});
    EXPECT_THAT(Rows(), ElementsAre("QF-2026 WIN"));
    _history->SetActive(false);
    Step(0.05);
    EXPECT_THAT(Rows(), IsEmpty());
    Show({.body = document});
    EXPECT_THAT(Rows(), ElementsAre("QF-2026 WIN")) << "one copy per visit";
}

TEST_F(ScanHistoryTest, ACelebrationRunsOnceForFiveSecondsThenPutsTheBallsBackAtRest) {
    Node* first = Canvas()->Find("RaffleCelebration/Balls/Ball1");
    const Vector2 start = first->Transform().AnchoredPosition();
    _balls->StartAnimation();
    Step(2);
    EXPECT_NE(first->Transform().AnchoredPosition().y, start.y) << "the ball falls";
    _balls->StartAnimation();  // within the run: no second one
    Step(3.1);
    EXPECT_FALSE(_balls->Started());
    EXPECT_EQ(BallsOnShow(), 0);
    EXPECT_EQ(first->Transform().AnchoredPosition().x, start.x);
    EXPECT_EQ(first->Transform().AnchoredPosition().y, start.y);
    EXPECT_EQ(first->GetComponent<Rigidbody2D>()->Velocity().y, 0);

    _balls->StartAnimation();
    EXPECT_TRUE(_balls->Started());
    Step(5.1);
    EXPECT_FALSE(_balls->Started());
}

TEST_F(ScanHistoryTest, BallsDrawTheirSpinAndGravityForTheScreen) {
    auto* ball = Canvas()->Find("RaffleCelebration/Balls/Ball1");
    _balls->StartAnimation();
    Step(0.1);
    const Ball* spin = ball->GetComponent<Ball>();
    EXPECT_GE(spin->TorqueMultiplier(), 35);
    EXPECT_LE(spin->TorqueMultiplier(), 55);
    EXPECT_TRUE(spin->RotationDirection() == 1 || spin->RotationDirection() == -1);
    const float gravity = ball->GetComponent<Rigidbody2D>()->GravityScale();
    EXPECT_GE(gravity, 5);  // a 960-pixel screen: 5 to 11
    EXPECT_LE(gravity, 11);
    EXPECT_EQ(gravity, static_cast<float>(static_cast<int>(gravity)));
}

TEST_F(ScanHistoryTest, ConfettiPlaysEverySystemAfterItsOwnShortDelay) {
    auto* confetti = Canvas()->Find("RaffleCelebration")->GetComponent<ConfettiParticleSystemExampleScript>();
    confetti->PlayAllParticleSystems();
    const auto systems = Canvas()->Find("RaffleCelebration")->GetComponentsInChildren<ParticleSystem>(true);
    ASSERT_EQ(systems.size(), 3u);
    for (const ParticleSystem* system : systems) {
        EXPECT_TRUE(system->IsPlaying());
        EXPECT_GE(system->StartDelay(), 0.1f);
        EXPECT_LE(system->StartDelay(), 0.5f);
    }
    Step(1);
    confetti->StopAllParticleSystem();
    for (const ParticleSystem* system : systems) EXPECT_FALSE(system->IsEmitting());
}

TEST_F(ScanHistoryTest, TheLoadingSpinnerTurnsAtItsSpeed) {
    Node* spinner = _history->Find("LoadingIndicator");
    auto* animator = spinner->GetComponent<RaffleLoadingAnimator>();
    ASSERT_NE(animator, nullptr);
    Show({.body = "{}", .hold = true});  // on while the list is on its way
    ASSERT_TRUE(spinner->ActiveInHierarchy());
    const float before = spinner->Transform().LocalRotation().z;
    Step(0.5);
    EXPECT_NEAR(spinner->Transform().LocalRotation().z - before, 240 * 0.5f, 240 * 2.0f / 60);
}

TEST_F(ScanHistoryTest, TheCloudTestClientKeepsItsKeysOutOfTheLogAndSendsNothing) {
    AppSettings::Set(CloudDefaults::ACCESS_KEY_ID_SETTING, "AKIAABCDEFGHIJKLMNOP");
    AppSettings::Set(CloudDefaults::SECRET_ACCESS_KEY_SETTING, "abcdefghijABCDEFGHIJ0123456789abcdefghij");
    auto* db = Canvas()->CreateChild("TestDB")->AddComponent<TestDB>();
    Step(0.05);
    ASSERT_NE(TestDB::DbClient(), nullptr);
    EXPECT_EQ(TestDB::DbClient()->Region(), "ap-southeast-1");
    EXPECT_TRUE(TestDB::DbClient()->HasCredentials());
    std::ostringstream printed;
    printed << TestDB::DbClient()->Credentials();
    EXPECT_EQ(printed.str().find("abcdefghijABCDEFGHIJ"), std::string::npos);
    db->EnterRaffle();
    ASSERT_NE(db->Credentials(), nullptr);
    EXPECT_EQ(db->Credentials()->IdentityPoolId(), "Velto_AR");
    EXPECT_EQ(db->Functions()->Region(), "us-east-1");
    EXPECT_FALSE(LogHas("abcdefghijABCDEFGHIJ"));
    EXPECT_THAT(TestPlatform::Http().Requests(), IsEmpty());
}

}  // namespace
}  // namespace velto::testing
