#!/usr/bin/env python3
"""Builds a synthetic user profile for the engine benchmarks.

The tree holds the environment folders the catalogue is built on with files
spread over the cleanup targets as on a well-used machine. For Windows (user
temp, LOCALAPPDATA, APPDATA, PROGRAMDATA, WINDIR): browser caches with three
Chrome profiles, Edge and two Firefox profiles, Explorer caches, temp folders
and several other applications. For Linux (TMPDIR, XDG_CACHE_HOME,
XDG_CONFIG_HOME, XDG_DATA_HOME, HOME): the temporary folder, thumbnails, Xorg
logs, session logs, and Chrome, Chromium and Firefox profiles with their disk
caches. Every file counted in target_files lies where that system's targets
cover it. A few links lead to an "outside" folder, whose files a clean must
never reach, and a few decoy files lie next to the targets but outside them.

    make_profile.py ROOT [--files 100000] [--seed 1] [--sizes log|uniform|empty]
                         [--layout profile|folders|flat|chain] [--system windows|linux]

Besides that profile, three layouts put everything in the user's temporary
folder to stress one shape each: "folders" (ten small files per folder),
"flat" (every file in one folder) and "chain" (folders nested --files deep,
with a file every thousand levels and at the bottom).

--system picks whose targets the profile fills (default: this machine's).
ROOT must not exist or be empty; it is the only place written to. Prints the
environment to point at the tree, and writes ROOT/manifest.json.
"""

import argparse
import json
import os
import random
import sys

MAX_SIZE = 64 * 1024
FILES_PER_FOLDER = 200

# (share of the files, folder below the tree root, name pattern, depth of sub-folders)
TARGET_FOLDERS = [
    (12.0, "tmp", "tmp{n}.tmp", 1),
    (8.0, "local/Temp", "~DF{n}.tmp", 1),
    (0.6, "local/Microsoft/Windows/Explorer", "thumbcache_{n}.db", 0),
    (0.4, "local/Microsoft/Windows/Explorer", "iconcache_{n}.db", 0),
    (1.0, "local/CrashDumps", "app.exe.{n}.dmp", 0),
    (2.0, "local/Microsoft/Windows/WER", "Report{n}/Report.wer", 1),
    (1.5, "roaming/Microsoft/Windows/Recent", "document {n}.lnk", 0),
    (0.5, "roaming/Microsoft/Windows/Recent/AutomaticDestinations", "{n:016x}.automaticDestinations-ms", 0),
    (5.0, "windows/SoftwareDistribution/Download", "{n:032x}", 1),
    (2.0, "windows/Temp", "setup{n}.log", 0),
    (1.0, "windows/Prefetch", "APP{n}-1A2B3C4D.pf", 0),
    (1.0, "programdata/Microsoft/Windows Defender/Support", "MPLog-{n}.log", 0),
    (4.0, "local/Spotify/Storage", "{n:x}.file", 2),
    (3.0, "roaming/discord/Cache", "Cache_Data/f_{n:06x}", 1),
    (3.0, "roaming/Microsoft/Teams", "Cache/f_{n:06x}", 1),
    (1.0, "roaming/Zoom", "data/zoom{n}.tmp", 0),
    (2.0, "local/Steam/htmlcache", "Cache/f_{n:06x}", 1),
    (1.0, "local/Sun/Java/Deployment/cache", "6.0/{n}/entry-{n}", 1),
    (1.0, "roaming/Adobe/Common/Media Cache Files", "clip {n}.cfa", 0),
    (1.0, "local/Microsoft/Office/16.0/OfficeFileCache", "FSD-{n}.FSD", 0),
    (0.5, "roaming/vlc", "art/{n}.jpg", 0),
    (0.5, "roaming/WinRAR", "rar{n}.log", 0),
    (0.5, "local/7-Zip", "7z{n}.tmp", 0),
]

