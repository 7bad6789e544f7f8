#pragma once
// Finds the elements of one array member of a JSON object document without building the document's tree,
// a slice of text at a time, so a document of many megabytes can be read over several frames: each element
// is then parsed on its own. It checks the structure as it goes (brackets, strings, one root, nothing after
// it); the elements' own contents are for their parser to judge.

#include <string>
#include <string_view>
#include <vector>

namespace velto {

class JsonArraySplitter {
public:
    // `text` must outlive the splitter and the element views it hands out.
    JsonArraySplitter(std::string_view text, std::string member);

    // The text is an object (the only kind this splits); other texts are for the whole-document parser.
    bool IsObject() const { return _isObject; }
    // Scans about `bytes` more of the text, appending the elements completed meanwhile; false once the end
    // is reached or the structure is broken.
    bool Step(size_t bytes, std::vector<std::string_view>& elements);
    bool Done() const { return _done; }
    // The structure is broken (only known for sure once Done).
    bool Failed() const { return _failed; }
    // The first member of that name, when it is an array (a member of another kind lists nothing).
    bool FoundArray() const { return _foundArray; }

private:
    void Fail();

    std::string_view _text;
    std::string _member;
    size_t _at = 0;
    std::vector<char> _open;  // brackets still open
    bool _isObject = false, _done = false, _failed = false;
    bool _inString = false, _escape = false;
    bool _expectKey = false;   // the next string at depth 1 is a key
    bool _keyIsMember = false;  // the last key at depth 1 was the member's
    size_t _keyStart = 0;
    bool _valueIsMember = false;  // the value now starting at depth 1 is the member's
    bool _seenMember = false;
    bool _foundArray = false, _inArray = false;
    size_t _elementStart = std::string_view::npos, _elementEnd = 0;
    bool _rootClosed = false;
};

}  // namespace velto
