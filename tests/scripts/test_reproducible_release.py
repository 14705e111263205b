"""The same commit gives the same release: the zips and SHA256SUMS of scripts/package.sh,
made from the test command's own build, and again from a copy of the sources in another
folder (committed there with the same commit time, as a clone of the commit would be),
built there afresh with another umask and time zone, are equal byte for byte. The script
runs as a user runs it: SOURCE_DATE_EPOCH is not in its environment, and minutes pass
between the two runs."""
import os
import subprocess
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WIN64_BIN = os.environ["TORVIK_WIN64_BIN"]
BUILD = os.path.dirname(os.path.dirname(os.path.abspath(WIN64_BIN)))  # <build>/win64/bin
TOOLCHAINS = {"win64": "mingw-w64.cmake", "win32": "mingw-w64-i686.cmake"}


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed:\n{done.stdout}\n{done.stderr}")
    return done.stdout


def copy_sources(destination):
    """The files of the work tree that git knows or would take (not the build, not dist),
    committed in a repository of their own with the time of the work tree's last commit."""
    names = run(["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"]).split("\0")
    for name in filter(None, names):
        source = os.path.join(ROOT, name)
        if not os.path.isfile(source):
            continue  # deleted in the work tree
        target = os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(source, "rb") as f, open(target, "wb") as g:
            g.write(f.read())
        os.chmod(target, os.stat(source).st_mode & 0o777)
    stamp = run(["git", "-C", ROOT, "log", "-1", "--format=%ct"]).strip()
    dated = dict(os.environ, GIT_AUTHOR_DATE=f"@{stamp} +0000", GIT_COMMITTER_DATE=f"@{stamp} +0000")
    run(["git", "-C", destination, "init", "-q"])
    run(["git", "-C", destination, "add", "-A"])
    run(["git", "-C", destination, "-c", "user.name=Release test", "-c", "user.email=release-test@localhost",
         "commit", "-q", "--no-verify", "-m", "The sources under test"], env=dated)


def package(root, build, out, **env):
    """Runs the script as a user does: no SOURCE_DATE_EPOCH, whatever the test command has."""
    env = dict(os.environ, TORVIK_BUILD=build, **env)
    env.pop("SOURCE_DATE_EPOCH", None)
    run([os.path.join(root, "scripts", "package.sh"), "--no-build", "--out", out], env=env, timeout=600)
    made = {}
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), "rb") as f:
            made[name] = f.read()
    return made


def zip_differences(first, second):
    """Which members of two zips differ, and how, for a readable failure."""
    notes = []
    with zipfile.ZipFile(first) as a, zipfile.ZipFile(second) as b:
        if a.namelist() != b.namelist():
            return [f"members {a.namelist()} != {b.namelist()}"]
        for x, y in zip(a.infolist(), b.infolist()):
            for field in ("date_time", "external_attr", "extra", "compress_type", "CRC"):
                if getattr(x, field) != getattr(y, field):
                    notes.append(f"{x.filename}: {field} {getattr(x, field)!r} != {getattr(y, field)!r}")
    return notes or ["same members, different bytes"]


class ReproducibleReleaseTest(unittest.TestCase):
    def test_two_builds_in_two_folders_pack_identical_zips(self):
        with tempfile.TemporaryDirectory(prefix="torvik-release-") as scratch:
            first = package(ROOT, BUILD, os.path.join(scratch, "dist-first"))

            elsewhere = os.path.join(scratch, "another", "checkout of torvik")
            copy_sources(elsewhere)
            build = os.path.join(elsewhere, "out")
            for arch, toolchain in TOOLCHAINS.items():
                run(["cmake", "-S", elsewhere, "-B", os.path.join(build, arch), "-DCMAKE_BUILD_TYPE=Release",
                     "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(elsewhere, "cmake", toolchain)], timeout=600)
                run(["cmake", "--build", os.path.join(build, arch), "-j", os.environ.get("TORVIK_JOBS", "2"),
                     "--target", "Torvik"], timeout=1800)
            old_umask = os.umask(0o077)
            try:
                second = package(elsewhere, build, os.path.join(scratch, "dist-second"), TZ="Asia/Shanghai")
            finally:
                os.umask(old_umask)

            self.assertEqual(sorted(first), sorted(second))
            self.assertEqual(len([n for n in first if n.endswith(".zip")]), 2)
            for name in first:
                with self.subTest(name):
                    if first[name] != second[name]:
                        notes = (zip_differences(os.path.join(scratch, "dist-first", name),
                                                 os.path.join(scratch, "dist-second", name))
                                 if name.endswith(".zip") else [])
                        self.fail(f"{name} differs between the two builds: " + "; ".join(notes))


if __name__ == "__main__":
    unittest.main()
