// SPDX-License-Identifier: Apache-2.0
// Compiled for Haswell (AVX2, BMI, PCLMUL): simdjson's on-demand parse is
// built into its caller with the widest kernel the caller's flags allow, so
// this file is, and it is called only where the processor has AVX2.
#include "ondemand_walk.hpp"

namespace aqlgen::bench {

namespace {

// Adds up what it met, so that nothing is left unread; false on an error.
bool walkOnDemand(simdjson::ondemand::value value, std::size_t& seen) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) {
        return false;
    }
    switch (type) {
        case simdjson::ondemand::json_type::object: {
            simdjson::ondemand::object object;
            if (value.get_object().get(object) != simdjson::SUCCESS) {
                return false;
            }
            for (auto field : object) {
                std::string_view key;
                if (field.unescaped_key().get(key) != simdjson::SUCCESS || !walkOnDemand(field.value(), seen)) {
                    return false;
                }
                seen += key.size();
            }
            return true;
        }
        case simdjson::ondemand::json_type::array: {
            simdjson::ondemand::array array;
            if (value.get_array().get(array) != simdjson::SUCCESS) {
                return false;
            }
            for (auto element : array) {
                simdjson::ondemand::value inner;
                if (element.get(inner) != simdjson::SUCCESS || !walkOnDemand(inner, seen)) {
                    return false;
                }
            }
            return true;
        }
        case simdjson::ondemand::json_type::string: {
            std::string_view text;
            if (value.get_string().get(text) != simdjson::SUCCESS) {
                return false;
            }
            seen += text.size();
            return true;
        }
        case simdjson::ondemand::json_type::number: {
            simdjson::ondemand::number number;
            if (value.get_number().get(number) != simdjson::SUCCESS) {
                return false;
            }
            seen += 1;
            return true;
        }
        case simdjson::ondemand::json_type::boolean: {
            bool flag = false;
            if (value.get_bool().get(flag) != simdjson::SUCCESS) {
                return false;
            }
            seen += flag ? 1 : 0;
            return true;
        }
        default: {
            bool null = false;
            return value.is_null().get(null) == simdjson::SUCCESS && null;
        }
    }
}

}  // namespace

bool parseOnDemand(const simdjson::padded_string& bytes, std::size_t& seen) {
    static simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    if (parser.iterate(bytes).get(document) != simdjson::SUCCESS) {
        return false;
    }
    simdjson::ondemand::value root;
    return document.get_value().get(root) == simdjson::SUCCESS && walkOnDemand(root, seen);
}

}  // namespace aqlgen::bench