# The same for Linux: paths below the tree root, whose "cache", "config" and
# "data" folders are XDG_CACHE_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME.
LINUX_TARGET_FOLDERS = [
    (20.0, "tmp", "tmp{n}.tmp", 1),
    (8.0, "cache/thumbnails", "normal/{n:032x}.png", 0),
    (2.0, "cache/thumbnails", "large/{n:032x}.png", 0),
    (0.5, "data/xorg", "Xorg.{n}.log", 0),
    (10.0, "cache/google-chrome/Default", "Cache/Cache_Data/f_{n:06x}", 1),
    (5.0, "cache/google-chrome/Profile 1", "Cache/Cache_Data/f_{n:06x}", 1),
    (4.0, "cache/chromium/Default", "Cache/Cache_Data/f_{n:06x}", 1),
    (8.0, "cache/mozilla/firefox/a1b2c3d4.default-release", "cache2/entries/{n:040X}", 1),
    (3.0, "cache/mozilla/firefox/e5f6a7b8.work", "cache2/entries/{n:040X}", 1),
]
LINUX_SINGLE_FILES = ["home/.xsession-errors", "home/.xsession-errors.old", "data/recently-used.xbel"]

CHROMIUM_FOLDERS = ["Cache", "Code Cache", "GPUCache", "Service Worker", "Session Storage", "Local Storage", "IndexedDB"]
CHROMIUM_FILES = ["History", "Cookies", "Visited Links", "Current Session", "Current Tabs", "Last Session", "Last Tabs"]
FIREFOX_FOLDERS = ["cache2", "storage", "sessionstore-backups"]
FIREFOX_FILES = ["cookies.sqlite", "places.sqlite", "formhistory.sqlite", "recovery.jsonlz4"]

# Browser profiles: (share, profile folder, folder targets, file targets)
BROWSER_PROFILES = [
    (12.0, "local/Google/Chrome/User Data/Default", CHROMIUM_FOLDERS, CHROMIUM_FILES),
    (8.0, "local/Google/Chrome/User Data/Profile 1", CHROMIUM_FOLDERS, CHROMIUM_FILES),
    (5.0, "local/Google/Chrome/User Data/Profile 2", CHROMIUM_FOLDERS, CHROMIUM_FILES),
    (8.0, "local/Microsoft/Edge/User Data/Default", CHROMIUM_FOLDERS, CHROMIUM_FILES),
    (6.0, "roaming/Mozilla/Firefox/Profiles/a1b2c3d4.default-release", FIREFOX_FOLDERS, FIREFOX_FILES),
    (3.0, "roaming/Mozilla/Firefox/Profiles/e5f6a7b8.work", FIREFOX_FOLDERS, FIREFOX_FILES),
]

LINUX_BROWSER_PROFILES = [
    (12.0, "config/google-chrome/Default", CHROMIUM_FOLDERS, CHROMIUM_FILES),
    (8.0, "config/google-chrome/Profile 1", CHROMIUM_FOLDERS, CHROMIUM_FILES),
    (6.0, "config/chromium/Default", CHROMIUM_FOLDERS, CHROMIUM_FILES),
    (8.0, "home/.mozilla/firefox/a1b2c3d4.default-release", FIREFOX_FOLDERS, FIREFOX_FILES),
    (4.0, "home/.mozilla/firefox/e5f6a7b8.work", FIREFOX_FOLDERS, FIREFOX_FILES),
]

# Files next to the targets that no target covers: a clean must leave them.
DECOYS = [
    "local/Google/Chrome/User Data/Local State",
    "local/Google/Chrome/User Data/System Profile/Cache/data_0",
    "local/Google/Chrome/User Data/Crashpad/settings.dat",
    "local/Google/Chrome/User Data/Default/Preferences",
    "local/Google/Chrome/User Data/Default/Bookmarks",
    "roaming/Mozilla/Firefox/profiles.ini",
    "roaming/Mozilla/Firefox/Profiles/a1b2c3d4.default-release/prefs.js",
    "local/Spotify/prefs",
    "home/Documents/thesis.docx",
]
LINUX_DECOYS = [
    "config/google-chrome/Local State",
    "config/google-chrome/System Profile/Cache/data_0",
    "config/google-chrome/Default/Preferences",
    "config/google-chrome/Default/Bookmarks",
    "home/.mozilla/firefox/profiles.ini",
    "home/.mozilla/firefox/a1b2c3d4.default-release/prefs.js",
    "cache/fontconfig/cache-7",
    "data/applications/mimeapps.list",
    "home/Documents/thesis.docx",
]
OUTSIDE_FILES = 50

