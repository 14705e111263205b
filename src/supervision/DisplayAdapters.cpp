#include "supervision/DisplayAdapters.h"

#include <algorithm>
#include <cctype>

namespace torvik {
namespace {

// Enumerators of devices that no card stands behind: the software device
// enumerator (Remote Desktop's "Microsoft Remote Display Adapter", indirect
// displays) and root-enumerated virtual display drivers.
const char* const kSoftwareEnumerators[] = {"SWD\\", "ROOT\\"};

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Device Manager's codes of a card that does not work. Left out on purpose: 14
// (restart needed), 21 (being removed), 22 (disabled), 29 (disabled by the
// firmware), 44 (shut down by a program), 46 (Windows shutting down), 47
// (prepared for removal), 51 (waiting for another device), 53 (kept for the
// debugger), 54 (being reset), 55 (console locked): each is a choice or a passing state.
const std::uint32_t kFailureCodes[] = {1,  3,  9,  10, 12, 18, 19, 24, 28, 31, 32, 33, 34, 35,
                                       36, 37, 38, 39, 40, 41, 42, 43, 48, 49, 50, 52, 56};

// Fills the ID, the code and why the count leaves the device out (empty when it
// counts). A device whose ID or status cannot be read counts, as every present
// device did before: nothing says it is not a working card.
void Examine(DisplayDevices& devices, int index, DisplayAdapter& adapter) {
    if (devices.InstanceId(index, adapter.identity)) {
        for (const char* enumerator : kSoftwareEnumerators)
            if (StartsWithIgnoringCase(adapter.identity, enumerator)) adapter.notCountedBecause = "software device";
    } else {
        adapter.identity = "#" + std::to_string(index);
    }
    DisplayDeviceStatus status;
    if (!devices.Status(index, status) || !status.hasProblem) return;
    adapter.problemCode = status.problemCode;
    if (!adapter.notCountedBecause.empty() || !IsFailureCode(status.problemCode)) return;
    adapter.failed = true;
    adapter.notCountedBecause = "problem code " + std::to_string(status.problemCode);
}

}  // namespace

bool IsFailureCode(std::uint32_t problemCode) {
    return std::find(std::begin(kFailureCodes), std::end(kFailureCodes), problemCode) != std::end(kFailureCodes);
}

std::vector<DisplayAdapter> ReadDisplayAdapters(DisplayDevices& devices) {
    std::vector<DisplayAdapter> adapters;
    devices.Open();
    for (int index = 0; devices.Exists(index); ++index) {
        DisplayAdapter adapter;
        if (!devices.Description(index, adapter.description)) adapter.description.clear();  // never another's text
        Examine(devices, index, adapter);
        adapters.push_back(std::move(adapter));
    }
    devices.Close();
    return adapters;
}

int CountDisplayAdapters(DisplayDevices& devices) {
    int count = 0;
    for (const DisplayAdapter& adapter : ReadDisplayAdapters(devices))
        if (adapter.notCountedBecause.empty()) ++count;
    return count;
}

std::vector<std::string> DisplayAdapterListEntries(DisplayDevices& devices, std::size_t maxEntryBytes) {
    std::vector<std::string> entries{"GetVideoCardList...\r\n"};
    int number = 0;  // counted adapters only, so the last number is the count
    for (const DisplayAdapter& adapter : ReadDisplayAdapters(devices)) {
        std::string line = adapter.notCountedBecause.empty() ? std::to_string(++number) : "-";
        line += " : " + adapter.description;
        if (!adapter.notCountedBecause.empty())
            line += " (not counted: " + adapter.notCountedBecause + ")";
        else if (adapter.problemCode != 0)
            line += " (problem code " + std::to_string(adapter.problemCode) + ", not a failure)";
        line += "\r\n";
        if (entries.back().size() + line.size() > maxEntryBytes) entries.emplace_back();
        entries.back() += line;
    }
    return entries;
}

}  // namespace torvik
