// Sections: UTF-8 helpers, text, caret bar, caret and selection (with the content-type filter), focus,
// keyboard.

#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/FontCache.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTransform.h"
#include "engine/ui/Text.h"

namespace velto {
namespace {

// ---- UTF-8 by code points (malformed bytes count as one character each, so nothing is ever split badly)

size_t CharLength(unsigned char lead) {
    // The high bits of a lead byte give the length of its sequence: 0xC3 shifted right by 5 is
    // 0x6, so two bytes. A continuation byte met as a lead matches none of the patterns and counts
    // as one.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

size_t NextChar(std::string_view s, size_t at) {
    if (at >= s.size()) return s.size();
    size_t n = CharLength(static_cast<unsigned char>(s[at]));
    // A sequence cut off by the end of the string, or with a byte that is no continuation,
    // advances by a single byte. The result is thus past `at` whenever `at` is inside the string,
    // which the loops in CountChars and ByteOffset need to finish.
    if (at + n > s.size()) return at + 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return at + 1;
    return at + n;
}

int CountChars(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i = NextChar(s, i)) ++n;
    return n;
}

// Byte offset of the character with index `index` (the end when past it).
size_t ByteOffset(std::string_view s, int index) {
    // Characters take one to four bytes, so the offset has to be found by walking from the start:
    // index 2 in "héllo" is byte 3.
    size_t at = 0;
    for (int i = 0; i < index && at < s.size(); ++i) at = NextChar(s, at);
    return at;
}

std::string CutToChars(std::string s, int limit) {
    // A limit of 0 means no limit and leaves the string whole. Limit 3 cuts "héllo" after four
    // bytes, to "hél".
    if (limit > 0) s.resize(ByteOffset(s, limit));
    return s;
}

bool IsDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }
bool IsAsciiLetter(std::string_view c) { return c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0])); }
// Letters of other scripts are multi-byte; names and such accept them.
bool IsLetter(std::string_view c) { return IsAsciiLetter(c) || c.size() > 1; }
bool IsOneOf(std::string_view c, std::string_view set) { return c.size() == 1 && set.find(c[0]) != set.npos; }

}  // namespace

// ---- Text ----------------------------------------------------------------------------------------------------

void InputField::SetText(std::string text) {
    // Cut before comparing, so a longer text that shortens to the current value counts as no
    // change and raises no event.
    text = CutToChars(std::move(text), _characterLimit);
    if (text == _value) return;
    _value = std::move(text);
    // Both ends are character indexes into the old text; with the caret at 8, a new text of 5
    // characters moves it to 5.
    _caretPosition = std::min(_caretPosition, Length());
    _selectionAnchor = std::min(_selectionAnchor, Length());
    Changed();
}

void InputField::SetTextWithoutNotify(std::string text) {
    // No comparison here: the label and placeholder are refreshed even for an equal text, which
    // OnEnable relies on to show the starting value.
    _value = CutToChars(std::move(text), _characterLimit);
    _caretPosition = std::min(_caretPosition, Length());
    _selectionAnchor = std::min(_selectionAnchor, Length());
    UpdateLabel();
}

void InputField::SetContentType(InputContentType type) {
    _contentType = type;
    UpdateLabel();
}

void InputField::SetReadOnly(bool readOnly) { _readOnly = readOnly; }

void InputField::SetCharacterLimit(int limit) {
    // Negative limits become 0, no limit. SetText then gets a copy of the value, cuts it, and
    // notifies only if that shortened it.
    _characterLimit = std::max(limit, 0);
    SetText(_value);
}

int InputField::Length() const { return CountChars(_value); }

std::string InputField::DisplayedText() const {
    if (!Masked()) return _value;
    // One asterisk per character, not per byte, so a caret index means the same place in the shown
    // text as in the value.
    return std::string(static_cast<size_t>(Length()), '*');
}

void InputField::SetTextComponent(Text* text) {
    _text = text;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder;
    UpdateLabel();
}

void InputField::SetCaret(Graphic* caret) {
    _caret = caret;
    UpdateCaret();
}

