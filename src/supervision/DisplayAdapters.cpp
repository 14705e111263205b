#include "supervision/DisplayAdapters.h"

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

// Empty when the device counts. A device whose ID or status cannot be read
// counts, as every present device did before: nothing says it is not a card.
std::string WhyNotCounted(DisplayDevices& devices, int index) {
    std::string instanceId;
    if (devices.InstanceId(index, instanceId))
        for (const char* enumerator : kSoftwareEnumerators)
            if (StartsWithIgnoringCase(instanceId, enumerator)) return "software device";
    DisplayDeviceStatus status;
    if (devices.Status(index, status) && status.hasProblem)
        return "problem code " + std::to_string(status.problemCode);
    return {};
}

}  // namespace

std::vector<DisplayAdapter> ReadDisplayAdapters(DisplayDevices& devices) {
    std::vector<DisplayAdapter> adapters;
    devices.Open();
    for (int index = 0; devices.Exists(index); ++index) {
        DisplayAdapter adapter;
        if (!devices.Description(index, adapter.description)) adapter.description.clear();  // never another's text
        adapter.notCountedBecause = WhyNotCounted(devices, index);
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
        const std::string line =
            adapter.notCountedBecause.empty()
                ? std::to_string(++number) + " : " + adapter.description + "\r\n"
                : "- : " + adapter.description + " (not counted: " + adapter.notCountedBecause + ")\r\n";
        if (entries.back().size() + line.size() > maxEntryBytes) entries.emplace_back();
        entries.back() += line;
    }
    return entries;
}

}  // namespace torvik
