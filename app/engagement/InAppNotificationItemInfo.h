#pragma once
// What one in-app notification card shows and opens.

#include <string>

namespace velto {

struct InAppNotificationItemInfo {
    int _itemId = -1;
    std::string _itemURL;
    std::string _title;
    std::string _content;
    std::string _imageURL;
};

}  // namespace velto
