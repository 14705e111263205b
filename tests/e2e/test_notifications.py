"""Messages to the owner's chat app: the start message naming why the previous run ended,
a board pulled and plugged back, a hook that fails for a while, one that never answers,
one that answers a byte a second, and one whose certificate nothing trusts."""
import json
import os
import socket
import subprocess
import sys
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402
from hook_receiver import HookReceiver, self_signed_context  # noqa: E402

SECRET = "bot123:SECRET-TOKEN"


class NotificationsTest(winehost.WineTestCase):
    def setUp(self):
        super().setUp()
        self.receivers = []

    def tearDown(self):
        super().tearDown()
        for receiver in self.receivers:
            receiver.stop()

    def hook(self, tls=None):
        receiver = HookReceiver(tls)
        self.receivers.append(receiver)
        return receiver

    def write_config(self, text):
        with open(os.path.join(self.workdir, "config.inf"), "wb") as f:
            f.write(text.encode("gbk"))

    def url(self, receiver, scheme="http"):
        return f"{scheme}://127.0.0.1:{receiver.port}/{SECRET}/send?key={SECRET}"

    def messages(self, receiver):
        return [json.loads(p["body"].decode("utf-8")) for p in receiver.received()]

    def assert_no_secret(self):
        self.assertNotIn(b"SECRET", self.run_log())
        for control in self.controls().values():
            for c in control:
                self.assertNotIn("SECRET", c["text"])

    def end_torvik(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=10)
        subprocess.run([winehost.WINESERVER, "-k"], env=winehost.wine_env(), check=False)
        subprocess.run([winehost.WINESERVER, "-w"], env=winehost.wine_env(), check=False, timeout=60)
        self.warm_up()

    def test_the_start_message_names_why_the_previous_run_ended(self):
        receiver = self.hook()
        self.write_config(f"timeout=60;TimedRestartDays=0;AppName=Miner;language=0;NotifyUrl={self.url(receiver)};")
        self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_for(lambda: len(receiver.received()) >= 1, 30, "the first start message")
        first = self.messages(receiver)[0]
        self.assertEqual(first["event"], "start")
        self.assertTrue(first["text"].endswith("\nTorvik started."), first)
        self.wait_in_log("Reboot the system!", seconds=60)  # no window "Miner": the rule asks for a reset
        time.sleep(2)
        self.assertEqual(len(receiver.received()), 1, "a reset is told by the next start")
        self.end_torvik()  # the PC was reset

        self.start_torvik()
        self.wait_for(lambda: len(receiver.received()) >= 2, 30, "the second start message")
        post = receiver.received()[1]
        self.assertEqual(post["path"], f"/{SECRET}/send?key={SECRET}")
        self.assertEqual(post["content_type"], "application/json; charset=utf-8")
        second = self.messages(receiver)[1]
        self.assertEqual(second["event"], "start")
        self.assertRegex(second["text"], r"^Torvik @ \S+  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\nTorvik started\. Last run: "
                                         r"restart requested at [-0-9 :]+: the watched program was not running\. "
                                         r"\"Miner\" is not running!$")
        self.assertIn(second["host"], second["text"])
        self.assertIn(f"Notifications go to 127.0.0.1 (json).".encode(), self.run_log())
        self.assert_no_secret()
        self.screenshot("notifications_start")

    def test_a_board_pulled_and_plugged_back_gives_two_messages_and_the_menu_sends_a_test(self):
        receiver = self.hook()
        self.write_config(f"timeout=60;TimedRestartDays=0;language=1;NotifyOnStart=0;NotifyUrl={self.url(receiver)};")
        self.attach_board(4, "--version", "900", "--unplug-after-feed", "4", "--replug-after", "6")
        self.start_torvik()
        self.wait_in_log("看门狗重新连接 (COM4)", seconds=40)
        self.wait_for(lambda: len(receiver.received()) >= 2, 20, "two messages")
        events = [(m["event"], m["text"].split("\n", 1)[1]) for m in self.messages(receiver)]
        self.assertEqual(events, [("link_lost", "看门狗连接断开! (COM4)"), ("link_found", "看门狗重新连接 (COM4)")])

        menu = self.driver("menu")
        self.assertIn("48\t发送测试消息", menu)
        self.driver("syscommand", "48")
        self.wait_in_log("测试消息已送达 127.0.0.1。", seconds=20)
        self.assertEqual(self.messages(receiver)[2]["event"], "test")
        self.assert_no_secret()

    def test_a_hook_failing_for_thirty_seconds_gets_the_message_after_a_retry(self):
        receiver = self.hook()
        receiver.fail_until = time.monotonic() + 30
        self.write_config(f"timeout=60;TimedRestartDays=0;language=0;NotifyUrl={self.url(receiver)};")
        self.start_torvik()
        self.wait_in_log("Notification to 127.0.0.1 delivered again.", seconds=90)
        posts = receiver.received()
        self.assertGreaterEqual(len(posts), 2)
        self.assertEqual(len({p["body"] for p in posts}), 1, "the same message each time")
        log = self.run_log()
        self.assertEqual(log.count(b"Notification to 127.0.0.1 failed: HTTP 500"), 1, log)
        self.assertEqual(log.count(b"Notification to 127.0.0.1 delivered again."), 1, log)
        waits = [b["at"] - a["at"] for a, b in zip(posts, posts[1:])]
        self.assertTrue(all(w2 > w1 for w1, w2 in zip(waits, waits[1:])), f"growing waits {waits}")
        self.assert_no_secret()

    def test_a_hook_that_never_answers_leaves_the_feeds_regular(self):
        receiver = self.hook()
        receiver.silent = True
        self.write_config(f"timeout=60;TimedRestartDays=0;language=0;NotifyUrl={self.url(receiver)};")
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_in_log("WatchDog linked!")
        for _ in range(3):  # test messages pile up behind the silent one
            self.driver("syscommand", "48")
        time.sleep(40)
        feeds = [ms for ms, _, _ in board.kinds("feed")]
        self.assertGreaterEqual(len(feeds), 30)
        gaps = [b - a for a, b in zip(feeds, feeds[1:])]
        self.assertLessEqual(max(gaps), 2000, gaps)
        self.assertGreaterEqual(len(receiver.received()), 2, "the silent attempt was given up and the next sent")
        self.assertIn(b"Notification to 127.0.0.1 failed: ", self.run_log())

    def test_a_hook_answering_a_byte_a_second_is_given_up_and_the_test_message_goes_first(self):
        receiver = self.hook()
        receiver.trickle = True
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        self.write_config(f"timeout=60;TimedRestartDays=0;language=0;metrics=127.0.0.1:{port};"
                          f"NotifyUrl={self.url(receiver)};")
        board = self.attach_board(4, "--version", "900")
        self.start_torvik()
        self.wait_for(lambda: len(receiver.received()) >= 1, 30, "the start message")
        asked = time.monotonic()
        self.wait_in_log("Notification to 127.0.0.1 failed: ", seconds=25)
        self.assertLess(time.monotonic() - asked, 20, "the attempt ended within its bound")

        def failed_total():
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/metrics", timeout=5) as r:
                for line in r.read().decode().splitlines():
                    if line.startswith("torvik_notifications_failed_total "):
                        return int(line.split()[1])
            return 0
        self.wait_for(lambda: failed_total() >= 1, 5, "torvik_notifications_failed_total counted")

        # Its retry goes out 5 s later and is under way when the owner asks for a test.
        self.wait_for(lambda: len(receiver.received()) >= 2, 15, "the retry")
        self.driver("syscommand", "48")
        clicked = time.monotonic()
        self.wait_in_log("Test message to 127.0.0.1 failed: ", seconds=25)
        self.assertLess(time.monotonic() - clicked, 20, "the test's outcome within 20 s of the click")
        self.assertEqual(self.messages(receiver)[2]["event"], "test", "the test went ahead of the retry")
        log = self.run_log()
        self.assertEqual(log.count(b"Notification to 127.0.0.1 failed: "), 1, log)
        self.wait_for(lambda: failed_total() >= 3, 5, "three failed attempts: the first, the retry given up "
                                                      "for the test, the test")
        feeds = [ms for ms, _, _ in board.kinds("feed")]
        self.assertLessEqual(max(b - a for a, b in zip(feeds, feeds[1:])), 2000, "fed all along")
        self.assert_no_secret()

    def test_a_certificate_nothing_trusts_is_refused_and_logged(self):
        receiver = self.hook(self_signed_context(self.workdir))
        self.write_config(f"timeout=60;TimedRestartDays=0;language=0;NotifyUrl={self.url(receiver, 'https')};")
        self.start_torvik()
        self.wait_in_log("Notification to 127.0.0.1 failed: ", seconds=30)
        log = self.run_log()
        line = log[log.index(b"Notification to 127.0.0.1 failed: "):].split(b"\r\n")[0]
        self.assertNotIn(b"HTTP", line, "no answer was taken from an untrusted server")
        self.assertEqual(receiver.received(), [], "nothing was posted to it")
        self.assert_no_secret()


if __name__ == "__main__":
    unittest.main(verbosity=2)
