#include "notify/Notifier.h"

#include <cstdio>

#include "notify/NotifyTexts.h"
#include "platform/TextEncoding.h"

namespace torvik {
namespace {

std::string TimeText(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return text;
}

// Why an attempt failed, as its log line says it.
std::string FailureReason(const PostAnswer& answer) {
    if (answer.status != 0) return "HTTP " + std::to_string(answer.status);
    return answer.failure.empty() ? "no answer" : answer.failure;
}

bool Succeeded(const PostAnswer& answer) { return answer.status >= 200 && answer.status < 300; }

}  // namespace

void Notifier::Configure(const std::string& url, const std::string& formatName, const std::string& computer,
                         LanguageIndex language) {
    language_ = language;
    computer_ = computer;
    if (url.empty()) return;
    if (UrlHoldsUserInfo(url)) {  // never logged: the line names no part of the URL
        log_.AppendLog(NotifyUrlUserInfoLine(language));
        return;
    }
    host_ = UrlHost(url);
    if (host_.empty()) {
        log_.AppendLog(NotifyUrlRefusedLine(language));
        return;
    }
    url_ = url;
    format_ = FormatForHost(host_);
    if (!formatName.empty() && !FormatByName(formatName, format_))
        log_.AppendLog(NotifyFormatUnknownLine(formatName, language));
    log_.AppendLog(NotifyingLine(host_, FormatName(format_), language));
}

void Notifier::Send(const char* event, const std::string& text) { Queue(event, text, false); }

void Notifier::SendTest() {
    Queue("test", TestMessageText(language_), true);
    // A message's attempt under way, a slow one or one that will fail after its full
    // time, would keep the owner waiting: it is given up, a failed attempt, and tried
    // again after the test.
    const Outgoing* out = queue_.InFlight();
    if (out && !out->test && !aborted_ && !givenUpForTest_) {
        givenUpForTest_ = true;
        sender_.Abort();
    }
}

void Notifier::Queue(const char* event, const std::string& text, bool test) {
    if (!Enabled()) return;
    NotifyMessage message;
    message.computer = Utf8FromGbk(computer_);
    message.event = event;
    message.time = TimeText(clock_.Now());
    // "Torvik" in every message: DingTalk robots take only messages holding their keyword.
    message.text = "Torvik @ " + message.computer + "  " + message.time + "\n" + Utf8FromGbk(text);
    Outgoing outgoing;
    outgoing.body = BuildBody(format_, message);
    outgoing.test = test;
    queue_.Push(std::move(outgoing));
    Step();  // goes out at once when the sender is free
}

void Notifier::Step() {
    if (!Enabled()) return;
    TakeAnswer();
    const long long now = clock_.MonotonicMs();
    if (attemptDeadlineMs_ >= 0 && now >= attemptDeadlineMs_ && !aborted_) {
        aborted_ = true;
        sender_.Abort();  // its answer, no answer, comes at a later tick
    }
    if (sender_.Busy()) return;
    const Outgoing* due = queue_.Due(now);
    if (!due) return;
    if (!sender_.Start(url_, due->body.contentType, due->body.bytes, kAttemptMs)) {
        queue_.Failed(now);  // cannot happen while the sender is free; never leave it marked out
        return;
    }
    attemptDeadlineMs_ = now + kAttemptMs;
    aborted_ = false;
    givenUpForTest_ = false;
}

void Notifier::TakeAnswer() {
    std::optional<PostAnswer> answer = sender_.Take();
    if (!answer) return;
    attemptDeadlineMs_ = -1;
    if (aborted_ && answer->status == 0) answer->failure = "no answer within 15 s";
    aborted_ = false;
    if (givenUpForTest_ && answer->status == 0) answer->failure = "given up for the test message";
    givenUpForTest_ = false;
    const bool test = queue_.InFlight() && queue_.InFlight()->test;
    if (Succeeded(*answer)) {
        queue_.Delivered();
        ++counts_.sent;
        if (test) {
            log_.AppendLog(TestSentLine(host_, language_));
        } else if (failing_) {
            failing_ = false;
            log_.AppendLog(NotifyRecoveredLine(host_, language_));
        }
        return;
    }
    ++counts_.failed;
    queue_.Failed(clock_.MonotonicMs());
    // The test's outcome is its own line; the messages' failures say so once an episode.
    if (test) {
        log_.AppendLog(TestFailedLine(host_, FailureReason(*answer), language_));
    } else if (!failing_) {
        failing_ = true;
        log_.AppendLog(NotifyFailedLine(host_, FailureReason(*answer), language_));
    }
}

NotifyCounts Notifier::counts() const {
    NotifyCounts counts = counts_;
    counts.dropped = queue_.dropped();
    return counts;
}

}  // namespace torvik
