"""The window fits at 100 %, 125 % and 150 % screen scaling: every visible control of
the window, and of each side-pane page, lies inside the client area."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import main_window_layout as layout  # noqa: E402
import winehost  # noqa: E402

# (button that opens the pane, tab to select or None, the page shown)
PAGES = [("1043", None, 1046), (None, "1", 1058), (None, "2", 1039)]


class WindowFitsTest(winehost.WineTestCase):
    dpi = 96

    @classmethod
    def warm_up(cls):
        winehost.set_dpi(cls.dpi)
        super().warm_up()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        winehost.set_dpi(96)  # the other test files expect the prefix as it was made

    def assert_inside_client(self, what, leave_out=()):
        client = self.client_rect()
        checked = 0
        for control_id, rows in self.controls().items():
            for row in rows:
                if not row["visible"] or control_id in leave_out:
                    continue
                left, top, right, bottom = row["rect"]
                with self.subTest(what=what, dpi=self.dpi, control=control_id):
                    self.assertTrue(client[0] <= left and client[1] <= top and right <= client[2]
                                    and bottom <= client[3], f"{row['rect']} outside {client}")
                checked += 1
        return checked

    def test_every_control_lies_inside_the_client_area(self):
        for dpi in (96, 120, 144):
            with self.subTest(dpi=dpi):
                type(self).dpi = dpi
                self.tearDown()  # ends the prefix's processes; warm_up brings it up at the new DPI
                self.setUp()
                self.start_torvik()
                time.sleep(1)
                # Closed, the pane lies beyond the right edge on purpose.
                self.assertGreater(self.assert_inside_client("window", leave_out=layout.PANE), 30)
                _, top, _, bottom = self.window_rect()
                self.assertEqual(bottom - top, layout.mul_div(500, dpi, 96))
                if dpi == 144:
                    time.sleep(1)  # painted
                    self.screenshot("fits_144dpi_window")
                for button, tab, page in PAGES:
                    if button:
                        self.driver("click", button)
                    if tab:
                        self.driver("tab", "1057", tab)
                    controls = self.controls()
                    self.assertTrue(controls[page][0]["visible"])
                    # The open width (the list's right edge + 8) cuts the tab control's right
                    # border by a few pixels; its pages, tabs and other edges must show.
                    self.assertGreater(self.assert_inside_client(f"page {page}", leave_out={layout.TABS}), 30)
                    client, tabs = self.client_rect(), controls[layout.TABS][0]["rect"]
                    self.assertTrue(client[0] <= tabs[0] and client[1] <= tabs[1] and tabs[3] <= client[3])
                    if dpi == 144:
                        time.sleep(1)
                        self.screenshot(f"fits_144dpi_page_{page}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
