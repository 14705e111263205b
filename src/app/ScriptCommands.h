// What a script may ask of the running copy: Torvik.exe started a second time with
// arguments hands them over and ends with one of these exit codes. The same parser
// runs in the caller (to answer bad arguments at once) and in the running copy.
#pragma once

#include <string>
#include <vector>

#include "platform/ScriptRequests.h"
#include "supervision/MaintenancePause.h"

namespace torvik {

constexpr std::size_t kResetReasonMaxBytes = 200;  // the log line stays one line

enum class ScriptVerb { Pause, Resume, Reset, Status, Help };

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Help;
    int minutes = 0;      // Pause
    std::string reason;   // Reset: the words after the switch, joined by single spaces
};

struct ScriptParse {
    bool ok = false;
    ScriptCommand command;
    std::string error;  // why the arguments were refused
};

// `args` are the words after the program's name (GBK).
ScriptParse ParseScriptCommand(const std::vector<std::string>& args);

// The table `/?` prints, and what follows an error.
std::string ScriptUsage();

// The second start's own answer, before it asks the running copy: bad arguments
// and `/?` are answered at once; any other command goes over.
CallerReply AnswerBeforeSending(const std::vector<std::string>& args);

}  // namespace torvik
