// The operating system's serial ports, shaped after the calls the serial channel
// relies on, so a fake can reproduce every failure the channel cares about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torvik {

using DeviceHandle = std::intptr_t;
constexpr DeviceHandle kInvalidDeviceHandle = -1;

// The four line settings the channel writes; codes as in the Win32 DCB.
struct SerialLineSettings {
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 0;
    std::uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
    std::uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
};

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // The numbers of the serial ports the system knows (COM3 gives 3), in any order.
    virtual std::vector<int> ListPorts() = 0;
    // The system device a port name stands for (COM5 may be \Device\BthModem0);
    // empty when the name maps to nothing.
    virtual std::string DeviceName(const std::string& name) = 0;
    // Opens the named device exclusively for reading and writing; the invalid
    // handle on failure.
    virtual DeviceHandle Open(const std::string& name) = 0;
    // Reads the current line settings, replaces the four above, makes the line a
    // plain one (binary, no flow control, DTR and RTS on, no NUL stripping, no
    // abort on error: whatever a previous user left) and writes them back; false
    // when the driver refuses them.
    virtual bool ApplyLineSettings(DeviceHandle h, const SerialLineSettings& settings) = 0;
    // Makes reads return at once with what has arrived, and a write give up after
    // `writeTotalMs`; false when the driver refuses the time-outs.
    virtual bool SetTimeouts(DeviceHandle h, std::uint32_t writeTotalMs) = 0;
    virtual void SetQueueSizes(DeviceHandle h, std::uint32_t inQueue, std::uint32_t outQueue) = 0;
    // Clears a pending line error; reports the bytes waiting in the input queue.
    virtual bool ClearError(DeviceHandle h, std::uint32_t& bytesWaiting) = 0;
    // Reads at most `count` bytes; `bytesRead` is what arrived.
    virtual bool Read(DeviceHandle h, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) = 0;
    // Writes at most `count` bytes; `bytesWritten` is what the driver took. A write
    // that runs out of its time-out still succeeds, with fewer bytes written.
    virtual bool Write(DeviceHandle h, const void* buffer, std::uint32_t count, std::uint32_t& bytesWritten) = 0;
    virtual bool Close(DeviceHandle h) = 0;
};

}  // namespace torvik
