// The archive hall (archive_hall_room.h) built through the room-class fixture, and maze settings
// written by each test.
//
// PaintLines gives the lines their usual points: top door points at x 180 (door 1) and 380
// (door 2), stair ends 110 and 690; bottom door point 580 (door 3), stair ends 120 and 680.
#pragma once

#include "game/Seekplay/Puzzles/archive_hall_room.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace archive_maze_test {

class ArchiveMazeTest : public room_class_test::RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        ASSERT_NE(B().Build("RoomBase", kRoom, ArchiveHall()), nullptr);
    }

    CRoomBase& Hall() { return B().Room(); }
    CSpyItem* Item(const std::string& name) { return B().Item(name); }
    bool Shown(const std::string& name)
    {
        CSpyItem* item = Item(name);
        return item && item->IsVisible();
    }

    // The maze settings (room_ext.ini) of the text, in place of the last ones; a maze made
    // before keeps reading them.
    const aOptionsFile& Settings(const std::string& text)
    {
        m_settings
            = aOptionsFile(m_dir.write("settings" + std::to_string(++m_files) + ".ini", text));
        return m_settings;
    }
    std::unique_ptr<CArchiveMaze> Maze(const std::string& text)
    {
        return std::make_unique<CArchiveMaze>(Hall(), Settings(text));
    }

    void Paint(const std::string& line, std::initializer_list<int> doors,
        std::initializer_list<int> stairs)
    {
        ASSERT_NE(Item(line), nullptr);
        ASSERT_TRUE(PaintLine(*Item(line), doors, stairs));
    }
    void PaintLines()
    {
        Paint("#N_ROUTE_TOP", { 80, 280 }, { 10, 590 });
        Paint("#N_ROUTE_BOTTOM", { 480 }, { 20, 580 });
    }

    vexo_test::TempDir m_dir;
    aOptionsFile m_settings;
    int m_files = 0;
};

} // namespace archive_maze_test
