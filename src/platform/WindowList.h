// The top-level windows of the desktop, shaped after the calls the program-window
// probe makes: enumerate, read the style bits, read the title, ask whether hung. The probe calls it
// from a worker thread, so an implementation must never wait for the user-interface
// thread (a title read that sends a message to our own window would).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace torvik {

using WindowHandle = std::uintptr_t;

constexpr std::size_t kTitleLimit = 127;  // bytes of a title that count

// Style bits as the system reports them.
constexpr std::uint32_t kWindowStyleVisible = 0x10000000u;    // WS_VISIBLE
constexpr std::uint32_t kWindowStyleMinimised = 0x20000000u;  // WS_MINIMIZE

class WindowList {
public:
    virtual ~WindowList() = default;
    // Calls `visit` once for every top-level window, on the calling thread, before returning.
    virtual void EnumTopLevel(const std::function<void(WindowHandle)>& visit) = 0;
    // The window's style bits (0 once the window has closed).
    virtual std::uint32_t Style(WindowHandle window) = 0;
    // The window's title as GBK, at least its first 127 bytes (a longer title may come
    // cut); false when it cannot be read (the window has closed).
    virtual bool Title(WindowHandle window, std::string& title) = 0;
    // True when the system reports the window's thread as not answering its messages
    // (IsHungAppWindow); asking sends the window nothing.
    virtual bool IsHung(WindowHandle window) = 0;
    // True for the window the system shows in place of a hung one it has hidden (a
    // ghost: the hung window's title with " (Not Responding)", owned by the system).
    virtual bool IsGhost(WindowHandle window) = 0;
};

}  // namespace torvik
