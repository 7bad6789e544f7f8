#pragma once
// Registers the push, inbox and raffle components so scene files can create them.

namespace velto {

class RaffleTypes {
public:
    static void Register();
};

}  // namespace velto
