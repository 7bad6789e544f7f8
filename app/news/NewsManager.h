#pragma once
// The News tab's article controller: owns the article page (title, picture, date, body, share) and the switch
// between the list and the article. Hiding the tab always returns to the list.

#include <string>

#include "app/news/NewsItemViewsModel.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class NewsManager final : public Component {
public:
    static constexpr float PANEL_SECONDS = 0.4f;
    static constexpr const char* SHARE_CHOOSER_TITLE = "Share via...";

    // Fills and opens the article page; an empty sprite keeps the picture shown before.
    void SetNewsFullInfo(const NewsItemViewsModel& model, const SpritePtr& sprite);
    void GoToNewsInfo();
    void GoToNewsList();
    void ShareNews();

    bool InPage2() const { return _inPage2; }
    const std::string& CurrentNewsTitle() const { return _currentNewsTitle; }
    const std::string& CurrentNewsUrl() const { return _currentNewsUrl; }

protected:
    void OnDisable() override;

private:
    void ScalePanels(bool article, bool animate);

    Ref<Text> _title, _date, _description;
    Ref<Image> _image;
    Ref<Node> _newsList, _newsInfo;
    Ref<Node> _newsInfoContentParent;  // the article's scrolling content

    std::string _currentNewsTitle;
    std::string _currentNewsUrl;
    bool _inPage2 = false;

    VELTO_COMPONENT(NewsManager, Component,
                    FIELDS(_title, _date, _description, _image, _newsList, _newsInfo, _newsInfoContentParent),
                    METHODS(GoToNewsInfo, GoToNewsList, ShareNews));
};

}  // namespace velto
