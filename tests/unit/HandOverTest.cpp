// A window copy that feeds the board when the service starts: it hands the board
// over, and the two never feed it side by side.
#include <gtest/gtest.h>

#include <vector>

#include "FakeService.h"
#include "LinkedProcess.h"
#include "app/ScriptCommands.h"
#include "device/CommandProtocol.h"
#include "supervision/AgentTexts.h"

namespace torvik::testing {
namespace {

std::vector<int> FeedBytes(const FakeBoard& board) {
    std::vector<int> feeds;
    for (const auto& r : board.model.records())
        if (r.kind == boardsim::RecordKind::Feed) feeds.push_back(r.bytes.at(1));
    return feeds;
}

int HandOver(LinkedProcess& window, const ScriptClient& client, std::string* output = nullptr) {
    ScriptExchange exchange;
    exchange.args = {kHandOverVerb};
    exchange.client = client;
    DialogEvent event;
    event.kind = MessageKind::ScriptCommand;
    event.script = &exchange;
    const int code = static_cast<int>(window.window.Dispatch(event).result);
    if (output) *output = exchange.output;
    return code;
}

ScriptClient LocalSystem() {
    ScriptClient c;
    c.ownUser = false;
    c.system = true;
    c.integrity = ClientIntegrity::System;
    c.name = "NT AUTHORITY\\SYSTEM";
    return c;
}

TEST(HandOver, TheWindowGivesTheBoardItsLongestTimeoutAndLetsGoAndOnlyTheServiceFeedsAfter) {
    LinkedProcess window("");
    window.Seconds(3);
    const std::vector<int> before = FeedBytes(window.board);
    ASSERT_GE(before.size(), 2u);
    const int configured = before.back();

    // Only the system or an administrator may take the board from the window.
    ScriptClient guest = AnotherUser();
    guest.integrity = ClientIntegrity::Medium;
    EXPECT_EQ(HandOver(window, guest), kExitRefused);
    EXPECT_FALSE(window.dialog.ended());
    window.Seconds(1);
    EXPECT_EQ(FeedBytes(window.board).back(), configured) << "a refused hand-over changes nothing";

    std::string output;
    EXPECT_EQ(HandOver(window, LocalSystem(), &output), kExitDone) << output;
    EXPECT_EQ(FeedBytes(window.board).back(), FeedByte(1270)) << "the service has the board's longest timeout to link it";
    EXPECT_EQ(window.window.serialPort(), nullptr) << "the port is free for the service";
    EXPECT_TRUE(window.dialog.ended());
    EXPECT_EQ(window.dialog.endResult(), CMonitorDlg::kEndedByHandOver);
    const std::string log = window.Log();
    const auto handed = log.find(HandedOverLine(kEnglish));
    ASSERT_NE(handed, std::string::npos) << log;
    EXPECT_NE(log.find("Torvik closed.", handed), std::string::npos) << "the next start sees a run that ended";

    // The window's timer may fire once more before the process ends: it writes nothing.
    const std::size_t feedsHandedOver = FeedBytes(window.board).size();
    const long long windowFeeds = window.window.state().counters.feedsSent;
    window.Seconds(5);
    EXPECT_EQ(FeedBytes(window.board).size(), feedsHandedOver);

    // The service links the board (the same one, on the PC) and is then its only feeder:
    // the window, its timer still running until the process ends, writes nothing more.
    FakeService service("");
    for (int i = 0; i < 10; ++i) {
        window.Tick();
        service.Tick();
    }
    EXPECT_EQ(FeedBytes(window.board).size(), feedsHandedOver);
    EXPECT_EQ(window.window.state().counters.feedsSent, windowFeeds);
    const std::vector<int> byService = FeedBytes(service.board);
    ASSERT_GE(byService.size(), 4u);
    for (int feed : byService) EXPECT_EQ(feed, configured) << "fed at the configured timeout";
}

}  // namespace
}  // namespace torvik::testing
