#include "device/SerialPort.h"

#include <string>

namespace torvik {
namespace {

constexpr std::uint32_t kLowestBaudRate = 50;
constexpr int kFallbackDataBits = 8;
constexpr int kFallbackStopBitsCode = 1;
constexpr int kFallbackParityCode = 1;
constexpr std::uint8_t kOneStopBit = 0;


}  // namespace

bool CSerialPort::Open(int portNumber, std::uint32_t baudRate, int dataBits, int stopBitsCode,
                       int parityCode, std::uint32_t inQueueSize, std::uint32_t outQueueSize) {
    if (IsOpen()) Close();
    if (portNumber < 1 || portNumber > 255) return false;
    // A handle whose close failed is given one more try; it is replaced below either way.
    if (IsOpen()) device_.Close(portHandle_);

    SerialLineSettings settings;
    settings.baudRate = baudRate < kLowestBaudRate ? kLowestBaudRate : baudRate;
    settings.byteSize = static_cast<std::uint8_t>(dataBits < 4 || dataBits > 8 ? kFallbackDataBits : dataBits);
    settings.stopBits = static_cast<std::uint8_t>(
        stopBitsCode > 3 || stopBitsCode < 0 ? kFallbackStopBitsCode : stopBitsCode);
    settings.parity =
        static_cast<std::uint8_t>(parityCode > 3 || parityCode < 0 ? kFallbackParityCode : parityCode);

    portHandle_ = device_.Open("COM" + std::to_string(portNumber));
    if (!IsOpen()) return false;

    // Without its time-outs a write to a port that stops draining could wait for
    // good, and reads would wait too: such a port is not used.
    if (!ApplyWithNearestStopBits(settings) || !device_.SetTimeouts(portHandle_, kWriteTimeoutMs)) {
        device_.Close(portHandle_);
        portHandle_ = kInvalidDeviceHandle;
        return false;
    }
    device_.SetQueueSizes(portHandle_, inQueueSize, outQueueSize);
    return true;
}

// Windows' serial drivers refuse some stop-bit counts (one and a half with 6 to 8
// data bits, two with 5); one stop bit is the nearest setting every driver takes.
bool CSerialPort::ApplyWithNearestStopBits(SerialLineSettings settings) {
    if (device_.ApplyLineSettings(portHandle_, settings)) return true;
    if (settings.stopBits == kOneStopBit) return false;
    settings.stopBits = kOneStopBit;
    return device_.ApplyLineSettings(portHandle_, settings);
}

int CSerialPort::BytesAvailable() {
    if (!IsOpen()) return 0;
    std::uint32_t waiting = 0;
    if (!device_.ClearError(portHandle_, waiting)) return 0;
    return static_cast<int>(waiting);
}

std::uint32_t CSerialPort::Read(void* buffer, std::uint32_t count) {
    if (!IsOpen()) return 0;
    std::uint32_t bytesRead = 0;
    device_.Read(portHandle_, buffer, count, bytesRead);  // the count tells all
    return bytesRead;
}

// A write that timed out succeeds with fewer bytes: those bytes did not reach the other end.
bool CSerialPort::Write(const void* buffer, std::uint32_t count) {
    if (!IsOpen()) return false;
    std::uint32_t written = 0;
    return device_.Write(portHandle_, buffer, count, written) && written == count;
}

bool CSerialPort::Close() {
    if (IsOpen() && device_.Close(portHandle_)) portHandle_ = kInvalidDeviceHandle;
    return !IsOpen();
}

void ReleaseSerialPort(std::unique_ptr<CSerialPort>& serialPort) {
    if (!serialPort) return;
    if (serialPort->IsOpen()) serialPort->Close();
    serialPort.reset();
}

}  // namespace torvik
