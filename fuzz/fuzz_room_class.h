// The common part of the fuzz targets that reach every room class by its registration: the input
// picks a key of the room registry (in the registry's order), and the room of that class is built
// alone through the game's path by the room-class builder, on the demo's room of the class, or on
// a small room of two text items when the demo has none. A class added to the game is fuzzed
// with no new code.
//
// A build must cost little, the room's pictures above all: each picture folder of a demo room is
// decoded once per process into a mirror whose files hold the decoded pixels (an uncompressed DDS
// under the picture's own name, which the image reader knows by its signature), and the room's
// folder is sent there, so that a rebuild only copies the pixels. The mirror goes at exit.
#pragma once

#include "../tests/support/room_class_builder.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "fuzz_seeds.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_saveload.h"
#include "platform/image_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace vexo_fuzz {

class RoomClasses {
public:
    // Every key registered now, and the demo's room of each ("" for none).
    RoomClasses()
    {
        for (const auto& [key, creator] : aObjFactory<CRoomBase>::Registry()) {
            (void)creator;
            keys.push_back(key);
            rooms.push_back(vexo_test::FindDemoRoomOfClass(VEXO_DEMO_DIR, key));
        }
    }

    size_t Pick(uint8_t byte) const { return keys.empty() ? 0 : byte % keys.size(); }

    // The class's room, built afresh; roomIni (only for a demo room) stands in for its own.
    CRoomBase* Build(size_t index, const std::string* roomIni = nullptr)
    {
        if (index >= keys.size())
            return nullptr;
        if (!rooms[index].empty()) {
            MirrorPictures(rooms[index]);
            return builder.BuildFromGame(rooms[index], roomIni);
        }
        vexo_test::RoomFiles files = TextRoom();
        if (roomIni)
            files.roomIni = *roomIni;
        return builder.Build(keys[index], keys[index], files);
    }

    // The room.ini a room of the class is built from.
    std::string RoomIni(size_t index) const
    {
        if (index < rooms.size() && !rooms[index].empty()) {
            const std::string kind = KindOf(rooms[index]);
            if (!kind.empty())
                return vexo_test::readFile(Locations() + kind + rooms[index] + "/room.ini");
        }
        return "[Room]\nClass=" + (index < keys.size() ? keys[index] : std::string()) + "\n";
    }

    // Input-driven play: each pair of bytes is a point in the room area, and what the mouse does
    // there (move, click, right click, drag, a key) comes from the first byte's low bits.
    void Play(const uint8_t* data, size_t size, int frames)
    {
        const aRect area
            = builder.HasRoom() ? builder.Room().GetRoomRect() : aRect(179, 0, 845, 768);
        const int width = area.width > 0 ? area.width : 845;
        const int height = area.height > 0 ? area.height : 768;
        int done = 0;
        for (size_t at = 0; done < frames && size >= 2; at = (at + 2) % (size - 1)) {
            const uint8_t a = data[at];
            const uint8_t b = data[at + 1];
            const int x = area.x + a * width / 256;
            const int y = area.y + b * height / 256;
            switch (a & 7) {
            case 0:
            case 1:
                builder.Click(x, y);
                done += 3;
                break;
            case 2:
                builder.Click(x, y, 1);
                done += 3;
                break;
            case 3:
                builder.Drag(x, y, area.x + b * width / 256, area.y + a * height / 256);
                done += 7;
                break;
            case 4:
                builder.Key(b);
                done += 2;
                break;
            default:
                builder.MoveTo(x, y);
                done += 1;
                break;
            }
            if (size == 2)
                break;
        }
        if (done < frames)
            builder.Frame(frames - done);
    }

    vexo_test::RoomClassBuilder builder;
    std::vector<std::string> keys;
    std::vector<std::string> rooms;

private:
    static std::string Locations() { return std::string(VEXO_DEMO_DIR) + "/GameData/_Locations/"; }

    // The kind folder of a demo room ("Rooms/", "Puzzles/", ...), "" when it is in none.
    static std::string KindOf(const std::string& room)
    {
        for (const std::string& kind : vexo_test::room_class::KindFolders())
            if (std::filesystem::exists(Locations() + kind + room + "/room.ini"))
                return kind;
        return std::string();
    }

