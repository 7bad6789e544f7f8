// The whole account journey in the real "Main" scene against the demo backend on loopback: sign-up, the
// menu's first name, a password change, the old password refused and the new one accepted, then a sign-in
// elsewhere ending this session at its next details check. Neither the app's log nor the backend's holds a
// password or a session token.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTypes.h"
#include "app/accounts/AccountsManager.h"
#include "app/accounts/ChangePasswordManager.h"
#include "app/accounts/SignInManager.h"
#include "app/accounts/SignUpManager.h"
#include "app/net/UrlEncode.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "devserver/DevServer.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestBrowser.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace velto::testing {
namespace {

// Each test loads the real scene on its own engine and talks over HTTP to a DevServer started
// inside the test process. The tests drive the pages with Type and Press, use Run to let pages
// settle, and use RunUntil to step frames until a server answer has changed the session or a text.
// Both logs are gathered in memory from before the scene loads, so LinesWith can search everything
// at the end. TearDown takes the pieces apart in a set order, because the log sinks and the scene
// refer to objects that the fixture owns.
class AccountsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's data
        // folder.
        _folder = std::filesystem::temp_directory_path() /
                  ("velto-accounts-journey-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        devserver::DevServerOptions server;
        server.live = devserver::LiveMode::Off;
        server.logSink = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_serverLogMutex);
            _serverLog.push_back(line);
        };
        // Hashing time grows with this count, so a small one keeps the many sign-ups and sign-ins
        // quick.
        server.passwordHashIterations = 1000;
        ASSERT_GT(_server.Start(server), 0) << _server.LastError();

        _engine = std::make_unique<Engine>();
        DesktopPlatformOptions platform;
        platform.dataFolder = (_folder / "data").string();
        _scope.emplace(DesktopPlatform::Install(*_engine, platform));
        DeviceInfo info;
        // A fixed identifier differs from the "other-device" sent later, so that sign-in comes
        // from somewhere else.
        info.uniqueIdentifier = "journey-device";
        Platform::Provide<Device>(std::make_unique<FixedDevice>(info));
        Platform::Provide<Browser>(std::make_unique<TestBrowser>());
        UiSystem::Install(*_engine).SetScreenSize(540, 960);
        AppTypes::Register();
        AppSettings::Clear();
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json"));
        // Set after LoadFile, so the file's value cannot replace the loopback address, and before
        // the scene loads, so start-up code already sees it.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, _server.BaseUrl());
        AccountsManager::SetShouldDisplayLoginPrompt(true);
        // Installed before LoadScene, so lines written while the scene starts are searched too.
        // The sink captures this fixture, so TearDown has to put the previous one back.
        _previousSink = Log::SetSink([this](LogLevel, std::string_view line) { _appLog.emplace_back(line); });
        _loader = SceneFileLoader::Install(*_engine, "assets");
        ASSERT_TRUE(_engine->Scenes().LoadScene("Main")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        _accounts = AccountsManager::Instance();
        ASSERT_NE(_accounts, nullptr);
        Run(0.5);
    }

    void TearDown() override {
        Log::SetSink(_previousSink);
        // TearDown also runs when an ASSERT in SetUp stopped it early, and _scope is then still
        // empty. The HTTP service goes first, then the loader and the engine, then the platform
        // scope, and the server stops once its client is gone.
        if (_scope) Platform::Take<Http>().reset();
        _loader.reset();
        _engine.reset();
        _scope.reset();
        _server.Stop();
        AppSettings::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // The limit is in real time, since the server answers in real time however fast the engine is
    // stepped. The condition is tested after each step and once more past the deadline; a false
    // result means it never held.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            _engine->Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // For waits on the engine's own clock, such as a page opening: Run(0.3) makes about 18 steps
    // and sleeps only some 5 ms in total. Waiting for a server answer needs RunUntil.
    void Run(double virtualSeconds) {
        for (double t = 0; t < virtualSeconds; t += 1.0 / 60) {
            _engine->Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    Node* Find(const std::string& path) const { return PageManager::Instance()->GetNode()->Parent()->Find("Accounts/" + path); }
    // ASSERT returns from this helper alone, so a missing node is reported with its path and the
    // calling test goes on.
    void Type(const std::string& path, const std::string& text) {
        Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        node->GetComponent<InputField>()->SetText(text);
    }
    void Press(const std::string& path) {
        Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        node->GetComponent<Button>()->Press();
    }
    std::string TextAt(const std::string& path) const {
        Node* node = Find(path);
        return node ? node->GetComponent<Text>()->GetText() : "<none>";
    }

    // Every line of both logs that holds the secret as typed or as sent in a query.
    std::vector<std::string> LinesWith(const std::string& secret) {
        std::vector<std::string> found;
        // The mutex is not recursive, so a caller must not hold it already.
        std::lock_guard<std::mutex> lock(_serverLogMutex);
        // In a logged URL the '&' of a password reads "%26", which a search for the typed form
        // alone would miss. An empty secret would match every line.
        for (const auto* log : {&_appLog, &_serverLog})
            for (const std::string& line : *log)
                if (line.find(secret) != std::string::npos || line.find(UrlEncode(secret)) != std::string::npos)
                    found.push_back(line);
        return found;
    }

    std::filesystem::path _folder;
    devserver::DevServer _server;
    std::unique_ptr<Engine> _engine;
    std::optional<PlatformScope> _scope;
    std::shared_ptr<SceneFileLoader> _loader;
    AccountsManager* _accounts = nullptr;
    std::vector<std::string> _appLog;
    std::mutex _serverLogMutex;
    std::vector<std::string> _serverLog;
    Log::Sink _previousSink;
};

TEST_F(AccountsJourney, SignUpChangePasswordSignInAndASessionEndedElsewhere) {
    // '&', '#', '+' and '%' have a meaning of their own in a URL, and "ñ" takes two bytes in
    // UTF-8. If one step encoded them differently, the old password would not match in the
    // password change below.
    const std::string firstPassword = "p&ss #1+ 100% \"ñ\"";
    const std::string secondPassword = "Nuevo+Clave #2";

    _accounts->GoToSignInPage();
    Run(0.3);
    _accounts->DisplaySignUpPage(true);
    Run(0.3);
    Type("SignUpPage/Form/FirstNameField", "Inés");
    Type("SignUpPage/Form/LastNameField", "O'Brien Núñez");
    Type("SignUpPage/Form/EmailField", "ines.journey@example.com");
    Type("SignUpPage/Form/UsernameField", "ines_journey");
    Type("SignUpPage/Form/PasswordField", firstPassword);
    Press("SignUpPage/Form/CreateButton");
    // State 1 needs two answers, one to the sign-up and one to the sign-in that follows it.
    ASSERT_TRUE(RunUntil([] { return Util::GetAccountLogState() == 1; })) << TextAt("SignUpPage/Form/ResponseMessage");
    // Copied now, because the password change empties the stored token and the log search still
    // needs it.
    const std::string firstToken = Util::CurrentTokenId();
    EXPECT_EQ(firstToken.size(), 32u);
    EXPECT_EQ(Util::CurrentUsername(), "ines_journey");

    _accounts->UpdateMenuOverlay();
    ASSERT_TRUE(RunUntil([&] { return _accounts->CurrentAccountDetailsInfo()._fName == "Inés"; }));
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._lName, "O'Brien Núñez");
    EXPECT_EQ(PageManager::Instance()->GetNode()->Parent()->Find("OverlayMenu/AccountBlock/ProfileName")
                  ->GetComponent<Text>()->GetText(),
              "Inés");

    _accounts->DisplayAccountDetailsPage(true);
    _accounts->DisplayChangePasswordPage(true);
    Run(0.3);
    Type("ChangePasswordPage/OldPasswordField", firstPassword);
    Type("ChangePasswordPage/NewPasswordField", secondPassword);
    Type("ChangePasswordPage/ConfirmPasswordField", secondPassword);
    Press("ChangePasswordPage/SubmitButton");
    ASSERT_TRUE(RunUntil([] { return Util::GetAccountLogState() == 0; })) << TextAt("ChangePasswordPage/ResponseMessage");
    EXPECT_EQ(Util::CurrentTokenId(), "");

    _accounts->DisplayChangePasswordPage(false);
    _accounts->DisplaySignInPage(true);
    Run(0.3);
    Type("SignInPage/Form/UsernameField", "ines_journey");
    Type("SignInPage/Form/PasswordField", firstPassword);
    Press("SignInPage/Form/SignInButton");
    // A refused sign-in leaves the state at 0, where it already was, so waiting for the state
    // would pass at once. The message is what shows that the answer came.
    ASSERT_TRUE(RunUntil([&] { return TextAt("SignInPage/Form/ResponseMessage") == AccountsManager::INVALID_CREDENTIALS; }));
    // The user name typed for the refused attempt is still in its field.
    Type("SignInPage/Form/PasswordField", secondPassword);
    Press("SignInPage/Form/SignInButton");
    ASSERT_TRUE(RunUntil([] { return Util::GetAccountLogState() == 1; }));
    const std::string secondToken = Util::CurrentTokenId();

    // The same account signs in on another device: this session ends at its next details check.
    std::optional<HttpResponse> elsewhere;
    Platform::Http().GetText(_server.BaseUrl() + "scripts/user_services/sign_in.php?uname=ines_journey&password=" +
                                 UrlEncode(secondPassword) + "&uid=other-device",
                             [&](HttpResponse r) { elsewhere = r; });
    // The callback writes to a local variable, so the test must wait for it. The wait also ensures
    // that the other sign-in is complete before this session asks for its details.
    ASSERT_TRUE(RunUntil([&] { return elsewhere.has_value(); }));
    ASSERT_TRUE(elsewhere->Ok());
    _accounts->GetCurrentAccountDetails();
    ASSERT_TRUE(RunUntil([] { return Util::GetAccountLogState() == 0; }));
    EXPECT_TRUE(PageManager::Instance()->GetNode()->Parent()->Find("AccountPrompts/MultiLoginPrompt")->ActiveSelf());
    Run(0.2);

    // The body of the other sign-in is a token as well. The failure text is evaluated only when
    // the expectation fails, so [0] is read only if a line was found.
    for (const std::string& secret : {firstPassword, secondPassword, firstToken, secondToken, elsewhere->body})
        EXPECT_TRUE(LinesWith(secret).empty()) << "a log line holds a secret: " << LinesWith(secret)[0];
    // Locked after the loop, since LinesWith takes the same mutex.
    std::lock_guard<std::mutex> lock(_serverLogMutex);
    EXPECT_GT(_serverLog.size(), 5u);  // the backend's log was read, not empty
}

// A Facebook user without an e-mail: the league account's user name is the provider id, which is also its
// password, and it travels as "username=" in the deletion.
TEST_F(AccountsJourney, ASocialAccountsProviderIdStaysOutOfBothLogs) {
    const std::string id = "20228374650199999";
    _accounts->GoToSignInPage();
    Run(0.3);
    _accounts->DisplaySignUpPage(true);
    Run(0.3);
    // Calls the form directly, so no Facebook dialog is involved. The id goes in twice and the
    // e-mail is empty.
    _accounts->SignUpForm()->CreateAccountWithFacebook("Jun", "Reyes", id, "", id, true);
    ASSERT_TRUE(RunUntil([] { return Util::GetAccountLogState() == 1; })) << TextAt("SignUpPage/Form/ResponseMessage");
    _accounts->DisplaySignUpPage(false);
    _accounts->GetCurrentAccountDetails();
    // Waiting for the details brings the id back in a server answer too, one more way it could
    // reach a log.
    ASSERT_TRUE(RunUntil([&] { return _accounts->CurrentAccountDetailsInfo()._username == id; }));

    _accounts->DeleteAccount();
    ASSERT_TRUE(RunUntil([] { return Util::GetAccountLogState() == 0; }));
    // A few more frames let lines written after the state change arrive before the search.
    Run(0.2);

    EXPECT_TRUE(LinesWith(id).empty()) << "a log line holds the provider id: " << LinesWith(id)[0];
    std::lock_guard<std::mutex> lock(_serverLogMutex);
    EXPECT_GT(_serverLog.size(), 5u);
}

}  // namespace
}  // namespace velto::testing
