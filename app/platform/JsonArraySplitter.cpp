/*
 * Scans JSON text one character at a time and hands out views of the elements of one top-level
 * array. The whole scan state lives in members, so Step can stop anywhere, even inside a string,
 * and go on in the next call. Depth is the number of open brackets: keys of the root sit at 1, the
 * array's elements at 2. Elements handed out before a failure stay in the caller's vector, so
 * Failed has to be checked before they count as the full list.
 */
#include "app/platform/JsonArraySplitter.h"

#include <algorithm>

namespace velto {
namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonArraySplitter::JsonArraySplitter(std::string_view text, std::string member)
    : _text(text), _member(std::move(member)) {
    // A UTF-8 byte order mark would otherwise hide the opening brace from the object test.
    if (_text.size() >= 3 && _text.substr(0, 3) == "\xEF\xBB\xBF") _text.remove_prefix(3);
    while (_at < _text.size() && IsJsonSpace(_text[_at])) ++_at;
    _isObject = _at < _text.size() && _text[_at] == '{';
    if (!_isObject) Fail();
}

void JsonArraySplitter::Fail() {
    _failed = true;
    _done = true;
}

bool JsonArraySplitter::Step(size_t bytes, std::vector<std::string_view>& elements) {
    if (_done) return false;
    // At least one byte is scanned, so a call with 0 still makes progress.
    const size_t end = std::min(_text.size(), _at + std::max<size_t>(bytes, 1));
    for (; _at < end; ++_at) {
        const char c = _text[_at];
        const size_t depth = _open.size();
        if (_inString) {
            if (_escape) {
                _escape = false;
            } else if (c == '\\') {
                _escape = true;
            } else if (c == '"') {
                _inString = false;
                if (depth == 1 && _expectKey) {
                    // The key is compared as written, with its escapes not decoded.
                    _keyIsMember = _text.substr(_keyStart, _at - _keyStart) == _member;
                    // Cleared so that a string value is not taken for a key; the next comma at
                    // depth 1 sets it again.
                    _expectKey = false;
                }
                if (_inArray && depth == 2) _elementEnd = _at + 1;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                Fail();  // a raw control character cannot be inside a string
                return false;
            }
            continue;
        }
        if (IsJsonSpace(c)) continue;
        if (_rootClosed) {
            Fail();  // anything after the root refuses the whole text
            return false;
        }
        // An element of the member's array starts at its first character.
        if (_inArray && depth == 2 && c != ',' && c != ']' && _elementStart == std::string_view::npos) _elementStart = _at;
        // A value of the top object begins: the member's one is an array or lists nothing.
        if (depth == 1 && _valueIsMember && c != ':') {
            _valueIsMember = false;
            _seenMember = true;
            // Set while depth is still 1; the switch below pushes this bracket, and the elements
            // then sit at depth 2.
            if (c == '[') _foundArray = _inArray = true;
        }
        switch (c) {
            case '"':
                _inString = true;
                if (depth == 1 && _expectKey) _keyStart = _at + 1;
                break;
            case '{':
            case '[':
                _open.push_back(c);
                if (_open.size() == 1) _expectKey = true;
                break;
            case '}':
            case ']': {
                if (_open.empty() || _open.back() != (c == '}' ? '{' : '[')) {
                    Fail();
                    return false;
                }
                if (_inArray && depth == 2) {
                    // An empty array has no element start, so nothing is listed for it.
                    if (_elementStart != std::string_view::npos)
                        elements.push_back(_text.substr(_elementStart, _elementEnd - _elementStart));
                    _elementStart = std::string_view::npos;
                    _inArray = false;
                }
                _open.pop_back();
                // `depth` was taken before the pop, so 3 means that an object or array element has
                // just closed.
                if (_inArray && depth == 3) _elementEnd = _at + 1;
                if (_open.empty()) _rootClosed = true;
                break;
            }
            case ',':
                if (depth == 1) _expectKey = true;
                if (_inArray && depth == 2) {
                    if (_elementStart == std::string_view::npos) {
                        Fail();  // an empty element
                        return false;
                    }
                    // The end is the last character of the value, not the comma: "[1 , 2]" yields
                    // "1" without its space.
                    elements.push_back(_text.substr(_elementStart, _elementEnd - _elementStart));
                    _elementStart = std::string_view::npos;
                }
                break;
            case ':':
                // Only the first member of that name counts; later duplicates are scanned but not
                // listed.
                if (depth == 1) _valueIsMember = _keyIsMember && !_seenMember;
                break;
            default:
                if (_inArray && depth == 2) _elementEnd = _at + 1;  // numbers and literals, character by character
                break;
        }
    }
    if (_at >= _text.size()) {
        _done = true;
        // Text that ends before the root closes, such as a cut download, counts as broken.
        if (!_rootClosed || _inString) _failed = true;
        return false;
    }
    return true;
}

}  // namespace velto
