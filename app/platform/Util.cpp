/*
 * Wraps the preference store and the picture files behind static functions that hold no state of
 * their own. Each setter changes its keys and then calls Save, which logs a failure instead of
 * reporting it to the caller. Pictures are encoded to a file and decoded from it again, with a
 * file that cannot be used removed on the way.
 */
#include "app/platform/Util.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Files.h"
#include "engine/platform/Images.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Utf8.h"

namespace velto {

namespace {

void Save() {
    if (!Platform::Prefs().Save()) velto::Log::Warning("Prefs: a setting could not be saved");
}

// A bare file name has no parent and gives empty text, which makes both callers skip their folder
// checks.
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

std::string Util::CurrentTokenId() { return Platform::Prefs().GetString(CURRENT_TOKEN_ID); }

void Util::SetCurrentTokenId(const std::string& tokenId) {
    if (Platform::Prefs().GetString(CURRENT_TOKEN_ID) != tokenId) Platform::Prefs().SetString(CURRENT_TOKEN_ID, tokenId);
    Save();
}

int Util::GetAccountLogState() { return Platform::Prefs().GetInt(IS_CURRENTLY_LOGGED_IN); }

void Util::SetAccountLogState(int state) {
    Platform::Prefs().SetInt(IS_CURRENTLY_LOGGED_IN, state);
    Save();
}

std::string Util::CurrentUsername() { return Platform::Prefs().GetString(CURRENT_USERNAME); }

void Util::SetCurrentUsername(const std::string& username) {
    Platform::Prefs().SetString(CURRENT_USERNAME, username);
    Save();
    // For provider sign-ins the name is also the password, so it never goes to the log.
    velto::Log::Info("SavedUsername: (hidden)");
}

void Util::SetLastNewsData(const std::string& data) {
    // Base64 keeps the stored value plain ASCII whatever the document holds, at about a third more
    // length.
    Platform::Prefs().SetString(LAST_NEWS, Base64::Encode(data));
    Save();
}

std::string Util::GetLastNewsData() {
    const std::string stored = Platform::Prefs().GetString(LAST_NEWS);
    const auto bytes = Base64::Decode(stored);
    // Unreadable Base64 reads as empty text, so callers see the same as with no stored news; the
    // bad value stays until the next SetLastNewsData.
    if (!bytes) {
        velto::Log::Warning("Prefs: the stored news copy is unreadable");
        return {};
    }
    return Utf8::Decode(*bytes);
}

void Util::SetPendingCheckEntry(int val, const std::string& strVal) {
    // The id is replaced even when `val` is 0, which only clears the pending state. One Save
    // covers both keys.
    Platform::Prefs().SetString(PP_RAFFLE_ID, strVal);
    Platform::Prefs().SetInt(PP_CHECK_ENTRY, val);
    Save();
}

// Any value other than 0 counts as pending.
bool Util::IsTherePendingCheckEntry() { return Platform::Prefs().GetInt(PP_CHECK_ENTRY) != 0; }

std::string Util::GetSavedRaffleId() { return Platform::Prefs().GetString(PP_RAFFLE_ID); }

bool Util::SaveTextureToFile(const Texture& texture, const std::string& path) {
    Files& files = Platform::Files();
    const std::string folder = FolderOf(path);
    if (!folder.empty() && !files.FolderExists(folder) && !files.CreateFolder(folder)) return false;
    // Encoding finishes before the file is touched, so a picture that cannot be encoded leaves an
    // earlier file in place. The folder may already have been created by then.
    const std::string png = Platform::Images().EncodePng(texture);
    if (png.empty()) {
        velto::Log::Warning("Util: a picture could not be encoded");
        return false;
    }
    return files.WriteAll(path, png);
}

SpritePtr Util::GetTextureFromFile(const std::string& path) {
    Files& files = Platform::Files();
    const std::string folder = FolderOf(path);
    // A missing folder or file is an ordinary cache miss and returns without a warning.
    if (!folder.empty() && !files.FolderExists(folder)) return nullptr;
    if (!files.FileExists(path)) return nullptr;
    const auto bytes = files.ReadAll(path);
    // A failed read and a failed decode both end as a null texture and share the removal below.
    TexturePtr texture = bytes ? Platform::Images().Decode(*bytes) : nullptr;
    if (!texture) {
        // A cut or damaged cache file: drop it so the picture is fetched again.
        velto::Log::Warning("Util: a cached picture does not decode and was removed");
        files.Remove(path);
        return nullptr;
    }
    return Sprite::FromTexture(std::move(texture));
}

void Util::Log(const std::string&) {}

}  // namespace velto
