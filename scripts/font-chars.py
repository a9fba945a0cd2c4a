#!/usr/bin/env python3
# Prints every character the game may draw, for the browser's font subset (web-build): all of
# printable ASCII, which numbers, codes and names typed in are made of, and every other
# character the game's sources hold, written out or as an escape (\u2026, \U0001F600, or
# \xE2\x80\xA6 as UTF-8). Comments count too: a character too many costs a few bytes, one too
# few draws in another font.
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
# Where drawn text comes from: the data, the art, the game's own strings, the rules' and the
# levels' messages, the house adverts.
folders = ["content", "art", "game", "core", "services", "platform/adverts", "platform/common"]
suffixes = {".cpp", ".h", ".txt", ".json"}

escape = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})|((?:\\x[0-9a-fA-F]{2})+)")


def characters(text):
    found = {c for c in text if ord(c) > 0x7E}
    for m in escape.finditer(text):
        if m.group(1) or m.group(2):
            found.add(chr(int(m.group(1) or m.group(2), 16)))
        else:
            raw = bytes(int(h, 16) for h in re.findall(r"[0-9a-fA-F]{2}", m.group(3)))
            found.update(c for c in raw.decode("utf-8", errors="ignore") if ord(c) > 0x7E)
    return found


def main():
    found = {chr(c) for c in range(0x20, 0x7F)}
    for folder in folders:
        for f in sorted((root / folder).rglob("*")):
            if f.suffix in suffixes and f.is_file():
                found |= characters(f.read_text(encoding="utf-8"))
    # Control characters and surrogates have no glyph to keep.
    keep = sorted(c for c in found if ord(c) >= 0x20 and not 0xD800 <= ord(c) <= 0xDFFF)
    sys.stdout.write("".join(keep) + "\n")


if __name__ == "__main__":
    main()
