/*
 * Serves the program rule's title requests through the roster, one look at a time. Ask answers Add
 * at once and queues the rest. StartLook batches matching requests into the open look. Poll
 * returns ready answers first, then a closed look's result, and starts the next look if any
 * requests wait.
 */
#include "supervision/AgentTitles.h"

#include <algorithm>

namespace torvik {
namespace {

// Health-check requests ask only agents past their grace; every other purpose asks every agent.
AgentRoster::Asking AskingFor(const TitleRequest& request) {
    return request.purpose == TitleRequest::Purpose::HealthCheck ? AgentRoster::Asking::PastGrace
                                                                 : AgentRoster::Asking::Everyone;
}

}  // namespace

void AgentTitles::Ask(TitleRequest request) {
    if (request.purpose == TitleRequest::Purpose::AddButton) {  // the agent lists its own windows
        // Queued as already answered; Poll returns it before any look's result.
        ready_.push_back(TitleResult{{std::move(request)}, {}, {}, false});
        return;
    }
    waiting_.push_back(std::move(request));
    if (!looking_) StartLook();
}

bool AgentTitles::Asked(TitleRequest::Purpose purpose) const {
    const auto same = [purpose](const TitleRequest& r) { return r.purpose == purpose; };
    return std::any_of(serving_.begin(), serving_.end(), same) || std::any_of(waiting_.begin(), waiting_.end(), same);
}

// One look serves the first waiting request and every other one that asks the same
// agents about the same title; the rest wait for the next look.
void AgentTitles::StartLook() {
    const TitleRequest first = waiting_.front();
    serving_.clear();
    std::vector<TitleRequest> rest;
    for (TitleRequest& r : waiting_) {
        // Requests batch only with the same title and the same asking mode, so a health check and
        // a Test for one title take separate looks.
        if (r.appName == first.appName && AskingFor(r) == AskingFor(first))
            serving_.push_back(std::move(r));
        else
            rest.push_back(std::move(r));
    }
    waiting_.swap(rest);
    roster_.OpenLook(first.appName, AskingFor(first));
    looking_ = true;
}

std::optional<TitleResult> AgentTitles::Poll() {
    if (!ready_.empty()) {
        TitleResult result = std::move(ready_.front());
        ready_.erase(ready_.begin());
        return result;
    }
    if (!looking_) return std::nullopt;
    const auto outcome = roster_.TakeClosedLook();
    if (!outcome) return std::nullopt;
    looking_ = false;
    TitleResult result;
    result.requests = std::move(serving_);
    serving_.clear();
    result.noViewer = outcome->noViewer;
    result.noOneLoggedOn = outcome->noOneLoggedOn;
    // At most one title is reported, the batch's shared name, with the roster's hung verdict.
    if (!outcome->noViewer && outcome->present) {
        result.titles.push_back(result.requests.front().appName);
        result.hung.push_back(outcome->hung);
    }
    if (!waiting_.empty()) StartLook();
    return result;
}

}  // namespace torvik
