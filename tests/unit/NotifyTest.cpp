#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "notify/Notifier.h"
#include "notify/NotifyFormat.h"
#include "notify/NotifyQueue.h"
#include "platform/TextEncoding.h"
#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(NotifyFormat, TheHostChoosesTheFormatUnlessANameIsGiven) {
    const struct {
        const char* url;
        const char* format;
    } cases[] = {
        {"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=K", "wecom"},
        {"https://oapi.dingtalk.com/robot/send?access_token=T", "dingtalk"},
        {"https://open.feishu.cn/open-apis/bot/v2/hook/H", "feishu"},
        {"https://open.larksuite.com/open-apis/bot/v2/hook/H", "feishu"},
        {"https://api.telegram.org/bot123:ABC/sendMessage?chat_id=42", "telegram"},
        {"https://discord.com/api/webhooks/1/T", "discord"},
        {"https://discordapp.com/api/webhooks/1/T", "discord"},
        {"https://hooks.slack.com/services/A/B/C", "slack"},
        {"https://sctapi.ftqq.com/SCT123.send", "serverchan"},
        {"HTTPS://Hooks.Slack.COM/services/A", "slack"},
        {"http://127.0.0.1:8080/hook", "json"},
        {"https://evil.example/qyapi.weixin.qq.com/x", "json"},
        {"https://qyapi.weixin.qq.com.evil.example/x", "json"},
    };
    for (const auto& c : cases) EXPECT_STREQ(FormatName(FormatForHost(UrlHost(c.url))), c.format) << c.url;

    NotifyFormat format = NotifyFormat::Json;
    ASSERT_TRUE(FormatByName("Slack", format));
    EXPECT_EQ(format, NotifyFormat::Slack);
    EXPECT_FALSE(FormatByName("matrix", format));
    EXPECT_EQ(format, NotifyFormat::Slack) << "an unknown name changes nothing";
}

