/*
 * Gives the account tests a known start and short ways to act on the pages and look at them.
 * SetUp() prepares the settings, the prefabs and the scene file but loads nothing; Load() opens
 * the scene and sets _accounts, so it comes before SignedIn() and the page helpers. Run() then
 * steps the engine so that answers and animations can take effect. Requests go to one scripted
 * transport, whose list the tests read back.
 */
#pragma once
// The shipped account prefabs in a small scene on the scripted transport: a menu with its account block, the
// account side of the navigator and a raffle check that records what it was asked. Every account address
// follows assets/settings.json under an HTTPS backend.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../league/LeagueTestBase.h"
#include "app/accounts/AccountDetailsManager.h"
#include "app/accounts/AccountsManager.h"
#include "app/accounts/AppleSignInManager.h"
#include "app/accounts/ChangePasswordManager.h"
#include "app/accounts/FacebookLoginManager.h"
#include "app/accounts/ForgotPasswordManager.h"
#include "app/accounts/SignInManager.h"
#include "app/accounts/SignUpManager.h"
#include "app/net/UrlEncode.h"
#include "app/platform/Util.h"
#include "app/shell/PageHooks.h"
#include "app/shell/SceneQueries.h"

namespace velto::testing {

// Records the raffle checks a sign-in starts, with the token stored when each began.
class RecordingEntryCheck final : public Component, public EntryCheckHooks {
public:
    void CheckEntry(const std::string& raffleId) override {
        raffleIds.push_back(raffleId);
        tokensAtCheck.push_back(Util::CurrentTokenId());
    }
    // The two lists grow together: the token at an index is the one stored when the raffle at that
    // index was checked.
    std::vector<std::string> raffleIds, tokensAtCheck;

private:
    VELTO_COMPONENT(RecordingEntryCheck, Component);
};

class AccountsFixture : public LeagueTestBase {
protected:
    // Ends with a slash because the address builders append their paths straight to it.
    static constexpr const char* BASE = "https://league.example/";

    AccountsFixture() : LeagueTestBase("velto-accounts-", BASE) {}

