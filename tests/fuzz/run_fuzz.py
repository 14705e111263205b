#!/usr/bin/env python3
"""Runs one fuzz target for a bounded time from its seeds and says how many inputs it tried.

usage: run_fuzz.py TARGET SEEDS WORK SECONDS

The seeds in SEEDS (in the tree) are read, never written: the inputs the run finds go to
WORK/corpus, emptied first, so that every run starts from the seeds alone with the same
random seed. The target runs in WORK/scratch (the settings reader reads its file from the
working folder). A crash, a sanitizer report, a leak or an input that takes longer than
the per-input time-out fails the run; the failing input is kept in WORK/artifacts/ and
belongs in SEEDS once the fault is fixed.
"""
import os
import re
import shutil
import subprocess
import sys

PER_INPUT_SECONDS = 5  # one input this slow is a hang


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("usage: ", 1)[1].split("\n", 1)[0])
    target, seeds, work, seconds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    name = os.path.basename(target)
    shutil.rmtree(work, ignore_errors=True)
    for folder in ("corpus", "scratch", "artifacts"):
        os.makedirs(os.path.join(work, folder))
    log_path = os.path.join(work, "fuzz.log")
    env = dict(os.environ, UBSAN_OPTIONS="print_stacktrace=1", ASAN_OPTIONS="detect_leaks=1")
    command = [os.path.abspath(target), "-seed=1", f"-max_total_time={seconds}",
               f"-timeout={PER_INPUT_SECONDS}", "-rss_limit_mb=2048", "-print_final_stats=1",
               "-artifact_prefix=" + os.path.abspath(os.path.join(work, "artifacts")) + "/",
               os.path.abspath(os.path.join(work, "corpus")), os.path.abspath(seeds)]
    with open(log_path, "wb") as log:
        code = subprocess.run(command, cwd=os.path.join(work, "scratch"), env=env,
                              stdout=log, stderr=subprocess.STDOUT).returncode
    with open(log_path, encoding="utf-8", errors="replace") as f:
        output = f.read()
    done = re.search(r"^Done (\d+) runs in (\d+) second", output, re.M)
    artifacts = sorted(os.listdir(os.path.join(work, "artifacts")))
    if code != 0 or not done or artifacts:
        print("\n".join(output.splitlines()[-80:]))
        for artifact in artifacts:
            print(f"{name}: failing input kept in {os.path.join(work, 'artifacts', artifact)}")
        print(f"{name}: FAILED (exit {code}); the whole output is in {log_path}")
        return 1
    found = len(os.listdir(os.path.join(work, "corpus")))
    seeded = len(os.listdir(seeds))
    print(f"{name}: Done {done.group(1)} runs in {done.group(2)} s, no fault "
          f"({seeded} seeds, {found} new inputs kept in {os.path.join(work, 'corpus')})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
