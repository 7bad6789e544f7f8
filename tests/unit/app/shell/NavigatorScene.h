/*
 * Builds the JSON text of a small scene that the navigator tests write out and load in place of
 * the shipped one. One loop over the page names produces the pages, the menu entries and the
 * references to both, so that index i means the same page in each list. The result is then spliced
 * into a fixed frame of nodes and settings. Tests look nodes up by the paths used here, so
 * renaming a node means changing the tests too.
 */
#pragma once
// A small "Main"-like layout in text: services, a canvas with pages, titles, the menu with one entry per
// page, the Back button, the prompts and the navigator with its addresses.

#include <map>
#include <string>
#include <vector>

namespace velto::testing {

// The order matters, since tests address pages by number: 0 is the home page, 1 the teams, 2 the
// standings, 6 the live page and 7 play by play. The static list lives on, so the returned
// reference stays valid.
inline const std::vector<std::string>& DefaultPageNames() {
    static const std::vector<std::string> names = {"Latest News", "Teams & Players", "Standings", "Schedule",
                                                   "Players",     "Stat Leaders",    "Velto Live", "Play By Play"};
    return names;
}

// `extra` adds component objects (JSON, comma-separated) to the page of that index.
inline std::string NavigatorScene(const std::map<int, std::string>& extra = {}, int startingPage = 0,
                                  const std::vector<std::string>& names = DefaultPageNames()) {
    // Four comma-separated lists grown in step; the separator is empty for the first item, as JSON
    // allows no leading comma.
    std::string pages, pageRefs, entries, entryRefs;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string sep = i ? "," : "";
        const auto more = extra.find(static_cast<int>(i));
        // Names and extra components are pasted in unescaped, so a quote or backslash in a name
        // would break the JSON. Extra text for index 2 follows the Page component of Standings in
        // the same array, after a comma.
        pages += sep + R"({"name": ")" + names[i] + R"(", "rect": {"stretch": true}, "components": [{"type": "Page"})" +
                 (more != extra.end() ? "," + more->second : "") + "]}";
        pageRefs += sep + "\"@Canvas/Pages/" + names[i] + ":Page\"";
        // Entries are named by index, not by page title, so the entry for page 2 is Entry2. Its
        // bar is referenced relative to the entry itself.
        const std::string entry = "Entry" + std::to_string(i);
        entries += sep + R"({"name": ")" + entry +
                   R"(", "components": [{"type": "OverlayMenuButton", "barImage": "@./Bar:Image"}],
                      "children": [{"name": "Bar", "components": [{"type": "Image", "color": "#E00024FF"}]}]})";
        entryRefs += sep + "\"@Canvas/OverlayMenu/Entries/" + entry + ":OverlayMenuButton\"";
    }
    return R"({"roots": [
  {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pages", "rect": {"stretch": true}, "children": [)" + pages + R"(]},
    {"name": "MainPageTitle", "components": [{"type": "Text"}]},
    {"name": "BackButton"},
    {"name": "MenuButton"},
    {"name": "OverlayCover", "active": false},
    {"name": "OverlayMenu", "rect": {"scale": [0, 1, 1]}, "components": [{"type": "OverlayMenu"}], "children": [
      {"name": "OverlayPageTitle", "components": [{"type": "Text"}]},
      {"name": "VersionNumber", "components": [{"type": "Text", "text": "v?"}, {"type": "AppVersion"}]},
      {"name": "Entries", "children": [)" + entries + R"(]}]},
    {"name": "ExitAppPrompt", "active": false},
    {"name": "PlayerInfoPage", "active": false, "rect": {"scale": [0, 1, 1]}},
    {"name": "UpdateVersionPrompt", "rect": {"scale": [0, 0, 0]}},
    {"name": "PageManager", "components": [{"type": "PageManager",
      "pages": [)" + pageRefs + R"(],
      "startingPage": )" + std::to_string(startingPage) + R"(,
      "overlayMenuButtons": [)" + entryRefs + R"(],
      "mainPageTitle": "@Canvas/MainPageTitle:Text",
      "overlayPageTitle": "@Canvas/OverlayMenu/OverlayPageTitle:Text",
      "overlayMenu": "@Canvas/OverlayMenu",
      "overlayCover": "@Canvas/OverlayCover",
      "menuButton": "@Canvas/MenuButton",
      "backButton": "@Canvas/BackButton",
      "exitAppPrompt": "@Canvas/ExitAppPrompt",
      "playerInfoPage": "@Canvas/PlayerInfoPage",
      "currentLeague": "Velto League",
      "leagueURL": "${BackendBaseUrl}league.php",
      "androidVersionURL": "${BackendBaseUrl}version.php",
      "iOSVersionURL": "${BackendBaseUrl}version_ios.php",
      "teamLogosURL": "${BackendBaseUrl}logos.php",
      "versionNumber": "@Canvas/OverlayMenu/VersionNumber:Text",
      "updateVersionPrompt": "@Canvas/UpdateVersionPrompt"}]}
  ]}
]})";
}

}  // namespace velto::testing
