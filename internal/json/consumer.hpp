// SPDX-License-Identifier: Apache-2.0
// What the reader (json/reader.hpp) tells whoever reads a document through
// it. The reader is the one walk of the JSON grammar in the library; every
// other thing that needs to know about a document is a consumer of that
// walk: the entity model (which lists it keeps, on json/position_list.hpp),
// the warnings, or nothing at all (validity alone).
//
// A consumer derives from BaseConsumer and hides the members it cares about;
// the others do nothing and cost nothing. One that reads the values it is
// told of also sets kSeesValues (else their kind and place are not noted);
// one that reads only a few string fields names them in kSeesText<R, I>
// (fieldValue<R, I> is then told a string's kind, place, body and plain).
// Events come in document order:
//
//   kept(field)                    at each array of a list field of scalars:
//                                  where to keep its elements' places, or nullptr
//   beginRecord<R>(brace)          an object for a record R begins
//   endRecord<R>()                 ... and has been read to its closing brace
//   fieldValue<R, I>(value)        the value of field I of R has been read
//   elementValue<R, I>(value)      an element of the list in field I of R has
//                                  been read (value.at is its place, always)
//   unknownMember<R>(key, keyAt, valueAt, valueEnd)
//                                  a member of R that names no field, after
//                                  its value was passed over; valueEnd is
//                                  kNone when a syntax error stopped the
//                                  walk inside that value
//
// A value of the wrong kind for its target arrives as Kind::Mismatch; the
// reader passes over it and goes on, so that a consumer sees the whole
// document whatever it holds. After a syntax error the walk stops: what came
// before it has been told, nothing after it.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/describe.hpp"
#include "json/position_list.hpp"

namespace aqlgen::json {

// A value as the reader met it. Offsets are in the text.
struct ValueRead {
    enum class Kind : unsigned char { String, Integer, Null, List, Record, Mismatch };

    Kind kind = Kind::Null;
    std::size_t at = 0;     // its first byte
    std::size_t end = 0;    // just past its last byte
    std::string_view body;  // String: the bytes between the quotes, as written
    bool plain = false;     // String: body is its text just as it stands
    std::int64_t integer = 0;
};

class BaseConsumer {
public:
    // Whether fieldValue and elementValue are told each value's kind and
    // place; a consumer that looks at none spares the reader noting them.
    static constexpr bool kSeesValues = false;
    // Whether fieldValue<R, I> of a string field is told what a string holds
    // (with kSeesValues, it always is).
    template <class R, std::size_t I>
    static constexpr bool kSeesText = false;

    template <class R, class M>
    PositionList* kept(const Field<R, M>& /*field*/) noexcept {
        return nullptr;
    }
    template <class R>
    void beginRecord(std::size_t /*brace*/) noexcept {}
    template <class R>
    void endRecord() noexcept {}
    template <class R, std::size_t I>
    void fieldValue(const ValueRead& /*value*/) noexcept {}
    template <class R, std::size_t I>
    void elementValue(const ValueRead& /*value*/) noexcept {}
    template <class R>
    void unknownMember(std::string_view /*key*/, std::size_t /*keyAt*/, std::size_t /*valueAt*/,
                       std::size_t /*valueEnd*/) {}
};

namespace detail {

// A record to state the contract with.
struct ProbeRecord {
    std::vector<std::int64_t> Items;
};

}  // namespace detail

template <>
struct Describe<detail::ProbeRecord> {
    static constexpr std::string_view name = "ProbeRecord";
    static constexpr auto fields = std::tuple{field("Items", &detail::ProbeRecord::Items)};
};

template <class C>
concept Consumer = std::same_as<decltype(C::kSeesValues), const bool> &&
    requires(C& consumer, const Field<detail::ProbeRecord, std::vector<std::int64_t>>& list, const ValueRead& value,
             std::string_view key, std::size_t at) {
    { consumer.kept(list) } -> std::same_as<PositionList*>;
    consumer.template beginRecord<detail::ProbeRecord>(at);
    consumer.template endRecord<detail::ProbeRecord>();
    consumer.template fieldValue<detail::ProbeRecord, 0>(value);
    consumer.template elementValue<detail::ProbeRecord, 0>(value);
    { C::template kSeesText<detail::ProbeRecord, 0> } -> std::convertible_to<bool>;
    consumer.template unknownMember<detail::ProbeRecord>(key, at, at, at);
};

static_assert(Consumer<BaseConsumer>);

// Two consumers of one walk, each told every event in turn, first then
// second: what a caller needs of a document is put together from consumers
// that each do one thing (RapidJSON's handler chain). The lists are kept by
// whichever of the two keeps them (the first asked first).
template <Consumer First, Consumer Second>
class Tee {
public:
    static constexpr bool kSeesValues = First::kSeesValues || Second::kSeesValues;
    template <class R, std::size_t I>
    static constexpr bool kSeesText = First::template kSeesText<R, I> || Second::template kSeesText<R, I>;

    Tee(First& first, Second& second) noexcept : first_(first), second_(second) {}

    template <class R, class M>
    PositionList* kept(const Field<R, M>& field) noexcept {
        PositionList* list = first_.kept(field);
        return list != nullptr ? list : second_.kept(field);
    }
    template <class R>
    void beginRecord(std::size_t brace) {
        first_.template beginRecord<R>(brace);
        second_.template beginRecord<R>(brace);
    }
    template <class R>
    void endRecord() {
        first_.template endRecord<R>();
        second_.template endRecord<R>();
    }
    template <class R, std::size_t I>
    void fieldValue(const ValueRead& value) {
        first_.template fieldValue<R, I>(value);
        second_.template fieldValue<R, I>(value);
    }
    template <class R, std::size_t I>
    void elementValue(const ValueRead& value) {
        first_.template elementValue<R, I>(value);
        second_.template elementValue<R, I>(value);
    }
    template <class R>
    void unknownMember(std::string_view key, std::size_t keyAt, std::size_t valueAt, std::size_t valueEnd) {
        first_.template unknownMember<R>(key, keyAt, valueAt, valueEnd);
        second_.template unknownMember<R>(key, keyAt, valueAt, valueEnd);
    }

private:
    First& first_;
    Second& second_;
};

static_assert(Consumer<Tee<BaseConsumer, BaseConsumer>>);

}  // namespace aqlgen::json
