/*
 * Checks three parts of the metrics endpoint: RenderMetrics turning a MetricsSnapshot into text
 * lines, ParseMetricsAddress splitting a listen value into address and port, and the request side.
 * On that side ExamineRequest decides when buffered bytes form a whole request, and AnswerRequest
 * builds the reply around an already rendered body. The rendering tests search for whole lines
 * (name, value and newline), so a value that is only a prefix of the written one cannot pass. Each
 * test builds its own inputs and none share state.
 */
#include <gtest/gtest.h>

#include "supervision/Metrics.h"
#include "platform/MetricsHttp.h"

namespace torvik::testing {
namespace {

// Compares the first start.size() characters; when text is shorter, the compared piece is shorter
// too, so the result is false rather than an exception.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Every field gets a distinct value so each expected line traces back to one field; only the
// Website reset cause is set, yet the other three reasons are still expected, at 0.
TEST(MetricsText, NamesFollowTheRulesAndValuesComeThrough) {
    MetricsSnapshot s;
    s.version = "9.00";
    s.boardLinked = true;
    s.transport = "serial";
    s.port = "COM4";
    s.firmwareVersion = 900;
    s.boardResetCount = 2;
    s.feedsSent = 41;
    s.secondsSinceLastFeed = 0.5;
    s.resetCommands[static_cast<int>(ResetCause::Website)] = 3;
    s.restartScheduled = true;
    s.restartSecondsRemaining = 604791;
    s.websiteLastResult = 0;
    s.websiteLastDurationSeconds = 30;
    s.adaptersAtStart = 2;
    s.adaptersNow = 1;
    s.runningSeconds = 9;
    s.healthPasses = 1;
    const std::string text = RenderMetrics(s);
    // Each sample carries the space before its value and its trailing newline, so
    // torvik_display_adapters 1 cannot be matched by the _at_start line or by a longer number.
    for (const char* sample : {
             "torvik_build_info{version=\"9.00\"} 1\n",
             "torvik_board_linked 1\n",
             "torvik_board_link_info{transport=\"serial\",port=\"COM4\"} 1\n",
             "torvik_board_firmware_version 900\n",
             "torvik_board_reported_resets 2\n",
             "# TYPE torvik_feeds_total counter\n",
             "torvik_feeds_total 41\n",
             "torvik_last_feed_age_seconds 0.5\n",
             "torvik_reset_commands_total{reason=\"program\"} 0\n",
             "torvik_reset_commands_total{reason=\"adapters_monitored\"} 0\n",
             "torvik_reset_commands_total{reason=\"website\"} 3\n",
             "torvik_reset_commands_total{reason=\"reset_now\"} 0\n",
             "torvik_scheduled_restart_remaining_seconds 604791\n",
             "torvik_website_last_probe_success 0\n",
             "torvik_website_last_probe_duration_seconds 30\n",
             "torvik_display_adapters_at_start 2\n",
             "torvik_display_adapters 1\n",
             "torvik_running_seconds 9\n",
             "torvik_health_check_passes_total 1\n",
         })
        EXPECT_NE(text.find(sample), std::string::npos) << sample;
    // Every sample line names a family declared before it, with the torvik_ prefix.
    std::size_t at = 0;
    // Walks the text one line at a time, taking for granted that the rendered text ends with a
    // newline so every find returns a position.
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line[0] == '#') continue;
        EXPECT_TRUE(StartsWith(line, "torvik_")) << line;
        // The family is the name up to the first brace or space:
        // torvik_reset_commands_total{reason="website"} 3 gives torvik_reset_commands_total.
        const std::string family = line.substr(0, line.find_first_of("{ "));
        // The space after the family keeps a declaration of a longer name, such as
        // torvik_display_adapters_at_start, from counting for torvik_display_adapters; the search
        // covers the whole text.
        EXPECT_NE(text.find("# TYPE " + family + " "), std::string::npos) << line;
    }
}

// Durations as a person and a scraper read them: to the millisecond, no binary noise.
TEST(MetricsText, DurationsAreWrittenToTheMillisecond) {
    // Traced: 0.1 + 0.2 is 0.30000000000000004 yet must read 0.3; 12.0004 rounds to 12.000 and
    // drops its zeros; 0.0005 rounds up to 0.001; -0.0001 rounds to 0 with no minus sign; 1e12 is
    // written in full, not in exponent form.
    const struct {
        double seconds;
        const char* written;
    } cases[] = {
        {0.491, "0.491"}, {0.1 + 0.2, "0.3"},    {12.0004, "12"}, {0.0005, "0.001"},
        {30, "30"},       {1.25, "1.25"},        {0, "0"},        {-0.0001, "0"},
        {-1, "-1"},       {604791.5, "604791.5"}, {1e12, "1000000000000"},
    };
    for (const auto& c : cases) {
        MetricsSnapshot s;
        // A probe result is set so the probe lines are written at all; a default snapshot leaves
        // them out, as WhatIsNotKnownIsLeftOut expects.
        s.websiteLastResult = 1;
        s.websiteLastDurationSeconds = c.seconds;
        const std::string text = RenderMetrics(s);
        // Name, space and newline around the value, so 0.3 cannot match inside a longer figure.
        EXPECT_NE(text.find(std::string("torvik_website_last_probe_duration_seconds ") + c.written + "\n"),
                  std::string::npos)
            << c.seconds << "\n" << text;
    }
}

