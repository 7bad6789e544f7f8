/*
 * Drives the demo Facebook and Apple endpoints over real HTTP, from the profile lists through
 * login and graph reads to the league account behind a demo user. Each fixture test gets its own
 * server on a fresh data folder, so accounts made by one test are not seen by another. LogIn
 * fetches an access token, Graph spends it, and SignIn asks the league's own sign-in script
 * instead. The seed test stays outside the fixture because it runs two servers, one after the
 * other, on the same folder.
 */
#include <gtest/gtest.h>

#include <regex>

#include "devserver/DemoSignInProviders.h"
#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/JsonShape.h"

namespace velto::devserver::testing {
namespace {

const std::string kFacebook = "/demo/facebook/";

class DemoProviders : public ::testing::Test {
protected:
    // Options() reads _folder while _server is being initialised, which works only because _folder
    // is declared first and so already exists.
    DemoProviders() : _server(Options()) {}

    DevServerOptions Options() {
        DevServerOptions o;
        o.dataDir = _folder.Path().string();
        return o;
    }

    // A fresh access token for a demo profile, or "" when the login was refused.
    std::string LogIn(const std::string& profile, const std::string& scope = "public_profile,email") {
        // The fixture turns a refusal into "<status N>", which is not JSON, so Ok() is false and
        // the caller sees "". The profile goes into the query unencoded and must hold only plain
        // URL characters, while the comma in the scope is sent as %2C.
        Doc d(_server.Get(kFacebook + "login?profile=" + profile + "&scope=" + Encode(scope)));
        return d.Ok() ? Str(d.Root(), "access_token") : std::string();
    }

    // Returns the whole result rather than the body, because the refusal test needs the 400 and
    // its error document, and ServerUnderTest::Get would replace both with "<status 400>". Check
    // the result before reading through it, since it is empty when no answer came.
    httplib::Result Graph(const std::string& fields, const std::string& token) {
        return _server.Client().Get(
            (kFacebook + "graph/me?fields=" + Encode(fields) + "&access_token=" + Encode(token)).c_str());
    }

    std::string SignIn(const std::string& uname, const std::string& password) {
        return _server.Get("/scripts/user_services/sign_in.php?uname=" + Encode(uname) +
                           "&password=" + Encode(password) + "&uid=device-1");
    }

