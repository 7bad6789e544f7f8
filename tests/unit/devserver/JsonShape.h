/*
 * Parses JSON answers with simdjson and gives the tests short ways to check and read them. Doc
 * holds a parsed text, List takes an array out of it, and Str, Int and Num read fields of an
 * entry, giving a marker value on failure. MatchesSchema compares an object with a list of keys
 * and kinds. Elements are views into the parser's memory, so a Doc must outlive the elements taken
 * from it.
 */
#pragma once

#include <gtest/gtest.h>
#include <simdjson.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velto::devserver::testing {

enum class Kind { Str, Int, Num, Arr, Obj };
using Schema = std::vector<std::pair<std::string, Kind>>;

inline bool HasKind(simdjson::dom::element e, Kind kind) {
    using T = simdjson::dom::element_type;
    switch (kind) {
        case Kind::Str: return e.type() == T::STRING;
        case Kind::Int: return e.type() == T::INT64 || e.type() == T::UINT64;
        // A whole number such as 12 is parsed as an integer even where fractions are allowed, so
        // Num accepts both forms.
        case Kind::Num: return e.type() == T::INT64 || e.type() == T::UINT64 || e.type() == T::DOUBLE;
        case Kind::Arr: return e.type() == T::ARRAY;
        case Kind::Obj: return e.type() == T::OBJECT;
    }
    return false;
}

// True when the object has exactly the schema's keys, each of its kind; failures name the key.
inline bool MatchesSchema(simdjson::dom::element e, const Schema& schema, const std::string& where) {
    simdjson::dom::object object;
    // The call returns an error code, and a nonzero code means failure.
    if (e.get_object().get(object)) {
        ADD_FAILURE() << where << ": not an object";
        return false;
    }
    // Checking goes on after a mismatch so that one run reports them all. With a schema of id as
    // Int and name as Str, the object {"id":"7","x":1} gives three failures: id has the wrong
    // type, x is unexpected and name is missing.
    bool ok = true;
    std::set<std::string> seen;
    for (auto field : object) {
        const std::string key(field.key);
        seen.insert(key);
        bool known = false;
        for (const auto& [name, kind] : schema) {
            if (name != key) continue;
            known = true;
            if (!HasKind(field.value, kind)) {
                ADD_FAILURE() << where << ": \"" << key << "\" has the wrong type";
                ok = false;
            }
        }
        if (!known) {
            ADD_FAILURE() << where << ": unexpected key \"" << key << "\"";
            ok = false;
        }
    }
    for (const auto& [name, kind] : schema) {
        if (!seen.count(name)) {
            ADD_FAILURE() << where << ": missing key \"" << name << "\"";
            ok = false;
        }
    }
    return ok;
}

// Returns a copy, so the text stays valid after the Doc is gone.
inline std::string Str(simdjson::dom::element e, const char* key) {
    std::string_view v;
    return e[key].get_string().get(v) ? std::string("<missing>") : std::string(v);
}

// The marker is not 0, because 0 is a real value in scores and ids. A number with a fraction is an
// error here too.
inline int64_t Int(simdjson::dom::element e, const char* key) {
    int64_t v = 0;
    return e[key].get_int64().get(v) ? -999999 : v;
}

// Whole numbers are converted, so 12 reads as 12.0.
inline double Num(simdjson::dom::element e, const char* key) {
    double v = 0;
    return e[key].get_double().get(v) ? -999999.0 : v;
}

}  // namespace velto::devserver::testing

namespace velto::devserver::testing {

// A parsed document that keeps its own parser, so several can be held at once.
class Doc {
public:
    // The parser lives on the heap because _root points into it and must stay valid if the Doc is
    // moved. Parsing again with the same parser would invalidate the earlier document.
    explicit Doc(const std::string& text) : _parser(std::make_unique<simdjson::dom::parser>()) {
        _ok = !_parser->parse(text).get(_root);
    }
    bool Ok() const { return _ok; }
    simdjson::dom::element Root() const { return _root; }
    simdjson::dom::array List(const char* key) const {
        simdjson::dom::array a;
        if (_root[key].get_array().get(a)) ADD_FAILURE() << "no array \"" << key << "\"";
        return a;
    }

private:
    std::unique_ptr<simdjson::dom::parser> _parser;
    simdjson::dom::element _root;
    bool _ok = false;
};

}  // namespace velto::devserver::testing
