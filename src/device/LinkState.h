// How the board is reached. Transitions (writers in brackets):
//
//   Searching --HID match [FindHidDevice]--> HID linked
//   Searching --COM port answers the probe [SearchDevice]--> Serial linked
//   Serial linked --serial write fails or times out [SendCommand/SendFrame]--> Searching
//   HID linked --report write fails [SendCommand]--> HID searching (hidFound and connected false)
//   HID searching --HID match [search, or the next SendCommand]--> HID linked;
//   COM ports are never probed again once overHid.
// Nothing is written to a COM port while no board is linked on it but the search's
// own probe and query; a search that finds no board closes the last port it opened.
#pragma once

#include <cstdint>
#include <string>

namespace torvik {

struct LinkState {
    bool connected = false;
    bool overHid = false;
    bool hidFound = false;
    std::int32_t versionClass = 0;  // firmware version code / 100; above 8: display and buzzer
    std::uint16_t serialVersionCode = 0;  // version code of the serial board that answered the last probe
    bool searchedOnce = false;
    int serialPortNumber = 0;     // COM port of the serial board found last; 0 none
    int reportedResets = -1;      // the reset count the board reported when found; -1 none
};

// Where the board is (or was last) reached: "HID", "COM4", or empty before any serial link.
inline std::string BoardPortName(const LinkState& link) {
    if (link.overHid) return "HID";
    return link.serialPortNumber > 0 ? "COM" + std::to_string(link.serialPortNumber) : "";
}

}  // namespace torvik
