#!/usr/bin/env python3
"""Writes a settings file whose keep list is about 1 MiB and keeps nothing of
bench/make_profile.py's trees, so that a clean with it does the same work as
one without it, plus whatever the list costs.

    make_keep_list.py SETTINGS --folders DIR [--bytes 1040000] [--with-star]

The list mixes what a long hand-made list holds: whole file names, "*.ext",
"*suffix" and "prefix*" patterns of several lengths, a few other shapes
("qq*7?zz"), and folders, made empty below DIR (which must not exist), that no
target reaches. --with-star adds "*", which keeps every file: a check that the
program reads the list at all. The settings reader takes at most 1 MiB, so
--bytes stays below 1,048,576.
"""

import argparse
import json
import os

FOLDERS = 400
EXTENSIONS = 4000
SUFFIXES = 2000
PREFIXES = 6000
OTHERS = 40


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("settings")
    parser.add_argument("--folders", required=True)
    parser.add_argument("--bytes", type=int, default=1_040_000)
    parser.add_argument("--with-star", action="store_true")
    args = parser.parse_args()

    os.makedirs(args.folders)
    keep = []
    for n in range(FOLDERS):
        folder = os.path.join(os.path.abspath(args.folders), f"kept{n:04d}")
        os.mkdir(folder)
        keep.append(folder)
    # Lengths vary, as in a real list: a name is looked up once per length.
    keep += [f"*.k{n:x}" for n in range(EXTENSIONS)]
    keep += [f"*-kept{n}" for n in range(SUFFIXES)]
    keep += [f"zz{n}_*" for n in range(PREFIXES)]
    keep += [f"qq*{n}?zz" for n in range(OTHERS)]
    if args.with_star:
        keep.append("*")

    def size(entries):
        return len(json.dumps({"keep": entries}))

    # Whole names fill the rest, up to the last one that fits.
    used = size(keep)
    n = 0
    while True:
        name = f"keep-{n:06d}-notes.txt"
        step = len(json.dumps(name)) + 2  # the quotes, ", "
        if used + step > args.bytes:
            break
        keep.append(name)
        used += step
        n += 1
    text = json.dumps({"keep": keep})
    assert len(text) <= args.bytes, len(text)
    with open(args.settings, "w") as out:
        out.write(text)
    print(f"{len(keep)} entries, {len(text)} bytes: {FOLDERS} folders, {n} names, {EXTENSIONS} '*.ext', "
          f"{SUFFIXES} '*suffix', {PREFIXES} 'prefix*', {OTHERS} others")


if __name__ == "__main__":
    main()
