#include "platform/ClientTable.h"

namespace torvik {
namespace {

enum class Who { OwnUser, System, Administrator, AnyUser };

constexpr unsigned Bit(ClientAct act) { return 1u << static_cast<unsigned>(act); }
constexpr unsigned kReads = Bit(ClientAct::Status);
constexpr unsigned kWindowActs = Bit(ClientAct::Status) | Bit(ClientAct::Command) | Bit(ClientAct::SaveSettings);
constexpr unsigned kEveryAct = kWindowActs | Bit(ClientAct::AgentSync) | Bit(ClientAct::HandOver);

// A client is served an act when any row for the channel's owner admits it. Anyone
// else is refused: on the window's pipe another user (an administrator's account
// too, except to hand the board over) and on both a low-integrity process, should a
// channel's security descriptor ever let one through.
const struct {
    ChannelOwner owner;
    Who who;
    ClientIntegrity lowest;
    unsigned acts;
} kTable[] = {
    // The window copy serves its own user (any elevation, any session) and the system
    // (a service or a scheduled task in session 0); only those two may hand it over.
    {ChannelOwner::Window, Who::OwnUser, ClientIntegrity::Medium, kWindowActs},
    {ChannelOwner::Window, Who::System, ClientIntegrity::System, kWindowActs | Bit(ClientAct::HandOver)},
    {ChannelOwner::Window, Who::Administrator, ClientIntegrity::Medium, Bit(ClientAct::HandOver)},
    // The service serves everyone logged on here: administrators and the system act,
    // other users read and run their agents.
    {ChannelOwner::Service, Who::System, ClientIntegrity::System, kEveryAct},
    {ChannelOwner::Service, Who::Administrator, ClientIntegrity::Medium, kEveryAct},
    {ChannelOwner::Service, Who::AnyUser, ClientIntegrity::Medium, kReads | Bit(ClientAct::AgentSync)},
};

bool Is(const ScriptClient& client, Who who) {
    switch (who) {
    case Who::OwnUser: return client.ownUser && !client.system;
    case Who::System: return client.system;
    case Who::Administrator: return client.administrator && !client.system;
    case Who::AnyUser: return !client.system;
    }
    return false;
}

}  // namespace

ClientVerdict JudgeClientAct(const ScriptClient& client, ClientAct act, ChannelOwner owner) {
    for (const auto& row : kTable)
        if (row.owner == owner && Is(client, row.who) && client.integrity >= row.lowest && (row.acts & Bit(act)))
            return ClientVerdict::CarriedOut;
    return ClientVerdict::Refused;
}

}  // namespace torvik
