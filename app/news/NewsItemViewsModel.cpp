/*
 * Builds an article's model from five texts of one entry, looked up by key, so their order in the
 * document doesn't matter.
 */
#include "app/news/NewsItemViewsModel.h"

#include "app/platform/JsonValue.h"

namespace velto {

NewsItemViewsModel NewsItemViewsModel::FromEntry(const JsonNode& entry) {
    NewsItemViewsModel model;
    model.title = JsonValue::Text(entry["title"]);
    model.date = JsonValue::Text(entry["date_posted"]);
    model.thumbUrl = JsonValue::Text(entry["image"]);
    model.content = JsonValue::Text(entry["content"]);
    model.mainUrl = JsonValue::Text(entry["link"]);
    return model;
}

}  // namespace velto
