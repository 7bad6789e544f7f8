/*
 * Turns member pointers named in a class body into runtime tables of type-erased functions, so
 * fields can be copied or loaded and methods called by name. The macros expand the lists into
 * MakeField and MakeMethod calls, StaticType gathers the results into one TypeInfo on first use,
 * and a static member registers it during program start-up. A call by name goes through invoke,
 * which asks ArgumentTo for the parameter's type and then runs the method. The lambdas receive
 * objects as void pointers, which must address the class that declared the member; SelfFnFor
 * produces such pointers.
 */
#pragma once
// The reflective table, one per class, written last in the class body:
//
//   class StandingsTeamItem final : public TeamItemBase {
//       ...
//       VELTO_COMPONENT(StandingsTeamItem, TeamItemBase,
//           FIELDS(_url, _teamLogo, _wins), METHODS(SetTeamLogo, OpenTeam));
//   };
//
// The second argument is the direct base class (Component for most); the table includes the base's fields
// and methods. FIELDS and METHODS are optional. A method callable by name takes no argument or one (int,
// float, double, bool, std::string, std::string_view, Node*, a component pointer, Ref<...>, or Argument) and must not
// be overloaded; a method returning Routine is started on the component under its own name (StopRoutines(name) ends
// it). Records (plain structs inside fields) use VELTO_RECORD(Name, FIELDS(...)).

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/Argument.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/MethodBinding.h"
#include "engine/core/Node.h"
#include "engine/core/TypeInfo.h"

