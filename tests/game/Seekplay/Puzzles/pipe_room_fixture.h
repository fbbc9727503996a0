// A small room of the game's path for the pipe-flow pieces: three sections of 10 x 10 pixels side
// by side, 10 pixels down (the hiders "#N_SLUSH_HIDER1..3" at x 0, 10 and 20, the walls
// "#N_WALLS1..3" over the same rectangles but the third's, 14 x 14 at (18, 8), which encloses its
// hider with a margin), and the valves: lock 1 with the sides UP (10 x 4 at (40, 20)) and DOWN
// (10 x 4 at (40, 30)) and two pictures, lock 2 with the side UP (10 x 4 at (50, 20)) and two
// pictures, lock 3 with the side UP one pixel wide (1 x 4 at (64, 20)) and one picture, and lock 5
// with a side and a picture (but no lock 4). The hider "WIDE_HIDER" (40 x 25 at (30, 15)) lies
// under the sides of locks 1 to 3. Every picture is its own, opaque grey as the builder makes it;
// the tests draw on them.
#pragma once

#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Puzzles/PipeGeometry.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "kernel/a_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pipe_test {

using vexo_test::RoomFiles;

struct Placed {
    std::string item;
    int x;
    int y;
    int width;
    int height;
    bool visible = true;
};

inline const std::vector<Placed>& PipeItems()
{
    static const std::vector<Placed> items = {
        { "#N_SLUSH_HIDER1", 0, 10, 10, 10 },
        { "#N_SLUSH_HIDER2", 10, 10, 10, 10 },
        { "#N_SLUSH_HIDER3", 20, 10, 10, 10 },
        { "#N_WALLS1", 0, 10, 10, 10 },
        { "#N_WALLS2", 10, 10, 10, 10 },
        { "#N_WALLS3", 18, 8, 14, 14 },
        { "N_LOCK1_UP", 40, 20, 10, 4, false },
        { "N_LOCK1_DOWN", 40, 30, 10, 4, false },
        { "#N_LOCK1_STATE1", 40, 50, 8, 8 },
        { "#N_LOCK1_STATE2", 40, 50, 8, 8 },
        { "N_LOCK2_UP", 50, 20, 10, 4, false },
        { "#N_LOCK2_STATE1", 50, 50, 8, 8 },
        { "#N_LOCK2_STATE2", 50, 50, 8, 8 },
        { "N_LOCK3_UP", 64, 20, 1, 4, false },
        { "#N_LOCK3_STATE1", 64, 50, 8, 8 },
        { "N_LOCK5_LEFT", 80, 20, 4, 4, false },
        { "#N_LOCK5_STATE1", 80, 50, 8, 8 },
        { "WIDE_HIDER", 30, 15, 40, 25 },
    };
    return items;
}

inline RoomFiles PipeRoom()
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=200 100\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n";
    files.layoutsList = "background {X=0, Y=0}\n";
    files.pictures = { { "background", { 200, 100 } } };
    int n = 0;
    for (const Placed& p : PipeItems()) {
        const std::string object = "p" + std::to_string(++n);
        files.itemsIni
            += "[" + p.item + "]\nObject=" + object + "\n" + (p.visible ? "" : "Visible=0\n");
        files.layoutsList
            += object + " {X=" + std::to_string(p.x) + ", Y=" + std::to_string(p.y) + "}\n";
        files.pictures.push_back({ object, { p.width, p.height } });
    }
    return files;
}

class PipeRoomTest : public room_class_test::RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        ASSERT_NE(B().Build("RoomBase", "Pipes", PipeRoom()), nullptr);
    }

    CRoomBase& Room() { return B().Room(); }
    CSpyItem& Item(const std::string& name)
    {
        CSpyItem* item = B().Item(name);
        if (!item)
            throw std::runtime_error("no item " + name);
        return *item;
    }

    // Settings of room.ini given as text.
    aOptionsFile& Ini(const std::string& text)
    {
        m_ini = aOptionsFile(m_dir.write("room.ini", text));
        return m_ini;
    }

    // The alpha byte of the item's picture at a pixel of the picture.
    uint32_t AlphaAt(const std::string& item, int x, int y)
    {
        aImage* image = pipeflow::ItemImage(Item(item));
        aImage::LockInfo info;
        EXPECT_TRUE(image && image->lock(info, nullptr, true));
        const uint32_t alpha = info.GetColorAt(x, y) >> 24;
        image->unlock();
        return alpha;
    }
    void SetAlpha(const std::string& item, int x, int y, uint32_t alpha)
    {
        aImage* image = pipeflow::ItemImage(Item(item));
        aImage::LockInfo info;
        ASSERT_TRUE(image && image->lock(info, nullptr, false));
        info.SetColorAt(x, y, (info.GetColorAt(x, y) & 0x00FFFFFFu) | (alpha << 24));
        image->unlock();
    }
    void FillAlpha(const std::string& item, uint32_t alpha)
    {
        aImage* image = pipeflow::ItemImage(Item(item));
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                SetAlpha(item, x, y, alpha);
    }
    // Pixels of the picture with alpha 0.
    int FlowedCount(const std::string& item)
    {
        aImage* image = pipeflow::ItemImage(Item(item));
        int count = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                count += AlphaAt(item, x, y) == 0 ? 1 : 0;
        return count;
    }

    vexo_test::TempDir m_dir;
    aOptionsFile m_ini;
};

} // namespace pipe_test
