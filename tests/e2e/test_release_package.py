"""The release zips of scripts/package.sh: what is inside, and the exe started from the
unpacked folder under Wine with a working folder elsewhere."""
import hashlib
import os
import shutil
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.dirname(os.path.dirname(os.path.abspath(winehost.WIN64_BIN)))  # <build>/win64/bin
# The service's commands as the guides have them typed.
SERVICE_COMMANDS = ['"C:\\Program Files\\Torvik\\Torvik.exe" /service install',
                    '"C:\\Program Files\\Torvik\\Torvik.exe" /service uninstall',
                    "netsh winhttp import proxy source=ie"]
# The firewall rules for the miners' APIs that cannot be bound to 127.0.0.1, one line each.
FIREWALL_COMMANDS = [f'netsh advfirewall firewall add rule name="{name} API" dir=in action=block protocol=TCP '
                     f"localport={port}\r\n" for name, port in (("GMiner", 10050), ("SRBMiner", 21550))]
GUIDES = {"UserGuide-en.txt": ["config.inf", "RunLog.txt", "Start with Windows", "Wiring", "Reboot the system!",
                                "metrics=127.0.0.1:9469;", "/pause 20\r\n  if errorlevel 1 ", *SERVICE_COMMANDS,
                                *FIREWALL_COMMANDS],
          "UserGuide-zh.txt": ["config.inf", "RunLog.txt", "开机自动运行", "接线", "Reboot the system!",
                                "metrics=127.0.0.1:9469;", "/pause 20\r\n  if errorlevel 1 ", *SERVICE_COMMANDS,
                                *FIREWALL_COMMANDS]}
# Sentences the guides must hold wherever their lines break (blanks and line ends ignored).
GUIDE_PHRASES = {"UserGuide-en.txt": ["Running as a service", "No automatic logon is needed",
                                      "they work only while a user is logged on",
                                      "No one is logged on: the program rule waits for a logon.",
                                      "Closing the window never stops the feeding", "WinHTTP's own proxy setting"],
                 "UserGuide-zh.txt": ["作为服务运行", "无需设置自动登录", "只有在用户已登录", "无人登录：程序规则等待用户登录。",
                                      "关闭窗口决不会停止喂狗", "WinHTTP 自己的代理设置"]}
MACHINES = {"win64": 0x8664, "win32": 0x014C}


def without_blanks(text):
    return "".join(text.split())


def coff_header(data):
    """(machine, number of symbols) of a PE image."""
    pe = int.from_bytes(data[0x3C:0x40], "little")
    field = lambda offset, size: int.from_bytes(data[pe + 4 + offset:pe + 4 + offset + size], "little")
    return field(0, 2), field(12, 4)


def section_names(exe):
    listing = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", exe], check=True, capture_output=True,
                             text=True).stdout
    return [fields[1] for fields in map(str.split, listing.splitlines()) if len(fields) > 1 and fields[0].isdigit()]


class ReleasePackageTest(winehost.WineTestCase):
    @classmethod
    def setUpClass(cls):
        cls.dist = os.path.join(winehost.WORK, "dist")
        shutil.rmtree(cls.dist, ignore_errors=True)
        done = subprocess.run([os.path.join(ROOT, "scripts", "package.sh"), "--no-build", "--out", cls.dist],
                              env=dict(os.environ, TORVIK_BUILD=BUILD), capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            raise AssertionError("package.sh failed: " + done.stderr)
        cls.zips = {arch: path for path in done.stdout.split() for arch in MACHINES if path.endswith(f"-{arch}.zip")}
        super().setUpClass()

    def unpack(self, arch):
        """Unpacks the arch's zip into the test's folder; returns the folder the zip holds."""
        with zipfile.ZipFile(self.zips[arch]) as z:
            tops = {name.split("/", 1)[0] for name in z.namelist()}
            self.assertEqual(len(tops), 1, "one folder in the zip")
            z.extractall(os.path.join(self.workdir, "unpacked-" + arch))
        return os.path.join(self.workdir, "unpacked-" + arch, tops.pop())

    def test_each_zip_holds_the_stripped_exe_the_guides_and_their_checksums(self):
        self.assertEqual(sorted(self.zips), sorted(MACHINES))
        for arch, machine in MACHINES.items():
            with self.subTest(arch):
                folder = self.unpack(arch)
                self.assertRegex(os.path.basename(folder), rf"^Torvik-\d+\.\d+\.\d+\.\d+-{arch}$")
                self.assertEqual(sorted(os.listdir(folder)), sorted(["Torvik.exe", "SHA256SUMS", *GUIDES]))

                with open(os.path.join(folder, "Torvik.exe"), "rb") as f:
                    exe = f.read()
                self.assertEqual(coff_header(exe), (machine, 0), "x86/x64 image without symbols")
                sections = section_names(os.path.join(folder, "Torvik.exe"))
                self.assertIn(".text", sections)
                self.assertEqual([name for name in sections if name.startswith(".debug")], [])
                built = os.path.getsize(os.path.join(BUILD, arch, "bin", "Torvik.exe"))
                self.assertLess(len(exe), built * 0.75, "stripping makes the exe much smaller")

                for guide, musts in GUIDES.items():
                    with open(os.path.join(folder, guide), "rb") as f:
                        raw = f.read()
                    self.assertTrue(raw.startswith(b"\xef\xbb\xbf"), f"{guide}: UTF-8 with a byte-order mark")
                    self.assertEqual(raw.count(b"\n"), raw.count(b"\r\n"), f"{guide}: CR LF line ends")
                    text = raw.decode("utf-8-sig")
                    for must in musts:
                        self.assertIn(must, text, guide)
                    for phrase in GUIDE_PHRASES[guide]:
                        self.assertTrue(without_blanks(phrase) in without_blanks(text), f"{guide} lacks: {phrase}")

                sums = {}
                with open(os.path.join(folder, "SHA256SUMS"), encoding="ascii") as f:
                    for line in f:
                        digest, name = line.rstrip("\n").split("  ", 1)
                        sums[name] = digest
                self.assertEqual(sorted(sums), sorted(["Torvik.exe", *GUIDES]))
                for name, digest in sums.items():
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(hashlib.sha256(f.read()).hexdigest(), digest, name)

    def test_unpacked_exe_keeps_its_files_beside_itself_when_started_from_elsewhere(self):
        folder = self.unpack("win64")
        elsewhere = os.path.join(self.workdir, "elsewhere")
        os.makedirs(elsewhere)
        log = open(os.path.join(self.workdir, "wine-output.txt"), "wb")
        self.procs.append(subprocess.Popen([winehost.WINE, os.path.join(folder, "Torvik.exe")], cwd=elsewhere, env=self.env,
                                           stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL))
        self.driver("wait", "30")
        self.wait_for(lambda: b"Start..." in self.file_bytes(folder, "RunLog.txt"), 30, "RunLog.txt beside the exe")
        self.assertIn(b"timeout=180;", self.file_bytes(folder, "config.inf"))
        self.assertEqual(os.listdir(elsewhere), [], "nothing lands in the working folder")

    @staticmethod
    def file_bytes(folder, name):
        path = os.path.join(folder, name)
        return open(path, "rb").read() if os.path.exists(path) else b""


if __name__ == "__main__":
    unittest.main(verbosity=2)