    void SetUp() override {
        LeagueTestBase::SetUp();
        DeviceInfo info;
        // The fixed identifier is what SignInUrl() expects as uid; change both together.
        info.uniqueIdentifier = "device-1";
        Platform::Provide<Device>(std::make_unique<FixedDevice>(info));
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json"));
        // Set after the file is loaded, so that the test address is the one that stays. The file's
        // path is relative, so the tests have to run from the directory that holds assets.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, BASE);
        // The flag is static and would otherwise carry over from an earlier test in the same
        // process.
        AccountsManager::SetShouldDisplayLoginPrompt(true);
        // The scene below names this component by its type, so the type has to be registered
        // before the scene is loaded.
        TypeRegistry::Add(RecordingEntryCheck::StaticType());
        // Copies the shipped prefabs under the same relative path, so the tests run on the real
        // layouts and a renamed node there makes lookups here fail.
        for (const auto& entry : std::filesystem::directory_iterator("assets/prefabs/accounts")) {
            std::ifstream in(entry.path());
            WriteFile("prefabs/accounts/" + entry.path().filename().string(),
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        // The overrides tie the account pages to the menu and to prompts that live in a second
        // prefab beside them. Find() and MenuName() rely on the names Canvas, Accounts,
        // AccountPrompts and Menu/ProfileName, so a rename here has to be made there too.
        WriteFile("scenes/Accounts.json", R"({"roots": [
          {"name": "AppServices", "components": [{"type": "VeltoWebRequest"}, {"type": "AppleSignInManager"}]},
          {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Menu", "rect": {"stretch": true}, "children": [
              {"name": "Entries", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.5]}},
              {"name": "ProfileName", "components": [{"type": "Text", "text": "LOGIN"}]}]},
            {"prefab": "accounts/Accounts", "name": "Accounts", "overrides": {
              ":AccountsManager": {"profileName": "@Canvas/Menu/ProfileName:Text", "entries": "@Canvas/Menu/Entries",
                "failedToCreateAccountPrompt": "@Canvas/AccountPrompts/FailedToCreateAccountPrompt",
                "multiLoginPrompt": "@Canvas/AccountPrompts/MultiLoginPrompt",
                "deleteAccountPermission": "@Canvas/AccountPrompts/DeleteAccountPermission",
                "deleteAccountPrompt": "@Canvas/AccountPrompts/DeleteAccountPrompt",
                "deleteAccountText": "@Canvas/AccountPrompts/DeleteAccountPrompt/Card/DeleteAccountText:Text"},
              "SignInPage:SignInManager": {"loginSuccessfulPrompt": "@Canvas/AccountPrompts/LoginSuccessfulPrompt"}}},
            {"prefab": "accounts/AccountPrompts", "name": "AccountPrompts"},
            {"name": "RaffleCheck", "components": [{"type": "RecordingEntryCheck"}]}]}]})");
    }

    // May be called several times in one test, as the table tests do. Each call fetches the
    // manager again, so pointers to nodes or components should be looked up after it and not kept
    // across it.
    void Load() {
        ASSERT_TRUE(_engine->Scenes().LoadScene("Accounts")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        _accounts = AccountsManager::Instance();
        ASSERT_NE(_accounts, nullptr);
        Run(0.1);
    }

    void Run(double seconds) {
        // Steps whole frames until at least the time asked has passed, so 0.1 seconds is about six
        // frames; zero runs none.
        for (double t = 0; t < seconds; t += 1.0 / 60) _engine->Step(1.0 / 60);
    }

    static ScriptedHttp& Http() { return TestPlatform::Http(); }

    // Paths start below the Accounts node or, failing that, below AccountPrompts, so a test need
    // not know which prefab holds a node. A path present in both gives the one in Accounts; null
    // means neither has it.
    Node* Find(const std::string& path) const {
        const Scene& scene = _engine->Scenes().ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (Node* root = scene.Root(i); root->Name() == "Canvas") {
                if (Node* node = root->Find("Accounts/" + path)) return node;
                return root->Find("AccountPrompts/" + path);
            }
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& path) const {
        Node* node = Find(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    std::string MenuName() const {
        const Scene& scene = _engine->Scenes().ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (Node* root = scene.Root(i); root->Name() == "Canvas")
                if (Node* name = root->Find("Menu/ProfileName")) return name->GetComponent<Text>()->GetText();
        // A text no account would have, so a missing menu shows up as a readable mismatch.
        return "<no menu>";
    }
    InputField* Field(const std::string& path) const { return Get<InputField>(path); }
    std::string TextAt(const std::string& path) const {
        const Text* text = Get<Text>(path);
        return text ? text->GetText() : "<no text at " + path + ">";
    }
    bool Shown(const std::string& path) const {
        const Node* node = Find(path);
        // An active node scaled to zero height counts as hidden, because nothing of it can be
        // seen; being active is not enough.
        return node && node->ActiveInHierarchy() && node->Transform().LocalScale().y > 0;
    }
    void Type(const std::string& path, const std::string& text) {
        InputField* field = Field(path);
        ASSERT_NE(field, nullptr) << path;
        field->SetText(text);
    }
    void Press(const std::string& path) {
        Button* button = Get<Button>(path);
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }

    SignInManager* SignInForm() const { return Get<SignInManager>("SignInPage"); }
    SignUpManager* SignUpForm() const { return Get<SignUpManager>("SignUpPage"); }

    static std::string SignInUrl(const std::string& user, const std::string& password) {
        return std::string(BASE) + "scripts/user_services/sign_in.php?uname=" + UrlEncode(user) +
               "&password=" + UrlEncode(password) + "&uid=device-1";
    }
    static std::string DetailsUrl(const std::string& token) {
        return std::string(BASE) + "scripts/user_services/account_details.php?token=" + UrlEncode(token);
    }
    // The names go into the JSON as they are, so a quote or backslash in them would have to be
    // escaped by the caller. The gender is written as a number, without quotes.
    static std::string Profile(const std::string& username, const std::string& first, int gender = 0) {
        return R"({"User":[{"username":")" + username + R"(","firstname":")" + first +
               R"(","lastname":"Reyes","email":"a@example.com","mobile":"0917","gender":)" + std::to_string(gender) +
               "}]}";
    }

    // Signed in with `token` and, when a profile is given, its record loaded.
    void SignedIn(const std::string& token, const std::string& profile = {}) {
        // Stores the session directly, with no sign-in request. The user name is jun.reyes
        // whatever the profile says.
        Util::SetCurrentTokenId(token);
        Util::SetAccountLogState(1);
        Util::SetCurrentUsername("jun.reyes");
        // Without a profile no request is sent, which leaves the record for the test to fill, for
        // instance with a held answer.
        if (profile.empty()) return;
        Http().Script(DetailsUrl(token), {.body = profile});
        _accounts->GetCurrentAccountDetails();
        Run(0.1);
    }

    // Counts over the whole request list, earlier rounds of the same test included.
    size_t RequestsStartingWith(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& url : Http().Requests())
            if (url.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Looks for the secret both as written and URL-encoded, since a logged address would hold the
    // encoded form: a password with an ampersand would be missed by the plain search alone.
    bool LogMentions(const std::string& secret) const {
        for (const std::string& line : _log)
            if (line.find(secret) != std::string::npos || line.find(UrlEncode(secret)) != std::string::npos) return true;
        return false;
    }

    // Null until Load() has run; points to the manager of the scene loaded last.
    AccountsManager* _accounts = nullptr;
};

}  // namespace velto::testing
