#include "supervision/MinerAnswer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace torvik {
namespace {

using Json = nlohmann::json;

// How deep arrays and objects nest, strings skipped; stops counting past `limit`.
int NestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Members named `prefix`..., in the order of their names with shorter names first, so
// that gpu2 comes before gpu10.
std::vector<const Json*> MembersWithPrefix(const Json& object, const std::string& prefix) {
    std::vector<std::pair<const std::string*, const Json*>> found;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(0, prefix.size(), prefix) == 0) found.emplace_back(&it.key(), &it.value());
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first->size() != b.first->size() ? a.first->size() < b.first->size() : *a.first < *b.first;
    });
    std::vector<const Json*> values;
    for (const auto& f : found) values.push_back(f.second);
    return values;
}

std::vector<const Json*> Follow(const Json& root, const std::vector<JsonPathStep>& steps) {
    std::vector<const Json*> values{&root};
    for (const JsonPathStep& step : steps) {
        std::vector<const Json*> next;
        for (const Json* v : values) {
            switch (step.kind) {
            case JsonPathStep::Kind::Member:
                if (v->is_object()) {
                    const auto it = v->find(step.name);
                    if (it != v->end()) next.push_back(&*it);
                }
                break;
            case JsonPathStep::Kind::MembersWithPrefix:
                if (v->is_object())
                    for (const Json* m : MembersWithPrefix(*v, step.name)) next.push_back(m);
                break;
            case JsonPathStep::Kind::Element:
                if (v->is_array() && step.index < v->size()) next.push_back(&(*v)[step.index]);
                break;
            case JsonPathStep::Kind::EveryElement:
                if (v->is_array())
                    for (const Json& e : *v) next.push_back(&e);
                break;
            }
        }
        values.swap(next);
        if (values.empty()) break;
    }
    return values;
}

// One value per item of a list path, in order, nullptr where an item lacks the rest
// of the path: the last step that takes many values splits the path into the items
// and what each item holds. The first choice with any value wins; a choice whose
// items all lack it is kept only if no other choice has any.
std::vector<const Json*> FindEach(const Json& root, const JsonPath& path) {
    std::vector<const Json*> firstFound;
    for (const auto& choice : path.choices) {
        std::size_t split = 0;
        for (std::size_t i = choice.size(); i-- > 0;)
            if (choice[i].kind == JsonPathStep::Kind::EveryElement ||
                choice[i].kind == JsonPathStep::Kind::MembersWithPrefix) {
                split = i + 1;
                break;
            }
        const std::vector<JsonPathStep> itemSteps(choice.begin(), choice.begin() + static_cast<std::ptrdiff_t>(split));
        const std::vector<JsonPathStep> rest(choice.begin() + static_cast<std::ptrdiff_t>(split), choice.end());
        std::vector<const Json*> values;
        bool any = false;
        for (const Json* item : Follow(root, itemSteps)) {
            const std::vector<const Json*> held = Follow(*item, rest);
            values.push_back(held.empty() ? nullptr : held.front());
            any = any || !held.empty();
        }
        if (any) return values;
        if (firstFound.empty()) firstFound = std::move(values);
    }
    return firstFound;
}

// The values of the first choice that finds any.
std::vector<const Json*> Find(const Json& root, const JsonPath& path) {
    for (const auto& choice : path.choices) {
        std::vector<const Json*> values = Follow(root, choice);
        if (!values.empty()) return values;
    }
    return {};
}

std::optional<double> Figure(const Json* v) {
    if (!v || !v->is_number()) return std::nullopt;  // null, a string, a bool, an object
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < 0 || d > kMinerFigureMax) return std::nullopt;
    return d;
}

