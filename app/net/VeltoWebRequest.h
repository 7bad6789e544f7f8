#pragma once
// The one service pages fetch backend documents and pictures through. Each request is a plain GET of a complete
// address, answered exactly once on the main thread, in the order the downloads finish. A failed text request
// answers "ERROR: " followed by the client's description; a failed picture request calls the error callback.
// Long-lived: the first object becomes the instance and is kept across scene loads; later ones remove themselves.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Core.h"
#include "engine/core/Future.h"
#include "engine/core/Texture.h"
#include "engine/platform/Json.h"

namespace velto {

class VeltoWebRequest final : public Component {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using PictureCallback = std::function<void(TexturePtr)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    // `document` is missing exactly when `failure` is a failure text ("ERROR: " and the reason).
    using DocumentCallback = std::function<void(const JsonNode& document, const std::string& failure)>;

    static constexpr std::string_view FAILURE_PREFIX = "ERROR: ";

    static VeltoWebRequest* Instance() { return _instance; }

    // A text answer that is our own failure text. Answers that merely contain "ERROR" (a headline) are not.
    static bool IsFailure(std::string_view text) { return text.substr(0, FAILURE_PREFIX.size()) == FAILURE_PREFIX; }

    void Request(const std::string& url, TextCallback action);
    // For routines: `std::string text = co_await VeltoWebRequest::Instance()->Request(url);`
    Future<std::string> Request(const std::string& url);
    void RequestTexture(const std::string& url, PictureCallback action, ErrorCallback error);
    // A document parsed off the main thread (on the HTTP client's network thread): the frame the answer lands
    // in only receives the tree. An answer that is not a JSON document fails with "ERROR: not a JSON document".
    void RequestDocument(const std::string& url, DocumentCallback action);

    Routine _Request(std::string url, TextCallback action);
    Routine _RequestTexture(std::string url, PictureCallback action, ErrorCallback error);
    Routine _RequestDocument(std::string url, DocumentCallback action);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline VeltoWebRequest* _instance = nullptr;

    VELTO_COMPONENT(VeltoWebRequest, Component);
};

}  // namespace velto