namespace velto {
namespace detail {

// Takes the declared type out of a pointer to member: float Rigidbody2D::* gives float. The
// general form has no body, so anything else fails to compile.
template <class M>
struct MemberType;
template <class T, class C>
struct MemberType<T C::*> {
    using Type = T;
};

// Member is a template argument rather than a captured value, so the lambdas carry no state and
// each field gets its own pair of functions.
template <class Owner, auto Member>
FieldInfo MakeField(std::string_view name) {
    using T = typename MemberType<decltype(Member)>::Type;
    FieldInfo f;
    f.name = name;
    // Both pointers must address an Owner. The casts from void check nothing at run time.
    f.copy = [](const void* from, void* to, const ObjectRemap& remap) {
        FieldTraits<T>::Copy(static_cast<const Owner*>(from)->*Member, static_cast<Owner*>(to)->*Member, remap);
    };
    f.load = [](void* target, const FieldSource& source) {
        return FieldTraits<T>::Load(static_cast<Owner*>(target)->*Member, source);
    };
    return f;
}

// Converts a call's argument to a method's parameter type.
template <class P>
struct ArgumentTo {
    // Reached by parameter types with no specialisation below: the method still compiles into the
    // table, but every call by name is refused as a mismatch.
    static std::optional<P> Convert(const Argument&) { return std::nullopt; }
};
template <>
struct ArgumentTo<Argument> {
    static std::optional<Argument> Convert(const Argument& a) { return a; }
};
template <>
struct ArgumentTo<int> {
    // An absent argument becomes 0. A value available just as a float is rounded to the nearest
    // whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    static std::optional<int> Convert(const Argument& a) {
        if (a.IsNone()) return 0;
        if (auto v = a.AsInt()) return *v;
        if (auto v = a.AsFloat()) return static_cast<int>(std::lround(*v));
        if (auto v = a.AsBool()) return *v ? 1 : 0;
        return std::nullopt;
    }
};
template <>
struct ArgumentTo<float> {
    // Unlike the int conversion, this one has no bool case, so an argument that offers neither a
    // float nor an int is refused.
    static std::optional<float> Convert(const Argument& a) {
        if (a.IsNone()) return 0.f;
        if (auto v = a.AsFloat()) return *v;
        if (auto v = a.AsInt()) return static_cast<float>(*v);
        return std::nullopt;
    }
};
template <>
struct ArgumentTo<bool> {
    static std::optional<bool> Convert(const Argument& a) {
        if (a.IsNone()) return false;
        if (auto v = a.AsBool()) return *v;
        if (auto v = a.AsInt()) return *v != 0;
        return std::nullopt;
    }
};
template <>
struct ArgumentTo<std::string> {
    // Numbers are not formatted as text. An argument without a string is a mismatch, while an
    // absent one gives an empty string.
    static std::optional<std::string> Convert(const Argument& a) {
        if (a.IsNone()) return std::string();
        if (auto v = a.AsString()) return *v;
        return std::nullopt;
    }
};
template <>
struct ArgumentTo<std::string_view> {  // views the argument's own text, which outlives the call
    // A method that needs the text after it returns must copy it, and so must a routine that reads
    // it after a co_await.
    static std::optional<std::string_view> Convert(const Argument& a) {
        if (a.IsNone()) return std::string_view();
        if (auto v = a.AsString()) return std::string_view(*v);
        return std::nullopt;
    }
};
template <>
struct ArgumentTo<double> {
    // Going through float limits the precision: the int 16777217 arrives as 16777216.
    static std::optional<double> Convert(const Argument& a) {
        auto f = ArgumentTo<float>::Convert(a);
        if (!f) return std::nullopt;
        return static_cast<double>(*f);
    }
};
template <>
struct ArgumentTo<Node*> {
    // A null pointer inside the optional is a successful conversion, unlike nullopt. Methods
    // taking a Node* must therefore expect null, both for an absent argument and for a target that
    // was destroyed.
    static std::optional<Node*> Convert(const Argument& a) {
        if (a.IsNone()) return nullptr;
        if (auto v = a.AsNode()) return v->get();
        if (auto v = a.AsComponent()) return *v ? (*v)->GetNode() : nullptr;
        return std::nullopt;
    }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct ArgumentTo<T*> {
    // Has three outcomes: a T, a null that still calls the method (absent argument or destroyed
    // target), or nullopt when a live target has no T. A component of another type leads to its
    // node, so a Rigidbody2D passed where a Collider2D* is wanted finds the collider beside it.
    static std::optional<T*> Convert(const Argument& a) {
        if (a.IsNone()) return nullptr;
        Node* node = nullptr;
        if (auto v = a.AsComponent()) {
            if (!*v) return nullptr;  // the object is gone
            // Tried before the node lookup, because a node may hold several T and the caller named
            // this one.
            if (auto* t = dynamic_cast<T*>(v->get())) return t;
            node = (*v)->GetNode();
        } else if (auto v = a.AsNode()) {
            if (!*v) return nullptr;
            node = v->get();
        } else {
            return std::nullopt;
        }
        if (T* t = node ? node->GetComponent<T>() : nullptr) return t;
        return std::nullopt;
    }
};
template <class T>
struct ArgumentTo<Ref<T>> {
    // Follows the pointer conversion, so a destroyed target gives an empty handle and the call
    // still goes ahead.
    static std::optional<Ref<T>> Convert(const Argument& a) {
        auto p = ArgumentTo<T*>::Convert(a);
        if (!p) return std::nullopt;
        return Ref<T>(*p);
    }
};

void LogArgumentMismatch(const Component& component, std::string_view method, const Argument& argument);
void StartNamedRoutine(Component& component, Routine routine, std::string_view name);

template <class F>
struct MethodTraits;
// References and const are stripped from the parameters, so const std::string& looks up
// ArgumentTo<std::string>. A noexcept method matches neither specialisation and does not compile.
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Return = R;
    static constexpr size_t Arity = sizeof...(A);
    using Params = std::tuple<std::remove_cvref_t<A>...>;
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

template <class Owner, auto Method>
MethodInfo MakeMethod(std::string_view name) {
    using Traits = MethodTraits<decltype(Method)>;
    static_assert(Traits::Arity <= 1, "a method called by name takes at most one argument");
    MethodInfo m;
    m.name = name;
    // Each Owner and Method pair has its own copy, which lets the captureless lambda below read
    // the name. The view needs text that lives as long as the program, as the macro's string
    // literal does.
    static std::string_view storedName;
    storedName = name;
    // component and self are the same object seen through two types. False means the argument
    // could not be converted and the method did not run; a method's own result is not reported.
    m.invoke = [](Component& component, void* self, const Argument& argument) -> bool {
        Owner* owner = static_cast<Owner*>(self);
        auto call = [&](auto&&... params) -> decltype(auto) {
            return (owner->*Method)(std::forward<decltype(params)>(params)...);
        };
        // Calling a Routine method only creates a suspended frame, so dropping the result would
        // run none of its code. It is handed over to be started instead.
        auto run = [&](auto&&... params) {
            if constexpr (std::is_same_v<typename Traits::Return, Routine>)
                StartNamedRoutine(component, call(params...), storedName);
            else
                call(params...);
        };
        // A method without parameters ignores whatever argument was sent.
        if constexpr (Traits::Arity == 0) {
            run();
        } else {
            using P = std::tuple_element_t<0, typename Traits::Params>;
            // The converted value lives until invoke returns. A routine should take its parameter
            // by value, since its frame can outlast this local.
            auto value = ArgumentTo<P>::Convert(argument);
            if (!value) {
                LogArgumentMismatch(component, storedName, argument);
                return false;
            }
            run(std::move(*value));
        }
        return true;
    };
    return m;
}

// Abstract classes, and those without an accessible default constructor, get a null function: they
// can still appear in the table as bases.
template <class T>
TypeInfo::CreateFn CreateFnFor() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    else
        return nullptr;
}

// The cast to T* must come before the one to void, because with several base classes a T and its
// Component part may have different addresses.
template <class T>
TypeInfo::SelfFn SelfFnFor() {
    return [](Component* c) -> void* { return static_cast<T*>(c); };
}

}  // namespace detail
}  // namespace velto

