// Feeds arbitrary bytes to the JSON reader: it must never crash, and whatever it accepts must give a text form
// that parses back to the same tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace {

// Touches every accessor of every node.
size_t Walk(const velto::JsonNode& node) {
    size_t seen = node.View().size() + static_cast<size_t>(node.AsInt() & 1) + (node.AsFloat() > 0 ? 1 : 0) +
                  (node.IsNull() ? 1 : 0);
    for (int i = 0; i < node.Count(); ++i) {
        if (node.IsObject()) {
            const std::string key(node.KeyAt(i));
            seen += key.size();
            seen += Walk(node[key]);
        } else {
            seen += Walk(node[i]);
        }
    }
    seen += node[node.Count()].Count() + node["\x01missing"][0].Count();
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velto::Log::SetSink([](velto::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const velto::JsonNode doc = velto::Json::Parse(text);
    if (!doc) return 0;
    volatile size_t sink = Walk(doc);
    (void)sink;
    const std::string form = doc.ToJson();
    const velto::JsonNode back = velto::Json::Parse(form);
    if (!back || back.ToJson() != form) __builtin_trap();
    return 0;
}
