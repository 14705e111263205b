/*
 * Passes script commands from the channel's thread to the window's thread through one
 * mutex-guarded deque of shared tickets. A ticket starts Waiting; Take moves the oldest to Taken,
 * and Complete stores the exit code, marks it Answered and fires its callback. Withdraw succeeds
 * only while a ticket is still Waiting, so a caller either removes its command unseen or learns
 * that the window already has it. Answer reads the result once the state is Answered.
 */
#include "platform/ScriptRequests.h"

namespace torvik {

ScriptTicket ScriptRequestQueue::Submit(ScriptExchange exchange, std::function<void()> answered) {
    auto ticket = std::make_shared<ScriptRequest>();
    ticket->exchange = std::move(exchange);
    ticket->answered = std::move(answered);
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(ticket);
    return ticket;
}

bool ScriptRequestQueue::Withdraw(const ScriptTicket& ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Once Take has marked the ticket Taken, the window will carry it out, so the caller cannot
    // take it back and gets false.
    if (ticket->state != ScriptRequest::State::Waiting) return false;
    ticket->state = ScriptRequest::State::Withdrawn;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (*it == ticket) {
            waiting_.erase(it);
            break;
        }
    return true;
}

bool ScriptRequestQueue::Answer(const ScriptTicket& ticket, int& exitCode, std::string& output) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ticket->state != ScriptRequest::State::Answered) return false;
    exitCode = ticket->exitCode;
    output = ticket->exchange.output;
    return true;
}

ScriptTicket ScriptRequestQueue::Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.empty()) return nullptr;
    ScriptTicket ticket = waiting_.front();
    waiting_.pop_front();
    ticket->state = ScriptRequest::State::Taken;
    return ticket;
}

void ScriptRequestQueue::Complete(const ScriptTicket& ticket, int exitCode) {
    // The callback is copied under the lock but run after it is released: a callback that calls
    // Answer or Submit would otherwise lock the same non-recursive mutex twice.
    std::function<void()> answered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ticket->exitCode = exitCode;
        ticket->state = ScriptRequest::State::Answered;
        answered = ticket->answered;
    }
    if (answered) answered();
}

void CarryOutScriptRequests(ScriptRequestQueue& queue, DialogHandler& handler) {
    while (const ScriptTicket ticket = queue.Take()) {
        DialogEvent event{MessageKind::ScriptCommand, 0, 0, 0};
        event.script = &ticket->exchange;  // the channel's thread leaves it alone until answered
        const DialogReply reply = handler.Dispatch(event);
        // A command no dialog handler claims ends with kExitNotRunning, as though no running copy
        // had answered it.
        queue.Complete(ticket, reply.handled ? static_cast<int>(reply.result) : kExitNotRunning);
    }
}

}  // namespace torvik
