// Small archives rooms for the rover game's suites: a plain room "Arch" built from item and object
// files as the game builds them, its items either pictures of their own (image objects, each with
// its own texture, so a drawn quad tells which item it shows) or bare rectangles; the graphics
// server's quads recorded over the null renderer; the engine log captured. Settings are the
// "ArchivesArea" section given as text.
#pragma once

#include "Seekplay/Puzzles/ArchivesArea.h"
#include "Seekplay/Puzzles/ArchivesBackground.h"
#include "Seekplay/SeededRand.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/spyitem_fixture.h"
#include "game/Seekplay/spyobj_fixture.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_options.h"
#include "vexo/gfx/bmp_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace archives_test {

using spyitem_test::Object;
using spyitem_test::Section;

// An item of the room: a picture of its own of the size (at x, y), or a bare rectangle.
struct ArchItem {
    std::string name;
    int width = 64;
    int height = 64;
    bool picture = true;
    int x = 0;
    int y = 0;
};

// The "ArchivesArea" section of a playable grid; `more` adds or overrides keys (a later key of
// the same name is not read: write the whole section for another value).
inline std::string AreaSection(int rows, int cols, const std::string& more = std::string())
{
    return "[ArchivesArea]\nPlatformSpeed = 100\nOtherPlatformSpeed = 80\n"
           "OtherPlatformsNumber = 2\nMinStopTime = 1\nMaxStopTime = 2\nRows = "
        + std::to_string(rows) + "\nCols = " + std::to_string(cols)
        + "\nDisplayRect = 0 0 1024 768\n" + more;
}

// The generator's first value from a state.
inline int FirstDraw(uint32_t state)
{
    return static_cast<int>(((state * 214013u + 2531011u) >> 16) & 0x7FFF);
}

// A state whose first draw is the value: the generator's step run backwards from (value << 16).
inline uint32_t StateFor(int value)
{
    uint32_t inverse = 214013u; // Newton's iteration for the inverse of an odd number mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    return ((uint32_t(value) << 16) - 2531011u) * inverse;
}

class ArchivesTest : public spyitem_test::ItemRoomTest {
protected:
    static constexpr const char* kRoom = "Arch";

    void SetUp() override
    {
        m_log = std::make_unique<vexo_test::LogCapture>();
        m_screenWidth = 1024;
        m_screenHeight = 768;
        ItemRoomTest::SetUp();
        // The textures belong to the server: it is made again, recording, before anything loads.
        m_res.reset();
        m_server.reset();
        m_server = std::make_unique<aGraphServer>(m_screenWidth, m_screenHeight, false, true,
            "test", 0, false, false,
            [this](platform::Window&, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto recorder = std::make_unique<spyobj_test::DrawRecorder>(
                    platform::Renderer::createNull(w, h));
                m_recorder = recorder.get();
                return recorder;
            });
        m_res = std::make_unique<CResManager>();
    }
    void TearDown() override
    {
        SetEntropySource({});
        ItemRoomTest::TearDown();
        m_log.reset();
    }

    // The room "Arch" with the items; a room made before goes first (pictures and objects get
    // names of their own each time).
    CRoomBase& MakeRoom(const std::vector<ArchItem>& items)
    {
        m_rooms->RemoveAllRooms();
        std::string objects;
        std::string itemsIni;
        for (const ArchItem& item : items) {
            const std::string object = "o" + std::to_string(++m_objects);
            if (item.picture) {
                // A grey of its own per picture: files of the same bytes would share one texture,
                // and the tests tell the items' draws apart by their textures.
                const uint32_t grey = 0xFF000000u | (0x010101u * uint32_t(0x40 + m_objects % 0x80));
                vexo_test::writeBmp(m_dir, "img/" + object + ".bmp", uint32_t(item.width),
                    uint32_t(item.height), [grey](uint32_t, uint32_t) { return grey; });
                m_res->GetImageManager()->LoadFile(
                    m_dir.path() + "img/", object + ".bmp 8888 8888", kRoom);
                objects += Object(object, item.x, item.y, item.width, item.height, "image",
                    { { "Image", object } });
            } else {
                objects += Object(object, item.x, item.y, item.width, item.height);
            }
            itemsIni += Section(item.name, { { "Object", object } });
        }
        m_room = &AddRoom(kRoom, objects, itemsIni);
        return *m_room;
    }

    // room.ini of the text.
    aOptionsFile Settings(const std::string& text)
    {
        return aOptionsFile(m_dir.write(std::string(kRoom) + "/room.ini", text));
    }

    CSpyItem* RoomItem(const std::string& name)
    {
        return m_room->GetItemManager().HasItem(name) ? m_room->GetItem(name) : nullptr;
    }

    // The quads the drawing makes, in order.
    std::vector<spyobj_test::DrawnQuad> Drawn(const std::function<void()>& draw)
    {
        m_recorder->forget();
        m_server->beginScene();
        draw();
        m_server->endScene();
        return m_recorder->quads;
    }
    // Those of them that show the item's picture.
    std::vector<spyobj_test::DrawnQuad> Showing(
        const std::vector<spyobj_test::DrawnQuad>& quads, const std::string& item)
    {
        std::vector<spyobj_test::DrawnQuad> shown;
        const CSpyItem* found = RoomItem(item);
        const aImage* image = found ? archives::PictureOf(*found) : nullptr;
        EXPECT_NE(image, nullptr) << item;
        if (!image)
            return shown;
        for (const spyobj_test::DrawnQuad& quad : quads)
            if (quad.texture == image->getTexture())
                shown.push_back(quad);
        return shown;
    }

    // The entropy words SeededRand reads next, one per call, in order (each must differ from the
    // one before); after them the window holds zeros.
    void QueueEntropyWords(std::vector<uint32_t> words)
    {
        auto queue = std::make_shared<std::vector<uint32_t>>(std::move(words));
        auto call = std::make_shared<size_t>(0);
        SetEntropySource([queue, call](aEntropyWindow& window) {
            window.fill(0);
            const size_t at = *call % (window.size() - 3);
            const uint32_t word = *call < queue->size() ? (*queue)[*call] : 0u;
            for (size_t i = 0; i < 4; ++i)
                window[at + i] = uint8_t(word >> (8 * i));
            ++*call;
        });
    }
    // Two words that make SeededRand(SeededRand(0)) answer `value`.
    static std::vector<uint32_t> NestedWords(int value)
    {
        const uint32_t first = 0x1234567u;
        const uint32_t inner = uint32_t(FirstDraw(first));
        return { first, StateFor(value) - inner };
    }

    bool Logged(const std::string& text) const { return m_log->contains(text); }

    std::unique_ptr<vexo_test::LogCapture> m_log;
    spyobj_test::DrawRecorder* m_recorder = nullptr; // owned by the graphics server
    CRoomBase* m_room = nullptr;
    int m_objects = 0;
};

} // namespace archives_test
