/*
 * Lets a test build a tree of values by hand and read it through the FieldSource interface. A
 * FakeSource views one Value; Element and Member wrap a nested one in a new FakeSource with the
 * same FakeContext. Strings double as references, which the Resolve calls look up in the context's
 * node tree or asset table. A getter asked for a kind the value does not hold returns nullopt,
 * with no conversion between kinds.
 */
#pragma once
// A FieldSource over a small in-memory value tree, standing in for the scene-file loader's JSON.

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Core.h"

namespace velto::test {

struct Value {
    using Array = std::vector<Value>;
    using Object = std::vector<std::pair<std::string, Value>>;
    std::variant<std::monostate, double, bool, std::string, Array, Object> v;

    Value() = default;
    Value(double d) : v(d) {}
    Value(int i) : v(static_cast<double>(i)) {}
    Value(bool b) : v(b) {}
    // Without this overload a string literal would become a bool, since the built-in pointer
    // conversion wins over the one to std::string.
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    static Value List(Array a) {
        Value r;
        r.v = std::move(a);
        return r;
    }
    static Value Map(Object o) {
        Value r;
        r.v = std::move(o);
        return r;
    }
};

// Resolves "@Path" against a root node ("@Path:Type" for a component) and asset names from a table.
struct FakeContext {
    // Must be set before an "@" reference is resolved, because Find is called on it directly.
    Node* root = nullptr;
    std::map<std::string, std::shared_ptr<void>> assets;
    std::vector<std::string> problems;
};

class FakeSource : public FieldSource {
public:
    FakeSource(const Value& value, FakeContext& context) : _value(value), _context(context) {}

    bool IsNull() const override { return std::holds_alternative<std::monostate>(_value.v); }
    std::optional<double> GetNumber() const override {
        if (auto d = std::get_if<double>(&_value.v)) return *d;
        return std::nullopt;
    }
    std::optional<bool> GetBool() const override {
        if (auto b = std::get_if<bool>(&_value.v)) return *b;
        return std::nullopt;
    }
    std::optional<std::string> GetString() const override {
        if (auto s = std::get_if<std::string>(&_value.v)) return *s;
        return std::nullopt;
    }
    std::optional<size_t> ArraySize() const override {
        if (auto a = std::get_if<Value::Array>(&_value.v)) return a->size();
        return std::nullopt;
    }
    std::unique_ptr<FieldSource> Element(size_t index) const override {
        auto a = std::get_if<Value::Array>(&_value.v);
        if (!a || index >= a->size()) return nullptr;
        return std::make_unique<FakeSource>((*a)[index], _context);
    }
    std::unique_ptr<FieldSource> Member(std::string_view name) const override {
        // Keys are compared in stored order, so the first of two equal keys wins.
        if (auto o = std::get_if<Value::Object>(&_value.v))
            for (const auto& [key, value] : *o)
                if (key == name) return std::make_unique<FakeSource>(value, _context);
        return nullptr;
    }
    Node* ResolveNode() const override {
        auto s = GetString();
        if (!s || s->empty() || (*s)[0] != '@' || s->find(':') != std::string::npos) return nullptr;
        return _context.root->Find(s->substr(1));
    }
    Component* ResolveComponent(const TypeInfo& type) const override {
        auto s = GetString();
        if (!s || s->empty() || (*s)[0] != '@') return nullptr;
        const size_t colon = s->find(':');
        if (colon == std::string::npos) return nullptr;
        // For "@A/B:T" the colon is at 4, so substr(1, 3) gives the path "A/B" and the type name
        // is "T".
        Node* n = _context.root->Find(s->substr(1, colon - 1));
        const TypeInfo* named = TypeRegistry::Find(s->substr(colon + 1));
        if (!n || !named || !named->IsA(type)) return nullptr;
        return n->GetComponent(*named);
    }
    std::shared_ptr<void> ResolveAsset(const std::type_info&) const override {
        auto s = GetString();
        if (!s) return nullptr;
        auto it = _context.assets.find(*s);
        return it == _context.assets.end() ? nullptr : it->second;
    }
    void Report(std::string_view problem) const override { _context.problems.emplace_back(problem); }

private:
    // Held by reference, as is the context: both must outlive this source and those made from it.
    const Value& _value;
    FakeContext& _context;
};

}  // namespace velto::test