    // Keep this above _server: members are destroyed in reverse order, so the server goes before
    // its data folder is deleted.
    TempFolder _folder;
    ServerUnderTest _server;
};

TEST_F(DemoProviders, ProfileListsNameEveryDemoUserAndKeepFacebookIdsOutOfTheSheetsList) {
    ASSERT_TRUE(_server.Started());
    Doc facebook(_server.Get(kFacebook + "profiles.json"));
    ASSERT_TRUE(facebook.Ok());
    auto users = facebook.List("profiles");
    ASSERT_EQ(users.size(), DemoSignInProviders::FacebookUsers().size());
    for (auto user : users)
        MatchesSchema(user, {{"profile", Kind::Str}, {"first_name", Kind::Str}, {"last_name", Kind::Str}}, "facebook");

    Doc apple(_server.Get("/demo/apple/profiles.json"));
    ASSERT_TRUE(apple.Ok());
    auto appleUsers = apple.List("profiles");
    ASSERT_EQ(appleUsers.size(), 2u);
    for (auto user : appleUsers)
        MatchesSchema(user,
                      {{"profile", Kind::Str},
                       {"user", Kind::Str},
                       {"given_name", Kind::Str},
                       {"family_name", Kind::Str},
                       {"email", Kind::Str},
                       {"is_private_email", Kind::Str}},
                      "apple");
    // The second Apple profile is the private relay one, so the order of the list matters here.
    // The flag is the text "true", not a JSON boolean.
    EXPECT_EQ(Str(appleUsers.at(1).value(), "is_private_email"), "true");
    EXPECT_NE(Str(appleUsers.at(1).value(), "email").find("@privaterelay."), std::string::npos);
}

TEST_F(DemoProviders, GraphAnswersTheTokensUserWithTheFieldsAsked) {
    // An email can be absent for two reasons: jun has none even with the scope granted, and maria
    // has one that stays hidden when only public_profile was asked for.
    const struct {
        const char* profile;
        const char* scope;
        const char* id;
        const char* email;  // nullptr: no "email" key at all
    } cases[] = {
        {"maria", "public_profile,email", "10228374650192837", "maria.santos@example.com"},
        {"jun", "public_profile,email", "10228374650192838", nullptr},
        // The client reads the six characters, not "@": the JSON text escapes the backslash.
        {"liza", "public_profile,email", "10228374650192839", "liza.cruz\\u0040example.com"},
        {"maria", "public_profile", "10228374650192837", nullptr},  // not granted
    };
    for (const auto& c : cases) {
        const std::string token = LogIn(c.profile, c.scope);
        ASSERT_FALSE(token.empty()) << c.profile;
        auto res = Graph("id,email,first_name,last_name", token);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        Doc d(res->body);
        ASSERT_TRUE(d.Ok()) << res->body;
        EXPECT_EQ(Str(d.Root(), "id"), c.id) << c.profile;
        // Str gives "<missing>" for an absent key, so a nullptr row demands that there be no key,
        // and an empty email would fail.
        EXPECT_EQ(Str(d.Root(), "email"), c.email ? c.email : "<missing>") << c.profile << " " << c.scope;
        EXPECT_NE(Str(d.Root(), "first_name"), "<missing>");
    }
}

TEST_F(DemoProviders, EveryLoginGetsItsOwnTokenAndTheGraphRefusesOthers) {
    // The same profile logs in twice, which shows that a token belongs to the login and not to the
    // user.
    const std::string first = LogIn("maria"), second = LogIn("maria");
    EXPECT_TRUE(std::regex_match(first, std::regex("EAAD[0-9a-f]{48}"))) << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(LogIn("nobody"), "");

    // Each row breaks one thing: no token gives 2500, an unknown token 190, and a good token with
    // a field the graph does not offer 100.
    const struct {
        std::string fields, token;
        int code;
    } refusals[] = {
        {"id", "", 2500},
        {"id", "EAADforged", 190},
        {"id,birthday", first, 100},
    };
    for (const auto& r : refusals) {
        auto res = Graph(r.fields, r.token);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        Doc d(res->body);
        ASSERT_TRUE(d.Ok());
        EXPECT_EQ(Int(d.Root()["error"].value(), "code"), r.code) << r.fields << " " << r.token;
    }
    // The token never reaches the request log.
    for (const std::string& line : _server.Log()) EXPECT_EQ(line.find(first), std::string::npos) << line;
}

TEST_F(DemoProviders, OneFacebookUserHasALeagueAccountTheOthersSignUp) {
    const DemoSignInProviders::Account seeded = DemoSignInProviders::SeededAccount();
    EXPECT_EQ(seeded.username, "maria.santos@example.com");
    EXPECT_EQ(seeded.password, "10228374650192837");
    // A successful sign-in answers with 32 hex digits and a refused one with the single character
    // "0".
    EXPECT_TRUE(std::regex_match(SignIn(seeded.username, seeded.password), std::regex("[0-9a-f]{32}")));
    // The others have none until the sign-up path makes one (user name = id when there is no e-mail).
    EXPECT_EQ(SignIn("10228374650192838", "10228374650192838"), "0");
    EXPECT_EQ(SignIn("liza.cruz@example.com", "10228374650192839"), "0");
    // The sign-up leaves the email empty and uses the id as both user name and password. It must
    // come after the "0" check for the same pair above, so that the token below can only be due to
    // the sign-up.
    EXPECT_NE(_server
                  .Get("/scripts/user_services/sign_up.php?fname=Jun&lname=Reyes&email=&uname=10228374650192838"
                       "&password=10228374650192838&facebook=1")
                  .find("Success"),
              std::string::npos);
    EXPECT_TRUE(std::regex_match(SignIn("10228374650192838", "10228374650192838"), std::regex("[0-9a-f]{32}")));
}

TEST(DemoProvidersSeed, AKeptDatabaseKeepsTheSeededAccountOnce) {
    TempFolder folder;
    DevServerOptions options;
    options.dataDir = folder.Path().string();
    const DemoSignInProviders::Account seeded = DemoSignInProviders::SeededAccount();
    std::string token;
    {
        // The inner scope ends the first server before the second one opens the same folder; only
        // the token outlives it.
        ServerUnderTest server(options);
        token = server.Get("/scripts/user_services/sign_in.php?uname=" + Encode(seeded.username) +
                           "&password=" + seeded.password + "&uid=d");
        ASSERT_EQ(token.size(), 32u);
    }
    ServerUnderTest again(options);
    // The session of the first run is still the account's: the account was not made again.
    Doc details(again.Get("/scripts/user_services/account_details.php?token=" + token));
    ASSERT_TRUE(details.Ok());
    ASSERT_EQ(details.List("User").size(), 1u);
    EXPECT_EQ(Str(details.List("User").at(0).value(), "firstname"), "Maria");
}

}  // namespace
}  // namespace velto::devserver::testing