# Each system's profile: target folders, browser profiles, single target files, decoys and links out.
SYSTEMS = {
    "windows": (TARGET_FOLDERS, BROWSER_PROFILES, [], DECOYS, {
        "local/Google/Chrome/User Data/Default/Cache/linked-folder": "outside/precious",
        "tmp/linked-outside": "outside",
        "roaming/discord/Cache/linked-file.dat": "outside/precious/file0.dat",
        "local/Temp/linked-file.dat": "outside/precious/file1.dat",
    }),
    "linux": (LINUX_TARGET_FOLDERS, LINUX_BROWSER_PROFILES, LINUX_SINGLE_FILES, LINUX_DECOYS, {
        "config/google-chrome/Default/Cache/linked-folder": "outside/precious",
        "tmp/linked-outside": "outside",
        "cache/thumbnails/normal/linked-file.png": "outside/precious/file0.dat",
        "tmp/linked-file.dat": "outside/precious/file1.dat",
    }),
}
TOP_FOLDERS = ["home", "tmp", "data", "cache", "config", "local", "roaming", "programdata", "windows", "outside"]


def make_top_folders(root):
    for folder in TOP_FOLDERS:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    # Linux takes TMPDIR as the user's own only when no one else may write to
    # it; else it would clean the user's files in the shared /tmp instead.
    os.chmod(os.path.join(root, "tmp"), 0o700)


def file_size(rng, sizes):
    if sizes == "empty":
        return 0
    if sizes == "uniform":
        return rng.randint(0, MAX_SIZE)
    # Most cache files are small and a few are large: log-uniform over 0..64 KiB.
    return min(MAX_SIZE, int(2 ** rng.uniform(0, 16.0)) - 1)


class Writer:
    def __init__(self, root, rng, sizes):
        self.root = root
        self.rng = rng
        self.sizes = sizes
        self.files = 0
        self.bytes = 0
        self.made = set()
        self.zeros = bytes(MAX_SIZE)

    def write(self, relative, size=None):
        path = os.path.join(self.root, relative)
        folder = os.path.dirname(path)
        if folder not in self.made:
            os.makedirs(folder, exist_ok=True)
            self.made.add(folder)
        if size is None:
            size = file_size(self.rng, self.sizes)
        with open(path, "wb") as out:
            out.write(self.zeros[:size])
        return size

    def target_file(self, relative):
        self.bytes += self.write(relative)
        self.files += 1


def spread(total, shares):
    """Whole counts proportional to the shares, summing to total."""
    weight = sum(shares)
    counts = [int(total * s / weight) for s in shares]
    for i in range(total - sum(counts)):
        counts[i % len(counts)] += 1
    return counts


def nested(name, n, depth):
    """Spreads a folder's files over sub-folders, FILES_PER_FOLDER per leaf."""
    parts = []
    bucket = n // FILES_PER_FOLDER
    for _ in range(depth):
        parts.append(f"{bucket % 16:02x}")
        bucket //= 16
    return "/".join(parts + [name])


def fill_folder(writer, folder, pattern, depth, count, start):
    for i in range(count):
        n = start + i
        writer.target_file(folder + "/" + nested(pattern.format(n=n), n, depth))


def build(root, total, seed, sizes, system):
    rng = random.Random(seed)
    writer = Writer(root, rng, sizes)
    target_folders, browser_profiles, single_files, decoys, links = SYSTEMS[system]
    make_top_folders(root)

    for relative in single_files:
        writer.target_file(relative)
    total = max(0, total - len(single_files))
    shares = [s for s, *_ in target_folders] + [s for s, *_ in browser_profiles]
    counts = spread(total, shares)
    n = 0
    for (share, folder, pattern, depth), count in zip(target_folders, counts):
        fill_folder(writer, folder, pattern, depth, count, n)
        n += count
    for (share, profile, folders, files), count in zip(browser_profiles, counts[len(target_folders):]):
        singles = min(len(files), count)
        for name in files[:singles]:
            writer.target_file(profile + "/" + name)
        for folder, part in zip(folders, spread(count - singles, [4, 2, 1, 2, 1, 1, 2][: len(folders)])):
            fill_folder(writer, profile + "/" + folder, "f_{n:06x}", 1, part, n)
            n += part

    for relative in decoys:
        writer.write(relative)
    for i in range(OUTSIDE_FILES):
        writer.write(f"outside/precious/file{i}.dat")

    # Links out of the targets: the walk must not follow folder links, and
    # deleting a file link must leave the file it leads to.
    for link, target in links.items():
        path = os.path.join(root, link)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # Relative, so a copy of the tree links to its own outside folder.
        os.symlink(os.path.relpath(os.path.join(root, target), os.path.dirname(path)), path)

    manifest = {
        "target_files": writer.files,
        "target_bytes": writer.bytes,
        "file_links": sum(1 for t in links.values() if t.endswith(".dat")),
        "decoys": len(decoys),
        "outside_files": OUTSIDE_FILES,
        "system": system,
    }
    with open(os.path.join(root, "manifest.json"), "w") as out:
        json.dump(manifest, out, indent=2)
    return manifest


