#pragma once
// The app's preferences and cached picture files. Every write is saved at once, so it survives the app being
// killed right after. Absent keys read as empty text or 0.

#include <string>

#include "engine/core/Texture.h"

namespace velto {

class Util {
public:
    static std::string CurrentTokenId();
    // Writes only a changed token, and saves either way.
    static void SetCurrentTokenId(const std::string& tokenId);
    static int GetAccountLogState();
    static void SetAccountLogState(int state);
    static std::string CurrentUsername();
    static void SetCurrentUsername(const std::string& username);

    // The last news document, stored as Base64 of its UTF-8 text.
    static void SetLastNewsData(const std::string& data);
    static std::string GetLastNewsData();

    static void SetPendingCheckEntry(int val, const std::string& strVal);
    static bool IsTherePendingCheckEntry();
    static std::string GetSavedRaffleId();

    // Encodes the picture as PNG whatever the file name says; creates the folder when missing, and replaces
    // the file as a whole, so a failed save leaves the old one. False when the picture could not be saved.
    static bool SaveTextureToFile(const Texture& texture, const std::string& path);
    // The whole picture with its pivot at the centre, or none when the folder or the file is missing, or when
    // the file does not decode; an unreadable file is removed so the caller downloads it again.
    static SpritePtr GetTextureFromFile(const std::string& path);

    // A switched-off logging hook some rows call.
    static void Log(const std::string& message);

    static constexpr const char* CURRENT_TOKEN_ID = "currentTokenId";
    static constexpr const char* IS_CURRENTLY_LOGGED_IN = "isCurrentlyLoggedIn";
    static constexpr const char* CURRENT_USERNAME = "currentUsername";
    static constexpr const char* LAST_NEWS = "lastNews";
    static constexpr const char* PP_RAFFLE_ID = "ppRaffleId";
    static constexpr const char* PP_CHECK_ENTRY = "ppCheckEntry";
    static constexpr const char* MUTE = "Mute";
};

}  // namespace velto
