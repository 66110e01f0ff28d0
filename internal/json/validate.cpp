#include "json/validate.hpp"

#include "json/messages.hpp"
#include "json/scan.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

Status validate(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    const unsigned char* at = nullptr;
    ContainerStack containers;
    const Verdict verdict = scanValue(p, end, containers, at);
    if (verdict.kind != Verdict::Ok) {
        return unexpected(syntaxError(text, verdict, at));
    }
    if (p != end) {
        return unexpected(syntaxError(text, bad("after top-level value"), p));
    }
    return {};
}

}  // namespace aqlgen::json
