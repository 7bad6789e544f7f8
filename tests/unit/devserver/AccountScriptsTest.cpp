/*
 * Drives a local development server through GET requests and checks the plain-text and JSON
 * answers of its account scripts. Most tests use a fixture that starts a server on its own
 * temporary data folder: SignUp creates an account, SignIn returns a token, and that token goes
 * into the later queries. A refusal is an ordinary answer, such as "0", an empty list or a
 * sentence, so tests compare bodies rather than status codes. Tests that look at the database or
 * the log stop the server first. The last test stands outside the fixture, because it checks the
 * permissions of a folder that the server itself has to create.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>

#include <sys/stat.h>

#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/JsonShape.h"

namespace velto::devserver::testing {
namespace {

const std::string kUser = "/scripts/user_services/";

class DevServerAccounts : public ::testing::Test {
protected:
    DevServerAccounts() : _server(Options()) {}

    DevServerOptions Options() {
        DevServerOptions o;
        o.dataDir = _folder.Path().string();
        return o;
    }

    // The names are fixed, and the non-ASCII last name lets the lifecycle test check that UTF-8
    // survives the trip. Returns the answer unjudged, since some callers expect a refusal;
    // facebook is "1" for a social account.
    std::string SignUp(const std::string& uname, const std::string& password, const std::string& email,
                       const std::string& facebook = "0") {
        return _server.Get(kUser + "sign_up.php?fname=" + Encode("Ana") + "&lname=" + Encode("Núñez") +
                           "&email=" + Encode(email) + "&uname=" + Encode(uname) + "&password=" + Encode(password) +
                           "&facebook=" + facebook);
    }
    // Yields the session token on success and "0" on refusal. The fixed device id is the text that
    // the log test later searches for.
    std::string SignIn(const std::string& uname, const std::string& password) {
        return _server.Get(kUser + "sign_in.php?uname=" + Encode(uname) + "&password=" + Encode(password) +
                           "&uid=" + Encode("device-42"));
    }
    std::string Details(const std::string& token) { return _server.Get(kUser + "account_details.php?token=" + token); }
    // Counts the accounts that a token opens: 1 for a live session, 0 for one that has ended or
    // never existed. An answer that is not valid JSON also gives 0, but fails the test through the
    // EXPECT.
    size_t DetailsUsers(const std::string& token) {
        Doc d(Details(token));
        EXPECT_TRUE(d.Ok());
        return d.Ok() ? d.List("User").size() : 0;
    }

    // Must be declared before _server: members are initialised in declaration order, and Options()
    // reads this folder's path to start the server. Destruction runs the other way, so the server
    // goes before its folder.
    TempFolder _folder;
    ServerUnderTest _server;
};

// Matches the whole string, so the refusal "0" or a token with extra text around it does not pass.
bool IsToken(const std::string& s) { return std::regex_match(s, std::regex("[0-9a-f]{32}")); }

TEST_F(DevServerAccounts, LifecycleGivesThePlainTextAnswersTheAppExpects) {
    ASSERT_TRUE(_server.Started());
    EXPECT_NE(SignUp("anarodriguez", "first pass", "ana@example.com").find("Success"), std::string::npos);

    const std::string token = SignIn("anarodriguez", "first pass");
    ASSERT_TRUE(IsToken(token)) << token;

    // gender is the one number in the record; mobile is a string, so a leading zero as in
    // 09171234567 is kept.
    Doc details(Details(token));
    ASSERT_TRUE(details.Ok());
    auto users = details.List("User");
    ASSERT_EQ(users.size(), 1u);
    MatchesSchema(users.at(0).value(),
                  {{"username", Kind::Str}, {"firstname", Kind::Str}, {"lastname", Kind::Str}, {"email", Kind::Str},
                   {"mobile", Kind::Str}, {"gender", Kind::Int}},
                  "User[0]");
    EXPECT_EQ(Str(users.at(0).value(), "lastname"), "Núñez");

    // All the fields are sent, not just the changed ones. The token stays valid afterwards, as the
    // next details request uses it again.
    EXPECT_EQ(_server.Get(kUser + "update_user.php?token=" + token + "&fname=Ana&lname=" + Encode("Núñez Cruz") +
                          "&email=ana%40example.com&uname=anarodriguez&mobile=09171234567&gender=2"),
              "Success");
    Doc updated(Details(token));
    EXPECT_EQ(Str(updated.List("User").at(0).value(), "mobile"), "09171234567");
    EXPECT_EQ(Int(updated.List("User").at(0).value(), "gender"), 2);
    EXPECT_EQ(Str(updated.List("User").at(0).value(), "lastname"), "Núñez Cruz");

    // Ends the session as well as replacing the password, so the rest of the test needs a new
    // sign-in for a working token.
    EXPECT_EQ(_server.Get(kUser + "change_password.php?token=" + token + "&old_password=" + Encode("first pass") +
                          "&new_password=" + Encode("second pass")),
              "Success");
    EXPECT_EQ(DetailsUsers(token), 0u) << "the change ends the session";
    EXPECT_EQ(SignIn("anarodriguez", "first pass"), "0");
    const std::string second = SignIn("anarodriguez", "second pass");
    ASSERT_TRUE(IsToken(second));

    // This script answers "1" on success where the others above say "Success". Afterwards both the
    // token and the password are refused.
    EXPECT_EQ(_server.Get(kUser + "delete_account.php?username=anarodriguez&token=" + second), "1");
    EXPECT_EQ(DetailsUsers(second), 0u);
    EXPECT_EQ(SignIn("anarodriguez", "second pass"), "0");
}

TEST_F(DevServerAccounts, ASecondSignInSupersedesTheFirstToken) {
    ASSERT_TRUE(_server.Started());
    SignUp("benjamin", "pw-123456", "ben@example.com");
    const std::string first = SignIn("benjamin", "pw-123456");
    const std::string second = SignIn("benjamin", "pw-123456");
    ASSERT_TRUE(IsToken(first) && IsToken(second));
    EXPECT_NE(first, second);
    // A superseded token is answered with a well-formed empty list, not with an error text, so the
    // app can parse it as usual.
    EXPECT_EQ(Details(first), R"({"User":[]})");
    EXPECT_EQ(DetailsUsers(second), 1u);
    // Logging out the stale token leaves the current session alone.
    EXPECT_EQ(_server.Get(kUser + "logout.php?token=" + first), "0");
    EXPECT_EQ(DetailsUsers(second), 1u);
    EXPECT_EQ(_server.Get(kUser + "logout.php?token=" + second), "Success");
    EXPECT_EQ(DetailsUsers(second), 0u);
}

// Each password holds something that means more than itself in a query: & ends a value, + can
// stand for a space, # starts a fragment and % starts an escape.
TEST_F(DevServerAccounts, PasswordsWithQueryCharactersRoundTrip) {
    ASSERT_TRUE(_server.Started());
    const struct {
        const char* user;
        const char* password;
    } cases[] = {
        {"amp_user", "a&b=c"}, {"plus_user", "1+1 = 2"}, {"hash_user", "#tag#"}, {"pct_user", "100%25"},
        {"utf_user", "pässwörd ü 😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_NE(SignUp(c.user, c.password, std::string(c.user) + "@example.com").find("Success"), std::string::npos);
        // Signing in with the same text cannot show a decoding mistake made alike at sign-up and
        // sign-in. The two refusals after the loop do: decoded twice, "100%25" would be stored as
        // "100%", and "100%" would then be accepted.
        EXPECT_TRUE(IsToken(SignIn(c.user, c.password)));
    }
    // The plus sign is a character of the password, not a space.
    EXPECT_EQ(SignIn("plus_user", "1 1 = 2"), "0");
    EXPECT_EQ(SignIn("pct_user", "100%"), "0");
}

TEST_F(DevServerAccounts, SignUpRefusalsAreTextsWithoutSuccess) {
    ASSERT_TRUE(_server.Started());
    // Takes the username and the e-mail address that the first three rows collide with.
    ASSERT_NE(SignUp("carlo", "pw", "carlo@example.com").find("Success"), std::string::npos);
    // The CARLO row shows that usernames are compared without regard to case. The bytes %FF%FE are
    // not valid UTF-8, and a username of 600 characters is too long; both rows also leave the
    // e-mail empty, yet the answer is the one for invalid input.
    const struct {
        std::string query;
        std::string answer;
    } cases[] = {
        {"fname=A&lname=B&email=x%40example.com&uname=carlo&password=p&facebook=0", "Username is already taken."},
        {"fname=A&lname=B&email=x%40example.com&uname=CARLO&password=p&facebook=0", "Username is already taken."},
        {"fname=A&lname=B&email=carlo%40example.com&uname=other&password=p&facebook=0",
         "Email address is already registered."},
        {"fname=A&lname=B&email=&uname=&password=p&facebook=0", "Please complete the required fields."},
        {"fname=A&lname=B&email=nobody&uname=x1&password=p&facebook=0", "Invalid email address."},
        {"fname=%FF%FE&lname=B&email=&uname=x2&password=p&facebook=0", "Invalid input. Please try again."},
        {"fname=A&lname=B&email=&uname=" + std::string(600, 'u') + "&password=p&facebook=0",
         "Invalid input. Please try again."},
    };
    for (const auto& c : cases) EXPECT_EQ(_server.Get(kUser + "sign_up.php?" + c.query), c.answer) << c.query;
    // A social account without an e-mail address is allowed.
    EXPECT_NE(_server.Get(kUser + "sign_up.php?fname=F&lname=B&email=&uname=10203040&password=10203040&facebook=1")
                  .find("Success"),
              std::string::npos);
    EXPECT_TRUE(IsToken(SignIn("10203040", "10203040")));
}

TEST_F(DevServerAccounts, MalformedOrForeignRequestsAreRefused) {
    ASSERT_TRUE(_server.Started());
    SignUp("dolores", "pw-dolores", "dolores@example.com");
    // A second account gives the rows below a username that exists but does not belong to the
    // token.
    SignUp("eduardo", "pw-eduardo", "eduardo@example.com");
    const std::string token = SignIn("dolores", "pw-dolores");
    ASSERT_TRUE(IsToken(token));
    // Rows run in order on one session, and the last one succeeds only if none of the refusals
    // before it ended that session. Failures come as "0", an empty list or a sentence, depending
    // on the script. A token made of SQL quotes is treated like any unknown one.
    const struct {
        std::string target;
        std::string answer;
    } cases[] = {
        {"sign_in.php", "0"},
        {"sign_in.php?uname=dolores", "0"},
        {"sign_in.php?uname=dolores&password=wrong&uid=d", "0"},
        {"sign_in.php?uname=nobody&password=pw-dolores&uid=d", "0"},
        {"account_details.php?token=", R"({"User":[]})"},
        {"account_details.php?token=' OR '1'='1", R"({"User":[]})"},
        {"update_user.php?token=" + token + "&fname=D&lname=L&email=dolores%40example.com&uname=dolores&mobile=1&gender=x",
         "Invalid gender."},
        {"update_user.php?token=bad&fname=D&lname=L&email=d%40e.com&uname=dolores&mobile=1&gender=0",
         "Invalid session. Please sign in again."},
        {"update_user.php?token=" + token + "&fname=D&lname=L&email=d%40e.com&uname=eduardo&mobile=1&gender=0",
         "Username is already taken."},
        {"delete_account.php?username=eduardo&token=" + token, "0"},
        {"delete_account.php?username=dolores&token=nope", "0"},
        {"change_password.php?token=" + token + "&old_password=wrong&new_password=x", "Invalid old password."},
        {"change_password.php?token=nope&old_password=pw-dolores&new_password=x", "Invalid session. Please sign in again."},
        {"is_online.php?option=2&token=" + token, "0"},
        {"is_online.php?option=0&token=" + token, "Success"},
    };
    for (const auto& c : cases) EXPECT_EQ(_server.Get(kUser + c.target), c.answer) << c.target;
    // Neither the foreign deletion nor the refused password change touched anything.
    EXPECT_EQ(DetailsUsers(token), 1u);
    EXPECT_TRUE(IsToken(SignIn("eduardo", "pw-eduardo")));
}

TEST_F(DevServerAccounts, ForgotPasswordAnswersSuccessOrInvalid) {
    ASSERT_TRUE(_server.Started());
    SignUp("fatima", "pw", "fatima@example.com");
    EXPECT_EQ(_server.Get(kUser + "forgot_password.php?email=fatima%40example.com"), "Success");
    // An unknown address gets the same answer, so the form tells nobody which addresses have accounts.
    EXPECT_EQ(_server.Get(kUser + "forgot_password.php?email=stranger%40example.com"), "Success");
    // An empty address, one without an @ sign, and one whose first byte is not valid UTF-8.
    for (const char* bad : {"", "no-at-sign", "%FF%40x"})
        EXPECT_NE(_server.Get(kUser + "forgot_password.php?email=" + bad).find("Invalid"), std::string::npos) << bad;
}

TEST_F(DevServerAccounts, RaffleEntriesBelongToTheToken) {
    ASSERT_TRUE(_server.Started());
    SignUp("gabriela", "pw", "gabriela@example.com");
    const std::string token = SignIn("gabriela", "pw");
    Doc entries(_server.Get(kUser + "raffle_entries.php?token=" + token));
    ASSERT_TRUE(entries.Ok());
    auto list = entries.List("User Entries");
    // A newly created account already has three entries, so nothing has to be set up before the
    // request.
    ASSERT_EQ(list.size(), 3u);
    // A non-empty message is what marks a draw as still open; one among the three is enough.
    bool ongoing = false;
    for (auto e : list) {
        MatchesSchema(e, {{"raffleId", Kind::Str}, {"winner", Kind::Int}, {"message", Kind::Str}, {"description", Kind::Str}},
                      "entry");
        ongoing = ongoing || !Str(e, "message").empty();
    }
    EXPECT_TRUE(ongoing) << "one draw is still open";
    EXPECT_EQ(_server.Get(kUser + "raffle_entries.php?token=unknown"), R"({"User Entries":[]})");
}

TEST_F(DevServerAccounts, ContactMessagesAreStoredAndSecretsAreNot) {
    ASSERT_TRUE(_server.Started());
    SignUp("hector", "plain-secret-pw", "hector@example.com");
    const std::string token = SignIn("hector", "plain-secret-pw");
    // The line break, &, + and quotes must come through both the query decoding and the database
    // insert unchanged.
    const std::string message = "Line one\nLine two & more + \"quotes\"";
    EXPECT_EQ(_server.Get(kUser + "contact.php?name=Hector&email=hector%40example.com&message=" + Encode(message) +
                          "&contact="),
              "Success");
    EXPECT_EQ(_server.Get(kUser + "contact.php?name=Hector&email=&message=hi&contact="),
              "Please complete the required fields.");
    // The server is stopped before its database file is opened directly, so nothing is being
    // written while the test reads it.
    _server.Server().Stop();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((_folder.Path() / "accounts.sqlite3").string().c_str(), &db), SQLITE_OK);
    // Returns the first column of the first row as text. A failed statement, an empty result and
    // NULL all give an empty string.
    auto scalar = [&](const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            // Copied here because the text belongs to the statement and is gone after
            // sqlite3_finalize.
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
        // Reached on each path; finalizing a null statement, as left by a failed prepare, does
        // nothing.
        sqlite3_finalize(stmt);
        return out;
    };
    EXPECT_EQ(scalar("SELECT message FROM contact_messages"), message);
    EXPECT_EQ(scalar("SELECT contact FROM contact_messages"), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM users WHERE instr(hash, 'plain-secret-pw') > 0"), "0");
    // A count of 0 could also come from an empty table. The next query rules that out: it finds a
    // row with a 64-character value, so the session is stored, but not under the 32-character
    // token itself.
    EXPECT_EQ(scalar("SELECT count(*) FROM sessions WHERE token_hash = '" + token + "'"), "0");
    EXPECT_EQ(scalar("SELECT length(token_hash) FROM sessions"), "64");
    sqlite3_close(db);
}

TEST_F(DevServerAccounts, AccountsSurviveARestartOnTheSameDataFolder) {
    ASSERT_TRUE(_server.Started());
    SignUp("isabel", "pw-isabel", "isabel@example.com");
    const std::string token = SignIn("isabel", "pw-isabel");
    _server.Server().Stop();

    // Options() names the same folder again, so this server opens the first one's database. The
    // first had to stop before that.
    ServerUnderTest again(Options());
    ASSERT_TRUE(again.Started());
    // The token from before the restart still opens the account, so sessions are kept on disk
    // along with the accounts.
    EXPECT_EQ(again.Get(kUser + "account_details.php?token=" + token).find(R"("username":"isabel")") != std::string::npos,
              true);
    EXPECT_TRUE(IsToken(again.Get(kUser + "sign_in.php?uname=isabel&password=pw-isabel&uid=x")));
}

TEST_F(DevServerAccounts, TheLogMasksPasswordsTokensAndDeviceIds) {
    ASSERT_TRUE(_server.Started());
    SignUp("juliana", "log-secret-1", "juliana@example.com");
    const std::string token = SignIn("juliana", "log-secret-1");
    Details(token);
    _server.Get(kUser + "change_password.php?token=" + token + "&old_password=log-secret-1&new_password=log-secret-2");
    // Lines are written after the answer has gone out; stopping waits for the last of them.
    _server.Server().Stop();
    // Guards against a test that passes on an empty log: at least one line must show the masked
    // password.
    bool sawMask = false;
    for (const std::string& line : _server.Log()) {
        EXPECT_EQ(line.find("log-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("device-42"), std::string::npos) << line;
        // One entry is one line, so text from a request cannot break an entry in two.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        sawMask = sawMask || line.find("password=***") != std::string::npos;
    }
    EXPECT_TRUE(sawMask);
    const auto log = _server.Log();
    // The parameters are logged in name order, new_password, old_password, token, although the
    // request sends the token first. The duration varies from run to run, so only its form is
    // checked.
    const std::regex changeLine(R"(^GET /scripts/user_services/change_password\.php\?new_password=\*\*\*&old_password=\*\*\*&token=\*\*\* 200 \d+ms$)");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return std::regex_match(l, changeLine); }));
}

}  // namespace
// Accounts and generated pictures are the backend owner's alone: every folder it makes 0700, every file 0600.
TEST(DevServerDataFolder, WhatTheBackendWritesIsOwnerOnly) {
    TempFolder folder;
    // This folder does not exist yet, so the server must create it and its permissions are the
    // server's doing, not TempFolder's.
    const std::filesystem::path data = folder.Path() / "made-here";
    // Under a mask of 022, files and folders made with the usual modes come out as 0644 and 0755,
    // so owner-only access has to be set on purpose. The mask belongs to the whole process, so the
    // earlier value is put back after the block.
    const mode_t previous = ::umask(022);
    {
        // The block ends the server's life before the folder is examined.
        DevServerOptions o;
        o.dataDir = data.string();
        ServerUnderTest server(o);
        ASSERT_TRUE(server.Started());
        // rfind with position 0 matches at the start only, so a result of 0 means the answer
        // begins with "Success".
        EXPECT_EQ(server.Get(kUser + "sign_up.php?fname=A&lname=B&email=a%40b.c&uname=ana&password=pw&facebook=0")
                      .rfind("Success", 0),
                  0u);
        // Asks for a picture so that the server writes a second kind of file beside the database.
        EXPECT_EQ(server.Status("/images/logo/MNL.png"), 200);
    }
    ::umask(previous);
    namespace fs = std::filesystem;
    // The recursive walk below visits what is inside the folder but not the folder itself, so that
    // is checked here. Masking with perms::all leaves the nine read, write and execute bits.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        // symlink_status reports on the entry itself; status would follow a link to its target.
        const fs::perms mode = entry.symlink_status().permissions() & fs::perms::all;
        if (entry.is_directory()) {
            EXPECT_EQ(mode, fs::perms::owner_all) << entry.path();
        } else {
            ++files;
            EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write) << entry.path();
        }
    }
    EXPECT_TRUE(fs::exists(data / "accounts.sqlite3"));
    // Makes sure the loop had files to check; with none written, it would pass without testing a
    // file mode.
    EXPECT_GE(files, 2);  // the accounts and at least one picture
}

}  // namespace velto::devserver::testing
