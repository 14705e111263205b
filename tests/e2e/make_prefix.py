"""Makes the Wine prefix the tests and the run command use: a Song font with SimSun's
metrics standing in for the dialog font, 96 dpi, one shared virtual desktop, and no
COM port linked to the host's real serial ports.

The set-up ends by measuring the main window's dialog font with MapDialogRect (the
dlgunits tool of the win64 build) and fails unless the base units are SimSun's 6x12:
with other units the window is laid out as Windows never shows it.

Usage: make_prefix.py [--keep-if-current] [--com-ports N,N-M]
  --keep-if-current  leave a prefix made by this same recipe as it is (for the run command)
  --com-ports        the COM numbers of the prefix's list of serial ports (default 1-20); no
                     other COM name leads anywhere, the host's own serial ports least of all
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
SONG_FAMILY = "Torvik Song"
SONG_FILE = "torviksong.ttf"
SIMSUN_NAMES = ["宋体", "SimSun", "新宋体", "NSimSun"]
SIMSUN_BASE_UNITS = "6x12"  # SimSun 9 pt at 96 dpi
# Bump when the recipe below changes, so that --keep-if-current remakes older prefixes.
RECIPE = "song-6x12-v1"
RECIPE_FILE = "torvik-prefix-recipe"


def reg_add(env, key, name, data, kind="REG_SZ"):
    subprocess.run([winehost.WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", str(data), "/f"],
                   env=env, check=True, capture_output=True)


def install_song_font(env):
    fonts = os.path.join(winehost.PREFIX, "drive_c/windows/Fonts")
    # Debian's own python3 carries fontTools, whatever interpreter runs this script.
    subprocess.run(["/usr/bin/python3", os.path.join(HERE, "make_song_font.py"), os.path.join(fonts, SONG_FILE)],
                   check=True, timeout=300)
    for name in SIMSUN_NAMES:
        reg_add(env, FONT_SUBSTITUTES, name, SONG_FAMILY)


def measure_dialog_units():
    """(base units, dpi) as the dlgunits tool measures them on a virtual display."""
    tool = os.path.join(winehost.WIN64_BIN or os.path.join(HERE, "../../build/win64/bin"), "dlgunits.exe")
    if not os.path.exists(tool):
        raise SystemExit(f"make_prefix: {tool} is missing: build the win64 tools first")
    display = winehost.VirtualDisplay().start()
    try:
        code, out, err = winehost.run_captured([winehost.WINE, tool], winehost.wine_env(display.name), timeout=180)
    finally:
        winehost.stop_prefix()
        display.stop()
    if code != 0:
        raise SystemExit(f"make_prefix: dlgunits failed: {err.strip()}")
    values = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
    return values.get("base-units"), values.get("dpi")


def is_current():
    try:
        with open(os.path.join(winehost.PREFIX, RECIPE_FILE)) as f:
            return f.read().strip() == RECIPE and os.path.exists(os.path.join(winehost.PREFIX, "system.reg"))
    except OSError:
        return False


def make():
    env = winehost.wine_env()
    subprocess.run([winehost.WINESERVER, "-k"], env=env, check=False)
    shutil.rmtree(winehost.PREFIX, ignore_errors=True)
    os.makedirs(winehost.WORK, exist_ok=True)
    subprocess.run([winehost.WINE, "wineboot", "-u"], env=env, check=True, timeout=300,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Marlett draws the title-bar buttons. No Tahoma: Chinese captions would turn into boxes.
    shutil.copy("/usr/share/wine/fonts/marlett.ttf", os.path.join(winehost.PREFIX, "drive_c/windows/Fonts/"))
    install_song_font(env)
    reg_add(env, r"HKCU\Software\Wine\Explorer", "Desktop", "Default")
    reg_add(env, r"HKCU\Software\Wine\Explorer\Desktops", "Default", "1280x1024")
    subprocess.run([winehost.WINESERVER, "-w"], env=env, check=True, timeout=120)
    winehost.set_dpi(96)

    units, dpi = measure_dialog_units()
    if (units, dpi) != (SIMSUN_BASE_UNITS, "96"):
        raise SystemExit(f"make_prefix: the dialog font measures {units} at {dpi} dpi; "
                         f"SimSun's is {SIMSUN_BASE_UNITS} at 96 dpi")
    print(f"dialog base units {units} at {dpi} dpi")

    with open(os.path.join(winehost.PREFIX, RECIPE_FILE), "w") as f:
        f.write(RECIPE + "\n")
    print("prefix ready:", winehost.PREFIX)


def com_numbers(text):
    numbers = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        numbers.update(range(int(first), int(last or first) + 1))
    if not numbers or min(numbers) < 1 or max(numbers) > winehost.MAX_COM:
        raise argparse.ArgumentTypeError(f"COM numbers 1 to {winehost.MAX_COM}, not {text!r}")
    return numbers


def main(argv=()):
    parser = argparse.ArgumentParser(description="Makes the Wine prefix of the tests and the run command.")
    parser.add_argument("--keep-if-current", action="store_true",
                        help="leave a prefix made by this same recipe as it is")
    parser.add_argument("--com-ports", type=com_numbers, default=set(winehost.TEST_PORTS),
                        help="COM numbers of the prefix's list of serial ports (default 1-20)")
    args = parser.parse_args(argv)
    if args.keep_if_current and is_current():
        print("prefix current:", winehost.PREFIX)
    else:
        make()
    winehost.register_com_ports(args.com_ports)
    # Checked at every set-up, whether the ports were registered now or before.
    problems = winehost.host_port_problems(sorted(args.com_ports))
    if problems:
        raise SystemExit("make_prefix: the prefix reaches serial ports that are not ours: " + "; ".join(problems))
    print("serial ports of the prefix:", ", ".join(f"COM{n}" for n in sorted(args.com_ports)))


if __name__ == "__main__":
    main(sys.argv[1:])