void InputField::UpdateLabel() {
    if (Text* text = _text.get()) {
        text->SetRichText(false);
        text->SetText(DisplayedText());
    }
    if (Graphic* placeholder = _placeholder.get()) placeholder->SetEnabled(_value.empty());
    UpdateCaret();
}

// ---- Caret bar -----------------------------------------------------------------------------------------------

void InputField::Update() {
    // Arrow, Home and End keys only change the indexes in OnKeyDown; the bar follows them here, on
    // the next update, along with its blinking.
    if (_focused && _caret) UpdateCaret();
}

bool InputField::CaretPlace(int position, Vector2& centre, float& height, size_t& lineIndex) const {
    Text* text = _text.get();
    if (!text || !text->GetNode()) return false;
    // The caret's line: the characters before it, after the last line break, measured in the shown font.
    const std::string shown = DisplayedText();
    // For "ab\ncd" and position 4 this is "ab\nc": the last break is at byte 2, the line index is
    // 1 and the text measured on that line is "c".
    const std::string before = shown.substr(0, ByteOffset(shown, position));
    const size_t lineStart = before.rfind('\n');
    lineIndex = static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::string onLine = lineStart == std::string::npos ? before : before.substr(lineStart + 1);
    const auto& layout = text->Layout();
    const Rect box = text->GetNode()->Transform().GetRect();
    const int size = layout->FontSize();
    const FontStyle style = text->GetFontStyle();
    const FontFace face = FaceFor(style == FontStyle::Bold || style == FontStyle::BoldAndItalic,
                                  style == FontStyle::Italic || style == FontStyle::BoldAndItalic);
    const float lineHeight = static_cast<float>(FontCache::Default().Metrics(face, size).lineSkip);
    // Heights run upwards from the bottom of the rectangle, so the first line's default top is the
    // full height and later lines have smaller tops.
    float left = 0, top = box.height;
    height = lineHeight;
    const auto& lines = layout->Lines();
    if (lineIndex < lines.size()) {
        const TextLine& line = lines[lineIndex];
        top = line.top;
        height = line.height > 0 ? line.height : lineHeight;
        left = line.runCount > 0 ? layout->Runs()[line.firstRun].x : 0;
    } else {
        // An empty text or an empty last line: where the alignment puts a line.
        const int column = static_cast<int>(text->Alignment()) % 3;
        // The alignment's remainder by 3 picks the column: 0 starts at the left edge, 1 at the
        // middle, 2 at the right edge.
        left = column == 0 ? 0 : column == 1 ? box.width / 2 : box.width;
        if (!lines.empty())
            top = lines.back().top - lines.back().height;
        else if (static_cast<int>(text->Alignment()) >= 3)
            top = box.height / 2 + height / 2;
    }
    const float x = left + static_cast<float>(FontCache::Default().Width(face, size, onLine));
    centre = Vector2(box.x + x, box.y + top - height / 2);
    return true;
}

