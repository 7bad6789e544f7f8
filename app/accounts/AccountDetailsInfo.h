#pragma once
// The signed-in user's profile as the account details script answers it.

#include <string>

#include "app/platform/JsonValue.h"

namespace velto {

struct AccountDetailsInfo {
    std::string _username;
    std::string _fName;
    std::string _lName;
    std::string _email;
    std::string _mobile;
    int _gender = 0;  // kept and sent back unchanged

    // One element of the document's "User" list.
    static AccountDetailsInfo FromJson(const JsonNode& user) {
        AccountDetailsInfo info;
        info._username = JsonValue::Text(user["username"]);
        info._fName = JsonValue::Text(user["firstname"]);
        info._lName = JsonValue::Text(user["lastname"]);
        info._email = JsonValue::Text(user["email"]);
        info._mobile = JsonValue::Text(user["mobile"]);
        info._gender = JsonValue::Int(user["gender"]);
        return info;
    }

    bool operator==(const AccountDetailsInfo&) const = default;
};

}  // namespace velto
