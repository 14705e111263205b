"""No board anywhere and a silent device on the last port the system lists: the
search's probe is all it ever receives, whatever the rules and the buttons want
sent. It must be the last one: a port the search tries later closes the earlier
ones, so only the last could be left open between searches."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

SERIAL_MAP = r"HKLM\HARDWARE\DEVICEMAP\SERIALCOMM"


class SilentPortTest(winehost.WineTestCase):
    def last_listed_port(self):
        """The highest COM number in the system's list of serial ports: the prefix's COM20,
        since no host serial port is ever listed after the test ports."""
        query = subprocess.run([winehost.WINE, "reg", "query", SERIAL_MAP], env=self.env, capture_output=True,
                               text=True, timeout=60, check=True)
        numbers = [int(fields[2][3:]) for fields in map(str.split, query.stdout.splitlines())
                   if len(fields) == 3 and fields[1] == "REG_SZ" and fields[2].upper().startswith("COM")]
        self.assertEqual(sorted(numbers), list(winehost.TEST_PORTS), query.stdout)
        return max(numbers)

    def test_a_silent_last_port_hears_only_the_probe(self):
        with open(os.path.join(self.workdir, "config.inf"), "wb") as f:
            f.write(b"timeout=60;TimedRestartDays=0;AppName=Miner;language=0;")  # "Miner" never runs
        device = winehost.SimulatedBoard(self.workdir, "silent-device", "--mode", "silent")
        self.boards.append(device)
        self.start_torvik()  # its Wine server lists the ports from now on
        last = self.last_listed_port()
        self.map_com_ports({last: device.link})
        self.wait_in_log("WatchDog error!")
        self.wait_for(lambda: device.kinds("probe"), 20, f"the search's probe on COM{last}")
        self.driver("click", "1018")  # Reset now
        self.wait_in_log("Reset the system now!")
        # Two failing health-check passes, 20 s apart, each asking for a reset.
        self.wait_for(lambda: self.run_log().count(b"] : Reboot the system!\r\n") >= 2, 60, "two failing passes")
        self.driver("click", "1018")
        time.sleep(2)  # what the last press and the searches after it would have sent
        log = self.run_log()
        self.assertEqual(log.count(b"] : Reset the system now!\r\n"), 2, log)
        self.assertIn(b'"Miner" is not running!', log)
        received = {kind for _, kind, _ in device.records()}
        self.assertEqual(received, {"probe"}, device.records())
        self.assertGreater(len(device.kinds("probe")), 10, "probed by the search of every second")
        self.screenshot("silent_last_port")


if __name__ == "__main__":
    unittest.main(verbosity=2)
