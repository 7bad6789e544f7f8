#pragma once
// A text entry box. Its text shows through a child Text (named "Text"; rich text is switched off there so tags
// typed by the user show as typed), and a child graphic "Placeholder" shows while the text is empty. A tap
// focuses it (the host then turns the soft keyboard on, see EventSystem::TextInputActive); typed text goes in
// at the caret, replacing a selection, filtered by the content type and the character limit. Editing ends on
// Enter (single line), Back/Escape, a tap elsewhere, DeactivateInputField or when the field is disabled, and
// then OnEndEdit runs with the text. OnValueChanged runs after every change, also from code.
// An optional child graphic "Caret" becomes a blinking bar at the caret while editing, or a tinted band over
// a selection on one line.
//
// Caret and selection are counted in characters (code points): the selection runs between SelectionAnchor and
// CaretPosition. Password and PIN fields show one '*' per character.

#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace velto {

VELTO_ENUM(InputContentType, Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name,
           EmailAddress, Password, Pin, PhoneNumber)
VELTO_ENUM(InputLineType, SingleLine, MultiLineSubmit, MultiLineNewline)

class InputField : public Selectable, public ISelectHandler, public IKeyboardHandler {
public:
    const std::string& GetText() const { return _value; }
    // Sets the text (cut to the character limit); OnValueChanged runs when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    void Clear() { SetText({}); }

    InputContentType ContentType() const { return _contentType; }
    void SetContentType(InputContentType type);
    InputLineType LineType() const { return _lineType; }
    void SetLineType(InputLineType type) { _lineType = type; }
    bool ReadOnly() const { return _readOnly; }
    void SetReadOnly(bool readOnly);
    // 0: no limit.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    bool Masked() const { return _contentType == InputContentType::Password || _contentType == InputContentType::Pin; }

    // Focus and editing.
    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    int CaretPosition() const { return _caretPosition; }
    int SelectionAnchor() const { return _selectionAnchor; }
    void SetCaretPosition(int position);  // clears the selection
    void SetSelection(int anchor, int caret);
    void SelectAll();
    bool HasSelection() const { return _selectionAnchor != _caretPosition; }
    std::string SelectedText() const;
    // What the Text child shows (the text, or one '*' per character when masked).
    std::string DisplayedText() const;

    Text* TextComponent() const { return _text.get(); }
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return _placeholder.get(); }
    void SetPlaceholder(Graphic* placeholder);
    // The caret bar: shown, blinking, at the caret while the field is focused and editable.
    Graphic* Caret() const { return _caret.get(); }
    void SetCaret(Graphic* caret);

    UiEvent<std::string>& OnValueChanged() { return _onValueChanged; }
    UiEvent<std::string>& OnEndEdit() { return _onEndEdit; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    bool OnKeyDown(Key key, KeyModifiers modifiers) override;
    void OnTextInput(std::string_view utf8) override;
    bool WantsTextInput() const override { return _focused && !_readOnly; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void UpdateCaret();
    // Where a caret at `position` sits in the Text's space: the centre of its bar and the line height.
    bool CaretPlace(int position, Vector2& centre, float& height, size_t& lineIndex) const;
    // Replaces the selection with `insert` (already filtered) and moves the caret after it.
    void ReplaceSelection(const std::string& insert);
    // The part of `typed` this field accepts at the caret, given the text around it.
    std::string Filter(std::string_view typed) const;
    void Changed();
    void UpdateLabel();
    int Length() const;

    Ref<Text> _text;             // layout: the child "Text" that shows the value
    Ref<Graphic> _placeholder;   // layout: the child "Placeholder"
    Ref<Graphic> _caret;         // layout: optional bar "Caret", placed by the field
    float _caretBlinkRate = 0.85f;  // layout: blinks per second
    float _caretWidth = 2;          // layout
    Color _selectionColor{0.66f, 0.81f, 1, 0.75f};  // layout: tint of the bar spanning a selection
    std::string _value;          // layout: the starting text
    InputContentType _contentType = InputContentType::Standard;
    InputLineType _lineType = InputLineType::SingleLine;
    int _characterLimit = 0;
    bool _readOnly = false;
    UiEvent<std::string> _onValueChanged;  // layout
    UiEvent<std::string> _onEndEdit;       // layout

    bool _focused = false;
    int _caretPosition = 0, _selectionAnchor = 0;
    double _blinkStart = 0;

    VELTO_COMPONENT(InputField, Selectable,
                    FIELDS(_text, _placeholder, _caret, _caretBlinkRate, _caretWidth, _selectionColor, _value, _contentType, _lineType, _characterLimit, _readOnly,
                           _onValueChanged, _onEndEdit),
                    METHODS(SetText, Clear, SetReadOnly, ActivateInputField, DeactivateInputField));
};

}  // namespace velto
