/*
 * Checks JudgeClientAct against a fixed table. For each kind of client, every act is judged on
 * both the window's channel and the service's channel. The results are collected into a string of
 * letters and compared with that row's expected string. The same loop also requires
 * JudgeScriptClient to agree with the window channel's verdict for a command, so the two judges
 * cannot drift apart.
 */
#include <gtest/gtest.h>

#include "app/ScriptClient.h"
#include "platform/ClientTable.h"

namespace torvik {
namespace {

// Each client's verdict for every act, on each owner's channel: a string of one
// letter per act in ClientAct's order (Status, AgentSync, Command, SaveSettings,
// HandOver), 'y' carried out, '-' refused.
TEST(ClientTable, EachClientIsServedTheActsOfItsRowOnEitherOwnersChannel) {
    using I = ClientIntegrity;
    // Builds a row's client from the flags that differ between rows. The account name and the
    // other constructor argument are the same for every row, and administrator is assigned after
    // construction.
    auto client = [](bool own, bool system, I integrity, bool elevated, bool admin) {
        ScriptClient c{own, system, integrity, elevated, 1, "PC\\someone"};
        c.administrator = admin;
        return c;
    };
    const struct {
        const char* who;
        ScriptClient client;
        const char* window;
        const char* service;
    } cases[] = {
        {"Torvik's own user, medium", client(true, false, I::Medium, false, false), "y-yy-", "yy---"},
        {"own user, an administrator not elevated", client(true, false, I::Medium, false, true), "y-yyy", "yyyyy"},
        {"own user, run as administrator", client(true, false, I::High, true, true), "y-yyy", "yyyyy"},
        {"another user, an administrator, elevated", client(false, false, I::High, true, true), "----y", "yyyyy"},
        {"another user, an administrator, not elevated", client(false, false, I::Medium, false, true), "----y", "yyyyy"},
        {"LocalSystem", client(false, true, I::System, true, true), "y-yyy", "yyyyy"},
        {"another interactive user", client(false, false, I::Medium, false, false), "-----", "yy---"},
        {"another user, low integrity", client(false, false, I::Low, false, false), "-----", "-----"},
        {"an administrator at low integrity", client(false, false, I::Low, false, true), "-----", "-----"},
        {"own user, untrusted", client(true, false, I::Untrusted, false, false), "-----", "-----"},
        {"the system's SID at low integrity", client(false, true, I::Low, false, false), "-----", "-----"},
    };
    // This order must match the letters of the row strings. For example, "y-yy-" for the medium
    // own user means Status, Command and SaveSettings are carried out, while AgentSync and
    // HandOver are refused.
    const ClientAct acts[] = {ClientAct::Status, ClientAct::AgentSync, ClientAct::Command, ClientAct::SaveSettings,
                              ClientAct::HandOver};
    for (const auto& c : cases) {
        // AgentSync is refused on the window's pipe in every row. On the service's pipe it is
        // carried out for each row at medium integrity or above, and refused for the low and
        // untrusted rows.
        for (ChannelOwner owner : {ChannelOwner::Window, ChannelOwner::Service}) {
            std::string verdicts;
            for (ClientAct act : acts)
                verdicts += JudgeClientAct(c.client, act, owner) == ClientVerdict::CarriedOut ? 'y' : '-';
            EXPECT_EQ(verdicts, owner == ChannelOwner::Window ? c.window : c.service)
                << c.who << (owner == ChannelOwner::Window ? " on the window's pipe" : " on the service's pipe");
        }
        // The scripts' check of today is the window's row for a command.
        EXPECT_EQ(JudgeScriptClient(c.client), JudgeClientAct(c.client, ClientAct::Command, ChannelOwner::Window))
            << c.who;
    }
}

}  // namespace
}  // namespace torvik
