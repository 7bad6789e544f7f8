/*
 * Builds the notification banner as a small tree on the system overlay: a button at the root, then
 * a card with a stripe and three texts. The node's name is the only record of a showing banner, so
 * Current looks it up by name and Show first dismisses what it finds. A banner ends by a tap, by
 * the next message or by its timer.
 */
#include "engine/platform/desktop/PushBanner.h"

#include "engine/core/Node.h"
#include "engine/platform/Utf8.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace velto {

std::string PushBanner::Shorten(const std::string& text, size_t letters) {
    const std::string valid = Utf8::Decode(text);
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < valid.size(); ++i) {
        const auto c = static_cast<unsigned char>(valid[i]);
        // UTF-8 continuation bytes look like 10xxxxxx, so any other byte starts a character. This
        // counts characters, not bytes: the two bytes of "é" count once.
        const bool starts = (c & 0xC0) != 0x80;
        // The cut waits until one more character starts after the limit. With a limit of 3, "abc"
        // comes back whole and "abcd" becomes "abc…"; "ab cd" becomes "ab…", as spaces before the
        // cut are dropped.
        if (starts && count == letters) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            return out + "\xE2\x80\xA6";
        }
        if (starts) ++count;
        out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    return out;
}

Node* PushBanner::Current() {
    Node* layer = SystemOverlay::FindLayer();
    return layer ? layer->Find(NAME) : nullptr;
}

void PushBanner::Dismiss() {
    if (Node* banner = Current()) SystemOverlay::Close(banner);
}

Node* PushBanner::Show(const PushMessage& message) {
    Dismiss();
    const PushNotification shown = message.notification.value_or(PushNotification{});
    // The banner's own colour shows as a thin shadow below the card.
    Node* banner = SystemOverlay::Panel(&SystemOverlay::Layer(), NAME, SHADOW);
    // Both anchors sit on the top edge, so y runs from -144 to -12: 132 pixels high, 12 from the
    // edge.
    SystemOverlay::Place(banner, {0, 1}, {1, 1}, {12, -12 - HEIGHT}, {-12, -12});
    banner->AddComponent<Mask>();  // whatever the texts do, they stay inside the banner
    banner->AddComponent<Button>()->OnClick().AddListener([banner] { SystemOverlay::Close(banner); });
    Node* card = SystemOverlay::Panel(banner, "Card", SystemOverlay::SHEET);
    SystemOverlay::Place(card, {0, 0}, {1, 1}, {0, 3}, {0, 0});
    // The card and stripe let touches through; otherwise they would take the tap meant for the
    // banner's button.
    card->GetComponent<Image>()->SetRaycastTarget(false);

    Node* stripe = SystemOverlay::Panel(card, "Accent", SystemOverlay::ACCENT);
    SystemOverlay::Place(stripe, {0, 0}, {0, 1}, {0, 0}, {6, 0});
    stripe->GetComponent<Image>()->SetRaycastTarget(false);
    Text* app = SystemOverlay::Label(card, "App", "Velto \xE2\x80\xA2 now", 15, SystemOverlay::MUTED);
    SystemOverlay::Place(app->GetNode(), {0, 1}, {1, 1}, {22, -32}, {-16, -8});
    Text* title = SystemOverlay::Label(card, "Title", Shorten(shown.title, TITLE_LETTERS), 20, SystemOverlay::INK);
    title->SetFontStyle(FontStyle::Bold);
    title->SetWrap(false);
    SystemOverlay::Place(title->GetNode(), {0, 1}, {1, 1}, {22, -62}, {-16, -34});
    Text* body = SystemOverlay::Label(card, "Body", Shorten(shown.body, BODY_LETTERS), 17, SystemOverlay::INK,
                                      TextAnchor::UpperLeft);
    SystemOverlay::Place(body->GetNode(), {0, 0}, {1, 1}, {22, 8}, {-16, -66});

    Destroy(banner, SHOW_SECONDS);
    return banner;
}

}  // namespace velto