void InputField::UpdateCaret() {
    Graphic* caret = _caret.get();
    if (!caret || !caret->GetNode()) return;
    // A read-only field can have focus, but then shows no bar. The remaining work depends on this
    // flag through `placed`, so losing focus or being disabled ends in hiding the bar below.
    const bool editing = _focused && !_readOnly && IsActiveAndEnabled();
    Node* bar = caret->GetNode();
    Node* parent = bar->Parent();
    Vector2 caretCentre, anchorCentre;
    float height = 0, anchorHeight = 0;
    size_t caretLine = 0, anchorLine = 0;
    const bool placed = editing && parent && CaretPlace(_caretPosition, caretCentre, height, caretLine);
    // A selection on one line shows as the bar stretched over it, tinted; otherwise the bar blinks at the caret.
    const bool span = placed && HasSelection() && CaretPlace(_selectionAnchor, anchorCentre, anchorHeight, anchorLine) &&
                      anchorLine == caretLine;
    // Each blink has a lit half and a dark half. At 0.85 blinks per second a half lasts about 0.59
    // s: 0.5 s after the start gives 0.85, truncated to 0 and lit; 0.7 s gives 1.19, truncated to
    // 1 and dark. Resetting _blinkStart therefore makes the bar lit at once.
    const double since = Time::UnscaledNow() - _blinkStart;
    const bool lit = span || _caretBlinkRate <= 0 || static_cast<long>(since * _caretBlinkRate * 2) % 2 == 0;
    if (placed && !span && _caretBlinkRate > 0) {
        // The next blink, for a window that sleeps while idle.
        const double half = 1.0 / (_caretBlinkRate * 2);
        Engine::RequestFrameAtIfRunning(_blinkStart + (std::floor(since / half) + 1) * half);
    }
    // This runs every frame while focused, so here and below a setter is called only when its
    // value differs.
    if (caret->Enabled() != (placed && lit)) caret->SetEnabled(placed && lit);
    const Color tint = span ? _selectionColor : Color::White();
    if (caret->FadeTint() != tint) caret->CrossFadeColor(tint, 0);
    // `placed` implies that the parent and the Text with its node exist, and the lines below use
    // them without further tests.
    if (!placed) return;

    // A span is centred between its two ends and as wide as their distance, whichever of them
    // comes first.
    const Vector2 centre = span ? (caretCentre + anchorCentre) * 0.5f : caretCentre;
    const float width = span ? std::fabs(caretCentre.x - anchorCentre.x) : _caretWidth;
    // Into the bar's parent, with the bar's anchors and pivot at the centre.
    Vector2 local;
    if (!UiTransform::ScreenToLocal(*parent, UiTransform::LocalToScreen(*_text->GetNode()).Apply(centre), local)) return;
    RectTransform& t = bar->Transform();
    const Vector2 middle(0.5f, 0.5f);
    if (t.AnchorMin() != middle) t.SetAnchorMin(middle);
    if (t.AnchorMax() != middle) t.SetAnchorMax(middle);
    if (t.Pivot() != middle) t.SetPivot(middle);
    // With both anchors at the parent's middle, the position is counted from there: a local point
    // (30, 10) in a parent centred on (100, 20) becomes (-70, -10).
    const Vector2 position = local - parent->Transform().GetRect().Center();
    if (t.AnchoredPosition() != position) t.SetAnchoredPosition(position);
    // At least one unit wide, so a selection over characters without width still shows.
    const Vector2 barSize(std::max(width, 1.f), height);
    if (t.SizeDelta() != barSize) t.SetSizeDelta(barSize);
}

void InputField::Changed() {
    // The label is refreshed before listeners run, so they find it matching the value. A listener
    // that sets the same text again ends at the comparison in SetText instead of looping.
    _blinkStart = Time::UnscaledNow();
    UpdateLabel();
    _onValueChanged.Invoke(_value);
}

// ---- Caret and selection -------------------------------------------------------------------------------------

void InputField::SetCaretPosition(int position) { SetSelection(position, position); }

void InputField::SetSelection(int anchor, int caret) {
    const int n = Length();
    // The anchor may lie after the caret, as when selecting backwards, so code that needs the
    // range takes the smaller and larger of the two.
    _selectionAnchor = std::clamp(anchor, 0, n);
    _caretPosition = std::clamp(caret, 0, n);
    _blinkStart = Time::UnscaledNow();
    UpdateCaret();
}

void InputField::SelectAll() { SetSelection(0, Length()); }

std::string InputField::SelectedText() const {
    // Indexes become byte offsets before cutting: in "héllo", anchor 3 and caret 1 give bytes 1 to
    // 4, which is "él".
    const size_t a = ByteOffset(_value, std::min(_selectionAnchor, _caretPosition));
    const size_t b = ByteOffset(_value, std::max(_selectionAnchor, _caretPosition));
    return _value.substr(a, b - a);
}

void InputField::ReplaceSelection(const std::string& insert) {
    // Neither refreshes the label nor notifies; callers follow with Changed. Replacing characters
    // 1 to 3 of "hello" with "XYZ" gives "hXYZlo" and puts both caret and anchor at 4.
    const int from = std::min(_selectionAnchor, _caretPosition), to = std::max(_selectionAnchor, _caretPosition);
    const size_t a = ByteOffset(_value, from), b = ByteOffset(_value, to);
    _value.replace(a, b - a, insert);
    _caretPosition = _selectionAnchor = from + CountChars(insert);
}

