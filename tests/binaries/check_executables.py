"""Checks what a built Torvik.exe needs from the PC it is copied to.

A user copies the one file onto a Windows 7, 10 or 11 PC, 32- or 64-bit. So the exe may
import only DLLs that every such Windows has (no MinGW runtime DLL, no api-ms-win-* set
that Windows 7 lacks), may not ask for a newer OS in its header, may not import
functions that appeared after Windows 7 (nor those that open the window's message
filter), and must be built for the processor its
manifest names.

    check_executables.py x64:PATH x86:PATH ...

Exit code 0 when every exe passes; otherwise one line per fault on stderr.
"""
import argparse
import re
import subprocess
import sys

OBJDUMP = "x86_64-w64-mingw32-objdump"

# DLLs that ship with Windows 7 and every later Windows, lower case.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll", "advapi32.dll",
    "shell32.dll", "shlwapi.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll", "cfgmgr32.dll",
    "hid.dll", "wininet.dll", "winhttp.dll", "ws2_32.dll", "msvcrt.dll", "version.dll", "imm32.dll",
    "winmm.dll", "powrprof.dll", "uxtheme.dll", "userenv.dll", "psapi.dll", "iphlpapi.dll",
    "crypt32.dll", "secur32.dll", "rpcrt4.dll", "wtsapi32.dll", "ntdll.dll",
}

# Functions that Windows 7 does not export; an exe importing one of them does not start there.
NEWER_THAN_WINDOWS_7 = {
    "GetSystemTimePreciseAsFileTime": "Windows 8",
    "CreateFile2": "Windows 8",
    "GetCurrentThreadStackLimits": "Windows 8",
    "WaitOnAddress": "Windows 8",
    "WakeByAddressSingle": "Windows 8",
    "WakeByAddressAll": "Windows 8",
    "SetDefaultDllDirectories": "Windows 8 (Windows 7 only with KB2533623)",
    "AddDllDirectory": "Windows 8 (Windows 7 only with KB2533623)",
    "CreateFileMappingFromApp": "Windows 8",
    "PrefetchVirtualMemory": "Windows 8",
    "GetPackageFamilyName": "Windows 8",
    "SetProcessDpiAwareness": "Windows 8.1",
    "GetDpiForMonitor": "Windows 8.1",
    "GetDpiForWindow": "Windows 10 1607",
    "GetDpiForSystem": "Windows 10 1607",
    "AdjustWindowRectExForDpi": "Windows 10 1607",
    "SystemParametersInfoForDpi": "Windows 10 1607",
    "GetSystemMetricsForDpi": "Windows 10 1607",
    "EnableNonClientDpiScaling": "Windows 10 1607",
    "SetProcessDpiAwarenessContext": "Windows 10 1703",
    "SetThreadDpiAwarenessContext": "Windows 10 1607",
    "SetThreadDescription": "Windows 10 1607",
    "GetThreadDescription": "Windows 10 1607",
    "WinHttpCreateProxyResolver": "Windows 8",
    "WinHttpGetProxyForUrlEx": "Windows 8",
    "WinHttpGetProxyForUrlEx2": "Windows 10 1809",
    "WinHttpGetProxyResult": "Windows 8",
    "WinHttpFreeProxyResult": "Windows 8",
    "WinHttpResetAutoProxy": "Windows 8",
    "WinHttpWebSocketCompleteUpgrade": "Windows 8",
}

# Functions the exe must never import: opening the window's message filter would let a
# program of lower integrity drive it with messages (WM_COPYDATA); scripts use the pipe.
NEVER_IMPORTED = {
    "ChangeWindowMessageFilter": "opens the window to messages from lower integrity levels",
    "ChangeWindowMessageFilterEx": "opens the window to messages from lower integrity levels",
}

# Windows 7 is NT 6.1: a header asking for more makes the loader refuse the exe.
WINDOWS_7 = (6, 1)

