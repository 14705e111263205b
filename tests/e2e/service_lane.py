"""The service lane's prefix: where the service's copy of Torvik lives, how to ask Wine's
service manager about it, and the lane's clean-up.

An auto-start service comes back whenever the prefix's wineserver starts (the first
program of a fresh server runs the prefix's boot, which starts the service manager and
its auto-start services), so the lane ends by removing the service's key and ending that
server. Run as a script, this is the lane's clean-up (ctest runs it after the lane, even
when a scenario failed halfway)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import winehost  # noqa: E402

SERVICE_NAME = "Torvik"
SERVICE_KEY = r"HKLM\System\CurrentControlSet\Services" + "\\" + SERVICE_NAME
# A folder under Program Files, as the guide tells owners to install into.
HOME = os.path.join(winehost.PREFIX, "drive_c", "Program Files", "Torvik")
HOME_DOS = r"C:\Program Files\Torvik"
EXE_DOS = HOME_DOS + r"\Torvik.exe"


def service_key(env):
    """The service's registry values as `reg query` prints them, or None when the key is gone."""
    code, out, _ = winehost.run_captured([winehost.WINE, "reg", "query", SERVICE_KEY], env, timeout=120)
    return out if code == 0 else None


def service_state(env):
    """The state `sc query` gives (e.g. "4  RUNNING"), or None when there is no such service."""
    code, out, _ = winehost.run_captured([winehost.WINE, "sc", "query", SERVICE_NAME], env, timeout=120)
    if code != 0:
        return None
    for line in out.splitlines():
        name, _, value = line.partition(":")
        if name.strip() == "STATE":
            return " ".join(value.split())
    return None


def remove_service():
    """Takes the service's key out of the prefix and ends the prefix's server (and with it the
    service, which the start of that server may just have brought back)."""
    if not os.path.exists(os.path.join(winehost.PREFIX, "system.reg")):
        return
    env = winehost.wine_env()
    winehost.run_captured([winehost.WINE, "reg", "delete", SERVICE_KEY, "/f"], env, timeout=120)
    winehost.stop_prefix()


if __name__ == "__main__":
    remove_service()
    print("service lane cleaned up:", winehost.PREFIX)
