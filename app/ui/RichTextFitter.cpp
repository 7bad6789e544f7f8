/*
 * Passes the component's Text, if it has one, to TextFitter::FitFont; unlike TextFitter, it leaves
 * best fit as it is.
 */
#include "app/ui/RichTextFitter.h"

#include "app/ui/TextFitter.h"
#include "engine/ui/Text.h"

namespace velto {

void RichTextFitter::OnEnable() {
    Fit();
    _watch.Start([this] { Fit(); });
}

void RichTextFitter::Fit() {
    if (auto* text = GetComponent<Text>()) TextFitter::FitFont(*text, _value);
}

}  // namespace velto
