#pragma once
// Registers the news pages' components so scene files can create them.

namespace velto {

class NewsTypes {
public:
    static void Register();
};

}  // namespace velto
