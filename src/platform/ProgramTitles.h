// Where the program rule learns which windows are open: the window program reads its
// own desktop; the service asks the agents in the users' sessions. A request is
// answered later, at a tick, so a slow answer never holds up the feed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvik {

struct TitleRequest {
    enum class Purpose { HealthCheck, TestButton, AddButton } purpose;
    std::string appName;  // the AppName text when it was asked (unused by Add)
};

struct TitleResult {
    std::vector<TitleRequest> requests;  // in the order they were made
    std::vector<std::string> titles;
    std::vector<bool> hung;  // per title: the system reports that window hung
    bool noViewer = false;       // no agent could look (no one logged on / all in grace): judge nothing
    bool noOneLoggedOn = false;  // no agent at all, not even one in its grace
};

class ProgramTitles {
public:
    virtual ~ProgramTitles() = default;
    // Answers the request, or, while a look is out, keeps it for the next look.
    virtual void Ask(TitleRequest request) = 0;
    // A finished look's titles with the requests it serves.
    virtual std::optional<TitleResult> Poll() = 0;
    // A look is out or requests wait for one.
    virtual bool Busy() const = 0;
    // A request of this purpose is out, running or waiting.
    virtual bool Asked(TitleRequest::Purpose purpose) const = 0;
};

}  // namespace torvik
