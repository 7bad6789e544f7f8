/*
 * Fills an ad card from its record, downloads its picture and turns its text blocks over on a
 * timer. SetInfo and OnEnable may come in either order, so both try the download, which does
 * nothing until an address is stored. The timer starts in OnEnable and is cancelled in OnDisable.
 */
#include "app/news/InLineAdItem.h"

#include "engine/core/Tween.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"

namespace velto {

void InLineAdItem::SetInfo(const InLineAdInfo& inLineAdInfo) {
    _textContents = inLineAdInfo._textContents;
    SetContentTexts();
    _urlToLoad = inLineAdInfo._urlToLoad;
    _imageURL = inLineAdInfo._imageURL;
    if (_buttonText) _buttonText->SetText(inLineAdInfo._buttonText);
    if (!_isImageLoaded && IsActiveAndEnabled()) StartPictureDownload();
}

void InLineAdItem::SetContentTexts() {
    const Ref<Text>* titles[] = {&_title1, &_title2, &_title3};
    const Ref<Text>* descriptions[] = {&_description1, &_description2, &_description3};
    // The card has three text slots; further contents are left out.
    for (size_t n = 0; n < 3 && n < _textContents.size(); ++n) {
        if (*titles[n]) (*titles[n])->SetText(_textContents[n]._title);
        if (*descriptions[n]) (*descriptions[n])->SetText(_textContents[n]._description);
    }
}

void InLineAdItem::OnEnable() {
    if (!_isImageLoaded) StartPictureDownload();
    InvokeRepeating("AnimateText", FIRST_TURN_SECONDS, _interval);
}

void InLineAdItem::OnDisable() { CancelInvoke("AnimateText"); }

void InLineAdItem::StartPictureDownload() {
    if (_imageURL.empty()) return;
    // Ends an earlier download first, so that an older picture cannot arrive after the newer one.
    StopRoutines("_DownloadPicture");
    StartRoutine(_DownloadPicture(_imageURL), "_DownloadPicture");
}

Routine InLineAdItem::_DownloadPicture(std::string url) {
    PictureResponse response = co_await Platform::Http().GetPicture(url);
    if (!response.Ok() || !response.texture) co_return;  // the template's picture stays
    if (_image) _image->SetTexture(std::move(response.texture));
    // Set only on success, so a failed download is tried again at the next OnEnable.
    _isImageLoaded = true;
}

void InLineAdItem::OpenAd() {
    // The address comes from a document: only a web address goes to the opener.
    if (!Browser::IsWebAddress(_urlToLoad)) {
        Log::Info("InLineAd: the ad's address is not a web address");
        return;
    }
    if (auto* browser = Platform::Find<Browser>())
        browser->OpenUrl(_urlToLoad);
    else
        Log::Warning("InLineAd: no address opener on this platform");
}

// Counts blocks from 1; other numbers give null, which Show and Hide ignore.
Node* InLineAdItem::Block(int n) const {
    const Ref<Node>* blocks[] = {&_content1, &_content2, &_content3};
    return n >= 1 && n <= 3 ? blocks[n - 1]->get() : nullptr;
}

// Advances one block per call, with -1 standing for the start of a round. With three contents,
// _currentTextContent goes -1, 0, 1 and back to -1 while blocks 1, 2 and 3 show in turn; with two
// it alternates between -1 and 0. With none, n - 1 is -1 and the call returns at once.
void InLineAdItem::AnimateText() {
    const int c = _currentTextContent;
    const int n = static_cast<int>(std::min<size_t>(_textContents.size(), 3));
    if (c >= n - 1) return;
    _currentTextContent = c + 1;
    if (c == -1) {
        Show(Block(1));
        if (n >= 2) Hide(Block(2));
        if (n >= 3) Hide(Block(3));
    } else if (c == 0) {
        Show(Block(2));
        Hide(Block(1));
    } else if (c == 1) {
        Show(Block(3));
        Hide(Block(2));
    }
    if (_currentTextContent == n - 1) _currentTextContent = -1;
}

// Grows the block from pivot y 0, whereas Hide flattens it towards pivot y 1.
void InLineAdItem::Show(Node* block) {
    if (!block) return;
    block->Transform().SetPivot(Vector2(0.5f, 0));
    Tween::ScaleTo(block, {{"scale", Vector3(1, 1, 1)}, {"time", BLOCK_SECONDS}, {"easetype", "linear"}});
}

void InLineAdItem::Hide(Node* block) {
    if (!block) return;
    _lastHidden = block;
    block->Transform().SetPivot(Vector2(0.5f, 1));
    Tween::ScaleTo(block, {{"scale", Vector3(1, 0, 1)}, {"time", BLOCK_SECONDS}, {"easetype", "linear"},
                           {"oncomplete", "OnHideComplete"}, {"oncompletetarget", GetNode()}});
}

}  // namespace velto