def build_shape(root, total, seed, layout, system):
    """One of the single-shape layouts in ROOT/tmp, plus the files outside it."""
    rng = random.Random(seed)
    make_top_folders(root)
    zeros = bytes(256)
    files = size = 0

    def put(dir_fd, name):
        nonlocal files, size
        length = rng.randint(0, 255)
        fd = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=dir_fd)
        os.write(fd, zeros[:length])
        os.close(fd)
        files += 1
        size += length

    top = os.open(os.path.join(root, "tmp"), os.O_RDONLY | os.O_DIRECTORY)
    if layout == "flat":
        for n in range(total):
            put(top, f"f{n:07d}.tmp")
    elif layout == "folders":
        for n in range((total + 9) // 10):
            name = f"d{n:06d}"
            os.mkdir(name, dir_fd=top)
            fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=top)
            for i in range(min(10, total - n * 10)):
                put(fd, f"f{i}.tmp")
            os.close(fd)
    else:  # chain: no path is ever spelled out, so any depth works
        fd = os.dup(top)
        for level in range(1, total + 1):
            os.mkdir("d", dir_fd=fd)
            child = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = child
            if level % 1000 == 0 or level == total:
                put(fd, "f.tmp")
        os.close(fd)
    os.close(top)

    os.makedirs(os.path.join(root, "home", "Documents"), exist_ok=True)
    with open(os.path.join(root, "home", "Documents", "thesis.docx"), "wb") as out:
        out.write(b"precious")
    os.makedirs(os.path.join(root, "outside", "precious"), exist_ok=True)
    for i in range(OUTSIDE_FILES):
        with open(os.path.join(root, "outside", "precious", f"file{i}.dat"), "wb") as out:
            out.write(b"precious")
    manifest = {"target_files": files, "target_bytes": size, "file_links": 0, "decoys": 1,
                "outside_files": OUTSIDE_FILES, "system": system}
    with open(os.path.join(root, "manifest.json"), "w") as out:
        json.dump(manifest, out, indent=2)
    return manifest


def environment(root):
    j = lambda folder: os.path.join(root, folder)
    return {
        "HOME": j("home"), "USERPROFILE": j("home"), "TMPDIR": j("tmp"), "TMP": j("tmp"), "TEMP": j("tmp"),
        "XDG_DATA_HOME": j("data"), "XDG_CACHE_HOME": j("cache"), "XDG_CONFIG_HOME": j("config"),
        "LOCALAPPDATA": j("local"), "APPDATA": j("roaming"),
        "PROGRAMDATA": j("programdata"), "WINDIR": j("windows"), "SystemDrive": root,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", help="folder to create the profile in (must not exist, or be empty)")
    parser.add_argument("--files", type=int, default=100_000, help="files inside the cleanup targets")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sizes", choices=["log", "uniform", "empty"], default="log",
                        help="file sizes 0 to 64 KiB: log-uniform (mostly small, default) or uniform;"
                             " empty: every file 0 bytes (a million files in little memory)")
    parser.add_argument("--layout", choices=["profile", "folders", "flat", "chain"], default="profile")
    parser.add_argument("--system", choices=sorted(SYSTEMS), default="windows" if os.name == "nt" else "linux",
                        help="whose cleanup targets the profile fills (default: this machine's)")
    args = parser.parse_args()

    root = os.path.abspath(args.root)
    if os.path.exists(root) and (not os.path.isdir(root) or os.listdir(root)):
        sys.exit(f"make_profile.py: {root} exists and is not an empty folder")
    os.makedirs(root, exist_ok=True)
    if args.layout == "profile":
        manifest = build(root, args.files, args.seed, args.sizes, args.system)
    else:
        manifest = build_shape(root, args.files, args.seed, args.layout, args.system)
    print(f"# {manifest['target_files']} files, {manifest['target_bytes']} bytes in the targets", file=sys.stderr)
    for name, value in environment(root).items():
        print(f"export {name}='{value}'")


if __name__ == "__main__":
    main()
