// config.inf: the settings file in the working directory. Entries "key=value;",
// written whole, one a line; read from the line a key begins, or else from its
// first "key=" anywhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Language.h"
#include "platform/DialogPort.h"
#include "platform/FileReplace.h"
#include "storage/Settings.h"

namespace torvik {

constexpr const char* kConfigFile = "config.inf";
extern const char kDefaultConfigText[];  // 177 bytes

// Log lines for a config.inf that exists but cannot be read.
constexpr const char* kConfigNotReadLog = "config.inf could not be read!";
constexpr const char* kConfigNotSavedLog = "config.inf could not be read, settings not saved!";
// The first of a run of saves that did not reach the disk.
const char* ConfigNotSavedText(LanguageIndex language);

// Creates config.inf with the default text when it is missing, then loads it. A
// file that exists is never replaced here, even when it cannot be read. Returns
// the line to log, empty when there is nothing to say.
std::string InitConfig(Settings& settings, DialogPort& dialog);
// Reads the settings into the fields and controls (storage/ConfigFields.h); a missing
// key leaves its field, unless its row gives a value for it.
// False when the file cannot be read: then nothing changes.
bool LoadConfig(Settings& settings, DialogPort& dialog);
// The replace step of a save is tried this often, this far apart (about a second
// in all): a virus scanner or an indexer may hold the new file for a moment.
constexpr int kReplaceTries = 5;
constexpr unsigned kReplacePauseMs = 250;
using Pause = std::function<void(unsigned milliseconds)>;
using FileReplacer = std::function<bool(const char* from, const char* to)>;

// Writes the file from the fields and controls and disables the Save button. A
// file that could not be read at start-up is read first; while it still cannot
// be, nothing is written, and the first such save returns the line to log.
// A save that does not reach the disk leaves Save enabled and the fields as they
// are; the first of a run of such saves returns "config.inf could not be saved!".
// With `pause`, the replace step is tried again as above, unless the last save
// failed too. Returns the line to log, empty when there is nothing to say.
std::string SaveConfig(Settings& settings, DialogPort& dialog, const Pause& pause = {},
                       const FileReplacer& replace = ReplaceFileAtomically);

// The eleven lines SaveConfig writes.
std::string ConfigText(const Settings& settings, DialogPort& dialog);
// The value of the key's entry (the line it begins, or else its first "key="): up
// to its ';', or up to a later ';' on the same line when no other key's entry
// starts in between, so that a value may hold ';' and other keys' names.
// False when the key or the ';' is missing.
bool FindConfigValue(const std::string& text, const char* key, std::string& value);
// Every key the reader knows, in the order of the file.
std::vector<std::string> ConfigKeys();
// Decimal like the C library's atoi, but held in the 32-bit range instead of overflowing.
std::int32_t ConfigNumber(const std::string& value);

// Writes the text to a temporary file of its own (no other save, in this process
// or another, uses the same name), has it reach the disk, then replaces the
// target with it in one step. `replace` is the last step (tests interrupt it).
bool WriteFileAtomically(const char* path, const std::string& text, const FileReplacer& replace);

}  // namespace torvik
