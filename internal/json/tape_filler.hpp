// SPDX-License-Identifier: Apache-2.0
// Replays a tape (json/tape.hpp) onto a described record whose texts are
// views, by the same rules as the filler: members in order, a later value
// over an earlier one, element i of a later list over position i, null as no
// change and as an emptied list. Strings that must be decoded are decoded
// into a TextPool; the others are views of the document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/describe.hpp"
#include "json/located_text.hpp"
#include "json/string_decoder.hpp"
#include "json/tape.hpp"
#include "json/text_pool.hpp"

namespace aqlgen::json {

// The record at came from: each of its located texts that no string has set
// is located there.
template <Described R>
void noteOrigin(R& record, std::size_t at) noexcept {
    std::apply(
        [&](const auto&... fields) {
            const auto note = [&](auto& member) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, LocatedText>) {
                    if (!member.fromString) {
                        member.at = at;
                    }
                }
            };
            (note(record.*(fields.member)), ...);
        },
        Describe<R>::fields);
}

template <class T>
void noteOrigin(T& /*scalar*/, std::size_t /*at*/) noexcept {}

class TapeFiller {
public:
    TapeFiller(std::string_view document, TextPool& pool) noexcept : document_(document), pool_(pool) {}

    // The document the tape refers to from now on.
    void bind(std::string_view document) noexcept { document_ = document; }

    // Fills target from the tape entry that ref stands for (json/tape.hpp);
    // the element the entry was made from is where target came from.
    template <class T>
    void fillEntry(const tape::Bytes& bytes, std::uint64_t ref, T& target) {
        tape::Cursor cursor = tape::Cursor::entry(bytes, ref);
        (void)cursor.beginEntry();
        const auto base = static_cast<std::size_t>(cursor.at());
        fill(cursor, target);
        noteOrigin(target, base);
    }

    // Fills target from the value at the cursor, whose code is next.
    void fill(tape::Cursor& cursor, std::string_view& target) { fillAfter(cursor, cursor.next(), target); }
    template <class T>
    void fill(tape::Cursor& cursor, T& target) {
        fillAfter(cursor, cursor.next(), target);
    }

    // Fills target from the value whose code has just been read.
    template <class T>
    void fillAfterCode(tape::Cursor& cursor, std::uint8_t code, T& target) {
        fillAfter(cursor, code, target);
    }

    // A string's text from its body in the document, decoded when it must be;
    // code is kPlain or kEscaped.
    std::string_view text(tape::Cursor& cursor, std::uint8_t code) {
        const std::string_view body = cursor.stringBody(document_);
        return code == tape::kPlain ? body : stringText(body, false, pool_.next());
    }

private:
    void fillAfter(tape::Cursor& cursor, std::uint8_t code, std::string_view& target) {
        if (code != tape::kNull) {
            target = text(cursor, code);
        }
    }

    void fillAfter(tape::Cursor& cursor, std::uint8_t code, LocatedText& target) {
        if (code != tape::kNull) {
            const std::string_view text = this->text(cursor, code);
            target = {text, static_cast<std::size_t>(cursor.at()) - 1, true, code == tape::kPlain};
        }
    }

    void fillAfter(tape::Cursor& cursor, std::uint8_t code, std::int64_t& target) {
        if (code != tape::kNull) {
            target = tape::unzigzag(cursor.varint());
        }
    }

    template <class E>
    void fillAfter(tape::Cursor& cursor, std::uint8_t code, std::vector<E>& target) {
        if (code == tape::kNull) {
            target.clear();
            return;
        }
        std::size_t count = 0;
        for (std::uint8_t element = cursor.next(); element != tape::kEnd; element = cursor.next()) {
            const auto at = static_cast<std::size_t>(cursor.readAt());  // element is kAt
            element = cursor.next();
            const bool added = count == target.size();
            if (added) {
                target.emplace_back();
            }
            fillAfter(cursor, element, target[count]);
            // An object fills the element; a null makes a new one, else it changes nothing.
            if (element != tape::kNull || added) {
                noteOrigin(target[count], at);
            }
            ++count;
        }
        target.resize(count);
    }

    template <Described R>
    void fillAfter(tape::Cursor& cursor, std::uint8_t code, R& target) {
        if (code == tape::kNull) {
            return;
        }
        for (std::uint8_t index = cursor.next(); index != tape::kEnd; index = cursor.next()) {
            fillField(cursor, index, target,
                      std::make_index_sequence<std::tuple_size_v<decltype(Describe<R>::fields)>>{});
        }
    }

    template <class R, std::size_t... I>
    void fillField(tape::Cursor& cursor, std::uint8_t index, R& target, std::index_sequence<I...> /*fields*/) {
        (void)((index == I ? (fill(cursor, target.*(std::get<I>(Describe<R>::fields).member)), true) : false) || ...);
    }

    std::string_view document_;
    TextPool& pool_;
};

}  // namespace aqlgen::json
