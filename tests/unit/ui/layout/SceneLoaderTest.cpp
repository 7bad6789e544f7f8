/*
 * Checks how JSON scene and prefab files become nodes, and how faulty files are reported. Each
 * test writes its files into a temporary folder, points a loader at it and loads by name; then it
 * inspects the resulting nodes, the loader's error and warning lists, or the log lines caught by
 * the fixture. LoaderProbe gives the loader fields of many kinds to fill and records what it saw,
 * and it has to be in the type registry before a scene mentions it. Some tests load through an
 * engine, others use the loader alone and own the returned roots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MethodBinding.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/NamingRule.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace velto::test {

// A component with every kind of field a page uses.
class LoaderProbe : public Component {
public:
    Ref<Node> _menuButton;
    Ref<Text> _title;
    Ref<Node> _rowTemplate;
    Ref<Node> _parentObject;
    std::vector<Ref<Node>> _rows;
    MethodBinding _onTap;
    int _count = 0;
    std::string _url;
    Color _tint;
    // Stays -1 until Awake runs, so a test can tell an Awake that never ran from one that saw the
    // default count of 0.
    int countSeenInAwake = -1;
    int tapped = 0;

    void Tap(int value) { tapped = value; }

protected:
    // Keeps the count as it stood at this moment, which shows whether the loader had filled the
    // fields by then.
    void Awake() override { countSeenInAwake = _count; }

    // The names listed here are what a file can set or bind. In JSON the leading underscore is
    // optional: both "_menuButton" and "title" reach their fields. countSeenInAwake and tapped are
    // left out because the component writes them itself.
    VELTO_COMPONENT(LoaderProbe, Component,
                    FIELDS(_menuButton, _title, _rowTemplate, _parentObject, _rows, _onTap, _count, _url, _tint),
                    METHODS(Tap));
};

namespace {

namespace fs = std::filesystem;

class SceneLoaderTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folders.
    SceneLoaderTest() : folder(fs::temp_directory_path() / ("velto_loader_" + std::to_string(::getpid()))) {
        fs::create_directories(folder / "scenes");
        fs::create_directories(folder / "prefabs" / "rows");
        // The sink captures this, so it must not outlive the fixture. A letter for the level goes
        // in front of the line, which lets a test count by level and text together.
        previousSink = Log::SetSink([this](LogLevel level, std::string_view line) {
            lines.emplace_back(std::string(level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ") +
                               std::string(line));
        });
        TypeRegistry::Add(LoaderProbe::StaticType());
    }
    ~SceneLoaderTest() override {
        // The old sink has to be back before lines is destroyed, because the fixture's sink writes
        // into it.
        Log::SetSink(previousSink);
        fs::remove_all(folder);
    }

    void Write(const std::string& relative, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is
        // written out before a loader reads it. It creates no folders, so the target folder must
        // be one the constructor made.
        std::ofstream(folder / relative) << text;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : lines) n += l.starts_with(prefix);
        return n;
    }

    fs::path folder;
    Log::Sink previousSink;
    std::vector<std::string> lines;
};

// The reference to Title begins with the prefab's own name, Row, and "@.." climbs to the parent.
// Both have to keep working when the prefab is embedded under another name, as FirstRow below.
constexpr const char* kRowPrefab = R"({
  "name": "Row",
  "rect": {"sizeDelta": [0, 40]},
  "components": [{"type": "LoaderProbe", "title": "@Row/Title:Text"}],
  "children": [{"name": "Title", "components": [{"type": "Text", "text": "row", "fontSize": 12},
                                                {"type": "LoaderProbe", "parentObject": "@.."}]}]
})";

TEST_F(SceneLoaderTest, BuildsObjectsWithRectanglesComponentsReferencesPrefabsAndBindings) {
    Write("prefabs/rows/Row.json", kRowPrefab);
    // References come in several forms: a path from the root, a path relative to the object with
    // "@." or "@..", a component type after a colon when the field wants a component, and
    // "prefab:" for a template. An override key such as "Title:Text" is a path inside the embedded
    // prefab.
    Write("scenes/Main.json", R"({"roots": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Menu", "tag": "menu", "rect": {"anchorMin": [0, 0.8], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                 "sizeDelta": [-20, 0], "anchoredPosition": [0, -5]},
         "components": [{"type": "VerticalLayoutGroup", "spacing": 6, "childAlignment": "MiddleCenter"}],
         "children": [
           {"name": "MenuButton", "components": [{"type": "Image", "sprite": "builtin:white", "color": "#FF000080",
                                                   "imageType": "Filled", "fillAmount": 0.5}]},
           {"name": "Title", "active": false, "components": [{"type": "Text", "text": "<b>Hi</b>", "fontSize": 30,
                                                              "enabled": false}]},
           {"prefab": "rows/Row", "name": "FirstRow", "overrides": {"Title:Text": {"text": "first"}}},
           {"prefab": "rows/Row"}
         ]},
        {"name": "Cover", "rect": {"stretch": true}},
        {"name": "Controller", "components": [{"type": "LoaderProbe",
           "_menuButton": "@Canvas/Menu/MenuButton", "title": "@Canvas/Menu/Title:Text",
           "rowTemplate": "prefab:rows/Row", "rows": ["@Canvas/Menu/FirstRow", "@../Menu/Row"],
           "onTap": {"target": "@.:LoaderProbe", "method": "Tap", "argument": 7},
           "count": 3, "url": "https://example.org/a?b=c", "tint": "#00FF00"}]}
      ]}]})");

    Engine engine;
    auto loader = SceneFileLoader::Install(engine, folder.string());
    ASSERT_TRUE(engine.Scenes().LoadScene("Main")) << (loader->Errors().empty() ? "" : loader->Errors().front());
    EXPECT_TRUE(loader->NamingWarnings().empty());

    Node* canvas = engine.ActiveScene().Root(0);
    Node* menu = canvas->Find("Menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Tag(), "menu");
    EXPECT_EQ(menu->Transform().AnchorMin(), Vector2(0, 0.8f));
    EXPECT_EQ(menu->Transform().SizeDelta(), Vector2(-20, 0));
    EXPECT_EQ(menu->Transform().AnchoredPosition(), Vector2(0, -5));
    EXPECT_EQ(menu->GetComponent<VerticalLayoutGroup>()->Spacing(), 6);
    EXPECT_EQ(menu->GetComponent<VerticalLayoutGroup>()->ChildAlignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(canvas->Find("Cover")->Transform().AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(canvas->Find("Cover")->Transform().OffsetMin(), Vector2(0, 0));

    auto* image = menu->Find("MenuButton")->GetComponent<Image>();
    // The last two hex digits are the alpha: 80 is 128.
    EXPECT_EQ(image->GetColor(), Color::FromRGBA8(255, 0, 0, 128));
    EXPECT_EQ(image->GetImageType(), ImageType::Filled);
    EXPECT_EQ(image->GetSprite()->texture->width, 4);
    EXPECT_EQ(image->FillAmount(), 0.5f);
    Node* title = menu->Find("Title");
    // Inactive objects and disabled components are still built, and can still be found and
    // referenced.
    EXPECT_FALSE(title->ActiveSelf());
    EXPECT_FALSE(title->GetComponent<Text>()->Enabled());

    // Embedded prefabs: renamed, overridden, and their inner references point inside their own copy.
    Node* first = menu->Find("FirstRow");
    Node* second = menu->Find("Row");
    ASSERT_TRUE(first && second);
    // The override reaches one copy only; the other keeps the prefab's text, so the copies share
    // no components.
    EXPECT_EQ(first->Find("Title")->GetComponent<Text>()->GetText(), "first");
    EXPECT_EQ(second->Find("Title")->GetComponent<Text>()->GetText(), "row");
    EXPECT_EQ(first->GetComponent<LoaderProbe>()->_title.get(), first->Find("Title")->GetComponent<Text>());
    EXPECT_EQ(second->GetComponent<LoaderProbe>()->_title.get(), second->Find("Title")->GetComponent<Text>());
    EXPECT_EQ(first->Find("Title")->GetComponent<LoaderProbe>()->_parentObject.get(), first);

    auto* probe = canvas->Find("Controller")->GetComponent<LoaderProbe>();
    EXPECT_EQ(probe->_menuButton.get(), menu->Find("MenuButton"));
    EXPECT_EQ(probe->_title.get(), title->GetComponent<Text>());
    EXPECT_EQ(probe->_rows.size(), 2u);
    EXPECT_EQ(probe->_rows.at(0).get(), first);
    // Resolved from Controller: up to Canvas, then down to Menu and its second row.
    EXPECT_EQ(probe->_rows.at(1).get(), second);
    EXPECT_EQ(probe->_url, "https://example.org/a?b=c");
    EXPECT_EQ(probe->_tint, Color(0, 1, 0));
    EXPECT_EQ(probe->countSeenInAwake, 3) << "fields are set before Awake";

    // The template is the loader's detached copy; instantiating it makes a live row.
    ASSERT_TRUE(probe->_rowTemplate);
    EXPECT_FALSE(probe->_rowTemplate->IsLive());
    EXPECT_EQ(probe->_rowTemplate.get(), loader->Template("rows/Row"));
    Node* made = Instantiate(probe->_rowTemplate.get(), menu);
    // Instantiating points the reference at the new row's Title instead of leaving it on the
    // template's.
    EXPECT_EQ(made->GetComponent<LoaderProbe>()->_title.get(), made->Find("Title")->GetComponent<Text>());

    EXPECT_TRUE(probe->_onTap.Invoke());
    EXPECT_EQ(probe->tapped, 7);
}

TEST_F(SceneLoaderTest, ProblemsFailTheLoadWithOneLineNamingFileObjectAndField) {
    // Embeds itself, so following it without a check would never end.
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    // One faulty file and what its message must contain. An empty objectPath or field skips that
    // check, and an empty problem matches whatever the message says.
    struct Case {
        const char* what;
        std::string json;
        std::string objectPath;
        std::string field;
        std::string problem;
    };
    // Opens Canvas and Panel and leaves Panel unclosed, so that a case can add its faulty key
    // there; wrap2 closes the brackets in turn.
    const std::string wrap1 = R"({"roots": [{"name": "Canvas", "children": [{"name": "Panel", )";
    const std::string wrap2 = "}]}]}";
    const Case cases[] = {
        {"unknown component", wrap1 + R"("components": [{"type": "Nope"}])" + wrap2, "Canvas/Panel",
         "components[0].type", "unknown component type \"Nope\""},
        {"unknown field", wrap1 + R"("components": [{"type": "Text", "colour": "#FFFFFF"}])" + wrap2, "Canvas/Panel",
         "colour", "Text has no field"},
        {"wrong type", wrap1 + R"("components": [{"type": "Text", "fontSize": "big"}])" + wrap2, "Canvas/Panel",
         "fontSize", ""},
        {"bad colour", wrap1 + R"("components": [{"type": "Image", "color": "#12"}])" + wrap2, "Canvas/Panel", "color",
         "colour"},
        {"bad enum", wrap1 + R"("components": [{"type": "Image", "fillMethod": "Spiral"}])" + wrap2, "Canvas/Panel",
         "fillMethod", "Spiral"},
        {"missing reference",
         wrap1 + R"("components": [{"type": "LoaderProbe", "title": "@Canvas/Missing:Text"}])" + wrap2,
         "Canvas/Panel", "title", "reference not found"},
        {"reference of the wrong type",
         wrap1 + R"("components": [{"type": "LoaderProbe", "title": "@Canvas/Panel:Image"}])" + wrap2, "Canvas/Panel",
         "title", ""},
        {"missing prefab", wrap1 + R"("prefab": "rows/Gone")" + wrap2, "Canvas/Panel", "prefab", "not found"},
        {"prefab in itself", wrap1 + R"("prefab": "Loop")" + wrap2, "", "prefab", "embeds itself"},
        {"unknown rect key", wrap1 + R"("rect": {"anchorMn": [0, 0]})" + wrap2, "Canvas/Panel", "rect.anchorMn",
         "unknown rectangle key"},
        {"unknown object key", wrap1 + R"("childs": [])" + wrap2, "Canvas/Panel", "childs", "unknown object key"},
        {"template that fails", wrap1 + R"("components": [{"type": "LoaderProbe", "rowTemplate": "prefab:Nope"}])" + wrap2,
         "Canvas/Panel", "rowTemplate", "template \"Nope\" failed"},
        {"not JSON", R"({"roots": [{"name": )", "", "", "not valid JSON"},
        {"no roots", R"({"objects": []})", "", "objects", "unknown scene key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("scenes/Bad.json", c.json);
        // Without this, lines of earlier cases would add to the count, and expecting exactly one
        // would fail from the second case on.
        lines.clear();
        Engine engine;
        auto loader = SceneFileLoader::Install(engine, folder.string());
        // A root that is there before the load: finding exactly one afterwards shows that the
        // failed file left nothing behind in the scene.
        engine.ActiveScene().CreateRoot("Kept");
        EXPECT_FALSE(engine.Scenes().LoadScene("Bad"));
        EXPECT_EQ(engine.ActiveScene().RootCount(), 1u) << "the current scene stays";
        ASSERT_FALSE(loader->Errors().empty());
        const std::string& message = loader->Errors().front();
        EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        if (!c.objectPath.empty()) {
            EXPECT_NE(message.find("object \"" + c.objectPath + "\""), std::string::npos) << message;
        }
        if (!c.field.empty()) {
            EXPECT_NE(message.find("field \"" + c.field + "\""), std::string::npos) << message;
        }
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        EXPECT_EQ(Count("E Cannot load"), 1) << "one line per failed load";
    }
}

TEST_F(SceneLoaderTest, HostileFilesFailCleanly) {
    std::string deep = R"({"name": "Canvas")";
    // Wraps the object from the inside out, 400 levels around Canvas; the load is expected to fail
    // and hand over no roots.
    for (int i = 0; i < 400; ++i) deep = R"({"name": "N", "children": [)" + deep + "]}";
    Write("scenes/Deep.json", R"({"roots": [)" + deep + "]}");
    SceneFileLoader loader(folder.string());
    std::vector<std::unique_ptr<Node>> roots;
    EXPECT_FALSE(loader.LoadScene("Deep", roots));
    EXPECT_TRUE(roots.empty());
    EXPECT_FALSE(loader.LoadScene("../scenes/Deep", roots)) << "names stay inside the asset folder";
    EXPECT_FALSE(loader.LoadScene("Absent", roots));
    EXPECT_FALSE(loader.LoadPrefab("/etc/passwd"));
    // A name that leads out of the folder gets the shared placeholder texture.
    EXPECT_EQ(loader.Picture("../../secret.png"), SceneFileLoader::Placeholder());
}

TEST_F(SceneLoaderTest, MissingPictureShowsThePlaceholderAndLogsOnce) {
    Write("scenes/Pics.json", R"({"roots": [{"name": "Canvas", "children": [
        {"name": "A", "components": [{"type": "Image", "sprite": "logos/XYZ.png"}]},
        {"name": "B", "components": [{"type": "Image", "sprite": "logos/XYZ.png"}]}]}]})");
    SceneFileLoader loader(folder.string());
    std::vector<std::unique_ptr<Node>> roots;
    // A picture that cannot be found does not fail the load, unlike a missing prefab or reference.
    ASSERT_TRUE(loader.LoadScene("Pics", roots));
    const auto& sprite = roots[0]->Find("A")->GetComponent<Image>()->GetSprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture, SceneFileLoader::Placeholder());
    EXPECT_EQ(roots[0]->Find("B")->GetComponent<Image>()->GetSprite(), sprite) << "pictures are loaded once";
    // Two images name the picture, yet there is one warning, because both use the same sprite.
    EXPECT_EQ(Count("W Picture"), 1);
}

TEST_F(SceneLoaderTest, ReferencesThatBreakTheNamingRuleAreListed) {
    // The rule drops a leading underscore, if there is one, and capitalises the first letter.
    const std::pair<const char*, const char*> names[] = {
        {"_menuButton", "MenuButton"}, {"menuButton", "MenuButton"}, {"_overlayCover", "OverlayCover"}, {"_x", "X"}};
    for (const auto& [field, object] : names) EXPECT_EQ(NamingRule::ObjectNameForField(field), object);

    Write("scenes/Names.json", R"({"roots": [{"name": "Canvas", "children": [
        {"name": "Btn"}, {"name": "Menu"},
        {"name": "C", "components": [{"type": "LoaderProbe", "menuButton": "@Canvas/Btn", "parentObject": "@Canvas/Menu"}]},
        {"name": "List", "components": [{"type": "ScrollRect", "content": "@Canvas/Menu"}]}]}]})");
    SceneFileLoader loader(folder.string());
    std::vector<std::unique_ptr<Node>> roots;
    // Breaking the rule is a warning, not an error: the load still succeeds.
    ASSERT_TRUE(loader.LoadScene("Names", roots));
    // menuButton points at Btn rather than MenuButton, and parentObject at Menu rather than
    // ParentObject.
    ASSERT_EQ(loader.NamingWarnings().size(), 2u);
    EXPECT_NE(loader.NamingWarnings()[0].find("\"MenuButton\""), std::string::npos) << loader.NamingWarnings()[0];
    EXPECT_NE(loader.NamingWarnings()[1].find("\"ParentObject\""), std::string::npos) << loader.NamingWarnings()[1];
    // A scroll view's own "content" wiring is the toolkit's structure, not one of our fields: no warning.
}

}  // namespace
}  // namespace velto::test