    // The mirror of the room's picture folders, made on the room's first build (see the banner).
    void MirrorPictures(const std::string& room)
    {
        if (!m_mirrored.insert(room).second)
            return;
        const std::string kind = KindOf(room);
        if (kind.empty())
            return;
        for (const char* folder : { "Images", "ImagesExt" }) {
            const std::filesystem::path real = Locations() + kind + room + "/" + folder;
            if (!std::filesystem::is_directory(real))
                continue;
            const std::filesystem::path mirror = MirrorRoot() / room / folder;
            std::filesystem::create_directories(mirror);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(real)) {
                const std::filesystem::path to = mirror / entry.path().lexically_relative(real);
                if (entry.is_directory()) {
                    std::filesystem::create_directories(to);
                    continue;
                }
                const std::string bytes = vexo_test::readFile(entry.path().string());
                std::ofstream(to, std::ios::binary) << Decoded(bytes);
            }
            aFileServer::Get()->redirectFolder(
                "gamedata:_Locations/" + kind + room + "/" + folder + "/", mirror.string() + "/");
        }
    }

    // The picture file as an uncompressed DDS of its decoded pixels; any other file (and a
    // picture the reader does not decode to 32-bit pixels) as it is.
    static std::string Decoded(const std::string& bytes)
    {
        namespace codec = platform::image_codec;
        const codec::DecodeResult decoded = codec::decode(bytes.data(), bytes.size());
        if (!decoded.ok || decoded.picture.format != codec::PixelFormat::A8R8G8B8
            || bytes.compare(0, 4, "DDS ") == 0)
            return bytes;
        std::string dds(128, '\0');
        const auto put = [&dds](size_t at, uint32_t value) {
            for (size_t i = 0; i < 4; ++i)
                dds[at + i] = char((value >> (8 * i)) & 0xFF);
        };
        dds.replace(0, 4, "DDS ");
        put(4, 124); // header size
        put(8, 0x1007); // caps, height, width, pixel format
        put(12, decoded.picture.height);
        put(16, decoded.picture.width);
        put(20, decoded.picture.width * 4);
        put(76, 32); // pixel format size
        put(80, 0x41); // RGB with alpha
        put(88, 32);
        put(92, 0xFF0000u);
        put(96, 0xFF00u);
        put(100, 0xFFu);
        put(104, 0xFF000000u);
        put(108, 0x1000); // texture
        dds.append(decoded.picture.pixels.begin(), decoded.picture.pixels.end());
        return dds;
    }

    // One folder per process, removed at exit (kept on the heap: the handler runs after the
    // statics are gone).
    static const std::filesystem::path& MirrorRoot()
    {
        static const std::filesystem::path* root = [] {
            auto* made = new std::filesystem::path(std::filesystem::temp_directory_path()
                / ("vexo-fuzz-pictures-" + std::to_string(getpid())));
            std::filesystem::create_directories(*made);
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(MirrorRoot(), ec);
            });
            return made;
        }();
        return *root;
    }

    std::set<std::string> m_mirrored;

    // Two items of text over a plain background.
    static vexo_test::RoomFiles TextRoom()
    {
        vexo_test::RoomFiles files;
        files.objectsIni = "[note]\nClass=strline\nX=40\nY=40\nWidth=200\nHeight=30\nFont=Demo\n"
                           "StringID=note\n"
                           "[label]\nClass=text\nX=40\nY=120\nWidth=200\nHeight=60\nFont=Demo\n"
                           "WordWrap=1\nStringID=label\n";
        files.itemsIni = "[Note]\nObject=note\n[Label]\nObject=label\n";
        files.layoutsList = "background {X=0, Y=0}\n";
        files.roomTexts = "note = \"A note\"\nlabel = \"A label of a few words\"\n";
        files.pictures = { { "background", { 845, 768 } } };
        return files;
    }
};

// The room's whole save (the room and its children) as the save container writes it, taken once,
// and its load: a fuzzed record may have changed what the room's next input finds, and this puts
// everything back. Either failing ends the target: the genuine save must always load.
inline std::vector<uint8_t> TakeWholeSave(CRoomBase& room, const std::string& tag)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("vexo-fuzz-" + tag + "-" + std::to_string(getpid()) + ".sav");
    SaveLoadSystem saver;
    saver.BeginSave(path.string(), vexo_test::RoomClassBuilder::kSaveKind);
    saver.SaveEntity(room);
    if (!saver.Finish())
        std::abort();
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> save { std::istreambuf_iterator<char>(file),
        std::istreambuf_iterator<char>() };
    std::filesystem::remove(path);
    return save;
}

inline void RestoreWholeSave(CRoomBase& room, const std::vector<uint8_t>& save)
{
    SaveLoadSystem system;
    if (!system.LoadFromMemory(
            save.data(), save.size(), vexo_test::RoomClassBuilder::kSaveKind, "genuine.sav")
        || !system.LoadEntity(room))
        std::abort();
    system.Finish();
}

} // namespace vexo_fuzz