// A default snapshot leaves unknown facts out rather than writing them as zero, while
// torvik_board_linked is still written, as 0.
TEST(MetricsText, WhatIsNotKnownIsLeftOut) {
    const std::string text = RenderMetrics(MetricsSnapshot{});
    for (const char* absent : {"torvik_board_link_info", "torvik_last_feed_age_seconds", "torvik_board_reported_resets",
                               "torvik_website_last_probe", "torvik_scheduled_restart_remaining_seconds"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_NE(text.find("torvik_board_linked 0\n"), std::string::npos);
}

TEST(MetricsAddress, OnlyDottedAddressesAndRealPorts) {
    struct Case {
        const char* value;
        bool ok;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:9469", true, "127.0.0.1", 9469}, {"0.0.0.0:1", true, "0.0.0.0", 1},
        {"192.168.1.20:65535", true, "192.168.1.20", 65535}, {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:0", false, "", 0}, {"127.0.0.1", false, "", 0}, {":9469", false, "", 0},
        {"localhost:9469", false, "", 0}, {"256.0.0.1:9469", false, "", 0}, {"1.2.3:9469", false, "", 0},
        {"1.2.3.4.5:9469", false, "", 0}, {"127.0.0.1:94a9", false, "", 0}, {"127.0.0.1:", false, "", 0},
        {"", false, "", 0},
        {"017.0.0.1:9469", false, "", 0}, {"127.0.0.01:9469", false, "", 0}, {"00.0.0.0:9469", false, "", 0},
        {"255.255.255.255:9469", false, "", 0}, {"224.0.0.1:9469", false, "", 0}, {"240.0.0.1:9469", false, "", 0},
        {"10.0.0.255:9469", true, "10.0.0.255", 9469}, {"223.255.255.254:1", true, "223.255.255.254", 1},
        {"127.0.0.1.:9469", false, "", 0}, {".127.0.0.1:9469", false, "", 0}, {"127..0.1:9469", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string address;
        int port = 0;
        EXPECT_EQ(ParseMetricsAddress(c.value, address, port), c.ok) << c.value;
        if (!c.ok) continue;
        EXPECT_EQ(address, c.address) << c.value;
        EXPECT_EQ(port, c.port) << c.value;
    }
}

// AnswerRequest gets the raw request and the body to serve. A query string is ignored and an
// HTTP/1.0 request still gets an HTTP/1.1 status line; GET / gives a page naming /metrics; a path
// that only begins with /metrics is 404.
TEST(MetricsHttp, AnswersOnlyTheTwoReadingsAndNothingElse) {
    struct Case {
        const char* request;
        const char* statusLine;
        const char* inBody;
    };
    const Case cases[] = {
        {"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK\r\n", "torvik_up 1"},
        {"GET /metrics?x=1 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\n", "torvik_up 1"},
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK\r\n", "/metrics"},
        {"POST /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n", "Only GET"},
        {"DELETE / HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n", ""},
        {"GET /reset HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n", ""},
        {"GET /metrics/../x HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n", ""},
        {"garbage\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", ""},
    };
    for (const Case& c : cases) {
        const std::string answer = AnswerRequest(c.request, "torvik_up 1\n");
        EXPECT_TRUE(StartsWith(answer, c.statusLine)) << c.request << " -> " << answer;
        // An empty inBody is found at position 0, so those rows check only the status line.
        EXPECT_NE(answer.find(c.inBody), std::string::npos) << c.request;
    }
    EXPECT_NE(AnswerRequest("POST /metrics HTTP/1.1\r\n\r\n", "").find("Allow: GET, HEAD\r\n"), std::string::npos);
    const std::string head = AnswerRequest("HEAD /metrics HTTP/1.1\r\n\r\n", "torvik_up 1\n");
    EXPECT_TRUE(StartsWith(head, "HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(head.find("torvik_up"), std::string::npos) << "HEAD gets no body";
}

TEST(MetricsHttp, RequestsEndAtTheBlankLineAndNoLaterThan8KB) {
    EXPECT_EQ(ExamineRequest("GET /metrics HTTP/1.1\r\n"), RequestProgress::Incomplete);
    EXPECT_EQ(ExamineRequest("GET /metrics HTTP/1.1\r\n\r\n"), RequestProgress::Complete);
    // The 19 bytes before the padding plus kMaxRequestBytes letters pass the limit with no blank
    // line yet, so TooLarge is given without waiting for the end of the head.
    const std::string header = "GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestBytes, 'a');
    EXPECT_EQ(ExamineRequest(header), RequestProgress::TooLarge);
    EXPECT_EQ(ExamineRequest(header + "\r\n\r\n"), RequestProgress::TooLarge) << "a head past the limit is not served";
    EXPECT_EQ(ExamineRequest(std::string(kMaxRequestBytes - 1, 'a')), RequestProgress::Incomplete);
}

}  // namespace
}  // namespace torvik::testing
