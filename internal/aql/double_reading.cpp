// SPDX-License-Identifier: Apache-2.0
#include "aql/double_reading.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace aqlgen::aql {

namespace {

// A number as sign, significant digits and exponent: 0.digits times ten to
// the exponent, digits without leading or trailing zeros (none for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// number: a JSON number, or what shortestScientific writes.
Decimal decimalOf(std::string_view number) {
    constexpr std::int64_t kFar = std::int64_t{1} << 50;  // beyond any double, yet far from overflow
    Decimal d;
    std::size_t i = 0;
    d.negative = i < number.size() && number[i] == '-';
    i += d.negative ? 1 : 0;
    std::int64_t integerDigits = 0;
    bool point = false;
    for (; i < number.size() && ((number[i] >= '0' && number[i] <= '9') || number[i] == '.'); ++i) {
        if (number[i] == '.') {
            point = true;
        } else if (d.digits.empty() && number[i] == '0') {
            integerDigits -= point ? 1 : 0;  // a leading zero: only those after the point move the exponent
        } else {
            d.digits.push_back(number[i]);
            integerDigits += point ? 0 : 1;
        }
    }
    std::int64_t exponent = 0;
    if (i < number.size()) {  // e or E
        const bool negative = ++i < number.size() && number[i] == '-';
        i += i < number.size() && (number[i] == '-' || number[i] == '+') ? 1 : 0;
        for (; i < number.size(); ++i) {
            exponent = std::min(exponent * 10 + (number[i] - '0'), kFar);
        }
        exponent = negative ? -exponent : exponent;
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    d.exponent = d.digits.empty() ? 0 : integerDigits + exponent;
    return d;
}

// The number as JavaScript writes it (Number.prototype.toString): plain
// from 1e-6 up to below 1e21, else with an exponent.
std::string javaScriptText(const Decimal& d) {
    if (d.digits.empty()) {
        return "0";
    }
    const auto k = static_cast<std::int64_t>(d.digits.size());
    const std::int64_t n = d.exponent;
    std::string text = d.negative ? "-" : "";
    if (k <= n && n <= 21) {
        text.append(d.digits).append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text.append(d.digits, 0, static_cast<std::size_t>(n)).append(".").append(d.digits, static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text.append("0.").append(static_cast<std::size_t>(-n), '0').append(d.digits);
    } else {
        text.append(d.digits, 0, 1).append(k > 1 ? "." : "").append(d.digits, 1);
        text.append(n - 1 < 0 ? "e-" : "e+").append(std::to_string(n - 1 < 0 ? 1 - n : n - 1));
    }
    return text;
}

// The fewest significant digits that read back as value, in scientific
// form ("9.007199254740992e+15"). Written with the C library alone, since
// not every standard library this builds with has floating-point to_chars.
std::string shortestScientific(double value) {
    char text[40];
    for (int digits = 1; digits <= 17; ++digits) {
        (void)std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

bool sameValue(const Decimal& a, const Decimal& b) {
    return a.digits == b.digits && a.exponent == b.exponent && (a.digits.empty() || a.negative == b.negative);
}

}  // namespace

std::string asADoubleReadsIt(const std::string& number) {
    const double read = std::strtod(number.c_str(), nullptr);
    const Decimal written = decimalOf(number);
    if (std::isinf(read) || (read == 0 && !written.digits.empty())) {
        return written.exponent > 0 ? "an infinity" : "0";
    }
    const Decimal held = decimalOf(shortestScientific(read));
    return sameValue(written, held) ? std::string() : javaScriptText(held);
}

}  // namespace aqlgen::aql
