"""The end of the Windows session with a simulated board linked, and the display
adapters as Wine presents them."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402


def feed_bytes(board):
    """The feed byte of every feed the board got, as two hex digits, in order."""
    return [rest.split()[0] for _, _, rest in board.kinds("feed")]


class SessionEndTest(winehost.WineTestCase):
    def test_session_end_gives_the_board_its_longest_timeout_until_called_off(self):
        board = self.attach_board(4)
        self.start_torvik()
        self.driver("click", "1012")  # the hidden find button
        self.wait_for(lambda: "12" in feed_bytes(board), 30, "a feed of the 180 s timeout")

        self.assertEqual(self.driver("endsession", "query").strip(), "reply 1", "the session may end")
        fed = feed_bytes(board)
        self.assertEqual(fed[-1], "7F", "byte 127 is out before the answer: Windows may end the program now")
        self.driver("endsession", "end")
        count = len(fed)
        self.wait_for(lambda: len(feed_bytes(board)) >= count + 3, 30, "three more feeds")
        self.assertEqual(set(feed_bytes(board)[count - 1:]), {"7F"}, "the board stays at its longest timeout")

        self.driver("endsession", "abort")  # another program kept the session
        self.wait_for(lambda: feed_bytes(board)[-1] == "12", 30, "the configured timeout again")
        self.assertEqual(board.kinds("reset-pc"), [])
        self.screenshot("session_end_called_off")


class DisplayAdapterTest(winehost.WineTestCase):
    def test_wine_adapter_is_a_counted_card(self):
        self.start_torvik()
        self.wait_in_log("VideoCard Number:1")
        self.driver("click", "1030")
        self.wait_in_log("GetVideoCardList...")
        time.sleep(0.5)
        log = self.run_log()
        self.assertIn(b"GetVideoCardList...\r\n1 : Wine Adapter\r\n", log)
        self.assertNotIn(b"not counted", log)


if __name__ == "__main__":
    unittest.main(verbosity=2)
