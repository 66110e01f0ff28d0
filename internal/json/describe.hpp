// SPDX-License-Identifier: Apache-2.0
// How a record tells the reader about itself: its type name and a table of
// (key, member) pairs, declared once beside the record. The reader, the
// fillers, the key matching and the messages all read the same table; and
// the path of fields from the top of a document to a value, for messages.
//
//   template <> struct Describe<point> {
//       static constexpr std::string_view name = "point";
//       static constexpr auto fields = std::tuple{field("X", &point::X), field("Y", &point::Y)};
//   };
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace aqlgen::json {

// No field, no position in a list, no end: the one value that stands for
// none wherever an index or an offset may be missing.
inline constexpr std::size_t kNone = ~std::size_t{0};

template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
};

// Field names are ASCII letters: key matching folds case by clearing one bit,
// which is right for letters alone (a '_' would match DEL). A table that
// breaks the rule does not compile.
template <class Record, class Member>
consteval Field<Record, Member> field(std::string_view name, Member Record::*member) {
    if (name.empty()) {
        throw "a field needs a name";
    }
    for (const char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            throw "field names are ASCII letters";
        }
    }
    return {name, member};
}

template <class T>
struct Describe;

// The type of a field whose value may be of any kind: the reader validates
// it and tells the consumer what it met (a string with its text, a null, or
// a value of another kind as Kind::Mismatch), and a value of another kind is
// no type mismatch. Where a record is filled: a string's text, or other set
// by a value of another kind; null changes nothing.
struct AnyValue {
    std::string text;
    bool other = false;
};

template <class T>
concept Described = requires {
    { Describe<T>::name } -> std::convertible_to<std::string_view>;
    Describe<T>::fields;
};

template <Described R>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(Describe<R>::fields)>;

// The index of R's field called name, for code that must know one field:
// indexOf<constraintStruct>("DataType"). A name R does not have does not
// compile.
template <Described R>
consteval std::size_t indexOf(std::string_view name) {
    std::size_t index = kFieldCount<R>;
    std::apply(
        [&](const auto&... fields) {
            std::size_t i = 0;
            ((index = fields.name == name && index == kFieldCount<R> ? i : index, ++i), ...);
        },
        Describe<R>::fields);
    if (index == kFieldCount<R>) {
        throw "no field of that name";
    }
    return index;
}

// A field's name and the record type that declares it; the reader keeps
// one for each field, so that a step of a path is three words to make.
struct FieldNames {
    std::string_view field;
    std::string_view record;
};

// Where the reader stands, for messages: the chain of fields from the top of
// the document, each with the record type that declares it and, inside a
// list, the element's position. It lives on the reader's own call stack,
// which is only as deep as the record types nest.
struct FieldPath {
    const FieldPath* parent = nullptr;
    const FieldNames* names = nullptr;
    std::size_t position = kNone;  // inside the list the field holds: the element's, from 0

    [[nodiscard]] std::string_view field() const noexcept { return names->field; }
    [[nodiscard]] std::string_view record() const noexcept { return names->record; }
};

// What a field of type T expects, as messages name it.
template <class T>
struct ExpectedName;

template <>
struct ExpectedName<std::string> {
    static std::string get() { return "text"; }
};

template <>
struct ExpectedName<std::string_view> {
    static std::string get() { return "text"; }
};

template <>
struct ExpectedName<std::int64_t> {
    static std::string get() { return "integer"; }
};

template <class E>
struct ExpectedName<std::vector<E>> {
    static std::string get() { return "list of " + ExpectedName<E>::get(); }
};

template <Described T>
struct ExpectedName<T> {
    static std::string get() { return std::string(Describe<T>::name); }
};

}  // namespace aqlgen::json
