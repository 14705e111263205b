/*
 * Tests the agent wire format at two layers. EncodeFields and DecodeFields turn a list of keys and
 * values into LF-separated "key=value" lines, escaping the bytes that would break a line. The
 * request and reply codecs must round-trip every field exactly. Any malformed line, field or
 * number makes the whole decode fail instead of giving a partial result.
 */
#include <gtest/gtest.h>

#include "app/AgentMessages.h"

namespace torvik {
namespace {

// Each case encodes, compares the wire text when one is given, and then decodes. In "percent and
// equals", '%' becomes %25 and '=' becomes %3D in the key as well as the value, so the only raw
// '=' left on a line is the separator.
TEST(AgentMessages, FieldsRoundTripWithEveryByteThatMustBeEscaped) {
    const struct {
        const char* what;
        Fields fields;
        const char* wire;  // nullptr: not checked, only the round trip
    } cases[] = {
        {"nothing", {}, ""},
        {"plain", {{"a", "1"}, {"b", "two words"}}, "a=1\nb=two words"},
        {"an empty value and an empty key", {{"", ""}, {"k", ""}}, "=\nk="},
        {"percent and equals", {{"p%=", "50% = half"}}, "p%25%3D=50%25 %3D half"},
        {"CR LF inside a value", {{"log", "line one\r\nline two\r\n"}}, "log=line one%0D%0Aline two%0D%0A"},
        {"tab and NUL", {{"t", std::string("a\tb\0c", 5)}}, "t=a%09b%00c"},
        {"GBK Chinese passes as it is", {{"t1029", "代理已连接：PC\\张三，会话 1"}}, nullptr},
        {"high bytes", {{"x", "\x80\xff\xa1\xa1"}}, "x=\x80\xff\xa1\xa1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wire = EncodeFields(c.fields);
        if (c.wire) {
            EXPECT_EQ(wire, c.wire);
        }
        // The target starts with a stale entry, so the equality check below proves DecodeFields
        // replaces what was there rather than merging into it.
        Fields back{{"stale", "x"}};
        ASSERT_TRUE(DecodeFields(wire, back));
        EXPECT_EQ(back, c.fields);
    }
    // The Chinese text's GBK bytes are all at or above 0x40: nothing escaped.
    EXPECT_EQ(EncodeFields({{"c", "会话"}}), "c=会话");
}

// One bad line fails the whole text. The cases cover line structure (no '=', an empty line, a
// trailing newline, a repeated key, a second '='), raw control bytes, and escapes. An escape needs
// exactly two uppercase hex digits after '%', so "%0a" is refused while "%0A" would decode.
TEST(AgentMessages, MalformedTextIsRejectedWhole) {
    const struct {
        const char* what;
        std::string wire;
    } cases[] = {
        {"a line without =", "a=1\nb"},
        {"an empty line", "a=1\n\nb=2"},
        {"a trailing newline", "a=1\n"},
        {"a duplicate key", "a=1\nb=2\na=3"},
        {"a second raw =", "a=1=2"},
        {"a raw CR", "a=1\r"},
        {"a raw control byte", std::string("a=\x01", 3)},
        {"an escape cut short", "a=%4"},
        {"an escape at the very end", "a=%"},
        {"a bad hex digit", "a=%G0"},
        {"lowercase hex", "a=%0a"},
        {"an escape in the key cut short", "%2=1"},
    };
    for (const auto& c : cases) {
        Fields fields;
        EXPECT_FALSE(DecodeFields(c.wire, fields)) << c.what;
    }
}

// Every field gets an edge value so that one round trip exercises each encoder. seen is 2^64-1,
// the largest uint64. The texts hold '=', '%' and CR LF, which must be escaped. One slider is
// negative, and both act kinds appear.
AgentRequest FullRequest() {
    AgentRequest r;
    r.agentId = "0123456789abcdef";
    r.seen = 18446744073709551615ull;
    r.bye = true;
    r.look = AgentLook{7, "矿机 = miner 100%", true, false};
    r.texts = {{1025, "http://example.com/?a=1&b=%20"}, {1026, "挖矿程序\r\n"}};
    r.checks = {{1041, 1}, {1055, 0}};
    r.sliders = {{1021, 30}, {1024, -1}};
    r.acts = {{1, AgentAct::Kind::Command, 1001, 0}, {2, AgentAct::Kind::SysCommand, 0x60, 0}};
    return r;
}

// The controls are deliberately out of id order, and the vector equality below compares order, so
// the decoder must keep them as sent. The log has an empty line, and a menu text holds commas.
AgentReply FullReply() {
    AgentReply r;
    r.version = 42;
    r.mayEdit = true;
    r.wantedLook = 9;
    r.wantedApp = "挖矿";
    r.actsDone = 2;
    ControlState log;
    log.lines = {"2024-01-02 03:04:05 代理已连接：PC\\张三，会话 1", "", "50% done, a=b"};
    log.enabled = false;
    ControlState slider;
    slider.sliderMin = 5;
    slider.sliderMax = 200;
    slider.sliderPos = -7;
    slider.visible = false;
    slider.check = 2;
    ControlState edit;
    edit.text = "line\r\nnext";
    r.controls = {{1029, log}, {1021, slider}, {1025, edit}};  // not in id order: kept as sent
    r.menu = {{0, "", false, true}, {0x60, "暂停 1 小时", true, false}, {0x70, "a,b,c", false, true}};
    r.full = true;
    r.runs = {{3, "\"C:\\Miner\\start.bat\" --pool=x"}, {4, "中文.exe"}};
    return r;
}

TEST(AgentMessages, RequestsAndRepliesRoundTrip) {
    const AgentRequest request = FullRequest();
    AgentRequest requestBack;
    ASSERT_TRUE(DecodeAgentRequest(EncodeAgentRequest(request), requestBack));
    EXPECT_TRUE(requestBack == request);

    // A request with only an id must come back with no look at all, so an absent look has to be
    // encoded as absent keys rather than as default values.
    AgentRequest hello;
    hello.agentId = "00000000000000ff";
    ASSERT_TRUE(DecodeAgentRequest(EncodeAgentRequest(hello), requestBack));
    EXPECT_TRUE(requestBack == hello);
    EXPECT_FALSE(requestBack.look.has_value());

    const AgentReply reply = FullReply();
    AgentReply replyBack;
    ASSERT_TRUE(DecodeAgentReply(EncodeAgentReply(reply), replyBack));
    EXPECT_TRUE(replyBack == reply);
    ASSERT_EQ(replyBack.controls.size(), 3u);
    EXPECT_EQ(replyBack.controls[0].second.lines[2], "50% done, a=b");

    // A default reply must also survive the round trip, with nothing filled in.
    const AgentReply empty;
    ASSERT_TRUE(DecodeAgentReply(EncodeAgentReply(empty), replyBack));
    EXPECT_TRUE(replyBack == empty);
}

TEST(AgentMessages, RequestsWithAMalformedFieldAreRejected) {
    // The smallest request the decoder accepts is an id and seen; most bad cases extend it with
    // one faulty line.
    const std::string ok = "id=0123456789abcdef\nseen=1";
    AgentRequest r;
    ASSERT_TRUE(DecodeAgentRequest(ok, r));
    const struct {
        const char* what;
        std::string wire;
    } cases[] = {
        {"no id", "seen=1"},
        {"an id with a space", "id=01 23\nseen=1"},
        {"seen past 64 bits", ok + "0\nseen=18446744073709551616"},
        {"seen negative", "id=ab\nseen=-1"},
        {"seen with a leading zero", "id=ab\nseen=01"},
        {"seen empty", "id=ab\nseen="},
        {"bye neither 0 nor 1", ok + "\nbye=yes"},
        {"a look without its answer", ok + "\nlook=3\napp=x"},
        {"an answer without its look", ok + "\npresent=1\nhung=0\napp=x"},
        {"a check past int", ok + "\nk1041=2147483648"},
        {"a slider below int", ok + "\ns1021=-2147483649"},
        {"a negative control id", ok + "\nt-5=x"},
        {"a control id past int", ok + "\nt2147483648=x"},
        {"the same control twice spelled two ways", ok + "\nt7=a\nt07=b"},
        {"an act of no known kind", ok + "\na1=run,5"},
        {"a command act without its code", ok + "\na1=cmd,1001"},
        {"a system act with a code", ok + "\na1=sys,96,0"},
        {"an unknown key", ok + "\nwho=admin"},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeAgentRequest(c.wire, r)) << c.what;
    // INT_MIN and INT_MAX themselves are accepted, while one past either end is refused above.
    EXPECT_TRUE(DecodeAgentRequest(ok + "\ns1021=-2147483648\nk1=2147483647", r)) << "the ends of int";
}

TEST(AgentMessages, RepliesWithAMalformedControlOrMenuAreRejected) {
    // A control's fields share the prefix "c<id>.". n gives the line count, and l0 up to l(n-1)
    // hold the lines. The menu entry has four comma parts, and its text "Pause, now" keeps its own
    // comma, so only the first three commas split the value.
    std::string control = "c1.t=x\nc1.e=1\nc1.v=1\nc1.k=0\nc1.lo=0\nc1.hi=10\nc1.s=3\nc1.n=2\nc1.l0=a\nc1.l1=b";
    AgentReply r;
    ASSERT_TRUE(DecodeAgentReply(control + "\nm0=96,1,0,Pause, now", r));
    ASSERT_EQ(r.controls.size(), 1u);
    EXPECT_EQ(r.controls[0].second.lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.menu[0].text, "Pause, now");

    // Erasing one character past the field removes its newline as well, so taking out a middle
    // line keeps the text well formed. For the last line, erase simply stops at the end of the
    // string.
    auto without = [&](const std::string& field) {
        std::string s = control;
        s.erase(s.find(field), field.size() + 1);
        return s;
    };
    const struct {
        const char* what;
        std::string wire;
    } cases[] = {
        {"a control without its text", without("c1.t=x")},
        {"a control without its slider", without("c1.s=3")},
        {"fewer lines than its count", without("c1.l1=b")},
        {"more lines than its count", control + "\nc1.l2=c"},
        {"a line far past its count", without("c1.l1=b") + "\nc1.l5=b"},
        {"an unknown control field", control + "\nc1.z=1"},
        {"a control key without its field", control + "\nc2=1"},
        {"enabled neither 0 nor 1", "v=1\nc1.e=2"},
        {"a menu entry with three parts", "m0=96,1,0"},
        {"menu entries with a gap", "m0=1,0,1,a\nm2=2,0,1,b"},
        {"a menu flag neither 0 nor 1", "m0=96,1,2,x"},
        {"a version past 64 bits", "v=99999999999999999999"},
        {"done negative", "done=-1"},
        {"a run numbered with a sign", "r+1=x"},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeAgentReply(c.wire, r)) << c.what;
}

}  // namespace
}  // namespace torvik
