#include "engine/platform/Json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <simdjson.h>

#include "engine/core/Log.h"

namespace velto {

namespace od = simdjson::ondemand;

namespace {

// One pass that copies and counts: the count comes at the cost of the copy alone.
size_t CopyCountingCommas(const char* in, size_t n, char* out) {
    size_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    while (n - i >= 16) {
        // Byte counters wrap after 255 blocks, so they are summed before that.
        const size_t blocks = std::min<size_t>((n - i) / 16, 255);
        __m128i counters = _mm_setzero_si128();
        for (size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, comma));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < n; ++i) {
        out[i] = in[i];
        count += in[i] == ',' ? 1 : 0;
    }
    return count;
}

}  // namespace

// The whole tree in flat arrays over the document's own copy of the text: leaves and keys written without
// escapes point into that copy, so parsing copies only the texts it has to unescape.
class JsonDocument {
public:
    struct Node {
        JsonNode::Kind kind;
        uint32_t offset;  // leaf: start of its text; container: first entry in `children`
        uint32_t length;  // leaf: text length; container: number of children
    };
    struct Child {
        uint32_t node;
        uint32_t keyOffset;
        uint32_t keyLength;
    };

    // Text offsets with this bit set are in `unescaped`, others in `input`.
    static constexpr uint32_t UNESCAPED = 0x80000000u;

    struct Buffers {
        std::vector<char> input;  // the text followed by simdjson's zeroed padding
        std::string unescaped;
        std::vector<Node> nodes;
        std::vector<Child> children;
    };

