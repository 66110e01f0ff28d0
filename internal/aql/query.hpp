// The converter's road for the program: a document converted as far as its
// query text, with every failure ruled out, so that the text can be written
// in pieces as it is made and never needs to be held whole.
#pragma once

#include <string>
#include <string_view>

#include "aql/records.hpp"
#include "aqlgen/result.hpp"
#include "support/output.hpp"

namespace aqlgen::aql {

class Query {
public:
    explicit Query(parsedJSON records) noexcept : records_(std::move(records)) {}

    // Hands the text to out; nothing can fail here but out itself.
    void write(OutputBuffer& out) const;
    // The text in one string of exactly its length.
    [[nodiscard]] std::string text() const;

private:
    parsedJSON records_;
};

// Decodes the document and rules out every failure of its text; writes nothing.
Result<Query> prepareQuery(std::string_view jsonMsg);

// As prepareQuery; on failure it has also written the error's message and a
// line feed to standard output, as ConvertJSONToAQL does.
Result<Query> convertJSONToQuery(std::string_view jsonMsg);

}  // namespace aqlgen::aql
