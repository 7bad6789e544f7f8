#pragma once
// The in-line ad card among a news list's rows: a picture, up to three title-and-description blocks that take
// turns, and a button that opens the advertiser's web address. The turns continue where they were when the
// card is shown again.

#include <string>
#include <vector>

#include "app/news/InLineAdInfo.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class InLineAdItem final : public Component {
public:
    static constexpr float FIRST_TURN_SECONDS = 3;
    static constexpr float BLOCK_SECONDS = 0.5f;

    void SetInfo(const InLineAdInfo& inLineAdInfo);
    // Bound to the card's button.
    void OpenAd();
    void AnimateText();
    void OnHideComplete() {}

    int CurrentTextContent() const { return _currentTextContent; }
    const std::string& UrlToLoad() const { return _urlToLoad; }
    bool IsImageLoaded() const { return _isImageLoaded; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetContentTexts();
    void Show(Node* block);
    void Hide(Node* block);
    Node* Block(int n) const;
    void StartPictureDownload();
    Routine _DownloadPicture(std::string url);

    Ref<Image> _image;
    Ref<Node> _content1, _content2, _content3;
    Ref<Text> _title1, _description1, _title2, _description2, _title3, _description3;
    Ref<Text> _buttonText;
    float _interval = 3;

    std::string _urlToLoad, _imageURL;
    bool _isImageLoaded = false;
    int _currentTextContent = -1;
    std::vector<TextContent> _textContents;
    Ref<Node> _lastHidden;

    VELTO_COMPONENT(InLineAdItem, Component,
                    FIELDS(_image, _content1, _content2, _content3, _title1, _description1, _title2, _description2,
                           _title3, _description3, _buttonText, _interval),
                    METHODS(OpenAd, AnimateText, OnHideComplete));
};

}  // namespace velto
