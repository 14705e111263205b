#!/usr/bin/env python3
"""Copies a C++ source file with the text of its narrow string and character literals in GBK.

The program's texts are GBK byte strings, and g++ makes them so with -fexec-charset=GBK.
Clang has no such option (its execution character set is UTF-8 only), so the fuzz build
compiles copies in which every non-ASCII character of a plain literal is written as the
octal escapes of its GBK bytes: "中" becomes "\\326\\320". Clang then puts exactly the bytes
g++ would. Octal escapes, three digits each, never run into the characters that follow
(a hex escape would swallow a following 'a'), and a GBK trail byte of 0x5C never reaches
the lexer as a backslash. Comments and everything outside literals stay as they are.

The conversion is glibc's iconv, the one g++ itself uses. A character that has no GBK
form, or a non-ASCII character in a prefixed (u8, L, u, U) or raw literal, stops the copy:
the g++ build would treat those differently, and the fuzz build must not guess.

usage: gbk_literals.py SOURCE COPY
"""
import os
import subprocess
import sys

PREFIXES = {"L", "u", "U", "u8"}
RAW_PREFIXES = {"R", "LR", "uR", "UR", "u8R"}


def gbk_runs(runs, where):
    """The GBK bytes of each run of non-ASCII text, converted in one call of iconv."""
    if not runs:
        return []
    joined = "\n".join(runs).encode("utf-8")
    done = subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK"], input=joined, capture_output=True)
    if done.returncode != 0:
        sys.exit(f"{where}: a literal holds a character GBK cannot hold: {done.stderr.decode(errors='replace')}")
    parts = done.stdout.split(b"\n")  # GBK trail bytes are 0x40 and above: a 0x0A is always a separator
    assert len(parts) == len(runs)
    return parts


def split_literals(text, where):
    """The text as pieces: (False, code) outside plain literals, (True, body) inside them."""
    pieces = []
    out = []
    i = 0
    n = len(text)

    def flush(in_literal):
        if out:
            pieces.append((in_literal, "".join(out)))
            out.clear()

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            word = text[i:j]
            out.append(word)
            i = j
            if i < n and text[i] in "\"'" and (word in PREFIXES or word in RAW_PREFIXES):
                # A prefixed or raw literal is copied as it is, provided it is plain ASCII.
                if word in RAW_PREFIXES:
                    open_end = text.index("(", i)
                    delimiter = ")" + text[i + 1:open_end] + '"'
                    end = text.index(delimiter, open_end) + len(delimiter)
                else:
                    end = literal_end(text, i, where)
                body = text[i:end]
                if any(ord(ch) > 0x7F for ch in body):
                    sys.exit(f"{where}: a non-ASCII character in a {word} literal")
                out.append(body)
                i = end
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A number, with its digit separators (1'000) and exponent signs.
            j = i + 1
            while j < n:
                if text[j].isalnum() or text[j] in "._":
                    j += 1
                elif text[j] in "+-" and text[j - 1] in "eEpP":
                    j += 1
                elif text[j] == "'" and j + 1 < n and text[j + 1].isalnum():
                    j += 2
                else:
                    break
            out.append(text[i:j])
            i = j
        elif c in "\"'":
            end = literal_end(text, i, where)
            out.append(c)
            flush(False)
            out.append(text[i + 1:end - 1])
            flush(True)
            out.append(c)
            i = end
        else:
            out.append(c)
            i += 1
    flush(False)
    return pieces


def literal_end(text, start, where):
    """The index just past the literal whose opening quote is at `start`."""
    quote = text[start]
    i = start + 1
    while i < len(text):
        if text[i] == "\\":
            i += 2
        elif text[i] == quote:
            return i + 1
        elif text[i] == "\n":
            break
        else:
            i += 1
    sys.exit(f"{where}: a literal without its closing quote at offset {start}")


def literal_runs(body):
    """The literal's body as pieces: (False, ASCII) and (True, a run of non-ASCII characters)."""
    runs = []
    for ch in body:
        wide = ord(ch) > 0x7F
        if runs and runs[-1][0] == wide:
            runs[-1][1].append(ch)
        else:
            runs.append((wide, [ch]))
    return [(wide, "".join(chars)) for wide, chars in runs]


def convert(text, where):
    pieces = split_literals(text, where)
    wide_runs = [run for is_literal, body in pieces if is_literal for wide, run in literal_runs(body) if wide]
    encoded = iter(gbk_runs(wide_runs, where))
    result = []
    for is_literal, body in pieces:
        if not is_literal:
            result.append(body)
            continue
        for wide, run in literal_runs(body):
            result.append("".join(f"\\{b:03o}" for b in next(encoded)) if wide else run)
    return "".join(result)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.rsplit("usage: ", 1)[1].strip())
    source, copy = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8", newline="") as f:
        text = f.read()
    converted = convert(text, source)
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    with open(copy, "w", encoding="utf-8", newline="") as f:
        f.write(converted)


if __name__ == "__main__":
    main()
