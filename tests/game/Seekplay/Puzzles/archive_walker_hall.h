// The archive hall (archive_hall_room.h) with a clip item for every clip of both walkers, for the
// walker and maze room suites: a 20 x 40 figure, shown for a tenth of a second by the clips that
// play once and for ever by the moves and stands; and the walkers' step sounds.
#pragma once

#include "game/Seekplay/Puzzles/archive_hall_room.h"

#include <cctype>
#include <string>

namespace archive_maze_test {

inline const char* const kBases[] = { "ROTATE_LEFT_TO_RIGHT_ANIM", "ROTATE_RIGHT_TO_LEFT_ANIM",
    "MAN_MOVE_LEFT_ANIM", "MAN_MOVE_RIGHT_ANIM", "LEFT_TO_FACE_ANIM", "RIGHT_TO_FACE_ANIM",
    "BACK_TO_LEFT_ANIM", "BACK_TO_RIGHT_ANIM", "LEFT_TO_BACK_ANIM", "RIGHT_TO_BACK_ANIM",
    "OUT_TO_DOOR_ANIM", "COME_FROM_DOOR_ANIM", "FACE_TO_LEFT_ANIM", "FACE_TO_RIGHT_ANIM",
    "STAY_LEFT_ANIM", "STAY_RIGHT_ANIM" };

inline vexo_test::RoomFiles WalkerHall()
{
    vexo_test::RoomFiles files = ArchiveHall();
    files.pictures.push_back({ "figure", { 20, 40 } });
    for (const char* suffix : { "VESKA", "ORRIN" }) {
        for (const char* base : kBases) {
            const std::string item = std::string(base) + "_" + suffix;
            std::string object = item;
            for (char& c : object)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool endless = std::string(base).find("MOVE") != std::string::npos
                || std::string(base).find("STAY") != std::string::npos;
            files.itemsIni += "[" + item + "]\nObject=" + object + "\nVisible=0\n";
            files.layoutsList += object + " {X=0, Y=0}\n";
            files.objectsIni += "[" + object + "]\nClass=adv_animation\n";
            files.advAnims.push_back({ object,
                std::string("[_General_]\nWidth=20\nHeight=40\nNLoops=") + (endless ? "0" : "1")
                    + "\nShowStoped=1\n[_Play_]\nrun=(Fps=10)\n[run]\nTexture=figure\n"
                      "Frame=(Rect=0 0 20 40)(Disp=0 0)\n" });
        }
    }
    files.soundsList += "maze_steps_veska.wav\nmaze_steps_orrin.wav\n";
    return files;
}

} // namespace archive_maze_test
