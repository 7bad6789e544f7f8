// The JSON reader against raw simdjson On-Demand on the same 5 MB players document.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include <simdjson.h>

#include "engine/platform/Json.h"

namespace {

const std::string& PlayersDocument() {
    // Built on first use and then shared, so both benchmarks read identical bytes. The fixed seed
    // keeps the numbers in it the same from one process to the next.
    static const std::string text = [] {
        std::mt19937 random(7);
        const char* teams[] = {"BOS", "NYK", "LAL", "MIA", "CHI", "GSW"};
        const char* positions[] = {"G", "F", "C", "G-F", "F-C"};
        std::string out = "{\"players\":[";
        // The size is checked before each player, so the text ends with the first one that reaches
        // 5,242,880 bytes and is slightly longer than that.
        for (int i = 0; out.size() < 5u << 20; ++i) {
            if (i > 0) out += ',';
            // Gives a number from 0 to mod - 1 without padding, so n(12) runs from 0 to 11 and
            // "0." + n(1000) may be 0.7 as well as 0.451.
            const auto n = [&](int mod) { return std::to_string(random() % mod); };
            // The mix is deliberate work for a reader: strings, whole and decimal numbers, a
            // nested object, a null school for each third player (0, 3, 6), and a bio whose
            // escapes have to be decoded.
            out += "{\"id\":\"" + std::to_string(1000 + i) + "\",\"firstName\":\"Player\",\"lastName\":\"Number " +
                   std::to_string(i) + "\",\"teamCode\":\"" + teams[i % 6] + "\",\"position\":\"" + positions[i % 5] +
                   "\",\"jersey\":" + n(99) + ",\"height\":\"6-" + n(12) + "\",\"weight\":" + n(120) +
                   ",\"birthDate\":\"1998-04-1" + n(10) + "\",\"school\":" + (i % 3 ? "\"State University\"" : "null") +
                   ",\"photo\":\"https://backend.example/photos/" + std::to_string(i) + ".png\",\"active\":true" +
                   ",\"stats\":{\"gp\":" + n(82) + ",\"pts\":" + n(30) + "." + n(10) + ",\"reb\":" + n(15) + "." + n(10) +
                   ",\"ast\":" + n(12) + "." + n(10) + ",\"fgp\":0." + n(1000) + ",\"tpp\":0." + n(1000) +
                   ",\"ftp\":0." + n(1000) + "},\"bio\":\"Line one.\\nLine \\\"two\\\" \\u00e9\"}";
        }
        out += "]}";
        return out;
    }();
    return text;
}

// Raw simdjson: visit every value once, the least any reader of the whole document does.
size_t Visit(simdjson::ondemand::value value) {
    using simdjson::ondemand::json_type;
    // A running sum that makes the result depend on what was read. For {"a":"xy","b":true} it is 1
    // + 2 + 1 + 1 = 5.
    size_t seen = 0;
    switch (value.type().value()) {
        case json_type::object:
            for (auto field : value.get_object()) {
                // On-Demand moves forward through the text, so the key has to be read before the
                // value that follows it.
                seen += field.unescaped_key().value().size();
                seen += Visit(field.value().value());
            }
            break;
        case json_type::array:
            for (auto element : value.get_array()) seen += Visit(element.value());
            break;
        case json_type::string: seen += value.get_string().value().size(); break;
        // Takes the number's characters as they stand, without converting them to a numeric type.
        case json_type::number: seen += value.raw_json_token().size(); break;
        case json_type::boolean: seen += value.get_bool().value() ? 1 : 0; break;
        case json_type::null: seen += value.is_null() ? 1 : 0; break;
    }
    return seen;
}

void BM_JsonRawSimdjson(benchmark::State& state) {
    // simdjson may read past the end of its input, so it needs a padded copy. The copy is made
    // once, outside the timing.
    const simdjson::padded_string padded(PlayersDocument());
    // Reused across passes so that its buffers are not allocated again each time.
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        // A document can be walked only once, so each pass starts a new one over the same padded
        // text.
        auto doc = parser.iterate(padded);
        benchmark::DoNotOptimize(Visit(doc.get_value().value()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PlayersDocument().size()));
}
BENCHMARK(BM_JsonRawSimdjson)->Unit(benchmark::kMillisecond);

void BM_JsonParseTree(benchmark::State& state) {
    const std::string& text = PlayersDocument();
    for (auto _ : state) {
        const velto::JsonNode doc = velto::Json::Parse(text);
        // Guards against timing a parse that yielded no players. The tree is local to the pass, so
        // freeing it is part of the measured time.
        if (doc["players"].Count() == 0) state.SkipWithError("document not read");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseTree)->Unit(benchmark::kMillisecond);

}  // namespace
