/*
 * Parses the path text into steps. ParseJsonPath splits it on '|' into trimmed choices, and
 * ParseChoice turns each choice into Member, MembersWithPrefix, Element and EveryElement steps. A
 * single bad choice empties the whole path and fails it, so a caller never keeps half a path.
 */
#include "supervision/JsonPath.h"

namespace torvik {
namespace {

// Only spaces and tabs are cut; a text of blanks alone becomes empty.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool ParseChoice(const std::string& text, std::vector<JsonPathStep>& steps) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (true) {
        // A name (up to '.', '[' or the end).
        std::string name;
        while (i < n && text[i] != '.' && text[i] != '[') {
            // A ']' met while reading a name has no '[' to close, so the choice fails.
            if (text[i] == ']') return false;
            name += text[i++];
        }
        bool any = false;
        if (!name.empty()) {
            JsonPathStep step;
            const auto star = name.find('*');
            if (star != std::string::npos) {
                // "gpu*" gives the prefix "gpu", and "*" gives an empty prefix that matches every
                // member; "g*u" fails here.
                if (star != name.size() - 1) return false;  // '*' only at a name's end
                step.kind = JsonPathStep::Kind::MembersWithPrefix;
                name.pop_back();
            }
            step.name = name;
            steps.push_back(step);
            any = true;
        }
        while (i < n && text[i] == '[') {
            const auto close = text.find(']', i);
            if (close == std::string::npos) return false;
            const std::string inside = text.substr(i + 1, close - i - 1);
            JsonPathStep step;
            if (inside == "*") {
                step.kind = JsonPathStep::Kind::EveryElement;
            } else {
                // At most six digits keeps stoul below 1000000, so it can neither throw nor
                // overflow unsigned; "[]" and "[-1]" fail.
                if (inside.empty() || inside.size() > 6) return false;
                for (char c : inside)
                    if (c < '0' || c > '9') return false;
                step.kind = JsonPathStep::Kind::Element;
                step.index = static_cast<unsigned>(std::stoul(inside));
            }
            steps.push_back(step);
            any = true;
            i = close + 1;
        }
        if (!any) return false;  // an empty step
        // The count is checked after each dotted step, so a choice fails once its steps pass
        // kJsonPathMaxSteps.
        if (steps.size() > kJsonPathMaxSteps) return false;
        if (i == n) return true;
        // "a[0]b" fails here, with i standing at 'b'.
        if (text[i] != '.') return false;  // a name after an index without a dot
        ++i;
        if (i == n) return false;  // a trailing dot
    }
}

}  // namespace

bool JsonPath::Many() const {
    for (const auto& choice : choices)
        for (const JsonPathStep& step : choice)
            if (step.kind == JsonPathStep::Kind::MembersWithPrefix || step.kind == JsonPathStep::Kind::EveryElement)
                return true;
    return false;
}

bool ParseJsonPath(const std::string& text, JsonPath& path) {
    path.choices.clear();
    if (text.size() > kJsonPathMaxChars) return false;
    // Blanks alone also count as the empty path.
    if (Trimmed(text).empty()) return true;
    std::size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        // "a | b.c" gives the choices "a" and "b.c"; "a||b" or a trailing '|' gives an empty
        // choice, which fails.
        const std::string choice = Trimmed(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        std::vector<JsonPathStep> steps;
        if (choice.empty() || !ParseChoice(choice, steps)) {
            path.choices.clear();
            return false;
        }
        path.choices.push_back(std::move(steps));
        if (bar == std::string::npos) return true;
        start = bar + 1;
    }
}

}  // namespace torvik
