"""Writes the whole demo, each part by its own module, in an order where a part is written after
the parts it reads (the pictures after the font, the travel map after the Workshop's table).

    python3 -m tools.demo            write demo/ afresh
    python3 -m tools.demo --check    write it afresh in a scratch copy of the repository, from the
                                     hand-written files alone, and compare the tree with the
                                     committed demo/; exit code 1 on a difference

Some of demo/ is written by hand (the older story cases' rooms, the GUI layouts, Game.ini, the
main text table): those files are named in written_by_hand.list beside this one, and the writers
add to them or leave them alone, so a fresh writing starts from them. Every other file must come
from a writer, and every module here with a main() must be in ORDER."""
import ast
import filecmp
import importlib
import os
import shutil
import subprocess
import sys
import tempfile

from . import GAMEDATA, REPO, TOOLS

# Pictures, sounds and the front end first; then the cases and their rooms; the travel map, the
# cards board and the tips last, since they are laid out from the cases' tables.
ORDER = [
    "sounds", "art", "frontend_screens", "frontend_menus", "frontend_credits", "frontend_music",
    "case", "puzzle", "lodge",
    "maze", "cafe", "carousel", "riddle", "daycare", "desk", "cupofjoe", "safe", "anagram",
    "liedetector", "crimelab", "jigsawcd", "jigsawpaper", "mappuzzle", "pipeflow", "wetpaint",
    "cluescenes", "alley", "motel", "treehollow", "records", "police", "library", "quarrows",
    "weapons", "coupon", "shapebox", "dressing", "brambles", "archives", "archivemaze",
    "workshop", "story", "tips",
]


def run_tool(source, flags, runs):
    """Builds one of the C++ writers beside this package and runs it once per argument list."""
    with tempfile.TemporaryDirectory() as scratch:
        tool = os.path.join(scratch, "tool")
        subprocess.run(["g++", "-std=c++20", "-O2", os.path.join(TOOLS, source), "-o", tool]
                       + flags, check=True, cwd=REPO)
        for args in runs:
            subprocess.run([tool] + args, check=True, cwd=REPO, stdout=subprocess.DEVNULL)


def pkg_config(*names):
    return subprocess.run(["pkg-config", "--cflags", "--libs"] + list(names), check=True,
                          capture_output=True, text=True).stdout.split()


def write_all():
    language = os.path.join(GAMEDATA, "Language", "English")
    print("== tools/demo/font.cpp, tools/demo/video.cpp", flush=True)
    os.makedirs(os.path.join(language, "Fonts"), exist_ok=True)
    run_tool("font.cpp", ["-I/usr/include/stb"], [[os.path.join(language, "Fonts")]])
    videos = [["tv", os.path.join(GAMEDATA, "_Locations", "Rooms", "DemoStudy", "Video", "tv.ogv")],
              ["menu", os.path.join(GAMEDATA, "Video", "menu.ogv")]]
    for _name, path in videos:
        os.makedirs(os.path.dirname(path), exist_ok=True)
    run_tool("video.cpp", ["-I" + os.path.join(REPO, "tests")] + pkg_config("theoraenc", "ogg"),
             videos)
    from . import pathmap
    pathmap.write_dormhallway()
    for name in ORDER:
        print("== tools.demo." + name, flush=True)
        importlib.import_module("." + name, __package__).main()


def differences(committed, fresh):
    """The files of the two trees that differ or stand in one only, as paths under the trees."""
    found = []
    for folder, _dirs, files in os.walk(fresh):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), fresh)
            theirs = os.path.join(committed, path)
            if not os.path.exists(theirs):
                found.append("new      " + path)
            elif not filecmp.cmp(theirs, os.path.join(fresh, path), shallow=False):
                found.append("changed  " + path)
    for folder, _dirs, files in os.walk(committed):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), committed)
            if not os.path.exists(os.path.join(fresh, path)):
                found.append("gone     " + path)
    return sorted(found, key=lambda line: line[9:])


def hand_written():
    """The paths under demo/ of the files written by hand (written_by_hand.list)."""
    with open(os.path.join(TOOLS, "written_by_hand.list"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def writers_not_run():
    """The modules of this package with a main() of their own that ORDER leaves out: a writer
    that is never run."""
    missing = []
    for name in sorted(os.listdir(TOOLS)):
        module = name[:-3]
        if not name.endswith(".py") or module in ("__main__", "__init__") or module in ORDER:
            continue
        with open(os.path.join(TOOLS, name), encoding="utf-8") as f:
            tree = ast.parse(f.read(), name)
        if any(isinstance(node, ast.FunctionDef) and node.name == "main" for node in tree.body):
            missing.append(module)
    return missing


def check():
    missing = writers_not_run()
    if missing:
        print("demo check: writers that python3 -m tools.demo never runs (add them to ORDER in "
              "tools/demo/__main__.py): " + ", ".join("tools.demo." + m for m in missing))
        return 1
    hand = hand_written()
    unknown = [path for path in hand if not os.path.isfile(os.path.join(REPO, "demo", path))]
    if unknown:
        print("demo check: tools/demo/written_by_hand.list names files demo/ does not have:")
        print("\n".join("  " + path for path in unknown))
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        for part in ("tools", os.path.join("tests", "support")):
            shutil.copytree(os.path.join(REPO, part), os.path.join(scratch, part),
                            ignore=shutil.ignore_patterns("__pycache__"))
        for path in hand:
            target = os.path.join(scratch, "demo", path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(REPO, "demo", path), target)
        written = subprocess.run([sys.executable, "-m", "tools.demo"], cwd=scratch,
                                 capture_output=True, text=True)
        if written.returncode != 0:
            print(written.stdout + written.stderr)
            print("demo check: the writers failed")
            return 1
        found = differences(os.path.join(REPO, "demo"), os.path.join(scratch, "demo"))
    if found:
        print("demo check: writing the demo afresh does not give the committed demo/:")
        print("\n".join("  " + line for line in found))
        print("run python3 -m tools.demo and commit what it writes; a file no writer makes "
              "(\"gone\") is removed, or named in tools/demo/written_by_hand.list if it is "
              "written by hand")
        return 1
    print("demo check: the writers give exactly the committed demo/")
    return 0


def main(argv):
    if argv == ["--check"]:
        return check()
    if argv:
        print(__doc__)
        return 2
    write_all()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
