"""How the demo's writers put their files down: a text file written whole, a list or a text table
added to, and a room's two folders written from a short description. Every writer of this package
and the test fixtures' writer go through here, so that encodings, line ends and list merging are
the same everywhere.

A room lies in two folders: its data under <root>/_Locations/<kind>/<name>/ (room.ini, items.ini,
Images/ with _images.list, Sounds/ with _sounds.list, and items_ext.ini for a room with no case of
its own) and its texts under <language root>/_Locations/<kind>/<name>/ (layouts.list,
objects.ini, room.txt, items.txt)."""
import os

from . import sounds as snd


def write_text(path, text, bom=False):
    """Writes the file whole, UTF-8 with "\\n" line ends (with a byte-order mark where `bom`, as
    the game's text tables have one), making its folder."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8-sig" if bom else "utf-8", newline="\n") as f:
        f.write(text)


def add_list_lines(path, lines):
    """Adds to a list file (pictures, sounds, particle systems, cases) the lines whose first word
    it lacks, after the lines it has, which stay as they are: other scripts add to the same
    lists."""
    kept = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            kept = [line.rstrip("\r\n") for line in f if line.strip()]
    names = {line.split()[0] for line in kept}
    for line in lines:
        if line.split()[0] not in names:
            kept.append(line)
            names.add(line.split()[0])
    write_text(path, "".join(line + "\n" for line in kept))


def text_lines(texts):
    """The lines of a text table for the (key, text) pairs, in order."""
    return "".join('%s = "%s"\n' % pair for pair in texts)


def add_texts(path, texts):
    """Adds to a text table the (key, text) pairs whose key it lacks, keeping its lines."""
    text = ""
    if os.path.exists(path):
        with open(path, encoding="utf-8-sig") as f:
            text = f.read()
    keys = {line.split("=")[0].strip() for line in text.splitlines() if "=" in line}
    added = [(key, value) for key, value in texts if key not in keys]
    if added:
        if text and not text.endswith("\n"):
            text += "\n"
        write_text(path, text + text_lines(added), bom=True)


def write_pictures(folder, pictures):
    """Saves each picture as <folder>/<name>.png and writes the folder's image list with a line per
    picture, in order. pictures: name -> (canvas, its 16-bit format such as "4444"). The text
    lettered on them goes to "_lettering.list", a line per text: the picture's file and the text's
    rectangle in it (x y width height); the game never reads it, the layout test does."""
    lines, lettering = [], []
    for name, (canvas, format16) in pictures.items():
        canvas.save(os.path.join(folder, name + ".png"))
        lines.append("%s.png %s 8888\n" % (name, format16))
        lettering += ["%s.png %d %d %d %d\n" % ((name,) + box) for box in canvas.lettering]
    write_text(os.path.join(folder, "_images.list"), "".join(lines))
    if lettering:
        write_text(os.path.join(folder, "_lettering.list"), "".join(lettering))


def pictures_of(made):
    """write_room's pictures of the made pictures: file -> (canvas, 16-bit format, place)."""
    return {file: (canvas, format16) for file, (canvas, format16, _place) in made.items()}


def layout_of(made):
    """The layout lines of the made pictures that have a place (file -> (canvas, 16-bit format,
    (x, y) or None)), in order; the background takes clicks on its clear pixels too."""
    return "".join("%s {X=%d, Y=%d%s}\n" % (file, place[0], place[1],
                                            ", AlphaClick=255" if file == "background" else "")
                   for file, (_canvas, _format16, place) in made.items() if place)


def write_room(root, language_root, kind, name, *, room_ini, items, pictures, layout, sounds=None,
               objects, texts, item_texts=None, ext=None):
    """Writes the room `name` of the kind folder `kind` ("Rooms", "CloseUps", "Puzzles", "Global",
    ...) under the game data folder `root` and the language folder `language_root`.

    room_ini, items, layout, objects: the files' whole texts; texts: room.txt's whole text (see
    text_lines); item_texts: items.txt's whole text, none written when None; ext: the
    items_ext.ini beside the data, for a room with no case of its own; pictures: file name ->
    (canvas, its 16-bit format such as "4444"), listed in that order; sounds: file name ->
    (signal, volume or None), listed in that order, no Sounds folder when empty."""
    data = os.path.join(root, "_Locations", kind, name)
    write_text(os.path.join(data, "room.ini"), room_ini)
    write_text(os.path.join(data, "items.ini"), items)
    if ext is not None:
        write_text(os.path.join(data, "items_ext.ini"), ext)
    write_pictures(os.path.join(data, "Images"), pictures)
    if sounds:
        folder = os.path.join(data, "Sounds")
        listed = []
        for file, (signal, volume) in sounds.items():
            snd.write_wav(os.path.join(folder, file + ".wav"), signal)
            listed.append(file + ".wav" + ("" if volume is None else " {Volume=%s}" % volume))
        write_text(os.path.join(folder, "_sounds.list"), "".join(line + "\n" for line in listed))
    language = os.path.join(language_root, "_Locations", kind, name)
    write_text(os.path.join(language, "layouts.list"), layout)
    write_text(os.path.join(language, "objects.ini"), objects)
    write_text(os.path.join(language, "room.txt"), texts, bom=True)
    if item_texts is not None:
        write_text(os.path.join(language, "items.txt"), item_texts, bom=True)