std::string InputField::Filter(std::string_view typed) const {
    // The text as it would read around the caret, to judge signs, points and '@'.
    const size_t a = ByteOffset(_value, std::min(_selectionAnchor, _caretPosition));
    const size_t b = ByteOffset(_value, std::max(_selectionAnchor, _caretPosition));
    std::string before = _value.substr(0, a);
    const std::string after = _value.substr(b);
    // Selected characters are about to go, so they don't use up room: with limit 10 and 2 of 5
    // characters selected, 7 more fit. Without a limit the room is just a very large number.
    int room = _characterLimit > 0 ? _characterLimit - CountChars(before) - CountChars(after) : 1 << 30;

    std::string accepted;
    for (size_t i = 0; i < typed.size() && room > 0;) {
        const size_t next = NextChar(typed, i);
        std::string c(typed.substr(i, next - i));
        i = next;
        // Includes what this same call has already accepted, so pasting "1.2.3" into an empty
        // decimal field yields "1.23": the second point finds the first.
        const std::string sofar = before + accepted;
        const std::string whole = sofar + after;
        bool ok = false;
        if (c == "\n" || c == "\r") {
            // A carriage return is dropped even in multi-line fields, so "\r\n" enters a single
            // line break.
            ok = _lineType == InputLineType::MultiLineNewline && !IsOneOf(c, "\r");
        } else if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || static_cast<unsigned char>(c[0]) >= 0x80)) {
            ok = false;  // other control characters, and bytes that are no valid UTF-8
        } else {
            switch (_contentType) {
                case InputContentType::Standard:
                case InputContentType::Autocorrected:
                case InputContentType::Password: ok = true; break;
                case InputContentType::IntegerNumber:
                    // A minus sign must come first and be the only one. With the caret in front of
                    // "-5" another is refused, because the text after the caret counts too.
                    ok = IsDigit(c) || (c == "-" && sofar.empty() && whole.find('-') == std::string::npos);
                    break;
                case InputContentType::DecimalNumber:
                    ok = IsDigit(c) || (c == "-" && sofar.empty() && whole.find('-') == std::string::npos) ||
                         (c == "." && whole.find('.') == std::string::npos);
                    break;
                case InputContentType::Alphanumeric: ok = IsDigit(c) || IsAsciiLetter(c); break;
                case InputContentType::Name:
                    // Capitals follow only the start or a space, so "mary ann" becomes "Mary Ann"
                    // but "mary-ann" becomes "Mary-ann". Letters outside ASCII keep their case.
                    ok = IsLetter(c) || IsOneOf(c, " '-");
                    // Each word starts with a capital.
                    if (ok && IsAsciiLetter(c) && (sofar.empty() || sofar.back() == ' '))
                        c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
                    break;
                case InputContentType::EmailAddress:
                    ok = IsDigit(c) || IsAsciiLetter(c) || IsOneOf(c, "!#$%&'*+-/=?^_`{|}~.") ||
                         (c == "@" && whole.find('@') == std::string::npos);
                    break;
                case InputContentType::Pin: ok = IsDigit(c); break;
                case InputContentType::PhoneNumber: ok = IsDigit(c) || IsOneOf(c, "+*#-() "); break;
            }
        }
        // A refused character is skipped without using room, and the rest of the input is still
        // examined.
        if (!ok) continue;
        accepted += c;
        --room;
    }
    return accepted;
}

// ---- Focus ---------------------------------------------------------------------------------------------------

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (EventSystem* events = EventSystem::Current()) {
        events->SetSelected(GetNode());
        // If the selection did not land on this node, control falls through to OnSelect as well,
        // which does nothing when the field is already focused.
        if (events->Selected() == GetNode()) return;
    }
    OnSelect();  // no event system: focus without one
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    EventSystem* events = EventSystem::Current();
    // When this runs OnDeselect, _focused is already false by the direct call below, which then
    // returns early, so OnEndEdit runs once.
    if (events && events->Selected() == GetNode()) events->SetSelected(nullptr);  // runs OnDeselect when enabled
    OnDeselect();  // a field being disabled gets no events any more
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable() && !_focused) ActivateInputField();
}