TEST(NotifyFormat, TheHostIsAllOfTheUrlTheLogMayName) {
    const struct {
        const char* url;
        const char* host;
    } cases[] = {
        {"https://api.telegram.org/bot123:SECRET/sendMessage?chat_id=42", "api.telegram.org"},
        {"http://user:SECRET@hook.example:8443/p?k=SECRET", ""},
        {"https://hook.example/team/@ops?to=@SECRET", "hook.example"},
        {"https://hook.example?key=SECRET", "hook.example"},
        {"http://[::1]:8080/SECRET", "[::1]"},
        {"ftp://hook.example/SECRET", ""},
        {"hook.example/SECRET", ""},
        {"https:///SECRET", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
}

// One message with a quote, a backslash, a newline, a tab and Chinese, in every format.
TEST(NotifyFormat, EachBodyByteForByte) {
    NotifyMessage m;
    m.computer = "RIG-07";
    m.event = "start";
    m.time = "2018-03-26 09:05:07";
    m.text = Utf8FromGbk("\"Miner\" is not running! C:\\mine\n\t矿机");
    const std::string t = u8"\"\\\"Miner\\\" is not running! C:\\\\mine\\n\\t矿机\"";
    const struct {
        NotifyFormat format;
        const char* type;
        std::string body;
    } cases[] = {
        {NotifyFormat::WeCom, "application/json; charset=utf-8", "{\"msgtype\":\"text\",\"text\":{\"content\":" + t + "}}"},
        {NotifyFormat::DingTalk, "application/json; charset=utf-8", "{\"msgtype\":\"text\",\"text\":{\"content\":" + t + "}}"},
        {NotifyFormat::Feishu, "application/json; charset=utf-8", "{\"msg_type\":\"text\",\"content\":{\"text\":" + t + "}}"},
        {NotifyFormat::Telegram, "application/json; charset=utf-8", "{\"text\":" + t + "}"},
        {NotifyFormat::Discord, "application/json; charset=utf-8", "{\"content\":" + t + "}"},
        {NotifyFormat::Slack, "application/json; charset=utf-8", "{\"text\":" + t + "}"},
        {NotifyFormat::ServerChan, "application/x-www-form-urlencoded; charset=utf-8",
         "title=Torvik%20RIG-07&desp=%22Miner%22%20is%20not%20running%21%20C%3A%5Cmine%0A%09%E7%9F%BF%E6%9C%BA"},
        {NotifyFormat::Json, "application/json; charset=utf-8",
         "{\"host\":\"RIG-07\",\"event\":\"start\",\"time\":\"2018-03-26 09:05:07\",\"text\":" + t + "}"},
    };
    for (const auto& c : cases) {
        const NotifyBody body = BuildBody(c.format, m);
        EXPECT_EQ(body.bytes, c.body) << FormatName(c.format);
        EXPECT_EQ(body.contentType, c.type) << FormatName(c.format);
    }
    EXPECT_EQ(JsonString(std::string("a\x01\x1f\x7f", 4)), "\"a\\u0001\\u001f\\u007f\"");
}

TEST(NotifyQueue, OldestFirstAtMostTwentyTheOldestDroppedAndCounted) {
    NotifyQueue q;
    for (int i = 0; i < 23; ++i) {
        Outgoing m;
        m.body.bytes = std::to_string(i);
        q.Push(m);
    }
    EXPECT_EQ(q.size(), 20u);
    EXPECT_EQ(q.dropped(), 3u);
    const Outgoing* first = q.Due(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body.bytes, "3");
    EXPECT_EQ(q.Due(0), nullptr) << "one message out at a time";
    Outgoing late;
    late.body.bytes = "23";
    q.Push(late);  // full: the oldest not out makes room, never the one out
    EXPECT_EQ(q.dropped(), 4u);
    ASSERT_TRUE(q.InFlight());
    EXPECT_EQ(q.InFlight()->body.bytes, "3");
    q.Delivered();
    std::string order;
    while (const Outgoing* m = q.Due(0)) {
        order += m->body.bytes + " ";
        q.Delivered();
    }
    EXPECT_EQ(order, "5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 ");
}

TEST(NotifyQueue, ATestGoesAheadOfWaitingMessagesBehindEarlierTestsAndStaysAheadOfTheOneOut) {
    NotifyQueue q;
    auto push = [&q](const char* name, bool test) {
        Outgoing m;
        m.body.bytes = name;
        m.test = test;
        q.Push(m);
    };
    push("a", false);
    push("b", false);
    ASSERT_TRUE(q.Due(0));
    q.Failed(0);  // "a" waits 5 s for its retry
    ASSERT_TRUE(q.Due(10000));  // "a" is out again
    push("t1", true);
    push("c", false);
    push("t2", true);
    EXPECT_EQ(q.InFlight()->body.bytes, "a") << "the one out stays out";
    q.Failed(10000);  // "a" waits 10 s, behind the tests
    std::string order;
    while (const Outgoing* m = q.Due(20000)) {
        order += m->body.bytes + (m->failures ? "(" + std::to_string(m->failures) + ") " : " ");
        q.Delivered();
    }
    EXPECT_EQ(order, "t1 t2 a(2) b c ");
}

// A Notifier over the fakes, as the window drives it: a step per tick.
struct Hooked {
    ScratchFolder folder;
    FakeDialog dialog;
    FakeClock clock;
    FakeHttpPost post;
    RunLog log{dialog, clock};
    Notifier notifier{post, clock, log};
    explicit Hooked(const std::string& url = "https://hook.example/bot123:SECRET/send?key=SECRET") {
        notifier.Configure(url, "", "RIG-07", kEnglish);
    }
    ~Hooked() { post.Release(); }
    // Virtual seconds, a step every 500 ms; an attempt that went out is waited for and
    // its answer taken before time moves on. The times attempts went out.
    std::vector<long long> AttemptTimes(int seconds) {
        std::vector<long long> times;
        for (int half = 0; half < 2 * seconds; ++half, clock.ms += 500) {
            const std::uint64_t answered = Answered();
            notifier.Step();
            if (!notifier.Sending()) continue;
            times.push_back(clock.ms);
            while (Answered() == answered) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                notifier.Step();
            }
        }
        return times;
    }
    std::uint64_t Answered() { return notifier.counts().sent + notifier.counts().failed; }
    std::string Log() { return log.buffer(); }
};

TEST(Notifier, AFailedMessageIsRetriedWithGrowingWaitsForTenMinutesThenDropped) {
    Hooked h;
    h.post.Answer(PostAnswer{500, ""});
    h.notifier.Send("start", "Torvik started.");
    const std::vector<long long> times = h.AttemptTimes(700);
    const std::vector<long long> expected = {0, 5000, 15000, 35000, 75000, 155000, 275000, 395000, 515000, 600000};
    EXPECT_EQ(times, expected);
    EXPECT_EQ(h.notifier.counts().failed, 10u);
    EXPECT_EQ(h.notifier.counts().dropped, 1u);
    EXPECT_EQ(h.notifier.counts().sent, 0u);
    EXPECT_EQ(Count(h.Log(), "] : Notification to hook.example failed: HTTP 500\r\n"), 1) << h.Log();
    for (const auto& p : h.post.posts()) EXPECT_EQ(p.timeoutMs, 15000u);
}

TEST(Notifier, OneFailureLineAnEpisodeAndOneRecoveryLine) {
    Hooked h;
    h.post.Answer(PostAnswer{0, "cannot connect (12029)"});
    h.notifier.Send("link_lost", "WatchDog link lost! (COM4)");
    h.AttemptTimes(20);  // 0, 5, 15 s
    h.post.Answer(PostAnswer{200, ""});
    h.AttemptTimes(30);
    h.notifier.Send("link_found", "WatchDog linked again (COM4)");
    h.AttemptTimes(2);
    EXPECT_EQ(h.notifier.counts().sent, 2u);
    EXPECT_EQ(h.notifier.counts().failed, 3u);
    EXPECT_EQ(Count(h.Log(), "Notification to hook.example failed: cannot connect (12029)\r\n"), 1) << h.Log();
    EXPECT_EQ(Count(h.Log(), "] : Notification to hook.example delivered again.\r\n"), 1) << h.Log();
    const auto posts = h.post.posts();
    ASSERT_EQ(posts.size(), 5u);
    EXPECT_NE(posts[3].body.find("WatchDog link lost! (COM4)"), std::string::npos) << "the same message again";
    EXPECT_NE(posts[4].body.find("\"event\":\"link_found\""), std::string::npos);
    EXPECT_NE(posts[4].body.find("Torvik @ RIG-07  2018-03-26 09:05:07\\nWatchDog linked again"), std::string::npos)
        << posts[4].body;
}

TEST(Notifier, AnAttemptWithNoAnswerIsGivenUpAfterFifteenSeconds) {
    Hooked h;
    h.post.Hold();
    h.notifier.Send("start", "Torvik started.");
    while (h.post.count() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.clock.ms = 14500;
    h.notifier.Step();
    EXPECT_EQ(h.notifier.counts().failed, 0u) << "not yet";
    h.clock.ms = 15000;
    h.notifier.Step();  // aborts it
    for (int spin = 0; spin < 5000 && h.notifier.counts().failed == 0; ++spin) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.notifier.Step();
    }
    EXPECT_EQ(h.notifier.counts().failed, 1u);
    EXPECT_EQ(Count(h.Log(), "failed: no answer within 15 s\r\n"), 1) << h.Log();
}

TEST(Notifier, TheUrlsSecretIsNeverLoggedNorServed) {
    for (const std::string url : {"https://hook.example/bot123:SECRET/send?key=SECRET",
                                  "http://hook.example:99/SECRET#SECRET"}) {
        Hooked h(url);
        h.post.Answer(PostAnswer{0, "timed out (12002)"});
        h.notifier.Send("start", "Torvik started.");
        h.notifier.SendTest();
        h.AttemptTimes(700);
        h.post.Answer(PostAnswer{200, ""});
        h.notifier.Send("start", "Torvik started.");
        h.notifier.SendTest();
        h.AttemptTimes(5);
        EXPECT_NE(h.Log().find("Notifications go to hook.example (json)."), std::string::npos) << h.Log();
        EXPECT_NE(h.Log().find("Test message to hook.example failed: timed out (12002)"), std::string::npos);
        EXPECT_NE(h.Log().find("Test message delivered to hook.example."), std::string::npos);
        EXPECT_EQ(h.Log().find("SECRET"), std::string::npos) << h.Log();
        EXPECT_EQ(ScratchFolder::Read(kRunLogFile).find("SECRET"), std::string::npos);
        for (const auto& p : h.post.posts()) EXPECT_EQ(p.url, url) << "the whole URL goes to the platform only";
    }
}

TEST(Notifier, AUrlThatIsNotHttpSendsNothingAndSaysSo) {
    Hooked h("hook.example/SECRET");
    h.notifier.Send("start", "Torvik started.");
    h.notifier.Step();
    EXPECT_FALSE(h.notifier.Enabled());
    EXPECT_EQ(h.post.count(), 0u);
    EXPECT_NE(h.Log().find("NotifyUrl is not an http:// or https:// address: no notifications are sent!"),
              std::string::npos);
    EXPECT_EQ(h.Log().find("SECRET"), std::string::npos);
}

// A user name or password in the URL would go in the clear to whatever host the URL is
// read as; a password holding '/' even makes the user name read as the host.
TEST(Notifier, AUrlHoldingAUserNameOrPasswordIsRefusedWithOneLine) {
    const struct {
        const char* url;
        bool refused;
    } cases[] = {
        {"http://me:SECRET@hook.example:99/h", true},
        {"https://SECRETUSER:pa/SECRET@hook.example/h", true},
        {"https://SECRETUSER@hook.example/h", true},
        {"https://SECRETUSER:@hook.example/h", true},
        {"HTTP://SECRETUSER:SECRET@[::1]:8080/h", true},
        {"https://hook.example/team/@ops", false},
        {"https://api.telegram.org/bot1:SECRET/sendMessage?chat_id=@SECRET", false},
        {"http://[::1]:8080/a@b", false},
        {"http://hook.example:8080/a@b", false},
    };
    for (const auto& c : cases) {
        Hooked h(c.url);
        h.notifier.Send("start", "Torvik started.");
        h.notifier.SendTest();
        h.AttemptTimes(2);
        const std::string line = "NotifyUrl holds a user name or password: no notifications are sent!";
        EXPECT_EQ(Count(h.Log(), line), c.refused ? 1 : 0) << c.url << "\n" << h.Log();
        EXPECT_EQ(h.notifier.Enabled(), !c.refused) << c.url;
        EXPECT_EQ(h.post.count(), c.refused ? 0u : 2u) << c.url;
        EXPECT_EQ(Count(h.Log(), "Notifications go to "), c.refused ? 0 : 1) << h.Log();
        EXPECT_EQ(Count(h.Log(), "NotifyUrl is not"), 0) << "one line says why, no other" << h.Log();
        EXPECT_EQ(h.Log().find("SECRET"), std::string::npos) << h.Log();
    }
    Hooked chinese("https://SECRETUSER:pa/SECRET@hook.example/h");
    chinese.notifier.Configure("https://SECRETUSER:pa/SECRET@hook.example/h", "", "RIG-07", kChinese);
    EXPECT_NE(chinese.Log().find("NotifyUrl 含有用户名或密码，不发送通知!"), std::string::npos) << chinese.Log();
}

// The owner clicks "Send a test message" to know now whether messages get through: it
// goes ahead of the messages waiting for a retry, and an attempt of theirs under way is
// given up for it (a failed attempt of that message) and tried again after the test.
TEST(Notifier, TheTestMessageGoesAheadOfQueuedRetries) {
    Hooked h;
    h.post.Answer(PostAnswer{500, ""});
    h.notifier.Send("link_lost", "WatchDog link lost! (COM4)");
    h.notifier.Send("link_found", "WatchDog linked again (COM4)");
    h.AttemptTimes(1);  // the first fails and waits 5 s for its retry
    ASSERT_EQ(h.post.count(), 1u);
    h.post.Answer(PostAnswer{200, ""});
    h.notifier.SendTest();
    h.AttemptTimes(1);  // the test goes at once, though the retry is not yet due
    ASSERT_EQ(h.post.count(), 2u);
    EXPECT_NE(h.post.posts()[1].body.find("\"event\":\"test\""), std::string::npos) << h.post.posts()[1].body;
    EXPECT_NE(h.Log().find("Test message delivered to hook.example."), std::string::npos) << h.Log();

    // A message's attempt that keeps its server silent is given up for the test.
    h.post.Hold();
    for (int half = 0; half < 40 && !h.notifier.Sending(); ++half, h.clock.ms += 500) h.notifier.Step();
    ASSERT_TRUE(h.notifier.Sending()) << "the retry of the first message is out";
    while (h.post.count() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.notifier.SendTest();
    h.post.Release();
    const std::string delivered = "Test message delivered to hook.example.";
    for (int spin = 0; spin < 5000 && Count(h.Log(), delivered) < 2; ++spin) {  // no time passes
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.notifier.Step();
    }
    EXPECT_EQ(Count(h.Log(), delivered), 2) << "its outcome at once, not after the attempt's 15 s\n" << h.Log();
    const auto posts = h.post.posts();
    ASSERT_GE(posts.size(), 4u) << h.Log();
    EXPECT_NE(posts[2].body.find("WatchDog link lost!"), std::string::npos);
    EXPECT_NE(posts[3].body.find("\"event\":\"test\""), std::string::npos) << "the test goes next: " << posts[3].body;
    EXPECT_EQ(h.notifier.counts().failed, 2u) << "the attempt given up is a failed one";
    h.AttemptTimes(20);
    EXPECT_EQ(h.notifier.counts().sent, 4u) << "both messages are delivered after the tests" << h.Log();
    EXPECT_EQ(h.notifier.counts().dropped, 0u);
    EXPECT_EQ(Count(h.Log(), "Notification to hook.example failed: "), 1) << "one line an episode\n" << h.Log();
    EXPECT_EQ(Count(h.Log(), "Notification to hook.example delivered again."), 1) << h.Log();
}

// The window's events, over the fake process.
struct Notified : FakeProcess {
    explicit Notified(const std::string& config, const std::string& folderPath = "") : FakeProcess(folderPath) {
        if (!config.empty()) ScratchFolder::Write(kConfigFile, config);
        Start();
    }
    // Bodies of the posts so far, once their answers are in.
    std::vector<std::string> Bodies() {
        std::vector<std::string> bodies;
        for (const auto& p : post.posts()) bodies.push_back(p.body);
        return bodies;
    }
    void Settle() {  // the sender has nothing left to do
        for (int spin = 0; spin < 300; ++spin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            dialog.Timer();
        }
    }
};

TEST(NotifyEvents, TheStartMessageSaysHowThePreviousRunEnded) {
    ScratchFolder folder;
    {
        Notified first("timeout=180;AppName=Miner;language=0;NotifyUrl=http://127.0.0.1:9/h;", folder.path());
        first.Settle();
        ASSERT_EQ(first.post.count(), 1u);
        EXPECT_NE(first.Bodies()[0].find("\"event\":\"start\""), std::string::npos);
        EXPECT_NE(first.Bodies()[0].find("\\nTorvik started.\""), std::string::npos) << first.Bodies()[0];
        FakeBoard board(first.clock);
        board.OnSerial(first.serial.Port("COM1"));
        first.Seconds(20);  // the pass finds no "Miner"
        first.SettleWorkers();
        ASSERT_EQ(board.Count(RecordKind::ResetNow), 1u);
        EXPECT_EQ(first.post.count(), 1u) << "a reset is told by the next start, never delayed to send";
    }
    Notified second("", folder.path());
    second.Settle();
    ASSERT_EQ(second.post.count(), 1u);
    EXPECT_NE(second.Bodies()[0].find("Torvik started. Last run: restart requested at 2018-03-26 09:05:07: the "
                                      "watched program was not running. \\\"Miner\\\" is not running!\""),
              std::string::npos)
        << second.Bodies()[0];
    EXPECT_EQ(second.post.posts()[0].url, "http://127.0.0.1:9/h");
}

TEST(NotifyEvents, NotifyOnStartZeroKeepsTheStartMessageBack) {
    Notified p("timeout=180;language=0;NotifyUrl=http://127.0.0.1:9/h;NotifyOnStart=0;");
    p.Settle();
    EXPECT_EQ(p.post.count(), 0u);
    EXPECT_NE(p.Log().find("Notifications go to 127.0.0.1 (json)."), std::string::npos);
}

TEST(NotifyEvents, ABoardLostAndFoundGivesTwoMessagesInTheWindowsLanguage) {
    Notified p("timeout=180;language=1;NotifyUrl=https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=K;NotifyOnStart=0;");
    FakeBoard board(p.clock);
    FakeSerialLine& com = p.serial.Port("COM3");
    board.OnSerial(com);
    p.Seconds(5);
    p.PullAndPlugBack(com);
    p.Settle();
    const std::vector<std::string> bodies = p.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NE(bodies[0].find(u8"\\n看门狗连接断开! (COM3)\"}}"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[1].find(u8"\\n看门狗重新连接 (COM3)\"}}"), std::string::npos) << bodies[1];
    EXPECT_EQ(bodies[0].rfind("{\"msgtype\":\"text\",\"text\":{\"content\":\"Torvik @ ", 0), 0u) << bodies[0];
}

TEST(NotifyEvents, TheResetLimitReachedIsSentOnce) {
    Notified p("timeout=180;AppName=Miner;language=0;ResetLimit=1;NotifyUrl=http://127.0.0.1:9/h;NotifyOnStart=0;");
    FakeBoard board(p.clock);
    board.OnSerial(p.serial.Port("COM1"));
    for (int pass = 0; pass < 4; ++pass) {
        p.Seconds(20);
        p.SettleWorkers();
    }
    p.Settle();
    ASSERT_EQ(board.Count(RecordKind::ResetNow), 1u);
    const std::vector<std::string> bodies = p.Bodies();
    ASSERT_EQ(bodies.size(), 1u) << p.Log();
    EXPECT_NE(bodies[0].find("\"event\":\"reset_limit\""), std::string::npos);
    EXPECT_NE(bodies[0].find("Reset limit reached: 1 resets in 24 hours."), std::string::npos) << bodies[0];
}

TEST(NotifyEvents, APauseBegunAndEndedIsSent) {
    Notified p("timeout=180;language=0;NotifyUrl=http://127.0.0.1:9/h;NotifyOnStart=0;");
    p.dialog.SystemCommand(kPauseCommand);
    p.dialog.SystemCommand(kResumeCommand);
    p.Settle();
    const std::vector<std::string> bodies = p.Bodies();
    ASSERT_EQ(bodies.size(), 2u) << p.Log();
    EXPECT_NE(bodies[0].find("\"event\":\"pause\""), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find("Supervision paused until "), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[1].find("Supervision resumed."), std::string::npos) << bodies[1];
}

TEST(NotifyEvents, TheSystemMenuSendsATestMessageAndLogsItsOutcome) {
    for (LanguageIndex language : {kEnglish, kChinese}) {
        Notified p(std::string("timeout=180;language=") + (language ? "1" : "0") +
                   ";NotifyUrl=http://127.0.0.1:9/SECRET;NotifyOnStart=0;");
        const std::string entry = language ? "发送测试消息" : "Send a test message";
        const auto menu = p.dialog.systemMenu();
        EXPECT_NE(std::find(menu.begin(), menu.end(), entry), menu.end());
        EXPECT_TRUE(p.dialog.SystemCommand(kTestMessageCommand).handled);
        p.Settle();
        p.post.Answer(PostAnswer{404, ""});
        EXPECT_TRUE(p.dialog.SystemCommand(kTestMessageCommand).handled);
        p.Settle();
        EXPECT_EQ(p.post.count(), 2u);
        const std::string sent = language ? "测试消息已送达 127.0.0.1。" : "Test message delivered to 127.0.0.1.";
        const std::string failed = language ? "发往 127.0.0.1 的测试消息失败：HTTP 404" : "Test message to 127.0.0.1 failed: HTTP 404";
        EXPECT_EQ(Count(p.Log(), sent), 1) << p.Log();
        EXPECT_EQ(Count(p.Log(), failed), 1) << p.Log();
        EXPECT_EQ(p.Log().find("SECRET"), std::string::npos);
    }
    Notified off("timeout=180;language=0;");
    const auto menu = off.dialog.systemMenu();
    EXPECT_EQ(std::find(menu.begin(), menu.end(), "Send a test message"), menu.end()) << "no hook, no entry";
}

TEST(NotifyEvents, TheCountersAreServed) {
    Notified p("timeout=180;language=0;metrics=127.0.0.1:9469;NotifyUrl=http://127.0.0.1:9/SECRET;");
    p.Settle();
    p.Seconds(1);
    EXPECT_NE(p.metrics.published.find("torvik_notifications_sent_total 1\n"), std::string::npos) << p.metrics.published;
    EXPECT_NE(p.metrics.published.find("torvik_notifications_failed_total 0\n"), std::string::npos);
    EXPECT_NE(p.metrics.published.find("torvik_notifications_dropped_total 0\n"), std::string::npos);
    EXPECT_EQ(p.metrics.published.find("SECRET"), std::string::npos);
}

TEST(NotifyEvents, TheKeysAreWrittenBackOnlyWhenSet) {
    Notified p("timeout=180;language=0;NotifyUrl=https://hooks.slack.com/services/A;B;NotifyFormat=json;NotifyOnStart=0;");
    SaveConfig(p.state().settings, p.dialog);
    const std::string saved = ScratchFolder::Read(kConfigFile);
    EXPECT_NE(saved.find("\r\nNotifyUrl=https://hooks.slack.com/services/A;B;\r\nNotifyFormat=json;\r\nNotifyOnStart=0;"),
              std::string::npos)
        << saved;
    Notified plain("timeout=180;language=0;");
    SaveConfig(plain.state().settings, plain.dialog);
    EXPECT_EQ(ScratchFolder::Read(kConfigFile).find("Notify"), std::string::npos);
}

}  // namespace
}  // namespace torvik::testing