MACHINES = {"x64": 0x8664, "x86": 0x014C}
MANIFEST_ARCHITECTURES = {"x64": "amd64", "x86": "x86"}


def machine_type(data):
    """The COFF header's Machine field."""
    pe_offset = int.from_bytes(data[0x3C:0x40], "little")
    if data[:2] != b"MZ" or data[pe_offset:pe_offset + 4] != b"PE\0\0":
        return None
    return int.from_bytes(data[pe_offset + 4:pe_offset + 6], "little")


def manifest_architecture(data):
    """processorArchitecture of the exe's own assembly identity in its embedded manifest."""
    for identity in re.findall(rb"<assemblyIdentity\b[^>]*>", data):
        if re.search(rb'\bname="Torvik"', identity):
            found = re.search(rb'processorArchitecture="([^"]*)"', identity)
            return found.group(1).decode() if found else ""
    return None


def read_headers(path):
    """(imports {dll: [functions]}, {header field: value}) from objdump -p."""
    text = subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True, text=True).stdout
    fields = {}
    for name in ("MajorOSystemVersion", "MinorOSystemVersion", "MajorSubsystemVersion", "MinorSubsystemVersion"):
        found = re.search(rf"^{name}\s+(\d+)", text, re.M)
        fields[name] = int(found.group(1)) if found else None
    imports = {}
    current = None
    for line in text.splitlines():
        dll = re.match(r"\s*DLL Name: (\S+)", line)
        if dll:
            current = imports.setdefault(dll.group(1), [])
            continue
        entry = re.match(r"\s+[0-9a-f]+\s+\d+\s+(\S+)\s*$", line)
        if current is not None and entry:
            current.append(entry.group(1))
        elif not line.strip() and current:
            current = None
    return imports, fields


def faults(path, arch):
    found = []
    with open(path, "rb") as f:
        data = f.read()
    machine = machine_type(data)
    if machine != MACHINES[arch]:
        found.append(f"machine type {machine and hex(machine)}, expected {hex(MACHINES[arch])} for {arch}")
    manifest = manifest_architecture(data)
    if manifest != MANIFEST_ARCHITECTURES[arch]:
        found.append(f"manifest processorArchitecture {manifest!r}, expected {MANIFEST_ARCHITECTURES[arch]!r}")
    imports, fields = read_headers(path)
    if not imports:
        found.append("no imports read (objdump output not understood)")
    for dll, functions in sorted(imports.items()):
        if dll.lower().startswith(("api-ms-win-", "ext-ms-win-")):
            found.append(f"imports the API set {dll}, which Windows 7 does not have")
        elif dll.lower() not in SYSTEM_DLLS:
            found.append(f"imports {dll}, not a DLL of every Windows 7 and later")
        for function in functions:
            if function in NEWER_THAN_WINDOWS_7:
                found.append(f"imports {dll}!{function}, which appeared in {NEWER_THAN_WINDOWS_7[function]}")
            if function in NEVER_IMPORTED:
                found.append(f"imports {dll}!{function}, which {NEVER_IMPORTED[function]}")
    for kind in ("OSystem", "Subsystem"):
        major, minor = fields[f"Major{kind}Version"], fields[f"Minor{kind}Version"]
        if major is None or minor is None:
            found.append(f"no {kind} version in the header")
        elif (major, minor) > WINDOWS_7:
            found.append(f"the header asks for {kind} version {major}.{minor}, newer than Windows 7 (6.1)")
    return found, imports


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("exe", nargs="+", metavar="ARCH:PATH", help="ARCH is x64 or x86")
    args = parser.parse_args()
    failed = False
    for item in args.exe:
        arch, _, path = item.partition(":")
        if arch not in MACHINES or not path:
            parser.error(f"{item}: expected x64:PATH or x86:PATH")
        problems, imports = faults(path, arch)
        print(f"{path} ({arch}): imports {', '.join(sorted(imports))}")
        for problem in problems:
            print(f"{path}: {problem}", file=sys.stderr)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
