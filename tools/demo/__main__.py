"""Writes the whole demo, each part by its own module, in an order where a part is written after
the parts it reads (the travel map after the Workshop's table, the tips after the story).

    python3 -m tools.demo
"""
import importlib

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


def main():
    from . import pathmap
    pathmap.write_dormhallway()
    for name in ORDER:
        print("== tools.demo." + name, flush=True)
        importlib.import_module("." + name, __package__).main()


if __name__ == "__main__":
    main()
