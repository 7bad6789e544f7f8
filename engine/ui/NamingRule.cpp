/*
 * Turns a field name into an object name; a name of underscores alone gives an empty string.
 */
#include "engine/ui/NamingRule.h"

#include <cctype>

namespace velto {

std::string NamingRule::ObjectNameForField(std::string_view field) {
    while (!field.empty() && field.front() == '_') field.remove_prefix(1);
    std::string name(field);
    // The cast matters because toupper is undefined for negative char values.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

}  // namespace velto
