#pragma once
// The in-line ad a news list places among its rows: what the Baseline ad document's first ad says. A reader
// keeps the earlier content when a document has no ad; the placing mode is read from every document.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct TextContent {
    std::string _title;
    std::string _description;
};

struct InLineAdInfo {
    std::string _title;        // not filled by the reader, never shown
    std::string _urlToLoad;
    std::string _imageURL;
    std::string _description;  // not filled by the reader, never shown
    std::string _buttonText;
    std::vector<TextContent> _textContents;

    // Fills the record from the document's first "Baseline Ads" entry, if there is one.
    void Read(const JsonNode& document);
    // "Placing" of a document; missing reads as 0.
    static int Placing(const JsonNode& document);
};

}  // namespace velto
