// The messages the main window handles, in a form both the Win32 dialog host and
// the fake dialog deliver, so the message map itself is exercised by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ScriptClient.h"

namespace torvik {

enum class MessageKind {
    SysCommand,     // param: the command identifier
    Paint,
    QueryDragIcon,  // the reply's result is the icon
    Close,
    Timer,          // param: the timer identifier
    Command,        // controlId + notification code (BN_CLICKED, EN_CHANGE, LBN_SELCHANGE)
    HScroll,        // controlId: the slider that scrolled; code: the scroll request
    Notify,         // controlId + notification code (WM_NOTIFY)
    QueryEndSession,  // Windows is about to end the session; a reply result of 1 lets it
    EndSession,       // param: 1 when the session is ending, 0 when the end was called off
    ScriptCommand,    // script: a second start's arguments; the reply's result is its exit code
};

// A command a second start of the program hands to the running one, and the text it prints.
struct ScriptExchange {
    std::vector<std::string> args;  // GBK
    std::string output;             // GBK, lines ending in CR LF
    ScriptClient client;            // who sent it, as the channel itself tells
};

struct DialogEvent {
    MessageKind kind = MessageKind::Command;
    int controlId = 0;
    int code = 0;
    std::uint32_t param = 0;
    ScriptExchange* script = nullptr;  // ScriptCommand only
};

// Whether a message-map entry (kind, control, notification code; control 0: any)
// takes the event: commands, notifications and scrolls are told apart by control and code.
inline bool MessageMatches(MessageKind kind, int controlId, int code, const DialogEvent& event) {
    if (kind != event.kind) return false;
    const bool byControl = event.kind == MessageKind::Command || event.kind == MessageKind::Notify ||
                           event.kind == MessageKind::HScroll;
    return !byControl || controlId == 0 || (controlId == event.controlId && code == event.code);
}

// `handled` false means the host runs the default processing of the message.
struct DialogReply {
    bool handled = false;
    std::intptr_t result = 0;
};
constexpr DialogReply kHandled{true, 0};
constexpr DialogReply kDefault{false, 0};

}  // namespace torvik

namespace torvik {

// What a modal dialog host drives: the window's initialisation and its messages.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual bool OnInitDialog() = 0;
    virtual DialogReply Dispatch(const DialogEvent& event) = 0;
};

// Runs the main window modally until it ends; returns its result.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual int RunModal(DialogHandler& handler) = 0;
};

}  // namespace torvik
