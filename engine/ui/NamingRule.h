#pragma once
// The naming rule of our layouts: an object a component field refers to is named after the field without its
// leading underscore, in PascalCase ("_menuButton" -> "MenuButton"), so tests and flows can find it by name.

#include <string>
#include <string_view>

namespace velto {

class NamingRule {
public:
    static std::string ObjectNameForField(std::string_view field);
    static bool Follows(std::string_view field, std::string_view objectName) {
        return ObjectNameForField(field) == objectName;
    }
};

}  // namespace velto
