// A room of round picture items in a grid, written as the game's files (pictures, layouts,
// items.ini, room.ini) for the room-frame benchmarks, and the reference those measure against:
// the same pictures drawn with aImage::draw at the items' places, in drawing order.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyObject.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_resmanager.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexo_bench {

struct PictureRoom {
    static constexpr int kColumns = 25;
    static constexpr int kCellWidth = 40;
    static constexpr int kCellHeight = 38;
    static constexpr uint32_t kSide = 32;
    static constexpr int kPictures = 4;
    static constexpr const char* kName = "BenchRoom";

    // One draw of the reference.
    struct RawDraw {
        const aImage* image;
        float x, y;
    };

    // The middle of item i on the screen.
    static int centreX(int i) { return (i % kColumns) * kCellWidth + int(kSide / 2); }
    static int centreY(int i) { return (i / kColumns) * kCellHeight + int(kSide / 2); }

    // Round pictures on transparent corners, so the hit test reads pixels; a few colours. Item i
    // ("Item<i>") shows picture i mod 4 through object "obj<i>", with the extra keys given.
    static void write(const std::filesystem::path& room, int items,
        const std::function<std::string(int)>& extraKeys = {})
    {
        std::string list;
        for (int p = 0; p < kPictures; ++p) {
            std::vector<uint32_t> pixels(size_t(kSide) * kSide);
            for (uint32_t y = 0; y < kSide; ++y)
                for (uint32_t x = 0; x < kSide; ++x) {
                    const int dx = int(x) - int(kSide / 2);
                    const int dy = int(y) - int(kSide / 2);
                    const bool inside = dx * dx + dy * dy <= int(kSide * kSide / 4);
                    pixels[y * kSide + x]
                        = inside ? 0xFF000000u | (0x304050u * uint32_t(p + 1)) : 0u;
                }
            const std::string file = "pic" + std::to_string(p) + ".png";
            writeFile(room / file, vexo_test::makePng(kSide, kSide, pixels));
            list += file + " 8888 8888\n";
        }
        writeFile(room / "_images.list", list);

        std::string layouts;
        std::string sections;
        for (int i = 0; i < items; ++i) {
            const std::string object = "obj" + std::to_string(i);
            layouts += object + " {Image=pic" + std::to_string(i % kPictures)
                + ", X=" + std::to_string((i % kColumns) * kCellWidth)
                + ", Y=" + std::to_string((i / kColumns) * kCellHeight) + "}\n";
            sections += "[Item" + std::to_string(i) + "]\nObject=" + object + "\n";
            if (extraKeys)
                sections += extraKeys(i);
        }
        writeFile(room / "layouts.list", layouts);
        writeFile(room / "items.ini", sections);
        writeFile(room / "room.ini", "[Room]\nRoomSize=1024 768\n");
    }

    // Create, every queued load, AfterLoadInit, Reset and Enter: the room plays.
    static void start(CRoomBase& room, CResManager& resources, const std::string& folder)
    {
        room.Create(kName, "", folder, folder, folder, aOptionsFile(folder + "room.ini"));
        resources.BeginLoading();
        while (!resources.IsLoadingDone())
            resources.LoadStep();
        room.AfterLoadInit(nullptr, nullptr);
        room.Reset();
        room.Enter(nullptr);
    }

    // The grid of `items` written into `files`, its pictures loaded, and a plain room of it added
    // to the rooms manager and started.
    static CRoomBase* open(CRoomsManager& rooms, CResManager& resources,
        const std::filesystem::path& files, int items)
    {
        std::filesystem::create_directories(files);
        write(files, items);
        resources.GetImageManager()->LoadList((files / "_images.list").string(), kName);
        auto made = std::make_shared<CRoomBase>();
        CRoomBase* room = made.get();
        room->Init(&rooms, nullptr, nullptr);
        rooms.AddRoom(std::move(made));
        start(*room, resources, files.string() + "/");
        return room;
    }

    // The pictures the items show, where they show them, in drawing order.
    static std::vector<RawDraw> reference(CRoomBase& room, aImageManager& images)
    {
        std::vector<RawDraw> draws;
        for (const CSpyItem* item : room.GetItemManager().GetDrawOrder()) {
            const CSpyObject* object = item->GetMainObject();
            if (!object)
                continue;
            const int i = std::stoi(object->GetName().substr(3));
            const aVector2 at = object->GetPosition();
            draws.push_back(
                { images.GetImage("pic" + std::to_string(i % kPictures), kName), at.x, at.y });
        }
        return draws;
    }

private:
    static void writeFile(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
};

} // namespace vexo_bench
