// Screen geometry in pixels, as the window system reports it.
#pragma once

namespace torvik {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct Size {
    int cx = 0, cy = 0;
};

struct Point {
    int x = 0, y = 0;
};

// Screen DPI at 100 % scaling: the pixel sizes written in the code are meant at it.
constexpr int kStandardDpi = 96;

// `pixels` at 96 dpi scaled to `dpi`, rounded half away from zero as MulDiv does.
constexpr int ScaledToDpi(int pixels, int dpi) {
    const long long product = static_cast<long long>(pixels) * dpi;
    const long long half = product < 0 ? -kStandardDpi / 2 : kStandardDpi / 2;
    return static_cast<int>((product + half) / kStandardDpi);
}

// Flags of a window move or resize; the values match the window system's.
enum WindowPosFlags : unsigned {
    kPosNoSize = 0x0001,
    kPosNoMove = 0x0002,
};

}  // namespace torvik
