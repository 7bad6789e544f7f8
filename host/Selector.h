#pragma once
// What a flow step points at: a visible text (a regular expression over the object's whole text), an object's
// `id` (its name or its path from the canvas), or a screen point. `enabled` keeps only objects whose control is
// (or is not) interactable; relations (`below`, `childOf`...) keep only objects placed so against another
// selector's object. `index` picks among several matches in tree order (nearest first for below / above /
// leftOf / rightOf).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

struct ScreenPoint {
    float x = 0, y = 0;         // from the top-left corner, as people give points
    bool percent = false;       // x and y are percentages of the screen
};

struct Selector;

enum class Relation { Below, Above, LeftOf, RightOf, ChildOf, ContainsChild };

struct RelativeSelector {
    Relation relation = Relation::Below;
    std::shared_ptr<const Selector> anchor;
};

struct Selector {
    std::string text;
    std::string id;
    std::optional<ScreenPoint> point;
    int index = 0;
    std::optional<bool> enabled;
    std::vector<RelativeSelector> relations;

    bool Empty() const { return text.empty() && id.empty() && !point && relations.empty(); }
    // For messages: `"Standings"`, `id "MenuButton"`, `point 50%,50%`.
    std::string Describe() const;
};

class SelectorMatch {
public:
    // The whole text matches the pattern: as a regular expression, or, for a pattern that is no valid
    // expression or contains special characters meant literally, as the very same text. Line breaks in the
    // text also match as spaces and blanks at its ends are not counted, so ".*REGULAR SEASON.*" finds
    // "Finals\nREGULAR SEASON" and "SMITH JOHN" finds "SMITH\nJOHN\n".
    static bool Text(std::string_view pattern, std::string_view text);
    // The text as read off the screen: line breaks (and the blanks around them) one space, no blanks at the ends.
    static std::string Shown(std::string_view text);
    // `id` equals the name, the whole path from the root, the path below the canvas root or the end of the path
    // at whole names ("Grid/Photo"); or it is a regular expression matching the whole name.
    static bool Id(std::string_view id, std::string_view name, std::string_view path);
    // "50%,50%" or "120,300"; nothing when malformed.
    static std::optional<ScreenPoint> ParsePoint(std::string_view text);
    // How unlike two texts are (edit distance, ignoring case), for naming the closest texts on a failure.
    static size_t Distance(std::string_view a, std::string_view b);
    // "below", "childOf"... as flows write them; false for another key.
    static bool RelationNamed(std::string_view key, Relation& relation);
    static const char* RelationName(Relation relation);
};

}  // namespace velto
