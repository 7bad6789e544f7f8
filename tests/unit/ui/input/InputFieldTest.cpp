/*
 * Tests a text field from the outside: taps give it focus, text and keys arrive through the event
 * system, and the results are read from the field, its label, its placeholder and its caret image.
 * The fixture builds one field in code and records what its two events send, so a test can check
 * both the text and how often listeners were told. The helpers each run at least one frame, so
 * their effect can be checked right after the call. Typing reaches the field only while it has
 * focus, so most tests call Focus() first. The last two tests build their own field from a JSON
 * layout instead.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "tests/unit/ui/input/InputFixture.h"

namespace velto::test {
namespace {

// File-wide because the SearchBox is created by the layout loader and can't reach the test's own
// members.
std::vector<std::string> gSearches;

// What a layout binds a field's events to.
class SearchBox : public Component {
public:
    void Search(std::string text) { gSearches.push_back("search " + text); }
    void Submit() { gSearches.push_back("submit"); }
    // The listed names are what the layout's "method" entries refer to.
    VELTO_COMPONENT(SearchBox, Component, METHODS(Search, Submit));
};

// Holds a field of 400 by 100 with a label and a placeholder as children, plus a record of every
// value its listeners received.
class InputFieldTest : public InputFixture {
protected:
    InputFieldTest() {
        node = Panel(canvas, "EmailField", {70, 430, 400, 100});
        Node* label = node->CreateChild("Text");
        text = label->AddComponent<Text>();
        Node* hint = node->CreateChild("Placeholder");
        placeholder = hint->AddComponent<Text>();
        placeholder->SetText("E-mail");
        field = node->AddComponent<InputField>();
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        // Both listeners capture this fixture and write into its vectors, which is why the
        // destructor has to remove them.
        field->OnValueChanged().AddListener([this](const std::string& v) { changes.push_back(v); });
        field->OnEndEdit().AddListener([this](const std::string& v) { ends.push_back(v); });
        Step();
    }
    // A focused field ends its edit when the engine shuts down, after this fixture's members are gone.
    ~InputFieldTest() override {
        // This destructor body is the last place where changes and ends still exist. The base
        // fixture is torn down after them, and a listener called then would write into destroyed
        // vectors.
        field->OnValueChanged().RemoveAllListeners();
        field->OnEndEdit().RemoveAllListeners();
    }
    void Focus() {
        // Keeps this tap from being counted together with one from an earlier round, as tests call
        // Focus() in loops.
        Step(60);
        Tap(kInside);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(field->IsFocused());
    }
    void Type(const std::string& s) {
        // The whole string goes in as one input, so one call raises at most one change, as the
        // first test's list of two shows.
        events->TextInput(s);
        Step();
    }
    void Press(Key key, KeyModifiers modifiers = {}) {
        // The key goes down and up within the same frame, so no key stays held between calls.
        events->KeyDown(key, modifiers);
        events->KeyUp(key);
        Step();
    }

    const Vector2 kInside{270, 480};
    Node* node = nullptr;
    Text* text = nullptr;
    Text* placeholder = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

// Follows one edit from start to end: the placeholder shows only while the text is empty, each
// input raises a change, and the end event comes once, with the final text. Text sent after that
// has no focused field to go to and is lost.
TEST_F(InputFieldTest, TapFocusesTypingShowsAndEnterEndsEditing) {
    EXPECT_TRUE(placeholder->Enabled());
    EXPECT_FALSE(events->TextInputActive());
    Focus();
    EXPECT_TRUE(events->TextInputActive());  // the host shows the soft keyboard now
    Type("ann");
    Type("@league.com");
    EXPECT_EQ(field->GetText(), "ann@league.com");
    EXPECT_EQ(text->GetText(), "ann@league.com");
    EXPECT_FALSE(placeholder->Enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"ann", "ann@league.com"}));
    EXPECT_TRUE(ends.empty());

    Press(Key::Enter);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(events->Selected(), nullptr);
    EXPECT_EQ(ends, (std::vector<std::string>{"ann@league.com"}));
    Type("ignored");
    EXPECT_EQ(field->GetText(), "ann@league.com");
}

// However the edit ends, the focus must go and the end event must come exactly once, not once for
// the cause and again for the lost focus.
TEST_F(InputFieldTest, EditingEndsOnATapElsewhereBackOrRequest) {
    const struct {
        const char* name;
        // The lambdas capture this, so they can't be plain function pointers.
        std::function<void()> end;
    } cases[] = {
        {"tap elsewhere", [this] { Tap({10, 10}); }},
        {"back key", [this] { Press(Key::Escape); }},
        {"by code", [this] { field->DeactivateInputField(); }},
        {"disabled", [this] { field->SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        // Undoes the "disabled" case, so the rows don't depend on their order.
        field->SetEnabled(true);
        Focus();
        // Cleared after Focus(), so only events caused by this way of ending are counted.
        ends.clear();
        c.end();
        EXPECT_FALSE(field->IsFocused()) << c.name;
        EXPECT_EQ(ends.size(), 1u) << c.name;
    }
}

// The field uses up the first Escape to end its edit, and polling doesn't see it. With the field
// out of focus, the second Escape reaches polling.
TEST_F(InputFieldTest, BackWhileEditingClosesTheKeyboardNotThePage) {
    Focus();
    events->KeyDown(Key::Escape);
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(field->IsFocused());
    events->KeyUp(Key::Escape);
    events->KeyDown(Key::Escape);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));  // the next Back is the page's
}

// Filters drop single characters and keep the rest of the input. For whole numbers "-12-3.4a"
// keeps only the leading minus and the digits, giving "-1234"; for decimals "-1.5.2x" also keeps
// the first point, giving "-1.52".
TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped) {
    const struct {
        InputContentType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {InputContentType::Standard, "Any <b>text</b> 1!", "Any <b>text</b> 1!"},
        {InputContentType::IntegerNumber, "-12-3.4a", "-1234"},
        {InputContentType::DecimalNumber, "-1.5.2x", "-1.52"},
        {InputContentType::Alphanumeric, "ab_c 12!", "abc12"},
        {InputContentType::Name, "mary o'neil-ryan 3", "Mary O'neil-ryan "},
        {InputContentType::EmailAddress, "a.b+c@x@y.com ", "a.b+c@xy.com"},
        {InputContentType::Pin, "12a34", "1234"},
        {InputContentType::PhoneNumber, "+63 (2) 555-01x", "+63 (2) 555-01"},
        {InputContentType::Standard, "line\none\ttab", "lineonetab"},
        {InputContentType::Standard, "ok\xff\xc3(", "ok("},  // broken UTF-8 bytes are dropped
    };
    for (const auto& c : cases) {
        field->SetContentType(c.type);
        // Emptied after the type is set, so text kept by the previous filter can't mix with this
        // case.
        field->SetText("");
        Focus();
        Type(c.typed);
        EXPECT_EQ(field->GetText(), c.kept) << c.typed;
    }
}

// One star stands for each character, not each byte: "sé cret" has seven characters in eight
// bytes. Only the label is masked, so switching the type back shows the real text again.
TEST_F(InputFieldTest, PasswordsAndPinsShowStars) {
    field->SetContentType(InputContentType::Password);
    Focus();
    Type("sé cret");
    EXPECT_EQ(field->GetText(), "sé cret");
    EXPECT_EQ(text->GetText(), "*******");
    field->SetContentType(InputContentType::Standard);
    EXPECT_EQ(text->GetText(), "sé cret");
}

// Positions count characters. After "héllo" the caret is at 5, two steps left make it 3, and the
// inserted X moves it to 4; counted in bytes it would be 5.
TEST_F(InputFieldTest, CaretAndSelectionEditInPlace) {
    Focus();
    Type("héllo");
    Press(Key::Left);
    Press(Key::Left);
    Type("X");
    EXPECT_EQ(field->GetText(), "hélXlo");
    EXPECT_EQ(field->CaretPosition(), 4);

    Press(Key::Home, {.shift = true});
    EXPECT_EQ(field->SelectedText(), "hélX");
    // With a selection, Backspace removes just the selected text, which leaves the caret at 0
    // before "lo". Delete then takes the "l" after it.
    Press(Key::Backspace);
    EXPECT_EQ(field->GetText(), "lo");
    Press(Key::Delete);
    EXPECT_EQ(field->GetText(), "o");

    Press(Key::A, {.control = true});
    // Typing replaces the selection, here the whole text, and leaves the caret at the end, 3.
    Type("new");
    EXPECT_EQ(field->GetText(), "new");
    Press(Key::Right, {.shift = true});  // already at the end
    Press(Key::Left, {.shift = true});
    EXPECT_EQ(field->SelectedText(), "w");
    Press(Key::Left);  // collapses the selection to its start
    EXPECT_FALSE(field->HasSelection());
    EXPECT_EQ(field->CaretPosition(), 2);
    // Moving the caret and selecting raise no change, so the last one recorded is still the
    // typing.
    EXPECT_EQ(changes.back(), "new");
}

// Focus() itself asserts that the field takes focus. It asks for no text input, so no keyboard is
// called for, and only SetText changes the content.
TEST_F(InputFieldTest, ReadOnlyFieldsTakeFocusButNoEdits) {
    field->SetText("kept");
    field->SetReadOnly(true);
    Focus();
    EXPECT_FALSE(events->TextInputActive());
    Type("more");
    Press(Key::Backspace);
    EXPECT_EQ(field->GetText(), "kept");
    field->SetText("code may still set it");
    EXPECT_EQ(field->GetText(), "code may still set it");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharacters) {
    field->SetCharacterLimit(4);
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetText("ñ");
    Focus();
    Type("ééééé");
    // The limit is 4 characters, not bytes: "ñ" leaves room for three more, and the other two are
    // cut off.
    EXPECT_EQ(field->GetText(), "ñééé");
    Press(Key::Home);
    // When the field is full, a new character at the front is refused; it doesn't push the last
    // one out.
    Type("x");
    EXPECT_EQ(field->GetText(), "ñééé");
}

// Of the four calls only two are heard: the first "a", and Clear(), which turns the silently set
// "b" into an empty text. The repeated "a" changes nothing.
TEST_F(InputFieldTest, CodeChangesRaiseValueChangedOnlyWhenTheTextDiffers) {
    field->SetText("a");
    field->SetText("a");
    field->SetTextWithoutNotify("b");
    field->Clear();
    EXPECT_EQ(changes, (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(placeholder->Enabled());
}

// Enter adds a line break here and doesn't end the edit. Breaks inside typed text are kept too,
// where the single-line field above drops them.
TEST_F(InputFieldTest, MultiLineFieldsTakeNewlines) {
    field->SetLineType(InputLineType::MultiLineNewline);
    Focus();
    Type("one");
    Press(Key::Enter);
    Type("two\nthree");
    EXPECT_EQ(field->GetText(), "one\ntwo\nthree");
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(InputFieldTest, NonInteractableFieldsDoNotFocus) {
    field->SetInteractable(false);
    Step(60);
    // Taps directly, because Focus() would fail the test when the field stays unfocused.
    Tap(kInside);
    EXPECT_FALSE(field->IsFocused());
    field->ActivateInputField();
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFieldTest, TheCaretBarFollowsTheCaretAndBlinksWhileEditing) {
    text->GetNode()->Transform().SetAnchorMin({0, 0});
    text->GetNode()->Transform().SetAnchorMax({1, 1});
    text->GetNode()->Transform().SetSizeDelta({-20, -20});  // 10 units of padding
    text->SetFontSize(24);
    Node* bar = node->CreateChild("Caret");
    // The width of 2 must come back after a selection, while the height of 10 gets replaced by the
    // line's height.
    bar->Transform().SetSizeDelta({2, 10});
    auto* caret = bar->AddComponent<Image>();
    field->SetCaret(caret);
    EXPECT_FALSE(caret->Enabled());

    Focus();
    EXPECT_TRUE(caret->Enabled());
    const float emptyX = bar->Transform().AnchoredPosition().x;
    // The field is 400 wide and the text 20 less, so 380; its left edge lies half of that, 190,
    // left of the centre.
    EXPECT_NEAR(emptyX, -190, 1);  // the text's left edge, in the field's centred space
    Type("ab");
    const float twoX = bar->Transform().AnchoredPosition().x;
    Type("cd");
    const float fourX = bar->Transform().AnchoredPosition().x;
    // Glyph widths depend on the font, so only clear growth is asked for.
    EXPECT_GT(twoX, emptyX + 5);
    EXPECT_GT(fourX, twoX + 5);
    EXPECT_GT(bar->Transform().SizeDelta().y, 20);  // a line of a 24-pixel font
    Press(Key::Home);
    Step();
    EXPECT_NEAR(bar->Transform().AnchoredPosition().x, emptyX, 0.5f);
    EXPECT_FLOAT_EQ(bar->Transform().SizeDelta().x, 2);

    // "ab" selected: the bar spans it, tinted, and does not blink.
    Press(Key::Right, {.shift = true});
    Press(Key::Right, {.shift = true});
    // The bar is placed by its centre, so a selection from emptyX to twoX puts it halfway between
    // them with their distance as its width.
    EXPECT_NEAR(bar->Transform().SizeDelta().x, twoX - emptyX, 0.5f);
    EXPECT_NEAR(bar->Transform().AnchoredPosition().x, (emptyX + twoX) / 2, 0.5f);
    EXPECT_NE(caret->FadeTint(), Color::White());
    // The same 45 frames hide a plain caret further down, so a bar still visible here isn't
    // blinking.
    Step(45);
    EXPECT_TRUE(caret->Enabled());
    Press(Key::Home);
    EXPECT_EQ(caret->FadeTint(), Color::White());

    Step(45);  // past half a blink
    EXPECT_FALSE(caret->Enabled());
    Step(30);
    EXPECT_TRUE(caret->Enabled());
    field->DeactivateInputField();
    EXPECT_FALSE(caret->Enabled());
}

// Without an "argument" a binding passes on the field's text; with one it passes that instead, so
// ending the edit logs "search done" and not "search jo". The layout shows both accepted forms, a
// single binding and a list, and the list runs in its written order.
TEST_F(InputFieldTest, LayoutBindingsGetTheTextUnlessTheyCarryTheirOwnArgument) {
    gSearches.clear();
    SceneFileLoader loader;
    auto prefab = loader.LoadPrefabText(R"({
        "name": "SearchField",
        "components": [{"type": "Image"}, {"type": "SearchBox"},
            {"type": "InputField", "text": "@SearchField/Text:Text",
             "onValueChanged": {"target": "@SearchField:SearchBox", "method": "Search"},
             "onEndEdit": [{"target": "@SearchField:SearchBox", "method": "Search", "argument": "done"},
                           {"target": "@SearchField:SearchBox", "method": "Submit"}]}],
        "children": [{"name": "Text", "components": [{"type": "Text"}]}]
    })",
                                        "SearchField.json");
    // The message looks into Errors() only when there is one, as indexing an empty list would be
    // undefined.
    ASSERT_NE(prefab, nullptr) << (loader.Errors().empty() ? "" : loader.Errors()[0]);
    Node* loaded = canvas->AddChild(std::move(prefab));
    Step();
    auto* f = loaded->GetComponent<InputField>();
    f->ActivateInputField();
    Type("jo");
    f->DeactivateInputField();
    EXPECT_EQ(gSearches, (std::vector<std::string>{"search jo", "search done", "submit"}));
}

// References name a node path after "@" and a component type after the colon. The initial "value"
// must act as if set by code: the label shows three stars and the placeholder is hidden.
TEST_F(InputFieldTest, LoadsFromALayoutWithItsNamedChildren) {
    SceneFileLoader loader;
    auto prefab = loader.LoadPrefabText(R"({
        "name": "PasswordField",
        "components": [{"type": "Image"}, {"type": "InputField", "text": "@PasswordField/Text:Text",
                        "placeholder": "@PasswordField/Placeholder:Text", "contentType": "Password",
                        "value": "abc", "characterLimit": 12}],
        "children": [{"name": "Text", "components": [{"type": "Text"}]},
                     {"name": "Placeholder", "components": [{"type": "Text", "text": "Password"}]}]
    })",
                                        "PasswordField.json");
    ASSERT_NE(prefab, nullptr) << (loader.Errors().empty() ? "" : loader.Errors()[0]);
    // GoogleTest evaluates the streamed message only on failure, so the first warning is read only
    // when there is one.
    EXPECT_TRUE(loader.NamingWarnings().empty()) << loader.NamingWarnings()[0];
    Node* loaded = canvas->AddChild(std::move(prefab));
    Step();
    auto* f = loaded->GetComponent<InputField>();
    EXPECT_EQ(f->GetText(), "abc");
    EXPECT_EQ(loaded->Find("Text")->GetComponent<Text>()->GetText(), "***");
    EXPECT_FALSE(loaded->Find("Placeholder")->GetComponent<Text>()->Enabled());
}

}  // namespace
}  // namespace velto::test
