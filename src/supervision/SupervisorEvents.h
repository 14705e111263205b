// Everything the supervisor has to say to its host (the window, or a service), in
// one small interface: it calls nothing else of the host.
#pragma once

#include <string>
#include <vector>

#include "base/LogSink.h"

namespace torvik {

class SupervisorEvents : public LogSink {
public:
    // AppendLog (from LogSink): a line for the run log.
    // A message for the owner's chat app; `event` names its kind ("pause", "link_lost", ...).
    virtual void Notify(const char* event, const std::string& text) = 0;
    // The settings changed (the website's failure count, a pause's end): save them now.
    virtual void SaveSettings() = 0;
    // A status fact changed (the pause, the reset limit): show it now.
    virtual void StatusChanged() = 0;
    // No board is linked at this second: look for one.
    virtual void SearchForBoard() = 0;
    // The window titles a listing asked for; none when a look for the program has
    // emptied the list (only a listing fills it).
    virtual void ShowWindowTitles(const std::vector<std::string>& titles) = 0;
};

}  // namespace torvik
