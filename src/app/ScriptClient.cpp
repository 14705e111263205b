#include "app/ScriptClient.h"

namespace torvik {
namespace {

enum class Who { OwnUser, System, OtherUser };

// Whom the channel serves, and from which integrity level up. Anyone else is
// refused: another user (an administrator's account) and a low-integrity process,
// should a channel's security descriptor ever let one through.
const struct {
    Who who;
    ClientIntegrity lowest;
} kServed[] = {
    {Who::OwnUser, ClientIntegrity::Medium},  // any elevation, any session of that user
    {Who::System, ClientIntegrity::System},   // a service or a scheduled task in session 0
};

Who WhoIs(const ScriptClient& client) {
    if (client.system) return Who::System;
    return client.ownUser ? Who::OwnUser : Who::OtherUser;
}

}  // namespace

ClientVerdict JudgeScriptClient(const ScriptClient& client) {
    const Who who = WhoIs(client);
    for (const auto& served : kServed)
        if (served.who == who && client.integrity >= served.lowest) return ClientVerdict::CarriedOut;
    return ClientVerdict::Refused;
}

}  // namespace torvik
