#include "app/ui/TextFitter.h"

#include "app/ui/ScreenSize.h"
#include "engine/ui/Text.h"

namespace velto {

void TextFitter::FitFont(Text& text, int value) {
    // A divisor of zero (or less) gives no size: the text keeps its own.
    if (value <= 0) return;
    const int size = TextFitter::FontSizeFor(ScreenSize::Height(), value);
    if (size != text.FontSize()) text.SetFontSize(size);
}

void TextFitter::OnEnable() {
    Fit();
    _watch.Start([this] { Fit(); });
}

void TextFitter::Fit() {
    auto* text = GetComponent<Text>();
    if (!text) return;
    if (text->BestFit()) text->SetBestFit(false);
    FitFont(*text, _value);
}

}  // namespace velto
