"""The scripts' choice of Wine loader, and whether the 32-bit exe can run here.

Debian's `wine` launcher (and `wineserver`, `wineboot`) picks the 32-bit loader whenever
wine32 is installed, and a machine whose kernel runs no i386 programs then fails every Wine
call. These tests stand fake loaders in for Wine's: a 32-bit loader that the kernel refuses
(a real "Exec format error"), 64-bit ones that record their calls, and launchers on PATH
that fail as the real ones do there. Nothing may go through the launchers or the 32-bit
loader when the 64-bit exe, the tools or the prefix are run."""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_ENV = os.path.join(ROOT, "scripts", "wine-env.sh")


def elf_for_unknown_machine(path):
    """A 32-bit ELF header for a machine no kernel knows: exec fails with ENOEXEC."""
    header = bytearray(52)
    header[0:7] = b"\x7fELF\x01\x01\x01"
    header[16:18] = (2).to_bytes(2, "little")       # executable
    header[18:20] = (0xFF).to_bytes(2, "little")    # machine: none
    with open(path, "wb") as f:
        f.write(bytes(header))
    os.chmod(path, 0o755)


def script(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + textwrap.dedent(body))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def bash(code, env=None):
    return subprocess.run(["bash", "-c", f'source "{WINE_ENV}"; {code}'], capture_output=True, text=True,
                          env=env, timeout=60)


class FakeWine:
    """A Wine folder whose 32-bit loader cannot start, and PATH launchers that must not be used."""

    def __init__(self, folder, with_wine32=True):
        self.calls = os.path.join(folder, "calls.txt")
        self.dir = os.path.join(folder, "lib-wine")
        self.bin = os.path.join(folder, "bin")
        os.makedirs(self.dir)
        os.makedirs(self.bin)
        if with_wine32:
            elf_for_unknown_machine(os.path.join(self.dir, "wine"))
        for name in ("wine64", "wineserver64"):
            script(os.path.join(self.dir, name), f'echo "{name} $*" >> "{self.calls}"\n')
        for name in ("wine", "wineserver", "wineboot"):
            script(os.path.join(self.bin, name), f'''\
                echo "launcher {name} $*" >> "{self.calls}"
                echo "{name}: /usr/lib/wine/wine: cannot execute: Exec format error" >&2
                exit 126
            ''')

    def env(self, **extra):
        env = dict(os.environ, TORVIK_WINE_DIR=self.dir, PATH=self.bin + os.pathsep + os.environ["PATH"])
        env.update(extra)
        return env

    def recorded(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().splitlines()


class DetectionTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="torvik-wine-loader-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_an_i386_program_is_tried_and_a_refused_one_counts_as_no(self):
        # The probe itself: a program for a machine the kernel does not know is refused, as an
        # i386 one is on a kernel without i386 support.
        self.assertNotEqual(bash("i386_programs_run 377").returncode, 0)
        runs_i386 = bash("i386_programs_run").returncode == 0
        print(f"this machine runs i386 programs: {'yes' if runs_i386 else 'no'}")

    def test_reason_names_what_stops_the_32_bit_exe(self):
        runs_i386 = bash("i386_programs_run").returncode == 0
        broken = FakeWine(os.path.join(self.folder, "broken"))
        missing = FakeWine(os.path.join(self.folder, "missing"), with_wine32=False)
        cases = [
            (broken, "the 32-bit Wine loader (%s/wine) does not start" % broken.dir),
            (missing, "32-bit Wine (wine32:i386) is not installed"),
        ]
        for fake, reason in cases:
            with self.subTest(reason=reason):
                expected = reason if runs_i386 else "this machine cannot run i386 programs"
                out = bash("wine32_unavailable_reason", env=fake.env()).stdout.strip()
                self.assertEqual(out, expected)
                self.assertEqual(fake.recorded(), [], "the detection ran a Wine launcher")


class LoaderChoiceTest(unittest.TestCase):
    """Every Wine call of the tests, the prefix set-up and the run command names the 64-bit loader."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="torvik-wine-loader-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.fake = FakeWine(self.folder)

    def assert_only_64_bit(self, calls):
        self.assertTrue(calls, "no Wine call was made")
        for call in calls:
            self.assertRegex(call, r"^wine(server)?64 ", f"went past the 64-bit loader: {calls}")

    def test_the_test_harness_and_prefix_set_up(self):
        work = os.path.join(self.folder, "e2e")
        os.makedirs(os.path.join(work, "prefix", "dosdevices"))
        code = textwrap.dedent(f"""\
            import sys
            sys.path.insert(0, {os.path.join(ROOT, "tests", "e2e")!r})
            import winehost
            winehost.stop_prefix()
            winehost.set_dpi(96)
            winehost.register_com_ports([4])
            print(winehost.host_port_problems([4]))
            winehost.run_captured([winehost.WINE, winehost.UIDRIVER, "find"], winehost.wine_env(), timeout=30)
        """)
        result = subprocess.run([sys.executable, "-c", code], env=self.fake.env(TORVIK_E2E_WORK=work),
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        calls = self.fake.recorded()
        self.assert_only_64_bit(calls)
        self.assertTrue(any(c.startswith("wine64 regedit") for c in calls), calls)
        self.assertTrue(any(c.startswith("wineserver64 -k") for c in calls), calls)

    def test_no_command_names_a_launcher(self):
        # Every script and test that runs Wine: a bare launcher name as a command is the fault
        # this guards against, in Python argument lists and in shell lines alike.
        python_call = re.compile(r"""\[\s*["'](wine|wineserver|wineboot)["']\s*,""")
        shell_call = re.compile(r"""(^|[;&|(]|\bthen|\bdo|&&|\|\|)\s*(wine|wineserver|wineboot)\s""")
        found = []
        for folder in ("tests", "tools", "scripts"):
            for base, _, files in os.walk(os.path.join(ROOT, folder)):
                for name in files:
                    if not name.endswith((".py", ".sh")):
                        continue
                    path = os.path.join(base, name)
                    with open(path, encoding="utf-8") as f:
                        for number, line in enumerate(f, 1):
                            pattern = python_call if name.endswith(".py") else shell_call
                            if pattern.search(line.split("#", 1)[0]):
                                found.append(f"{os.path.relpath(path, ROOT)}:{number}: {line.strip()}")
        self.assertEqual(found, [])

    def test_run_command_win32_stops_with_the_reason(self):
        runs_i386 = bash("i386_programs_run").returncode == 0
        reason = (f"the 32-bit Wine loader ({self.fake.dir}/wine) does not start" if runs_i386
                  else "this machine cannot run i386 programs")
        build = os.path.join(self.folder, "build")
        result = subprocess.run([os.path.join(ROOT, "scripts", "run.sh"), "--no-build", "--win32"],
                                env=self.fake.env(TORVIK_BUILD=build), capture_output=True, text=True,
                                timeout=120, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(f"run.sh: the 32-bit Torvik.exe cannot run: {reason}", result.stderr)
        self.assertEqual(self.fake.recorded(), [], "run.sh started Wine before it stopped")


if __name__ == "__main__":
    unittest.main()
