// The window widths the side pane's states want, measured from the process list's
// outer rectangle on the screen (it keeps its place while hidden). Offsets are
// pixels at 96 dpi and scale with the window's DPI, as the dialog font does.
#pragma once

#include "platform/Geometry.h"

namespace torvik {

struct PaneWidth {
    bool fromRightEdge;  // the list's right edge, else its left edge
    int offsetAt96Dpi;
};

constexpr PaneWidth kPaneOpen{true, 8};
constexpr PaneWidth kPaneClosedByHelp{false, -4};
constexpr PaneWidth kPaneClosedByPick{false, -8};
constexpr PaneWidth kPaneClosedAtStart{false, -2};

constexpr int WindowWidthFor(PaneWidth width, const Rect& list, int dpi) {
    return (width.fromRightEdge ? list.right : list.left) + ScaledToDpi(width.offsetAt96Dpi, dpi);
}

}  // namespace torvik
