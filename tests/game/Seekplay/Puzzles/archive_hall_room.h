// A small archive maze screen for the maze, walk-planner and walker suites and the maze fuzz
// targets: one plain room whose items every maze room shares, built through the room-class
// builder.
//
// Items (room coordinates; pictures opaque grey unless painted):
//   #N_RI_DOOR1..4   60 x 100 at (150, 100), (350, 100), (550, 400), (700, 400), each with its
//                    "_BKGND" item at the same place; bottom centres (180, 200), (380, 200),
//                    (580, 500), (730, 500)
//   #N_RI_DOOR0      a door numbered 0, with its background
//   #N_RI_DOORx      a door without a background item
//   #N_RI_STEPS_LEFT, #N_RI_STEPS_RIGHT   the stairs; #N_RI_SHELF a foreground item
//   Lamp             no maze item
//   #N_ROUTE_TOP     600 x 3 at (100, 200): the walkers stand at y 201
//   #N_ROUTE_BOTTOM  600 x 3 at (100, 500): at y 501
// Sounds of the room: "maze_enter".
#pragma once

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/Puzzles/PipeGeometry.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "support/room_class_builder.h"

#include <initializer_list>
#include <string>

namespace archive_maze_test {

constexpr const char* kRoom = "ArchiveHall";

inline vexo_test::RoomFiles ArchiveHall()
{
    vexo_test::RoomFiles files;
    const int doorX[] = { 150, 350, 550, 700 };
    const int doorY[] = { 100, 100, 400, 400 };
    files.itemsIni = "[BACKGROUND]\nObject=background\n";
    files.layoutsList = "background {X=0, Y=0}\n";
    files.pictures = { { "background", { 800, 600 } } };
    const auto add
        = [&files](const std::string& item, const std::string& object, int x, int y, int w, int h) {
              files.itemsIni += "[" + item + "]\nObject=" + object + "\n";
              files.layoutsList
                  += object + " {X=" + std::to_string(x) + ", Y=" + std::to_string(y) + "}\n";
              files.pictures.push_back({ object, { w, h } });
          };
    for (int n = 1; n <= 4; ++n) {
        const std::string door = std::string(CArchiveMaze::kDoorPrefix) + std::to_string(n);
        add(door, "door" + std::to_string(n), doorX[n - 1], doorY[n - 1], 60, 100);
        add(door + CArchiveMaze::kDoorBackground, "doorbg" + std::to_string(n), doorX[n - 1],
            doorY[n - 1], 60, 100);
    }
    add("#N_RI_DOOR0", "door0", 20, 20, 10, 10);
    add("#N_RI_DOOR0_BKGND", "doorbg0", 20, 20, 10, 10);
    add("#N_RI_DOORx", "doorx", 40, 20, 10, 10);
    add(CArchiveMaze::kLeftSteps, "stepsleft", 60, 210, 40, 280);
    add(CArchiveMaze::kRightSteps, "stepsright", 700, 210, 40, 280);
    add("#N_RI_SHELF", "shelf", 300, 300, 100, 50);
    add("Lamp", "lamp", 10, 10, 20, 20);
    add("#N_ROUTE_TOP", "routetop", 100, 200, 600, 3);
    add("#N_ROUTE_BOTTOM", "routebottom", 100, 500, 600, 3);
    files.soundsList = "maze_enter.wav\n";
    return files;
}

// The walk line's picture clear but for the opaque pixels of row 0 (door points) and row 2 (stair
// ends) at the columns; false when the item has no picture that locks.
inline bool PaintLine(
    CSpyItem& line, std::initializer_list<int> doors, std::initializer_list<int> stairs)
{
    aImage* picture = pipeflow::ItemImage(line);
    aImage::LockInfo lock;
    if (!picture || !picture->lock(lock, nullptr, false))
        return false;
    for (int y = 0; y < lock.rect.height; ++y)
        for (int x = 0; x < lock.rect.width; ++x)
            lock.SetColorAt(x, y, 0x00808080u);
    for (int x : doors)
        lock.SetColorAt(x, 0, 0xFF808080u);
    for (int x : stairs)
        lock.SetColorAt(x, 2, 0xFF808080u);
    picture->unlock();
    return true;
}

} // namespace archive_maze_test
