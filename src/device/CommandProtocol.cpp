#include "device/CommandProtocol.h"

#include <algorithm>

namespace torvik {

const std::array<std::uint8_t, 10> SegmentFont = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0xFF, 0x6F};

std::uint8_t FeedByte(std::int32_t timeoutSeconds) {
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(timeoutSeconds / 10, 1, 127));
}

std::array<std::uint8_t, 6> TimeFrame(int hour, int minute) {
    return {command::kDisplay, SegmentFont[hour / 10 % 10], SegmentFont[hour % 10], SegmentFont[minute / 10 % 10],
            SegmentFont[minute % 10], 0x10};
}

std::array<std::uint8_t, 6> AdapterCountFrame(std::uint8_t adapterCount) {
    const int n = adapterCount % 99;  // the display has two digits: 99 shows as 00
    return {command::kDisplay, 0x5E, 0x40, SegmentFont[n / 10], SegmentFont[n % 10], 0x00};
}

std::array<std::uint8_t, 3> DeviceNumberFrame(std::int32_t number) {
    const std::int32_t reduced = number % 10000;
    return {command::kDeviceNumber, static_cast<std::uint8_t>(reduced / 256), static_cast<std::uint8_t>(reduced & 0xFF)};
}

// Only a board linked on the port hears anything: while none is, the open port is
// one the search is probing, or the last one it tried, and may be anyone's device.
bool BoardLink::WriteSerial(const std::uint8_t* bytes, std::size_t length) {
    if (!link_.connected) return false;
    if (serialPort_ && serialPort_->Write(bytes, static_cast<std::uint32_t>(length))) return true;
    link_.connected = false;
    return false;
}

bool BoardLink::SendCommand(std::uint8_t command) {
    hid_.SetCommandByte(command);
    if (!link_.overHid) return WriteSerial(&command, 1);
    if (!link_.hidFound) link_.hidFound = hid_.FindHidDevice();
    if (link_.hidFound && hid_.WriteHidReport()) return true;
    link_.connected = false;  // lost: the next search looks for it again
    return false;
}

bool BoardLink::SendFrame(const std::uint8_t* bytes, std::size_t length) {
    if (link_.overHid) return false;
    return WriteSerial(bytes, length);
}

void BoardLink::SendTimeDisplay(int hour, int minute) {
    const auto frame = TimeFrame(hour, minute);
    if (link_.versionClass > 8) SendFrame(frame.data(), frame.size());
}

void BoardLink::SendAdapterCountDisplay(std::uint8_t baselineAdapterCount) {
    const auto frame = AdapterCountFrame(baselineAdapterCount);
    if (link_.versionClass > 8) SendFrame(frame.data(), frame.size());
}

void BoardLink::SendDeviceNumber(std::int32_t number) {
    const auto frame = DeviceNumberFrame(number);
    SendFrame(frame.data(), frame.size());
}

}  // namespace torvik
