// The present devices of the display adapter setup class.
#pragma once

#include <cstdint>
#include <string>

namespace torvik {

// What a device node reports about itself.
struct DisplayDeviceStatus {
    bool hasProblem = false;     // the device has a problem: stopped, failed to start, disabled
    std::uint32_t problemCode = 0;  // Device Manager's code, such as 43 (the driver stopped it)
};

class DisplayDevices {
public:
    virtual ~DisplayDevices() = default;
    // Takes a snapshot of the present display adapters; false when none could be taken.
    virtual bool Open() = 0;
    // True while there is a device at this index.
    virtual bool Exists(int index) = 0;
    // The device's description (GBK); false when it cannot be read.
    virtual bool Description(int index, std::string& description) = 0;
    // The device instance ID, such as "PCI\VEN_10DE&DEV_1C03\4&2B7C3B5&0&0008" for a card
    // or "SWD\REMOTEDISPLAYENUM\..." for a software device; false when it cannot be read.
    virtual bool InstanceId(int index, std::string& instanceId) = 0;
    // The device node's status; false when it cannot be read.
    virtual bool Status(int index, DisplayDeviceStatus& status) = 0;
    virtual void Close() = 0;
};

}  // namespace torvik
