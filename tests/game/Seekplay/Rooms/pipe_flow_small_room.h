// A pipe-flow room small enough to cut its record at every byte: two 10 x 10 sections side by
// side (walls all round, so the second stays dry), the start valve (lock 1, its side UP over the
// first section's top rows, two pictures) and a junction valve of two sides (lock 2, away from
// the water), the reset buttons, the start in the first section and the end in the second; the
// valves and the buttons clicked through Veska's script. Its pictures are the room-class
// builder's, opaque grey.
#pragma once

#include "support/room_class_builder.h"

#include <string>

namespace pipe_flow_test {

inline vexo_test::RoomFiles SmallPipeFlowRoom()
{
    struct Placed {
        const char* item;
        int x, y, w, h;
        bool visible;
    };
    const Placed placed[] = {
        { "#N_SLUSH1", 10, 10, 10, 10, true },
        { "#N_SLUSH_HIDER1", 10, 10, 10, 10, true },
        { "#N_WALLS1", 10, 10, 10, 10, true },
        { "#N_SLUSH_HIDER2", 20, 10, 10, 10, true },
        { "#N_WALLS2", 20, 10, 10, 10, true },
        { "N_LOCK1_UP", 10, 12, 10, 2, false },
        { "#N_LOCK1_STATE1", 40, 40, 4, 4, true },
        { "#N_LOCK1_STATE2", 40, 40, 4, 4, false },
        { "N_LOCK2_RIGHT", 60, 10, 4, 4, false },
        { "N_LOCK2_LEFT", 52, 10, 4, 4, false },
        { "#N_LOCK2_STATE1", 50, 40, 4, 4, true },
        { "#N_LOCK2_STATE2", 50, 40, 4, 4, false },
        { "#N_RESET_BUTTON_YELLOW", 80, 40, 8, 8, true },
        { "#N_RESET_BUTTON_RED", 80, 40, 8, 8, true },
        { "N_START", 15, 18, 1, 1, false },
        { "N_END", 25, 15, 1, 1, false },
        { "WINPUZZLE", 0, 0, 20, 5, false },
    };
    vexo_test::RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=100 60\n[PuzzleData]\nFlowSpeed = 100\n"
                    "FlowSpeedSolving = 200\nUnlockToSolve = 1_up\n"
                    "[Lock1]\nLocked = up\nStateItem = #N_LOCK1_STATE1\n"
                    "[Lock2]\nLocked = left\nStateItem = #N_LOCK2_STATE1\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n";
    files.layoutsList = "background {X=0, Y=0}\n";
    files.pictures = { { "background", { 100, 60 } } };
    files.personageAi = "[ROOM]\n";
    int n = 0;
    for (const Placed& p : placed) {
        const std::string object = "o" + std::to_string(++n);
        files.itemsIni += std::string("[") + p.item + "]\nObject=" + object + "\n"
            + (p.visible ? "" : "Visible=0\n");
        files.layoutsList
            += object + " {X=" + std::to_string(p.x) + ", Y=" + std::to_string(p.y) + "}\n";
        files.pictures.push_back({ object, { p.w, p.h } });
        // The valves' pictures and the reset buttons are clicked for their own sake.
        const std::string item = p.item;
        if (item.rfind("#N_LOCK", 0) == 0 || item.rfind("#N_RESET", 0) == 0)
            files.personageAi += std::string("[") + p.item + "]\nUseTo = ONESELF\n";
    }
    return files;
}

} // namespace pipe_flow_test
