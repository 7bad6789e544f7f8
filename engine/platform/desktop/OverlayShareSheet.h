#pragma once
// The desktop's share sheet, on the system overlay: the chooser title as its heading, the subject and the text
// as written (never rich text; long ones cut and clipped to the sheet), "Copy" (the text to the clipboard, then
// a short toast) and "Close". Back closes it. A new request replaces an open sheet.
//
// Without a display (headless) the clipboard is SDL's no more: the copied text stays here (`Clipboard()`).

#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/ShareSheet.h"

namespace velto {

class Node;

class OverlayShareSheet final : public ShareSheet {
public:
    static constexpr const char* NODE_NAME = "ShareSheet";
    static constexpr const char* COPIED = "Copied to the clipboard";
    static constexpr size_t MAX_SUBJECT_BYTES = 300;
    static constexpr size_t MAX_TEXT_BYTES = 2000;
    static constexpr float HEIGHT = 428;

    ~OverlayShareSheet() override;

    using ShareSheet::Share;
    void Share(const ShareRequest& request) override;

    // The open sheet (its scrim), or null.
    Node* Showing() const { return _showing.get(); }
    void Close();
    // Copies the open sheet's text, as its "Copy" button does.
    void Copy();
    // What the last copy put on the clipboard when there was no display to give it to.
    const std::string& Clipboard() const { return _clipboard; }

private:
    Ref<Node> _showing;
    std::string _text;  // the open sheet's text, whole
    std::string _clipboard;
};

}  // namespace velto