// One figure: a single value, or a list summed (no reading if any of it is none).
std::optional<double> Total(const Json& root, const JsonPath& path) {
    const std::vector<const Json*> values = Find(root, path);
    if (values.empty()) return std::nullopt;
    if (!path.Many()) return Figure(values.front());
    double sum = 0;
    for (const Json* v : values) {
        const std::optional<double> f = Figure(v);
        if (!f) return std::nullopt;
        sum += *f;
    }
    return sum <= kMinerFigureMax ? std::optional<double>(sum) : std::nullopt;
}

std::string Text(const Json& root, const JsonPath& path) {
    const std::vector<const Json*> values = Find(root, path);
    if (values.empty() || !values.front()->is_string()) return "";
    const std::string& s = values.front()->get_ref<const std::string&>();
    if (s.size() > kMinerAlgorithmMaxChars) return "";
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "";
    return s;
}

// The raw-socket family answers each command either as an object or as an array
// holding one: the second is taken as the first, at the top and for each command.
void UnwrapArraysOfOne(Json& root) {
    if (root.is_array() && root.size() == 1 && root[0].is_object()) {
        Json inner = std::move(root[0]);
        root = std::move(inner);
    }
    if (!root.is_object()) return;
    for (auto& member : root.items()) {
        Json& v = member.value();
        if (v.is_array() && v.size() == 1 && v[0].is_object()) {
            Json inner = std::move(v[0]);
            v = std::move(inner);
        }
    }
}

}  // namespace

bool MinerReading::HasFigures() const {
    if (!Read()) return false;
    if (total || accepted) return true;
    for (const auto& gpu : gpus)
        if (gpu) return true;
    return false;
}

MinerReading ReadMinerAnswer(const std::string& answer, const MinerEndpoint& api) {
    MinerReading reading;
    std::string text = answer;
    if (api.transport == MinerTransport::RawTcp) {
        const auto nul = text.find('\0');
        if (nul != std::string::npos) text.resize(nul);
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        reading.problem = MinerAnswerProblem::Empty;
        return reading;
    }
    if (text.size() > kMinerAnswerMaxBytes) {
        reading.problem = MinerAnswerProblem::TooLong;
        return reading;
    }
    if (NestingDepth(text, kMinerAnswerMaxDepth) > kMinerAnswerMaxDepth) {
        reading.problem = MinerAnswerProblem::TooDeep;
        return reading;
    }
    Json root = Json::parse(text, nullptr, false);  // no exception: a discarded value
    if (root.is_discarded() || !(root.is_object() || root.is_array())) {
        reading.problem = MinerAnswerProblem::NotJson;
        return reading;
    }
    if (api.transport == MinerTransport::RawTcp) UnwrapArraysOfOne(root);

    double factor = api.unitFactor;
    reading.rateKind = api.rateKind;
    if (!api.unit.Empty()) {
        double named = 0;
        RateKind kind = RateKind::Hash;
        if (ParseRateUnit(Text(root, api.unit), named, kind)) {
            factor = named;
            reading.rateKind = kind;
        }
    }
    reading.rateUnitUnknown = !(factor > 0);
    if (factor > 0) {
        if (const std::optional<double> total = Total(root, api.total)) {
            if (*total * factor <= kMinerFigureMax) reading.total = *total * factor;
        }
        if (!api.gpus.Empty()) {
            const std::vector<const Json*> values = api.gpus.Many() ? FindEach(root, api.gpus) : Find(root, api.gpus);
            const std::size_t count = std::min(values.size(), api.gpus.Many() ? kMinerGpusMax : std::size_t{1});
            for (std::size_t i = 0; i < count; ++i) {
                const Json* v = values[i];
                std::optional<double> f = Figure(v);
                if (f && *f * factor <= kMinerFigureMax)
                    f = *f * factor;
                else
                    f.reset();
                reading.gpus.push_back(f);
            }
        }
    }
    reading.accepted = Total(root, api.accepted);
    reading.uptime = Total(root, api.uptime);
    reading.started = Total(root, api.started);
    reading.restarts = Total(root, api.restarts);
    reading.algorithm = Text(root, api.algorithm);
    return reading;
}

}  // namespace torvik
