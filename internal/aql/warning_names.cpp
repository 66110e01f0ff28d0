// SPDX-License-Identifier: Apache-2.0
// Each WarningCode's public name (aqlgen/queries.hpp).
#include <string_view>

#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

// Maps each warning code to a fixed text through one switch, with no state and no allocation. The
// returned views point at string literals, so they stay valid for the whole run and callers may
// keep them without copying. Each text is spelled as its enumerator but is written by hand, so
// renaming an enumerator leaves the public name as it was until the literal is changed too.
std::string_view Name(WarningCode code) noexcept {
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a code added without a name here.
    switch (code) {
        case WarningCode::UnknownMember:
            return "UnknownMember";
        case WarningCode::NearMissDataType:
            return "NearMissDataType";
        case WarningCode::NearMissMatchType:
            return "NearMissMatchType";
        case WarningCode::EmptyType:
            return "EmptyType";
        case WarningCode::NoReturn:
            return "NoReturn";
        case WarningCode::EmptyReturnList:
            return "EmptyReturnList";
        case WarningCode::EntityIndexOutOfRange:
            return "EntityIndexOutOfRange";
        case WarningCode::DepthMinAboveMax:
            return "DepthMinAboveMax";
        case WarningCode::RelationIndexOutOfRange:
            return "RelationIndexOutOfRange";
        case WarningCode::OperatorFallsToEquality:
            return "OperatorFallsToEquality";
        case WarningCode::EmptyAttributePath:
            return "EmptyAttributePath";
        case WarningCode::NoValue:
            return "NoValue";
        case WarningCode::LikeWildcard:
            return "LikeWildcard";
        case WarningCode::InexactNumber:
            return "InexactNumber";
        case WarningCode::MemberNamedTwice:
            return "MemberNamedTwice";
        case WarningCode::BlanksInAttribute:
            return "BlanksInAttribute";
        case WarningCode::BareValueOfOtherKind:
            return "BareValueOfOtherKind";
        case WarningCode::RelationsNotWritten:
            return "RelationsNotWritten";
        case WarningCode::InvalidDirection:
            return "InvalidDirection";
        case WarningCode::UnknownDataType:
            return "UnknownDataType";
        case WarningCode::UnknownMatchType:
            return "UnknownMatchType";
        case WarningCode::LostNegation:
            return "LostNegation";
        case WarningCode::BlanksInType:
            return "BlanksInType";
        case WarningCode::MixedScripts:
            return "MixedScripts";
        case WarningCode::LoopVariableInAttribute:
            return "LoopVariableInAttribute";
        case WarningCode::BracketsInAttribute:
            return "BracketsInAttribute";
        case WarningCode::PatternMatchesAll:
            return "PatternMatchesAll";
        case WarningCode::ForeignWildcard:
            return "ForeignWildcard";
        case WarningCode::PlaceholderValue:
            return "PlaceholderValue";
        case WarningCode::NegativeDepth:
            return "NegativeDepth";
        case WarningCode::InvalidValue:
            return "InvalidValue";
    }
    // Reached only by a value that matches none of the cases, such as an integer cast to
    // WarningCode. The caller then gets an empty view, not an exception, in keeping with noexcept,
    // and can tell it from a real name by its being empty.
    return "";
}

}  // namespace aqlgen::aql