void InputField::OnSelect() {
    if (_focused || !IsInteractable()) return;
    // Must precede SetCaretPosition, whose caret update shows the bar only for a focused field.
    // Editing starts at the end with nothing selected.
    _focused = true;
    SetCaretPosition(Length());
}

void InputField::OnDeselect() {
    if (!_focused) return;
    // Cleared first, so the caret update hides the bar and an end-edit listener that deactivates
    // the field again returns at once.
    _focused = false;
    _selectionAnchor = _caretPosition;
    UpdateCaret();
    _onEndEdit.Invoke(_value);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    if (Text* text = _text.get()) text->SetRichText(false);
    // Brings a value loaded from the layout under the character limit and refreshes the label and
    // placeholder without raising a change event.
    SetTextWithoutNotify(_value);
}

void InputField::OnDisable() {
    // Ends editing before the base class is disabled, so a focused field still reports its text
    // through OnEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

// ---- Keyboard ------------------------------------------------------------------------------------------------

bool InputField::OnKeyDown(Key key, KeyModifiers modifiers) {
    if (!_focused) return false;
    const int n = Length();
    const bool selecting = modifiers.shift;
    // With shift the anchor stays put and the selection grows or shrinks: from 3, shift and Left
    // twice gives caret 1 and anchor 3.
    auto move = [&](int to) {
        to = std::clamp(to, 0, n);
        _blinkStart = Time::UnscaledNow();  // the bar shows steadily right after it moved
        if (selecting) {
            _caretPosition = to;
        } else {
            _caretPosition = _selectionAnchor = to;
        }
    };
    switch (key) {
        case Key::Escape:
            DeactivateInputField();
            return true;
        case Key::Enter:
            if (_lineType == InputLineType::MultiLineNewline) {
                // Goes through the typing path, so read-only, the filter and the character limit
                // apply to the line break too. The other two line types end editing.
                OnTextInput("\n");
            } else {
                DeactivateInputField();
            }
            return true;
        case Key::Left:
            // Without shift, an arrow first collapses a selection to its edge on that side instead
            // of stepping: with anchor 5 and caret 2, Left goes to 2 and Right to 5.
            if (!selecting && HasSelection())
                move(std::min(_selectionAnchor, _caretPosition));
            else
                move(_caretPosition - 1);
            return true;
        case Key::Right:
            if (!selecting && HasSelection())
                move(std::max(_selectionAnchor, _caretPosition));
            else
                move(_caretPosition + 1);
            return true;
        case Key::Home: move(0); return true;
        case Key::End: move(n); return true;
        case Key::A:
            if (!modifiers.control) return false;
            SelectAll();
            return true;
        case Key::Backspace:
        case Key::Delete: {
            // The key still counts as handled, though nothing is deleted.
            if (_readOnly) return true;
            // With nothing selected, the neighbouring character is selected and then removed like
            // any selection. Backspace at caret 2 in "héllo" sets the anchor to 1, removes both
            // bytes of "é" and leaves the caret at 1. At the edge of the text nothing gets
            // selected, so no change is reported.
            if (!HasSelection()) {
                if (key == Key::Backspace && _caretPosition > 0) _selectionAnchor = _caretPosition - 1;
                if (key == Key::Delete && _caretPosition < n) _selectionAnchor = _caretPosition + 1;
            }
            if (!HasSelection()) return true;
            ReplaceSelection({});
            Changed();
            return true;
        }
        default: return false;
    }
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!_focused || _readOnly) return;
    const std::string accepted = Filter(utf8);
    // When every character is refused, the selection stays as it was: typing "x" over a selected
    // number in an integer field deletes nothing and raises no event.
    if (accepted.empty()) return;
    ReplaceSelection(accepted);
    Changed();
}

}  // namespace velto
