// A small path into a JSON answer, to name where a miner's API keeps a figure.
//
//   path    := choice ( '|' choice )*       the first choice that finds anything wins
//   choice  := step ( '.' step )*
//   step    := [name] index*                a name, its indexes, or both
//   name    := any characters but . [ ] |   kept as written ("KHS 30s"); a name ending
//                                           in '*' takes every member of an object whose
//                                           name begins with what stands before it
//                                           ("gpu*": gpu0, gpu1, ...; "*": every member)
//   index   := '[' digits ']' | '[*]'       one element of an array, or every element
//
// A path with no '*' names one value; a path with one names a list of values, summed
// for a total or taken one per GPU. Blanks around '|' are dropped.
// Examples: hashrate.total[0], gpus[*].hashrate, summary.SUMMARY[0].KHS 30s,
// algorithms[0].hashrate.gpu.gpu*, Algorithms[0].Total_Performance | Session.Performance_Summary.
#pragma once

#include <string>
#include <vector>

namespace torvik {

struct JsonPathStep {
    enum class Kind { Member, MembersWithPrefix, Element, EveryElement };
    Kind kind = Kind::Member;
    std::string name;    // Member; MembersWithPrefix (the prefix, may be empty)
    unsigned index = 0;  // Element
};

struct JsonPath {
    std::vector<std::vector<JsonPathStep>> choices;  // empty: no path (the figure is not read)
    bool Empty() const { return choices.empty(); }
    // Some step of some choice takes more than one value.
    bool Many() const;
};

// The longest path text and the most steps one choice may have.
constexpr std::size_t kJsonPathMaxChars = 256;
constexpr std::size_t kJsonPathMaxSteps = 32;

// Reads a path; false when the text is not one (an empty text is the empty path).
bool ParseJsonPath(const std::string& text, JsonPath& path);

}  // namespace torvik