// ---- Macros ------------------------------------------------------------------------------------------------

#define VELTO_PARENS ()
// Makes the preprocessor scan the text again and again. Four calls on each of three levels give 4
// x 4 x 4 = 64 innermost passes, enough for 64 names; a much longer list leaves helper text
// unexpanded and needs another level.
#define VELTO_EXPAND(...) VELTO_EXPAND3(VELTO_EXPAND3(VELTO_EXPAND3(VELTO_EXPAND3(__VA_ARGS__))))
#define VELTO_EXPAND3(...) VELTO_EXPAND2(VELTO_EXPAND2(VELTO_EXPAND2(VELTO_EXPAND2(__VA_ARGS__))))
#define VELTO_EXPAND2(...) VELTO_EXPAND1(VELTO_EXPAND1(VELTO_EXPAND1(VELTO_EXPAND1(__VA_ARGS__))))
#define VELTO_EXPAND1(...) __VA_ARGS__
#define VELTO_FOR_EACH(macro, ...) __VA_OPT__(VELTO_EXPAND(VELTO_FOR_EACH_HELPER(macro, __VA_ARGS__)))
// Handles one name and leaves the rest for the next scan: (F, a, b) becomes F(a)
// VELTO_FOR_EACH_AGAIN () (F, b). The parentheses arrive late on purpose, since a macro is not
// expanded inside its own expansion.
#define VELTO_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(VELTO_FOR_EACH_AGAIN VELTO_PARENS(macro, __VA_ARGS__))
#define VELTO_FOR_EACH_AGAIN() VELTO_FOR_EACH_HELPER

// The member's spelling becomes its name in the table, so renaming a member renames its entry. The
// trailing comma is allowed in the braces around the list.
#define VELTO_FIELD_ENTRY(f) ::velto::detail::MakeField<VeltoSelf, &VeltoSelf::f>(#f),
#define VELTO_METHOD_ENTRY(m) ::velto::detail::MakeMethod<VeltoSelf, &VeltoSelf::m>(#m),
#define FIELDS(...)                                        \
    ::velto::detail::FieldList {                           \
        { VELTO_FOR_EACH(VELTO_FIELD_ENTRY, __VA_ARGS__) } \
    }
#define METHODS(...)                                        \
    ::velto::detail::MethodList {                           \
        { VELTO_FOR_EACH(VELTO_METHOD_ENTRY, __VA_ARGS__) } \
    }

// The base's StaticType runs while this table is being built, so registration order between
// classes does not matter. ReceivesFixedUpdate compares types: an inherited FixedUpdate still has
// Component's member pointer type, while an override in this class or a base between changes it. A
// class that omits the macro reports its base's type. Members written after it are private.
#define VELTO_COMPONENT(Class, BaseClass, ...)                                                                       \
public:                                                                                                              \
    using VeltoSelf = Class;                                                                                         \
    static const ::velto::TypeInfo& StaticType() {                                                                   \
        static_assert(std::is_base_of_v<BaseClass, Class>, #Class " does not derive " #BaseClass);                   \
        static const ::velto::TypeInfo info(#Class, &BaseClass::StaticType(), ::velto::detail::CreateFnFor<Class>(), \
                                            ::velto::detail::SelfFnFor<Class>() __VA_OPT__(, ) __VA_ARGS__);         \
        return info;                                                                                                 \
    }                                                                                                                \
    const ::velto::TypeInfo& Type() const override { return StaticType(); }                                          \
    bool ReceivesFixedUpdate() const override {                                                                      \
        return !std::is_same_v<decltype(&Class::FixedUpdate), void (::velto::Component::*)()>;                       \
    }                                                                                                                \
                                                                                                                     \
private:                                                                                                             \
    inline static const bool _veltoRegistered = ::velto::TypeRegistry::Add(StaticType())

// Adds static functions and an alias but no data, so the struct's layout is unchanged. Unlike a
// component, a record has no base and is not registered here.
#define VELTO_RECORD(Class, ...)                                                  \
public:                                                                           \
    using VeltoSelf = Class;                                                      \
    static const ::velto::RecordInfo& StaticRecord() {                            \
        static const ::velto::RecordInfo info(#Class __VA_OPT__(, ) __VA_ARGS__); \
        return info;                                                              \
    }
