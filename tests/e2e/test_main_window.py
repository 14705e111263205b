"""The real main window under Wine: its controls, geometry, system menu, about box and
the ways it closes."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import main_window_layout as layout  # noqa: E402
import winehost  # noqa: E402

ABOUT_CAPTION = "关于 Quellon"
BASE_UNITS = (6, 12)  # the dialog font's, at 96 dpi: the prefix set-up measured them


def template_dump():
    """(header lines {name: fields}, control rows) of the main window's template."""
    out = subprocess.run([os.path.join(winehost.NATIVE_BIN, "template_dump")], capture_output=True, check=True)
    header, rows = {}, []
    for line in out.stdout.decode("utf-8").splitlines():
        fields = line.split("\t")
        if fields[0] in ("caption", "font", "dialog"):
            header[fields[0]] = fields[1:]
            continue
        x, y, cx, cy = (int(v) for v in fields[2].split(","))
        rows.append(dict(id=int(fields[0]), cls=fields[1], x=x, y=y, cx=cx, cy=cy, style=int(fields[3], 16),
                         ex_style=int(fields[4], 16)))
    return header, rows


def control_id(text):
    value = int(text)
    return -1 if value in (0xFFFF, 0xFFFFFFFF) else value  # a control without a number


class TemplateTest(unittest.TestCase):
    def test_template_follows_the_layout(self):
        header, rows = template_dump()
        self.assertEqual(header["caption"], [layout.CAPTION])
        self.assertEqual(header["font"], [str(layout.FONT[0]), layout.FONT[1]])
        dialog_rect, dialog_style, dialog_ex_style = header["dialog"]
        self.assertEqual(tuple(int(v) for v in dialog_rect.split(",")), layout.DIALOG_RECT)
        self.assertEqual(int(dialog_style, 16), layout.DIALOG_STYLE)
        self.assertEqual(int(dialog_ex_style, 16), layout.DIALOG_EX_STYLE)
        expected = layout.expected_controls()
        self.assertEqual([r["id"] for r in rows], [e["id"] for e in expected])
        for row, want in zip(rows, expected):
            with self.subTest(control=want["id"]):
                self.assertEqual(row["cls"].lower(), want["cls"].lower())
                self.assertEqual((row["x"], row["y"], row["cx"], row["cy"]),
                                 (want["x"], want["y"], want["cx"], want["cy"]))
                self.assertEqual(f"{row['style']:08X}", f"{want['style']:08X}")
                self.assertEqual(row["ex_style"], 0)


class MainWindowTest(winehost.WineTestCase):
    def test_live_window_follows_the_layout_menu_and_about_box(self):
        self.start_torvik()
        time.sleep(1.5)  # a few ticks: the status panel fills in
        shot = self.screenshot("main_window")
        # Space or Enter on "Reset now" would reset the PC: the focus starts on the log.
        self.assertEqual(self.driver("focus").split("\t")[0], "1029")

        window = dict(line.split(" ", 1) for line in self.driver("window").splitlines())
        self.assertEqual((window["visible"], window["enabled"], window["iconic"]), ("1", "1", "0"))
        client_left, client_top, _, _ = self.client_rect()
        listed = self.driver("list").splitlines()
        live = [line.split("\t") for line in listed]
        expected = layout.expected_controls()
        # Children are listed in z-order, which the dialog manager takes from the template.
        self.assertEqual([control_id(f[0]) for f in live], [e["id"] for e in expected])
        for fields, want in zip(live, expected):
            with self.subTest(control=want["id"]):
                self.assertEqual(fields[1].lower(), want["cls"].lower())
                self.assertEqual((fields[2], fields[3]), (str(int(want["visible"])), str(int(want["enabled"]))))
                left, top, right, bottom = (int(v) for v in fields[4].split(","))
                actual = (left - client_left, top - client_top, right - client_left, bottom - client_top)
                self.assertEqual(actual, layout.client_pixels(want, *BASE_UNITS))

        controls = self.controls()
        left, top, right, bottom = self.window_rect()
        list_left = controls[1039][0]["rect"][0]
        self.assertEqual((left, top), (1, 1))
        self.assertEqual(bottom - top, 500)
        # Sized while the window stood at (0, 0), then moved by one pixel with its list box.
        self.assertEqual(right, list_left - 2)

        # The shot shows the window: the whole screen, and far more than one flat colour
        # where the window stands.
        self.assertEqual(winehost.image_facts(shot)[:2], (1280, 1024))
        self.assertGreater(winehost.image_facts(shot, (left, top, right, bottom))[2], 20)

        menu = self.driver("menu").splitlines()
        self.assertEqual(menu[-2:], ["sep", "16\t关于 Quellon(&A)..."])

        # The about box: the main window's timer keeps ticking while it is open.
        self.driver("syscommand", "16")
        self.driver("wait", "10", caption=ABOUT_CAPTION)
        panel_before = self.driver("text", "1033")
        time.sleep(2.5)
        panel_after = self.driver("text", "1033")
        self.assertIn("00 H 00 M", panel_after)
        self.assertNotEqual(panel_before, panel_after)
        self.screenshot("about_box")
        self.driver("key", "1", "enter", caption=ABOUT_CAPTION)
        self.driver("wait-gone", "10", caption=ABOUT_CAPTION)

    def test_with_no_board_close_enter_and_escape_each_end_the_program_at_once(self):
        for how in (["close"], ["key", "1026", "enter"], ["key", "1025", "escape"]):
            with self.subTest(how=how):
                proc = self.start_torvik()
                self.driver(*how)
                self.assertEqual(self.wait_exit(proc), 0)
                code, _ = self.driver("find", check=False)
                self.assertNotEqual(code, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
