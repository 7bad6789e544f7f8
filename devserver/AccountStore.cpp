/*
 * Keeps accounts, sessions, raffle entries, reset codes and contact messages in one SQLite
 * database, and answers most calls with text: a token, a JSON document, a short code or a message.
 * A typical call checks its input, locks _mutex, turns the token into a user id with UserForToken
 * and runs bound statements on the shared connection _db. UserForToken, NewSession and
 * AddRaffleEntries take no lock themselves, so their callers must hold it. SignIn, SignUp and
 * ChangePassword hash outside the lock, because hashing is slow on purpose. If the constructor
 * fails, _db stays null and the public calls give their failure answer.
 */
#include "devserver/AccountStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <charconv>
#include <vector>

#include "devserver/Digest.h"
#include "devserver/JsonWriter.h"
#include "devserver/Rng.h"

namespace velto::devserver {

// ---- section index: helpers · schema · sign-in and sign-up · profile · passwords · sessions · raffles, contact

namespace {

const char* const kInvalidInput = "Invalid input. Please try again.";
const char* const kInvalidSession = "Invalid session. Please sign in again.";

// Prepared statement with bound texts and integers; finalised on scope exit.
class Statement {
public:
    // If the SQL cannot be prepared, _stmt stays null; Step and Run then return false, and
    // finalising null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return _stmt != nullptr; }
    // Parameters count from 1, so the index is raised before use, and the order of the Bind calls
    // must match the question marks. SQLITE_TRANSIENT makes SQLite copy the bytes, which lets
    // callers pass temporaries such as a fresh digest.
    Statement& Bind(const std::string& text) {
        sqlite3_bind_text(_stmt, ++_index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int64_t value) {
        sqlite3_bind_int64(_stmt, ++_index, value);
        return *this;
    }
    Statement& BindBlob(const std::vector<unsigned char>& bytes) {
        sqlite3_bind_blob(_stmt, ++_index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True only when a row is ready to read. The end of the results, an error and an unprepared
    // statement all give false.
    bool Step() { return _stmt && sqlite3_step(_stmt) == SQLITE_ROW; }
    // For statements that change data, where one step does all the work. True means that it ran
    // without error, not that a row matched.
    bool Run() {
        if (!_stmt) return false;
        const int rc = sqlite3_step(_stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // Columns count from 0, unlike parameters. The text is fetched before its length so that the
    // length is that of the text form, and SQL NULL becomes an empty string.
    std::string Text(int column) const {
        const auto* p = sqlite3_column_text(_stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                 : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
    // Copies the bytes, because SQLite's pointer is good only until the next step or until the
    // statement is finalised.
    std::vector<unsigned char> Blob(int column) const {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(_stmt, column));
        return p ? std::vector<unsigned char>(p, p + sqlite3_column_bytes(_stmt, column)) : std::vector<unsigned char>();
    }

private:
    sqlite3_stmt* _stmt = nullptr;
    int _index = 0;
};

// Walks the string one character at a time: the first byte gives the length and the top bits of
// the code point, and each following byte adds six more. For C3 A9 the first byte leaves 3, and 3
// * 64 + 0x29 gives 0xE9. An empty string is valid.
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t length = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // A character cut off at the end of the string is refused before its missing bytes would
        // be read.
        if (i + length > n) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Refuses characters written with more bytes than they need, so each has one spelling: C0
        // AF would decode to 0x2F, which fits in one byte. Surrogates and values above 0x10FFFF
        // are not characters and fail too.
        const bool overlong = (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The limit counts bytes, not characters. A zero byte is valid UTF-8, so it needs its own test.
// Empty values pass, and callers that require a value check for that themselves.
bool Acceptable(std::initializer_list<const std::string*> values) {
    for (const std::string* v : values)
        if (v->size() > AccountStore::kMaxValueBytes || !ValidUtf8(*v) || v->find('\0') != std::string::npos)
            return false;
    return true;
}

// An empty result means that the generator failed, so callers must test for it before using the
// bytes.
std::vector<unsigned char> RandomBytes(size_t n) {
    std::vector<unsigned char> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) bytes.clear();
    return bytes;
}

// Derives 32 bytes, the size of a SHA-256 result. The same password gives the same bytes only with
// the same salt and iteration count, which is why both are stored beside the hash. An empty result
// means failure.
std::vector<unsigned char> HashPassword(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(32);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        out.clear();
    return out;
}

bool SameHash(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // The comparison time does not depend on where the first difference lies. Empty input never
    // matches, so a failed derivation or an account that was not found cannot count as a correct
    // password.
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool HasAt(const std::string& email) { return email.find('@') != std::string::npos; }

}  // namespace

// ---- schema

AccountStore::AccountStore(const std::string& path, int hashIterations, uint64_t seed)
    : _iterations(hashIterations < 1 ? 1 : hashIterations), _seed(seed) {
    // Password hashes and session digests: the file is made owner-only before SQLite opens it (SQLite gives
    // its journal files the same mode).
    if (path != ":memory:" && !path.empty()) {
        // The mode given to open applies only when the file is created, so fchmod also sets it on
        // a file that was already there. If the open fails, nothing is reported here and SQLite's
        // own open decides.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and its message must be
        // copied before the close. The fixed text covers the case without a connection.
        _error = _db ? sqlite3_errmsg(_db) : "cannot open the account database";
        sqlite3_close(_db);
        _db = nullptr;
        return;
    }
    // A statement that finds the database locked by another connection waits up to two seconds
    // before it fails.
    sqlite3_busy_timeout(_db, 2000);
    // The chain stops at the first failure, so _error keeps that statement's message. Foreign keys
    // must be switched on for each connection, or deleting a user would leave the dependent rows
    // behind. NOCASE makes Ann and ANN the same user name. With user_id as its primary key,
    // sessions can hold one row per user.
    const bool ok = Exec("PRAGMA foreign_keys = ON") && Exec("PRAGMA journal_mode = WAL") &&
                    Exec("CREATE TABLE IF NOT EXISTS users ("
                         " id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                         " email TEXT NOT NULL DEFAULT '' COLLATE NOCASE, first_name TEXT NOT NULL DEFAULT '',"
                         " last_name TEXT NOT NULL DEFAULT '', mobile TEXT NOT NULL DEFAULT '',"
                         " gender INTEGER NOT NULL DEFAULT 0, social INTEGER NOT NULL DEFAULT 0,"
                         " salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL,"
                         " created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)") &&
                    Exec("CREATE TABLE IF NOT EXISTS sessions ("
                         " user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,"
                         " token_hash TEXT NOT NULL UNIQUE, device_id TEXT NOT NULL DEFAULT '',"
                         " online INTEGER NOT NULL DEFAULT 1, created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)") &&
                    Exec("CREATE TABLE IF NOT EXISTS raffle_entries ("
                         " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                         " raffle_id TEXT NOT NULL, winner INTEGER NOT NULL DEFAULT 0,"
                         " message TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '')") &&
                    Exec("CREATE TABLE IF NOT EXISTS password_resets ("
                         " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                         " code_hash TEXT NOT NULL, created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)") &&
                    Exec("CREATE TABLE IF NOT EXISTS contact_messages ("
                         " id INTEGER PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL, message TEXT NOT NULL,"
                         " contact TEXT NOT NULL, created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    if (!ok) {
        // A database with an incomplete schema is not used: the null pointer marks the store as
        // unavailable.
        sqlite3_close(_db);
        _db = nullptr;
    }
}

AccountStore::~AccountStore() { sqlite3_close(_db); }

bool AccountStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // SQLite allocated the message, so it is copied into _error first and then released with
    // sqlite3_free.
    _error = message ? message : "SQLite error";
    sqlite3_free(message);
    return false;
}

// Returns 0 when no session matches; SQLite numbers the users from 1, so 0 is never a generated
// id. The table holds only digests, so the token is hashed before the lookup. The size and text
// checks here also cover callers that pass the token on unchecked.
int64_t AccountStore::UserForToken(const std::string& token) {
    if (token.empty() || !Acceptable({&token})) return 0;
    Statement s(_db, "SELECT user_id FROM sessions WHERE token_hash = ?");
    s.Bind(Sha256Hex(token));
    return s.Step() ? s.Int(0) : 0;
}

std::string AccountStore::NewSession(int64_t userId, const std::string& deviceId) {
    // The plain token exists only in this return value, since the database gets its digest. The
    // text 0 stands for failure, as it does in SignIn.
    const std::string token = RandomHex(16);
    if (token.empty()) return "0";
    // One row per user: the new token replaces, and so ends, the previous session.
    Statement s(_db,
                "INSERT INTO sessions (user_id, token_hash, device_id, online) VALUES (?, ?, ?, 1)"
                " ON CONFLICT(user_id) DO UPDATE SET token_hash = excluded.token_hash,"
                " device_id = excluded.device_id, online = 1, created = CURRENT_TIMESTAMP");
    s.Bind(userId).Bind(Sha256Hex(token)).Bind(deviceId);
    return s.Run() ? token : "0";
}

// ---- sign-in and sign-up

std::string AccountStore::SignIn(const std::string& username, const std::string& password, const std::string& deviceId) {
    if (!_db || username.empty() || password.empty() || !Acceptable({&username, &password, &deviceId})) return "0";
    int64_t userId = 0;
    std::vector<unsigned char> salt, hash;
    int iterations = _iterations;
    {
        // This scope ends both the statement and the lock before hashing, so a slow sign-in does
        // not hold up other calls. Everything needed later is copied out.
        std::lock_guard<std::mutex> lock(_mutex);
        Statement s(_db, "SELECT id, salt, hash, iterations FROM users WHERE username = ?");
        s.Bind(username);
        if (s.Step()) {
            userId = s.Int(0);
            salt = s.Blob(1);
            hash = s.Blob(2);
            // The count comes from the user's row, so hashes made with another setting can still
            // be checked.
            iterations = static_cast<int>(s.Int(3));
        }
    }
    // The hash runs for unknown names too, so the answer time does not tell which names exist.
    if (salt.empty()) salt.assign(16, 0);
    // For an unknown name the stored hash is still empty, so SameHash gives false whatever was
    // derived.
    const bool match = SameHash(HashPassword(password, salt, iterations), hash);
    if (!match || userId == 0) return "0";
    // The account may have been deleted while the lock was free. The foreign key then refuses the
    // session row, and NewSession returns 0.
    std::lock_guard<std::mutex> lock(_mutex);
    return NewSession(userId, deviceId);
}

std::string AccountStore::SignUp(const std::string& firstName, const std::string& lastName, const std::string& email,
                                 const std::string& username, const std::string& password, const std::string& facebook) {
    if (!_db) return "Sign-up is not available at the moment.";
    if (!Acceptable({&firstName, &lastName, &email, &username, &password, &facebook})) return kInvalidInput;
    // The email is not among the required fields; it is checked below only when given.
    if (firstName.empty() || lastName.empty() || username.empty() || password.empty())
        return "Please complete the required fields.";
    if (!email.empty() && !HasAt(email)) return "Invalid email address.";
    const std::vector<unsigned char> salt = RandomBytes(16);
    // If no salt could be made, the empty vector is passed on, so the single test of the hash
    // covers both failures.
    const std::vector<unsigned char> hash = salt.empty() ? salt : HashPassword(password, salt, _iterations);
    if (hash.empty()) return "Sign-up is not available at the moment.";

    // Held from the first check to the insert, so no other call on this store can take the name or
    // the address in between.
    std::lock_guard<std::mutex> lock(_mutex);
    {
        Statement taken(_db, "SELECT 1 FROM users WHERE username = ?");
        taken.Bind(username);
        if (taken.Step()) return "Username is already taken.";
    }
    // Accounts without an email all store an empty string, so checking it would turn away the
    // second such account.
    if (!email.empty()) {
        Statement taken(_db, "SELECT 1 FROM users WHERE email = ?");
        taken.Bind(email);
        if (taken.Step()) return "Email address is already registered.";
    }
    Statement insert(_db,
                     "INSERT INTO users (username, email, first_name, last_name, social, salt, hash, iterations)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(username).Bind(email).Bind(firstName).Bind(lastName).Bind(int64_t{facebook == "1" ? 1 : 0});
    insert.BindBlob(salt).BindBlob(hash).Bind(int64_t{_iterations});
    // Another process using the same file could still take the name after the check. The UNIQUE
    // rule on username then stops the insert, and the extended error code tells this case from
    // other failures.
    if (!insert.Run())
        return sqlite3_extended_errcode(_db) == SQLITE_CONSTRAINT_UNIQUE ? "Username is already taken."
                                                                         : "Sign-up failed. Please try again.";
    // The row id has to be read before the raffle inserts, since each of them replaces the
    // connection's last id.
    AddRaffleEntries(sqlite3_last_insert_rowid(_db), username);
    return "Success: your account has been created.";
}

bool AccountStore::SeedAccount(const std::string& firstName, const std::string& lastName, const std::string& email,
                               const std::string& username, const std::string& password, bool social) {
    if (!_db) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    {
        Statement taken(_db, "SELECT 1 FROM users WHERE username = ?");
        taken.Bind(username);
        // An existing account counts as success and is left as it is, password included, so
        // seeding can be repeated on each start.
        if (taken.Step()) return true;
    }
    // Uses the smaller of the two counts. It is stored with the row, so SignIn later derives the
    // hash with the same number.
    const int iterations = _iterations < kSeedIterations ? _iterations : kSeedIterations;
    const std::vector<unsigned char> salt = RandomBytes(16);
    const std::vector<unsigned char> hash = salt.empty() ? salt : HashPassword(password, salt, iterations);
    if (hash.empty()) return false;
    Statement insert(_db,
                     "INSERT INTO users (username, email, first_name, last_name, social, salt, hash, iterations)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(username).Bind(email).Bind(firstName).Bind(lastName).Bind(int64_t{social ? 1 : 0});
    insert.BindBlob(salt).BindBlob(hash).Bind(int64_t{iterations});
    if (!insert.Run()) return false;
    AddRaffleEntries(sqlite3_last_insert_rowid(_db), username);
    return true;
}

bool AccountStore::IsProviderIdUserName(const std::string& username) {
    if (!_db || username.empty() || !Acceptable({&username})) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    // Finds social accounts whose user name is not their email. Both columns ignore case, so names
    // that differ from the address only in case do not count, while a social account with an empty
    // email does.
    Statement s(_db, "SELECT 1 FROM users WHERE username = ? AND social = 1 AND username <> email");
    s.Bind(username);
    return s.Step();
}

// ---- profile

std::string AccountStore::AccountDetails(const std::string& token) {
    JsonWriter w;
    // The outer object and array are written in every case, so a missing database or an unknown
    // token gives an empty User list and the reply is still valid JSON.
    w.BeginObject().Key("User").BeginArray();
    if (_db) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (const int64_t user = UserForToken(token)) {
            Statement s(_db, "SELECT username, first_name, last_name, email, mobile, gender FROM users WHERE id = ?");
            s.Bind(user);
            if (s.Step()) {
                w.BeginObject()
                    .Field("username", s.Text(0))
                    .Field("firstname", s.Text(1))
                    .Field("lastname", s.Text(2))
                    .Field("email", s.Text(3))
                    .Field("mobile", s.Text(4))
                    .Key("gender").Int(s.Int(5))
                    .EndObject();
            }
        }
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string AccountStore::UpdateUser(const std::string& token, const std::string& firstName, const std::string& lastName,
                                     const std::string& email, const std::string& username, const std::string& mobile,
                                     const std::string& gender) {
    if (!_db) return kInvalidSession;
    if (!Acceptable({&firstName, &lastName, &email, &username, &mobile, &gender})) return kInvalidInput;
    // An empty gender is stored as 0, the column's default.
    int genderValue = 0;
    if (!gender.empty()) {
        auto [ptr, ec] = std::from_chars(gender.data(), gender.data() + gender.size(), genderValue);
        // The whole text has to be a number that fits: 12 passes, while 1a stops at the letter and
        // is refused, as is a value too large for an int.
        if (ec != std::errc() || ptr != gender.data() + gender.size()) return "Invalid gender.";
    }
    std::lock_guard<std::mutex> lock(_mutex);
    const int64_t user = UserForToken(token);
    if (!user) return kInvalidSession;
    // Tested after the session, so a caller with an expired token hears about that first.
    if (username.empty()) return "Please complete all the fields.";
    if (!email.empty() && !HasAt(email)) return "Invalid email address.";
    {
        // The user's own row is left out, otherwise saving the profile with an unchanged name
        // would be refused as taken.
        Statement taken(_db, "SELECT 1 FROM users WHERE username = ? AND id <> ?");
        taken.Bind(username).Bind(user);
        if (taken.Step()) return "Username is already taken.";
    }
    Statement s(_db,
                "UPDATE users SET first_name = ?, last_name = ?, email = ?, username = ?, mobile = ?, gender = ?"
                " WHERE id = ?");
    // All six columns are written, so an empty name, email or mobile number clears the stored
    // value.
    s.Bind(firstName).Bind(lastName).Bind(email).Bind(username).Bind(mobile).Bind(int64_t{genderValue}).Bind(user);
    return s.Run() ? "Success" : "Update failed. Please try again.";
}

std::string AccountStore::DeleteAccount(const std::string& username, const std::string& token) {
    if (!_db || !Acceptable({&username})) return "0";
    std::lock_guard<std::mutex> lock(_mutex);
    const int64_t user = UserForToken(token);
    if (!user) return "0";
    // The token proves the session; the name must be that session's own account.
    Statement s(_db, "DELETE FROM users WHERE id = ? AND username = ?");
    s.Bind(user).Bind(username);
    // Run also succeeds when no row matched, so the change count decides. It counts only the user
    // row and not the sessions and raffle entries removed by the cascade, so success is exactly 1.
    return s.Run() && sqlite3_changes(_db) == 1 ? "1" : "0";
}

// ---- passwords

std::string AccountStore::ChangePassword(const std::string& token, const std::string& oldPassword,
                                         const std::string& newPassword) {
    if (!_db) return kInvalidSession;
    if (!Acceptable({&oldPassword, &newPassword})) return kInvalidInput;
    int64_t user = 0;
    std::vector<unsigned char> salt, hash;
    int iterations = _iterations;
    {
        // The session and the stored hash are read under the lock and copied, then the lock is
        // dropped for the two slow derivations.
        std::lock_guard<std::mutex> lock(_mutex);
        user = UserForToken(token);
        if (!user) return kInvalidSession;
        Statement s(_db, "SELECT salt, hash, iterations FROM users WHERE id = ?");
        s.Bind(user);
        if (!s.Step()) return kInvalidSession;
        salt = s.Blob(0);
        hash = s.Blob(1);
        iterations = static_cast<int>(s.Int(2));
    }
    if (newPassword.empty()) return "Invalid new password.";
    if (!SameHash(HashPassword(oldPassword, salt, iterations), hash)) return "Invalid old password.";
    // Each change gets a new salt and the current iteration count, so an account seeded with a
    // lower count moves up to _iterations here.
    const std::vector<unsigned char> newSalt = RandomBytes(16);
    const std::vector<unsigned char> newHash = newSalt.empty() ? newSalt : HashPassword(newPassword, newSalt, _iterations);
    if (newHash.empty()) return "Password change failed. Please try again.";
    // The lock is taken again for the update and the end of the session, so other calls on this
    // store see both changes or neither.
    std::lock_guard<std::mutex> lock(_mutex);
    Statement update(_db, "UPDATE users SET salt = ?, hash = ?, iterations = ? WHERE id = ?");
    update.BindBlob(newSalt).BindBlob(newHash).Bind(int64_t{_iterations}).Bind(user);
    if (!update.Run()) return "Password change failed. Please try again.";
    // The app signs in again with the new password; the old session ends here.
    Statement end(_db, "DELETE FROM sessions WHERE user_id = ?");
    end.Bind(user).Run();
    return "Success";
}

std::string AccountStore::ForgotPassword(const std::string& email) {
    if (!_db) return "Invalid request. Please try again later.";
    if (!Acceptable({&email}) || email.empty() || !HasAt(email)) return "Invalid email address.";
    std::lock_guard<std::mutex> lock(_mutex);
    Statement find(_db, "SELECT id FROM users WHERE email = ?");
    find.Bind(email);
    if (find.Step()) {
        const std::vector<unsigned char> code = RandomBytes(16);
        if (!code.empty()) {
            Statement insert(_db, "INSERT INTO password_resets (user_id, code_hash) VALUES (?, ?)");
            insert.Bind(find.Int(0)).Bind(Sha256Hex(HexOf(code.data(), code.size()))).Run();
        }
    }
    // The same answer for known and unknown addresses, so the form cannot be used to probe for accounts.
    return "Success";
}

// ---- sessions

std::string AccountStore::Logout(const std::string& token) {
    if (!_db) return "0";
    std::lock_guard<std::mutex> lock(_mutex);
    const int64_t user = UserForToken(token);
    if (!user) return "0";
    // Once the row is gone the token matches nothing, so a second logout with it returns 0.
    Statement s(_db, "DELETE FROM sessions WHERE user_id = ?");
    s.Bind(user);
    return s.Run() ? "Success" : "0";
}

// Sets the session's online flag instead of reading it: option 1 marks it online and 0 offline,
// and other values are refused. A returned 0 means failure, not that the user is offline.
std::string AccountStore::IsOnline(const std::string& option, const std::string& token) {
    if (!_db || (option != "0" && option != "1")) return "0";
    std::lock_guard<std::mutex> lock(_mutex);
    const int64_t user = UserForToken(token);
    if (!user) return "0";
    Statement s(_db, "UPDATE sessions SET online = ? WHERE user_id = ?");
    s.Bind(int64_t{option == "1" ? 1 : 0}).Bind(user);
    return s.Run() ? "Success" : "0";
}

// ---- raffles and contact

void AccountStore::AddRaffleEntries(int64_t userId, const std::string& username) {
    // The generator is built from the store's seed and the user name alone, so the order in which
    // accounts are created plays no part in the draws.
    Rng rng(_seed, "raffle:" + username);
    struct Entry {
        const char* raffle;
        int winner;
        const char* message;
        const char* description;
    };
    // The braces are evaluated from top to bottom, so the first draw goes to QF-2026 and the
    // second to SF-2026; swapping the entries would swap the results. The finals entry uses no
    // draw and starts with winner at 0.
    const Entry entries[] = {
        {"QF-2026", rng.Chance(0.5) ? 1 : 0, "", "Quarterfinals signed ball raffle"},
        {"SF-2026", rng.Chance(0.5) ? 1 : 0, "", "Semifinals courtside seats raffle"},
        {"FINALS-G5-2026", 0, "The draw for FINALS-G5-2026 is on May 9, 2026. Good luck!", "Finals Game 5 jersey raffle"},
    };
    for (const Entry& e : entries) {
        Statement s(_db, "INSERT INTO raffle_entries (user_id, raffle_id, winner, message, description) VALUES (?, ?, ?, ?, ?)");
        s.Bind(userId).Bind(std::string(e.raffle)).Bind(int64_t{e.winner}).Bind(std::string(e.message));
        s.Bind(std::string(e.description)).Run();
    }
}

std::string AccountStore::RaffleEntries(const std::string& token) {
    JsonWriter w;
    // As in AccountDetails, an unknown token gives an empty list inside a complete document.
    w.BeginObject().Key("User Entries").BeginArray();
    if (_db) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (const int64_t user = UserForToken(token)) {
            // Ordering by id returns the entries in the order in which AddRaffleEntries inserted
            // them.
            Statement s(_db, "SELECT raffle_id, winner, message, description FROM raffle_entries WHERE user_id = ? ORDER BY id");
            s.Bind(user);
            while (s.Step()) {
                w.BeginObject()
                    .Field("raffleId", s.Text(0))
                    .Key("winner").Int(s.Int(1))
                    .Field("message", s.Text(2))
                    .Field("description", s.Text(3))
                    .EndObject();
            }
        }
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string AccountStore::Contact(const std::string& name, const std::string& email, const std::string& message,
                                  const std::string& contact) {
    if (!_db) return "Message could not be stored.";
    // Messages may be long; the field limit is for names and addresses.
    if (!Acceptable({&name, &email, &contact}) || message.size() > 8 * kMaxValueBytes || !ValidUtf8(message))
        return kInvalidInput;
    // The contact field may stay empty. No token is asked for, so people without an account can
    // write too.
    if (name.empty() || email.empty() || message.empty()) return "Please complete the required fields.";
    std::lock_guard<std::mutex> lock(_mutex);
    Statement s(_db, "INSERT INTO contact_messages (name, email, message, contact) VALUES (?, ?, ?, ?)");
    s.Bind(name).Bind(email).Bind(message).Bind(contact);
    return s.Run() ? "Success" : "Message could not be stored.";
}

}  // namespace velto::devserver
