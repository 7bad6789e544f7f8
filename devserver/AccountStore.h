#pragma once

#include <cstdint>
#include <mutex>
#include <string>

struct sqlite3;

namespace velto::devserver {

// The league accounts on SQLite: salted PBKDF2 password hashes, one session token per user (a new sign-in
// supersedes the old one; only the token's SHA-256 is stored), raffle entries and contact messages.
// Every method returns the plain-text or JSON answer of its script.
class AccountStore {
public:
    // path ":memory:" keeps everything in memory. Failure to open shows in Ok() and LastError().
    AccountStore(const std::string& path, int hashIterations, uint64_t seed);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    bool Ok() const { return _db != nullptr; }
    const std::string& LastError() const { return _error; }

    std::string SignIn(const std::string& username, const std::string& password, const std::string& deviceId);
    std::string SignUp(const std::string& firstName, const std::string& lastName, const std::string& email,
                       const std::string& username, const std::string& password, const std::string& facebook);
    std::string AccountDetails(const std::string& token);
    std::string UpdateUser(const std::string& token, const std::string& firstName, const std::string& lastName,
                           const std::string& email, const std::string& username, const std::string& mobile,
                           const std::string& gender);
    std::string DeleteAccount(const std::string& username, const std::string& token);
    std::string ChangePassword(const std::string& token, const std::string& oldPassword, const std::string& newPassword);
    std::string ForgotPassword(const std::string& email);
    std::string Logout(const std::string& token);
    std::string IsOnline(const std::string& option, const std::string& token);
    std::string RaffleEntries(const std::string& token);
    // A social account without an e-mail is named by its provider id, which is also its password: such a
    // user name is a secret wherever it appears.
    bool IsProviderIdUserName(const std::string& username);
    std::string Contact(const std::string& name, const std::string& email, const std::string& message,
                        const std::string& contact);

    // Creates a demo account unless its user name is taken already (so a kept database keeps it once).
    // Its password is published with the demo, so it is hashed with kSeedIterations, keeping start-up quick.
    bool SeedAccount(const std::string& firstName, const std::string& lastName, const std::string& email,
                     const std::string& username, const std::string& password, bool social);

    static constexpr size_t kMaxValueBytes = 512;
    static constexpr int kSeedIterations = 1000;

private:
    bool Exec(const char* sql);
    int64_t UserForToken(const std::string& token);  // 0 when the token names no session
    std::string NewSession(int64_t userId, const std::string& deviceId);
    void AddRaffleEntries(int64_t userId, const std::string& username);

    sqlite3* _db = nullptr;
    std::string _error;
    int _iterations;
    uint64_t _seed;
    std::mutex _mutex;  // one connection, used by one request at a time
};

}  // namespace velto::devserver
