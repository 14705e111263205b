"""The device search never freezes the window: with no board and fifteen serial ports
that never answer (pseudo-terminals mapped as COM1..COM15), the window answers a
message at once throughout, and a board plugged in on COM15 meanwhile is still found
and fed."""
import os
import sys
import time
import tty
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

ANSWERTIME = os.path.join(winehost.WIN64_BIN, "answertime.exe")


def silent_ports(count):
    """Pseudo-terminals nobody answers on: [(master fd, slave fd)]."""
    ports = []
    for _ in range(count):
        master, slave = os.openpty()
        tty.setraw(master)
        tty.setraw(slave)
        ports.append((master, slave))
    return ports


class SearchResponsivenessTest(winehost.WineTestCase):
    def test_window_answers_while_silent_ports_are_searched_and_a_late_board_is_found(self):
        ptys = silent_ports(15)
        # COM15 is a link of our own: first to a silent port, later to the board.
        com15 = os.path.join(self.workdir, "com15")
        os.symlink(os.ttyname(ptys[14][1]), com15)
        try:
            ports = {n + 1: os.ttyname(ptys[n][1]) for n in range(14)}
            ports[15] = com15
            self.map_com_ports(ports)
            self.start_torvik()
            self.wait_in_log("WatchDog error!")  # the first search went over every port
            probe = self.start_windows_program(ANSWERTIME, winehost.MAIN_CAPTION, "40")
            board = self.attach_board_later(com15)
            figures = dict(line.split() for line in self.program_output(probe, 120).splitlines() if " " in line)
            print("window answer time with 15 silent ports:", figures, file=sys.stderr)
            self.assertGreater(int(figures["samples"]), 100)
            # Generous bounds for a loaded machine: a search that blocked the window
            # would hold it about 1.5 s at every search.
            self.assertLess(float(figures["p99"]), 250)
            self.assertLess(float(figures["max"]), 1000)
            self.wait_for(lambda: len(board.kinds("feed")) >= 2, 30, "the late board on COM15 to be fed")
            self.assertTrue(board.kinds("count-query"), "the late board was asked for its reset count")
            os.set_blocking(ptys[0][0], False)
            written = os.read(ptys[0][0], 65536)
            self.assertGreaterEqual(len(written), 3, "COM1 was probed at every search until the board came")
            self.assertEqual(set(written), {0x80}, "and got nothing but probes")
        finally:
            for master, slave in ptys:
                os.close(master)
                os.close(slave)

    def attach_board_later(self, com15):
        """Starts the board simulator and points COM15 at it, as plugging it in would."""
        time.sleep(10)
        board = winehost.SimulatedBoard(self.workdir, "board-com15", "--version", "900")
        self.boards.append(board)
        os.unlink(com15)
        os.symlink(board.link, com15)
        return board


if __name__ == "__main__":
    unittest.main(verbosity=2)
