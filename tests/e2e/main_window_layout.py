"""The main window's layout as written down for it (ids, kinds, places and sizes in
dialog units, styles), kept here as data so that both the resource script and the
live window are checked against it rather than against each other."""

# Window-style bits (the Windows headers' values).
WS_POPUP, WS_CHILD, WS_VISIBLE, WS_DISABLED = 0x80000000, 0x40000000, 0x10000000, 0x08000000
WS_CLIPSIBLINGS, WS_CAPTION, WS_BORDER, WS_VSCROLL = 0x04000000, 0x00C00000, 0x00800000, 0x00200000
WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_TABSTOP = 0x00080000, 0x00040000, 0x00020000, 0x00010000
WS_MAXIMIZEBOX = 0x00010000  # same bit as WS_TABSTOP: only meaningful on the window
WS_EX_APPWINDOW = 0x00040000
DS_SETFONT, DS_MODALFRAME = 0x0040, 0x0080
SS_BITMAP, SS_CENTERIMAGE, SS_REALSIZEIMAGE, SS_SUNKEN = 0x000E, 0x0200, 0x0800, 0x1000
BS_GROUPBOX, BS_AUTOCHECKBOX, BS_FLAT = 0x0007, 0x0003, 0x8000
ES_MULTILINE, ES_AUTOVSCROLL, ES_AUTOHSCROLL = 0x0004, 0x0040, 0x0080
TBS_BOTH, TBS_NOTICKS = 0x0008, 0x0010
LBS_NOTIFY, LBS_SORT, LBS_MULTIPLESEL, LBS_NOINTEGRALHEIGHT = 0x0001, 0x0002, 0x0008, 0x0100

CAPTION = "Torvik V9.00"
FONT = (9, "宋体")
DIALOG_RECT = (0, 0, 583, 312)
DIALOG_STYLE = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT
DIALOG_EX_STYLE = WS_EX_APPWINDOW

# Per kind: window class and the style every control of that kind has.
KINDS = {
    "label": ("Static", WS_CHILD),
    "group": ("Button", WS_CHILD | BS_GROUPBOX),
    "button": ("Button", WS_CHILD | WS_TABSTOP),
    "check": ("Button", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX),
    "edit": ("Edit", WS_CHILD | WS_TABSTOP),
    "slider": ("msctls_trackbar32", WS_CHILD | WS_TABSTOP | WS_BORDER | TBS_BOTH | TBS_NOTICKS),
    "list": ("ListBox", WS_CHILD | WS_TABSTOP),
    "tab": ("SysTabControl32", WS_CHILD),
    "picture": ("Static", WS_CHILD | SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE | SS_SUNKEN),
}
HIDDEN = "hidden"  # the only note that takes a bit away: every other control is visible
DISABLED = WS_DISABLED
LINE_EDIT = WS_BORDER | ES_AUTOHSCROLL

# id (-1: none), kind, x, y, cx, cy, extra style bits (or HIDDEN with them, as a tuple)
CONTROLS = [
    (1013, "label", 9, 37, 121, 10, 0),
    (1014, "label", 9, 51, 120, 12, 0),
    (1015, "label", 9, 66, 121, 12, 0),
    (1016, "label", 9, 81, 120, 12, 0),
    (1017, "label", 9, 96, 116, 12, 0),
    (-1, "group", 3, 26, 325, 87, 0),
    (1009, "label", 3, 6, 265, 15, WS_BORDER),
    (1012, "button", 197, 173, 29, 11, (HIDDEN, 0)),
    (1018, "button", 272, 6, 56, 14, 0),
    (1020, "label", 135, 35, 21, 11, WS_BORDER),
    (1021, "slider", 162, 35, 155, 12, 0),
    (1022, "button", 196, 187, 59, 14, (HIDDEN, 0)),
    (1023, "label", 135, 49, 21, 11, WS_BORDER),
    (1024, "slider", 162, 49, 155, 12, 0),
    (1025, "edit", 135, 65, 147, 13, LINE_EDIT),
    (1026, "edit", 135, 80, 118, 14, LINE_EDIT),
    (1027, "button", 276, 179, 53, 14, DISABLED),
    (1028, "check", 135, 96, 9, 9, 0),
    (1029, "edit", 3, 215, 323, 69, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER),
    (1030, "button", 151, 95, 75, 13, 0),
    (1031, "button", 285, 64, 28, 13, 0),
    (1032, "button", 255, 80, 27, 12, 0),
    (1033, "label", 3, 175, 271, 36, 0),
    (1035, "button", 211, 291, 116, 14, BS_FLAT),
    (1037, "button", 285, 80, 28, 12, 0),
    (1039, "list", 335, 33, 232, 264,
     LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER),
    (1040, "button", 3, 289, 51, 16, 0),
    (1042, "button", 318, 50, 8, 9, 0),
    (1043, "button", 318, 37, 8, 9, 0),
    (1045, "button", 318, 65, 8, 9, 0),
    (1047, "button", 317, 81, 8, 9, 0),
    (1048, "button", 230, 98, 8, 9, 0),
    (1046, "edit", 335, 33, 232, 264, (HIDDEN, ES_MULTILINE | WS_VSCROLL | WS_BORDER)),
    (1050, "button", 275, 195, 54, 14, 0),
    (1019, "label", 7, 129, 116, 10, DISABLED),
    (1034, "edit", 129, 126, 118, 14, DISABLED | LINE_EDIT),
    (1036, "button", 249, 126, 27, 12, DISABLED),
    (1049, "button", 316, 125, 8, 9, DISABLED),
    (1053, "group", 3, 116, 325, 52, DISABLED),
    (1038, "label", 8, 142, 116, 10, DISABLED),
    (1041, "check", 129, 142, 9, 9, DISABLED),
    (1051, "label", 176, 141, 116, 10, DISABLED),
    (1052, "check", 129, 156, 9, 9, DISABLED),
    (1054, "label", 8, 155, 116, 10, DISABLED),
    (1055, "check", 315, 140, 9, 9, DISABLED),
    (1057, "tab", 331, 15, 242, 290, 0),
    # WS_CLIPSIBLINGS: the picture never paints over the help text shown above it.
    (1058, "picture", 336, 31, 232, 267, (HIDDEN, WS_CLIPSIBLINGS)),
]

# The side pane's controls: outside the window while the pane is closed.
TABS = 1057
PANE = {1039, 1046, TABS, 1058}


def expected_controls():
    """[dict(id, cls, x, y, cx, cy, style, visible, enabled)] in template order."""
    rows = []
    for control_id, kind, x, y, cx, cy, extra in CONTROLS:
        hidden, bits = extra if isinstance(extra, tuple) else (None, extra)
        cls, base = KINDS[kind]
        style = base | bits | (0 if hidden else WS_VISIBLE)
        rows.append(dict(id=control_id, cls=cls, x=x, y=y, cx=cx, cy=cy, style=style,
                         visible=not hidden, enabled=not style & WS_DISABLED))
    return rows


def mul_div(value, numerator, denominator):
    """MulDiv: rounds half away from zero."""
    product = value * numerator
    sign = -1 if product < 0 else 1
    return sign * ((abs(product) + denominator // 2) // denominator)


def client_pixels(row, base_x, base_y):
    """The control's rectangle in client pixels, as the dialog manager places it:
    position and size each converted on its own."""
    left, top = mul_div(row["x"], base_x, 4), mul_div(row["y"], base_y, 8)
    return (left, top, left + mul_div(row["cx"], base_x, 4), top + mul_div(row["cy"], base_y, 8))
