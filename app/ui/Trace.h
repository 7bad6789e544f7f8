#pragma once
// One line to the platform log.

#include <string>

#include "engine/core/Log.h"

namespace velto {

class Trace {
public:
    static void Msg(const std::string& msg) { Log::Info(msg); }
};

}  // namespace velto
