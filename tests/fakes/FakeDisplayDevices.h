// Display adapters in memory, each with what Windows reports of it: its instance
// ID (a card is enumerated by its bus, PCI\...; Remote Desktop's adapter and
// indirect displays by SWD\ or ROOT\) and its device node status.
#pragma once

#include <string>
#include <vector>

#include "platform/DisplayDevices.h"

namespace torvik::testing {

class FakeDisplayDevices : public DisplayDevices {
public:
    struct Adapter {
        std::string description;
        bool readable = true;
        std::string instanceId = "PCI\\VEN_10DE&DEV_1C03&SUBSYS_85AE1043&REV_A1\\4&2B7C3B5&0&0008";
        std::uint32_t problemCode = 0;  // non-zero: the status carries DN_HAS_PROBLEM with this code
        bool idReadable = true;
        bool statusReadable = true;
    };
    // What Windows 10 2004 and later add while a Remote Desktop session is connected.
    static Adapter RemoteDisplayAdapter() {
        return {"Microsoft Remote Display Adapter", true, "SWD\\REMOTEDISPLAYENUM\\RDPIDD_INDIRECTDISPLAY&SESSIONID_0002"};
    }
    std::vector<Adapter> adapters{{"Wine Adapter"}};
    bool failOpen = false;
    int opens = 0;

    bool Open() override {
        ++opens;
        open_ = !failOpen;
        return open_;
    }
    bool Exists(int index) override { return open_ && index >= 0 && index < static_cast<int>(adapters.size()); }
    bool Description(int index, std::string& description) override {
        if (!Exists(index) || !At(index).readable) return false;
        description = At(index).description;
        return true;
    }
    bool InstanceId(int index, std::string& instanceId) override {
        if (!Exists(index) || !At(index).idReadable) return false;
        instanceId = At(index).instanceId;
        return true;
    }
    bool Status(int index, DisplayDeviceStatus& status) override {
        if (!Exists(index) || !At(index).statusReadable) return false;
        status.hasProblem = At(index).problemCode != 0;
        status.problemCode = At(index).problemCode;
        return true;
    }
    void Close() override { open_ = false; }

private:
    const Adapter& At(int index) const { return adapters[static_cast<size_t>(index)]; }
    bool open_ = false;
};

}  // namespace torvik::testing