    // Copies the text and counts its separators (commas) in the same pass.
    JsonDocument(std::string_view text, size_t& separators) : _buffers(TakeSpare()) {
        auto& input = _buffers.input;
        input.resize(text.size() + simdjson::SIMDJSON_PADDING);
        separators = CopyCountingCommas(text.data(), text.size(), input.data());
        std::memset(input.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        _size = text.size();
    }
    ~JsonDocument() { KeepSpare(std::move(_buffers)); }
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    simdjson::padded_string_view Input() const {
        return simdjson::padded_string_view(_buffers.input.data(), _size, _buffers.input.size());
    }
    const char* InputData() const { return _buffers.input.data(); }
    size_t InputSize() const { return _size; }
    std::string& Unescaped() { return _buffers.unescaped; }
    std::vector<Node>& Nodes() { return _buffers.nodes; }
    const std::vector<Node>& Nodes() const { return _buffers.nodes; }
    std::vector<Child>& Children() { return _buffers.children; }
    const std::vector<Child>& Children() const { return _buffers.children; }

    std::string_view Text(uint32_t offset, uint32_t length) const {
        if (offset & UNESCAPED) return {_buffers.unescaped.data() + (offset & ~UNESCAPED), length};
        return {_buffers.input.data() + offset, length};
    }

private:
    // One set of buffers from a freed document is kept for the next parse: documents are read one after
    // another, and reusing memory the process already holds is much cheaper than fresh pages.
    static constexpr size_t kSpareLimit = 32u << 20;

    // Both live for the whole process on purpose: a document freed during exit must still find them.
    static std::mutex& SpareMutex() {
        static std::mutex& mutex = *new std::mutex;
        return mutex;
    }
    static std::optional<Buffers>& Spare() {
        static std::optional<Buffers>& spare = *new std::optional<Buffers>;
        return spare;
    }
    static Buffers TakeSpare() {
        std::lock_guard lock(SpareMutex());
        Buffers buffers;
        if (Spare()) {
            buffers = std::move(*Spare());
            Spare().reset();
        }
        return buffers;
    }
    static void KeepSpare(Buffers buffers) {
        const size_t bytes = buffers.input.capacity() + buffers.unescaped.capacity() +
                             buffers.nodes.capacity() * sizeof(Node) + buffers.children.capacity() * sizeof(Child);
        if (bytes > kSpareLimit) return;
        buffers.unescaped.clear();
        buffers.nodes.clear();
        buffers.children.clear();
        std::lock_guard lock(SpareMutex());
        if (!Spare()) Spare() = std::move(buffers);
    }

    Buffers _buffers;
    size_t _size = 0;
};

namespace {

constexpr uint32_t kDropped = UINT32_MAX;

bool IsJsonNumber(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    auto digit = [&](size_t k) { return k < n && s[k] >= '0' && s[k] <= '9'; };
    if (i < n && s[i] == '-') ++i;
    if (!digit(i)) return false;
    if (s[i] == '0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < n && s[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == n;
}

std::string_view TrimSpace(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The trailing blanks simdjson leaves on a token (it runs to the next structural character); a token never
// starts with one.
std::string_view TrimTokenEnd(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Values are handed on by reference: an On-Demand value copied into each call costs more than reading it
// (the copy's halves are written apart and read back whole, which stalls the load).
class Builder {
public:
    Builder(JsonDocument& doc, size_t maxValues) : _doc(doc), _maxValues(maxValues) {}

    simdjson::error_code Build(od::value& value, int depth, uint32_t& out) {
        // Every value costs a node and a child entry; past the budget the tree would outgrow its document.
        if (_doc.Nodes().size() >= _maxValues) return simdjson::CAPACITY;
        // The first character of the raw token says the type, as it does inside simdjson.
        const std::string_view raw = TrimTokenEnd(value.raw_json_token());
        if (raw.empty()) return simdjson::TAPE_ERROR;
        switch (raw.front()) {
            case '{': return BuildObject(value, depth, out);
            case '[': return BuildArray(value, depth, out);
            case '"': {
                // The raw token is the quoted text; without a backslash it is already the value.
                if (raw.size() < 2 || raw.back() != '"') return simdjson::STRING_ERROR;
                const std::string_view inner = raw.substr(1, raw.size() - 2);
                if (std::memchr(inner.data(), '\\', inner.size()) == nullptr) {
                    out = inner.empty() ? kDropped : Leaf(JsonNode::Kind::String, InInput(inner), inner.size());
                    return simdjson::SUCCESS;
                }
                std::string_view s;
                if (auto e = value.get_string().get(s)) return e;
                out = s.empty() ? kDropped : Leaf(JsonNode::Kind::String, Unescaped(s), s.size());
                return simdjson::SUCCESS;
            }
            case 't':
            case 'f':
            case 'n':
                if (raw != "true" && raw != "false" && raw != "null") return simdjson::T_ATOM_ERROR;
                out = Leaf(JsonNode::Kind::Literal, InInput(raw), raw.size());
                return simdjson::SUCCESS;
            default:
                if (!IsJsonNumber(raw)) return simdjson::NUMBER_ERROR;
                out = Leaf(JsonNode::Kind::Literal, InInput(raw), raw.size());
                return simdjson::SUCCESS;
        }
    }

private:
    uint32_t InInput(std::string_view s) const { return static_cast<uint32_t>(s.data() - _doc.InputData()); }

    uint32_t Unescaped(std::string_view s) {
        const auto offset = static_cast<uint32_t>(_doc.Unescaped().size());
        _doc.Unescaped().append(s);
        return offset | JsonDocument::UNESCAPED;
    }

    // Entries are filled in place, field by field: a whole one handed to push_back is written in parts and
    // read back at once, which stalls like a copied value.
    uint32_t Leaf(JsonNode::Kind kind, uint32_t offset, size_t length) {
        auto& nodes = _doc.Nodes();
        JsonDocument::Node& node = nodes.emplace_back();
        node.kind = kind;
        node.offset = offset;
        node.length = static_cast<uint32_t>(length);
        return static_cast<uint32_t>(nodes.size() - 1);
    }

    void Member(uint32_t child, uint32_t keyOffset, uint32_t keyLength) {
        JsonDocument::Child& entry = _stack.emplace_back();
        entry.node = child;
        entry.keyOffset = keyOffset;
        entry.keyLength = keyLength;
    }

    // Keys without escapes are read in place: the raw key runs to the next quotation mark.
    simdjson::error_code Key(od::field& field, uint32_t& offset, uint32_t& length) {
        const char* start = field.key().raw();
        const char* limit = _doc.InputData() + _doc.InputSize();
        const char* end = start;
        while (end < limit && *end != '"' && *end != '\\') ++end;
        if (end < limit && *end == '"') {
            offset = InInput({start, static_cast<size_t>(end - start)});
            length = static_cast<uint32_t>(end - start);
            return simdjson::SUCCESS;
        }
        std::string_view key;
        if (auto e = field.unescaped_key().get(key)) return e;
        offset = Unescaped(key);
        length = static_cast<uint32_t>(key.size());
        return simdjson::SUCCESS;
    }

    uint32_t OpenContainer(JsonNode::Kind kind) { return Leaf(kind, 0, 0); }

    // Children are collected on a stack while nested containers build, then moved into one contiguous run.
    void CloseContainer(uint32_t self, size_t stackBase) {
        auto& node = _doc.Nodes()[self];
        node.offset = static_cast<uint32_t>(_doc.Children().size());
        node.length = static_cast<uint32_t>(_stack.size() - stackBase);
        if (stackBase == 0 && _doc.Children().empty()) {
            // The outermost run is the whole stack: hand it over instead of holding two copies of it.
            _doc.Children().swap(_stack);
            _stack.clear();
            return;
        }
        _doc.Children().insert(_doc.Children().end(), _stack.begin() + static_cast<std::ptrdiff_t>(stackBase), _stack.end());
        _stack.resize(stackBase);
    }

    simdjson::error_code BuildObject(od::value& value, int depth, uint32_t& out) {
        if (depth >= Json::MAX_DEPTH) return simdjson::DEPTH_ERROR;
        od::object object;
        if (auto e = value.get_object().get(object)) return e;
        const uint32_t self = OpenContainer(JsonNode::Kind::Object);
        const size_t base = _stack.size();
        for (auto result : object) {
            if (auto e = result.error()) return e;
            od::field& field = result.value_unsafe();
            uint32_t keyOffset = 0, keyLength = 0;
            if (auto e = Key(field, keyOffset, keyLength)) return e;
            uint32_t child = kDropped;
            if (auto e = Build(field.value(), depth + 1, child)) return e;
            if (child != kDropped) Member(child, keyOffset, keyLength);
        }
        CloseContainer(self, base);
        out = self;
        return simdjson::SUCCESS;
    }

    simdjson::error_code BuildArray(od::value& value, int depth, uint32_t& out) {
        if (depth >= Json::MAX_DEPTH) return simdjson::DEPTH_ERROR;
        od::array array;
        if (auto e = value.get_array().get(array)) return e;
        const uint32_t self = OpenContainer(JsonNode::Kind::Array);
        const size_t base = _stack.size();
        for (auto result : array) {
            if (auto e = result.error()) return e;
            od::value& element = result.value_unsafe();
            uint32_t child = kDropped;
            if (auto e = Build(element, depth + 1, child)) return e;
            if (child != kDropped) Member(child, 0, 0);
        }
        CloseContainer(self, base);
        out = self;
        return simdjson::SUCCESS;
    }

    JsonDocument& _doc;
    const size_t _maxValues;
    std::vector<JsonDocument::Child> _stack;
};

void AppendQuoted(std::string& out, std::string_view s, bool escapeAllControls) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (escapeAllControls && static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[(c >> 4) & 0xF]);
                    out.push_back(hex[c & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void AppendJson(const JsonDocument& doc, uint32_t index, std::string& out) {
    const auto& node = doc.Nodes()[index];
    switch (node.kind) {
        case JsonNode::Kind::Missing: break;
        case JsonNode::Kind::String: AppendQuoted(out, doc.Text(node.offset, node.length), true); break;
        case JsonNode::Kind::Literal: out.append(doc.Text(node.offset, node.length)); break;
        case JsonNode::Kind::Object:
        case JsonNode::Kind::Array: {
            const bool object = node.kind == JsonNode::Kind::Object;
            out.push_back(object ? '{' : '[');
            for (uint32_t i = 0; i < node.length; ++i) {
                const auto& child = doc.Children()[node.offset + i];
                if (i > 0) out.push_back(',');
                if (object) {
                    AppendQuoted(out, doc.Text(child.keyOffset, child.keyLength), true);
                    out.push_back(':');
                }
                AppendJson(doc, child.node, out);
            }
            out.push_back(object ? '}' : ']');
            break;
        }
    }
}

}  // namespace

JsonNode::Kind JsonNode::GetKind() const { return _doc ? _doc->Nodes()[_index].kind : Kind::Missing; }

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!_doc) return {};
    const auto& node = _doc->Nodes()[_index];
    if (node.kind != Kind::Object) return {};
    for (uint32_t i = 0; i < node.length; ++i) {
        const auto& child = _doc->Children()[node.offset + i];
        if (_doc->Text(child.keyOffset, child.keyLength) == key) return JsonNode(_doc, child.node);
    }
    return {};
}

JsonNode JsonNode::operator[](int position) const {
    if (!_doc || position < 0) return {};
    const auto& node = _doc->Nodes()[_index];
    if (node.kind != Kind::Array || static_cast<uint32_t>(position) >= node.length) return {};
    return JsonNode(_doc, _doc->Children()[node.offset + static_cast<uint32_t>(position)].node);
}

int JsonNode::Count() const {
    if (!_doc) return 0;
    const auto& node = _doc->Nodes()[_index];
    return node.kind == Kind::Object || node.kind == Kind::Array ? static_cast<int>(node.length) : 0;
}

std::string_view JsonNode::KeyAt(int position) const {
    if (!_doc || position < 0) return {};
    const auto& node = _doc->Nodes()[_index];
    if (node.kind != Kind::Object || static_cast<uint32_t>(position) >= node.length) return {};
    const auto& child = _doc->Children()[node.offset + static_cast<uint32_t>(position)];
    return _doc->Text(child.keyOffset, child.keyLength);
}

std::string_view JsonNode::View() const {
    if (!_doc) return {};
    const auto& node = _doc->Nodes()[_index];
    if (node.kind != Kind::String && node.kind != Kind::Literal) return {};
    return _doc->Text(node.offset, node.length);
}

int JsonNode::AsInt() const {
    std::string_view s = TrimSpace(View());
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return 0;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    return error == std::errc() && end == s.data() + s.size() ? value : 0;
}

float JsonNode::AsFloat() const {
    std::string_view s = TrimSpace(View());
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return 0;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return 0;
    return value;
}

std::string JsonNode::ToJson() const {
    std::string out;
    if (!_doc) return out;
    const auto& node = _doc->Nodes()[_index];
    if (node.kind == Kind::String || node.kind == Kind::Literal) {
        AppendQuoted(out, View(), false);
    } else {
        AppendJson(*_doc, _index, out);
    }
    return out;
}

JsonNode Json::Parse(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string_view body = TrimSpace(text);
    if (body.empty() || (body.front() != '{' && body.front() != '[')) return {};
    if (text.size() >= UINT32_MAX / 2) {
        Log::Warning("Json: document too large");
        return {};
    }

    // A large document gets a parser of its own so its buffers are not kept for the life of the thread.
    constexpr size_t kKeepParserBelow = 4 << 20;
    thread_local od::parser sharedParser;
    od::parser ownParser;
    od::parser& parser = text.size() < kKeepParserBelow ? sharedParser : ownParser;
    const size_t maxValues = MaxValues(text.size());

    // A document that cannot get its memory is refused like any other, never the end of the app.
    try {
        return [&]() -> JsonNode {
            size_t separators = 0;
            auto doc = std::make_shared<JsonDocument>(text, separators);
            // The tree stays within a few times its text: backend documents hold one value per 12 to 16 bytes, so
            // more than one per 8 bytes (a flood of tiny numbers or keys) is refused, early when the separators
            // already say so.
            if (separators > maxValues) {
                Log::Warning("Json: document rejected: more values than its size allows");
                return {};
            }
            // A large document reserves the whole budget once (address space only: pages are used as the tree
            // fills them), so its arrays never regrow into a second copy; small ones guess one value per 10 bytes.
            const size_t reserve = text.size() >= (1u << 20) ? maxValues : std::min(maxValues, text.size() / 10 + 8);
            doc->Nodes().reserve(reserve);
            doc->Children().reserve(reserve);
            // Texts without escapes are taken from the input as they are, so the whole text must be UTF-8:
            // simdjson checks every byte of it while it indexes the document (a UTF8_ERROR below).
            simdjson::error_code error = simdjson::SUCCESS;
            od::document document;
            error = parser.iterate(doc->Input()).get(document);
            uint32_t root = kDropped;
            if (!error) {
                od::value value;
                error = document.get_value().get(value);
                if (!error) error = Builder(*doc, maxValues).Build(value, 0, root);
                // Anything after the root (a surplus closing bracket, a second document) refuses the whole text.
                const char* rest = nullptr;
                if (!error && document.current_location().get(rest) == simdjson::SUCCESS)
                    error = simdjson::TRAILING_CONTENT;
            }
            if (error || root == kDropped) {
                Log::Warning(std::string("Json: document rejected: ") + simdjson::error_message(error));
                return {};
            }
            return JsonNode(std::move(doc), root);
        }();
    } catch (const std::bad_alloc&) {
        Log::Warning("Json: out of memory; document rejected");
        return {};
    }
}

size_t Json::MaxValues(size_t textBytes) { return std::max<size_t>(textBytes / BYTES_PER_VALUE, MIN_VALUES); }

void Json::AppendQuoted(std::string& out, std::string_view text) { velto::AppendQuoted(out, text, true); }

}  // namespace velto
