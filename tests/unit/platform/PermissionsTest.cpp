// Runtime permissions: the rules every implementation shares (through the test stand-in) and the desktop's
// memory of the answers in the data folder.

#include <string>
#include <vector>

#include "engine/platform/PermissionStore.h"
#include "engine/platform/Permissions.h"
#include "tests/unit/platform/ServiceFixture.h"

namespace velto::test {
namespace {

constexpr const char* kNotifications = Permissions::POST_NOTIFICATIONS;

class PermissionsTest : public ServiceFixture {
protected:
    // Callbacks that note "<outcome> <permission>" in `answers`.
    PermissionCallbacks Noting() {
        // The callbacks write into the fixture through `this`, so they may run only while the test
        // is alive.
        return {.granted = [this](const std::string& p) { answers.push_back("granted " + p); },
                .denied = [this](const std::string& p) { answers.push_back("denied " + p); },
                .deniedAndDontAskAgain = [this](const std::string& p) { answers.push_back("never " + p); }};
    }
    static std::string Answer(const char* outcome) { return std::string(outcome) + " " + kNotifications; }

    TestPermissions& permissions = TestPlatform::Permissions();
    std::vector<std::string> answers;
};

TEST_F(PermissionsTest, EarlierAnswersComeBackWithoutAQuestionButNeverInsideTheRequest) {
    const struct {
        PermissionState before;
        const char* outcome;
    } cases[] = {{PermissionState::Granted, "granted"}, {PermissionState::Never, "never"}};
    for (const auto& c : cases) {
        answers.clear();
        permissions.SetState(kNotifications, c.before);
        EXPECT_EQ(Platform::Permissions().HasUserAuthorized(kNotifications), c.before == PermissionState::Granted);
        // The state is already known, so no question is put, but the answer still waits for the
        // next frame. A caller can thus finish its own work before its callback runs.
        Platform::Permissions().Request(kNotifications, Noting());
        EXPECT_TRUE(answers.empty()) << c.outcome;  // the caller returns first
        Step();
        EXPECT_EQ(answers, std::vector<std::string>{Answer(c.outcome)});
        Step(3);
        EXPECT_EQ(answers.size(), 1u);  // once
    }
    EXPECT_TRUE(permissions.Questions().empty());
}

TEST_F(PermissionsTest, TheQuestionIsPutOnceAndItsAnswerServesEveryWaitingRequest) {
    Platform::Permissions().Request(kNotifications, Noting());
    // The second request joins the question that is already open instead of putting another.
    Platform::Permissions().Request(kNotifications, Noting());
    EXPECT_EQ(permissions.Questions(), std::vector<std::string>{kNotifications});
    EXPECT_TRUE(permissions.Asking(kNotifications));
    Step(5);
    EXPECT_TRUE(answers.empty());  // the person has not answered

    // Answering runs the callbacks at once, without a Step, and both waiting requests get the same
    // outcome.
    permissions.Answer(kNotifications, PermissionAnswer::Denied);
    EXPECT_EQ(answers, (std::vector<std::string>{Answer("denied"), Answer("denied")}));
    EXPECT_EQ(permissions.StateOf(kNotifications), PermissionState::Denied);
    EXPECT_FALSE(Platform::Permissions().HasUserAuthorized(kNotifications));

    // A plain denial asks again next time; "don't ask again" is the last question.
    Platform::Permissions().Request(kNotifications, Noting());
    EXPECT_EQ(permissions.Questions().size(), 2u);
    permissions.Answer(kNotifications, PermissionAnswer::DeniedAndDontAskAgain);
    // The state is now Never, so this request takes the path of the known answers and needs a
    // Step.
    Platform::Permissions().Request(kNotifications, Noting());
    Step();
    EXPECT_EQ(permissions.Questions().size(), 2u);
    EXPECT_EQ(answers.back(), Answer("never"));
    // Two denials from the shared question, one "never" from the second question and one from the
    // request that put none.
    EXPECT_EQ(answers.size(), 4u);
}

TEST_F(PermissionsTest, ADismissedQuestionIsDeniedAndAskedAgain) {
    Platform::Permissions().Request(kNotifications, Noting());
    permissions.Dismiss(kNotifications);
    EXPECT_EQ(answers, std::vector<std::string>{Answer("denied")});
    // The caller hears "denied", but nothing is remembered. After a real denial the state would be
    // Denied, although both lead to a new question next time.
    EXPECT_EQ(permissions.StateOf(kNotifications), PermissionState::NotAsked);
    Platform::Permissions().Request(kNotifications, Noting());
    EXPECT_EQ(permissions.Questions().size(), 2u);
}

TEST_F(PermissionsTest, AScriptedAnswerArrivesOnTheNextFrameAndIsRemembered) {
    permissions.AnswerWith(PermissionAnswer::Granted);
    Platform::Permissions().Request(kNotifications, Noting());
    EXPECT_TRUE(answers.empty());
    Step();
    EXPECT_EQ(answers, std::vector<std::string>{Answer("granted")});
    EXPECT_TRUE(Platform::Permissions().HasUserAuthorized(kNotifications));
}

TEST_F(PermissionsTest, ACallbackMayRequestAgainAndMissingCallbacksAreSkipped) {
    // Only `denied` is set. It requests again while the answer is still being handed out, so the
    // open question must be closed and its waiting list detached before any callback runs.
    // Otherwise the new request would join a question that is already answered and put none of its
    // own.
    permissions.Request(kNotifications, {.denied = [this](const std::string&) {
                            answers.push_back("denied, asking again");
                            Platform::Permissions().Request(kNotifications, Noting());
                        }});
    permissions.Answer(kNotifications, PermissionAnswer::Denied);
    EXPECT_EQ(permissions.Questions().size(), 2u);  // the new request found no open question
    permissions.Answer(kNotifications, PermissionAnswer::Granted);
    EXPECT_EQ(answers, (std::vector<std::string>{"denied, asking again", Answer("granted")}));

    // The permission is granted by now, so an answer falls due on the next frame and finds no
    // callback to run.
    Platform::Permissions().Request(kNotifications, {});  // nobody listens: nothing to run
    Step();
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(PermissionsTest, AnUnknownPermissionIsDeniedWithALogLineAndNoQuestion) {
    // Scripted as granted on purpose: the list of known permissions has to win over the stored
    // state.
    permissions.SetState("android.permission.CAMERA", PermissionState::Granted);
    EXPECT_FALSE(Platform::Permissions().HasUserAuthorized("android.permission.CAMERA"));
    Platform::Permissions().Request("android.permission.CAMERA", Noting());
    Platform::Permissions().Request("", Noting());
    EXPECT_TRUE(answers.empty());
    Step();
    // The second entry ends in a space because the permission asked for was the empty text. Even a
    // refused request gets its callback, and on the next frame like the others.
    EXPECT_EQ(answers, (std::vector<std::string>{"denied android.permission.CAMERA", "denied "}));
    EXPECT_TRUE(permissions.Questions().empty());
    EXPECT_EQ(Logged("not a permission this app knows"), 2);
}

TEST_F(PermissionsTest, ALateScriptedAnswerForAServiceThatIsGoneRunsNothing) {
    permissions.AnswerWith(PermissionAnswer::Granted);
    Platform::Permissions().Request(kNotifications, Noting());
    Platform::Take<Permissions>().reset();
    Step();
    EXPECT_TRUE(answers.empty());
}

class PermissionStoreTest : public ServiceFixture {};

TEST_F(PermissionStoreTest, AnswersSurviveInTheDataFolder) {
    {
        // The inner scope ends this store before the next one is made, so what `later` reads can
        // only come from the file.
        PermissionStore store;
        EXPECT_EQ(store.Get(kNotifications), PermissionState::NotAsked);
        EXPECT_TRUE(store.Set(kNotifications, PermissionState::Never));
    }
    EXPECT_EQ(ReadData(PermissionStore::FILE_NAME), std::string(kNotifications) + "=never\n");
    PermissionStore later;
    EXPECT_EQ(later.Get(kNotifications), PermissionState::Never);
    EXPECT_TRUE(later.Set(kNotifications, PermissionState::Granted));
    // A fresh store again, which shows that the second Set replaced the "never" on disk and not
    // just in memory.
    EXPECT_EQ(PermissionStore().Get(kNotifications), PermissionState::Granted);
}

TEST_F(PermissionStoreTest, LinesItCannotReadCountAsNotAskedWithALogLine) {
    const std::string name = kNotifications;
    // Spaces around the name and the state are allowed and blank lines are not counted as bad. The
    // garbage case gives its length of 13 because it starts with a zero byte, and it holds two bad
    // lines, the last without a line break. A well-formed line for another permission is not bad
    // either, so the last case counts only "broken line".
    const struct {
        std::string content;
        PermissionState read;
        int badLines;
    } cases[] = {
        {name + "=granted\r\n", PermissionState::Granted, 0},
        {" " + name + " = denied \n\n", PermissionState::Denied, 0},
        {name + "=maybe\n", PermissionState::NotAsked, 1},
        {name + "\n", PermissionState::NotAsked, 1},
        {"=granted\n", PermissionState::NotAsked, 1},
        {std::string("\x00\xFF\xFE garbage\n\x01", 13), PermissionState::NotAsked, 2},
        {"android.permission.CAMERA=granted\n" + name + "=never\nbroken line\n", PermissionState::Never, 1},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since several expect the same count and would otherwise find the
        // line of an earlier one.
        log.clear();
        WriteData(PermissionStore::FILE_NAME, c.content);
        PermissionStore store;
        EXPECT_EQ(store.Get(kNotifications), c.read) << c.content;
        EXPECT_EQ(Logged(std::to_string(c.badLines) + " line(s)"), c.badLines > 0 ? 1 : 0) << c.content;
    }
    // The next answer writes a clean file and keeps the readable lines of other permissions.
    PermissionStore store;
    ASSERT_TRUE(store.Set(kNotifications, PermissionState::Granted));
    // The file of the last case is still in place: its CAMERA line stays, "never" becomes
    // "granted" and "broken line" is gone.
    EXPECT_EQ(ReadData(PermissionStore::FILE_NAME),
              "android.permission.CAMERA=granted\n" + name + "=granted\n");
}

TEST_F(PermissionStoreTest, AFileThatCannotBeReadCountsAsNothingAsked) {
    WriteData(PermissionStore::FILE_NAME, std::string(kNotifications) + "=granted\n");
    MakeUnreadable(PermissionStore::FILE_NAME);
    PermissionStore store;
    // The file says granted, but what cannot be read must not count as a grant. The worst result
    // is that the person is asked again.
    EXPECT_EQ(store.Get(kNotifications), PermissionState::NotAsked);
    EXPECT_EQ(Logged("cannot be read"), 1);
}

TEST_F(PermissionStoreTest, AnAnswerThatCannotBeWrittenHoldsForThisRunAndLeavesTheOldFile) {
    const std::string before = std::string(kNotifications) + "=denied\n";
    WriteData(PermissionStore::FILE_NAME, before);
    MakeUnwritable(PermissionStore::FILE_NAME);
    PermissionStore store;
    // The result tells only whether the answer reached the disk. The store keeps it in memory
    // either way, so Get returns Granted below.
    EXPECT_FALSE(store.Set(kNotifications, PermissionState::Granted));
    EXPECT_EQ(store.Get(kNotifications), PermissionState::Granted);
    EXPECT_EQ(Logged("could not be written"), 1);
    // The old content must survive whole. A store made later would start from "denied" again.
    EXPECT_EQ(ReadData(PermissionStore::FILE_NAME), before);
}

}  // namespace
}  // namespace velto::test
