/*
 * Turns the words a script passes on the command line into one ScriptCommand, matching them
 * against a switch table that sets how many words each switch takes. Help and bad arguments are
 * answered in the calling copy before anything is sent. Switch names match in any case. /pause
 * takes its minutes checked against the pause range, and /reset joins its remaining words into one
 * reason, with control bytes blanked and spaces trimmed.
 */
#include "app/ScriptCommands.h"

#include <cctype>

namespace torvik {
namespace {

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 0x7F, such as GBK lead bytes, from reaching
    // tolower as negative values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each switch and how many words may follow it.
struct Switch {
    const char* name;
    ScriptVerb verb;
    int minWords;
    int maxWords;  // -1: any number
};
// /reset needs at least one word and takes any number, since a reason may run to several words;
// /resume, /status and /? take none.
const Switch kSwitches[] = {
    {"/pause", ScriptVerb::Pause, 1, 1},  {"/resume", ScriptVerb::Resume, 0, 0},
    {"/reset", ScriptVerb::Reset, 1, -1}, {"/status", ScriptVerb::Status, 0, 0},
    {"/?", ScriptVerb::Help, 0, 0},
};

bool ParseMinutes(const std::string& word, int& minutes) {
    // Four digits at most keeps the sum far from overflow before the range check; for example "90"
    // gives 9 * 10 + 0 = 90, while "+5" or "1.5" is refused at its first non-digit.
    if (word.empty() || word.size() > 4) return false;
    minutes = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        minutes = minutes * 10 + (c - '0');
    }
    return minutes >= kPauseMinutesMin && minutes <= kPauseMinutesMax;
}

// A line break in the reason would start a log line of its own, and any other control
// byte would garble it; GBK's trailing bytes are never below 0x40, so none is cut in two.
std::string JoinReason(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
    std::string reason;
    for (auto word = from; word != to; ++word) {
        std::string part;
        for (char c : *word) part += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
        const std::size_t first = part.find_first_not_of(' ');
        // A word made only of spaces or control bytes is dropped, so it adds no doubled space
        // between its neighbours.
        if (first == std::string::npos) continue;
        // Trims both ends; for example " disk full\n" becomes "disk full" once the line break has
        // turned into a space.
        part = part.substr(first, part.find_last_not_of(' ') - first + 1);
        reason += (reason.empty() ? "" : " ") + part;
    }
    return reason;
}

ScriptParse Refuse(const std::string& why) {
    ScriptParse parse;
    parse.error = why;
    return parse;
}

}  // namespace

ScriptParse ParseScriptCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Refuse("No command given.");
    const std::string name = Lower(args[0]);
    for (const Switch& s : kSwitches) {
        if (name != s.name) continue;
        const int words = static_cast<int>(args.size()) - 1;
        // A wrong count for /reset can only be too few words, so it gets the reason message.
        if (words < s.minWords || (s.maxWords >= 0 && words > s.maxWords))
            return Refuse(s.verb == ScriptVerb::Reset ? "/reset needs a reason." : "Wrong number of words after " + name + ".");
        ScriptParse parse;
        parse.command.verb = s.verb;
        // args[1] exists here because the /pause entry requires exactly one word.
        if (s.verb == ScriptVerb::Pause && !ParseMinutes(args[1], parse.command.minutes))
            return Refuse("/pause takes the minutes, a whole number from 1 to 1440.");
        if (s.verb == ScriptVerb::Reset) {
            parse.command.reason = JoinReason(args.begin() + 1, args.end());
            // Checked again after joining, since words made only of blanks or control bytes leave
            // an empty reason.
            if (parse.command.reason.empty()) return Refuse("/reset needs a reason.");
            // The limit applies to the joined text, single spaces between words included.
            if (parse.command.reason.size() > kResetReasonMaxBytes)
                return Refuse("The reason is longer than " + std::to_string(kResetReasonMaxBytes) + " bytes.");
        }
        parse.ok = true;
        return parse;
    }
    // The name is reported as typed, not lowered.
    return Refuse("Unknown command: " + args[0]);
}

CallerReply AnswerBeforeSending(const std::vector<std::string>& args) {
    const ScriptParse parse = ParseScriptCommand(args);
    // A refusal prints its reason, then the usage table, with the bad-arguments exit code.
    if (!parse.ok) return {true, kExitBadArguments, parse.error + "\r\n" + ScriptUsage()};
    if (parse.command.verb == ScriptVerb::Help) return {true, kExitDone, ScriptUsage()};
    // Any parsed command other than /? gets a default-constructed reply instead of the answered
    // ones above.
    return {};
}

// Uses CRLF line ends. The same text is printed for /? and after every refused argument list.
std::string ScriptUsage() {
    return "Usage: Torvik.exe COMMAND   (sent to the Torvik running from this exe's folder)\r\n"
           "  /pause MINUTES    hold every watch rule and the scheduled restart for 1-1440 minutes;\r\n"
           "                    the board is still fed, so a hang still resets the PC\r\n"
           "  /resume           end a pause at once\r\n"
           "  /reset REASON...  log the reason and have the board reset the PC\r\n"
           "  /status           print the link, the last feed, the pause, the watched program and\r\n"
           "                    website and the next scheduled restart, one fact a line\r\n"
           "  /?                print this table\r\n"
           "  /service install  (administrator) run this exe as a service that feeds the board from\r\n"
           "                    boot, before anyone logs on; its folder must be one only\r\n"
           "                    administrators may change\r\n"
           "  /service uninstall  (administrator) stop the service and remove it\r\n"
           "Exit codes: 0 done; 1 no Torvik is running from this exe's folder; 2 bad arguments;\r\n"
           "            3 refused (the reason is printed); 4 the service manager failed (the error\r\n"
           "            is printed)\r\n";
}

}  // namespace torvik
