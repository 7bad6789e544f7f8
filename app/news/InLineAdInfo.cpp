/*
 * Copies the first ad entry into the record, replacing the earlier texts and addresses together,
 * and reads the placing mode separately.
 */
#include "app/news/InLineAdInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

void InLineAdInfo::Read(const JsonNode& document) {
    const JsonNode ads = document["Baseline Ads"];
    if (!ads.IsArray() || ads.Count() == 0) return;
    const JsonNode ad = ads[0];
    _urlToLoad = JsonValue::Text(ad["url"]);
    _imageURL = JsonValue::Text(ad["image"]);
    _buttonText = JsonValue::Text(ad["button_name"]);
    std::vector<TextContent> contents;
    for (const char* block : {"text1", "text2", "text3"}) {
        const std::string key = block;
        std::string title = JsonValue::Text(ad[key + "_line1"]);
        // A block without a first line is skipped and later ones move up: text1 and text3 alone
        // give two contents.
        if (title.empty()) continue;
        contents.push_back({std::move(title), JsonValue::Text(ad[key + "_line2"])});
    }
    _textContents = std::move(contents);
}

int InLineAdInfo::Placing(const JsonNode& document) { return JsonValue::Int(document["Placing"]); }

}  // namespace velto
