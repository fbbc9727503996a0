// The common part of the fuzz targets that reach every room class by its registration: the input
// picks a key of the room registry (in the registry's order), and the room of that class is built
// alone through the game's path by the room-class builder, on the demo's room of the class, or on
// a small room of two text items when the demo has none. A class added to the game is fuzzed
// with no new code.
//
// A build must cost little, the room's pictures above all. Each picture folder of a demo room is
// decoded once per process into a mirror whose files hold the decoded pixels (an uncompressed DDS
// under the picture's own name, which the image reader knows by its signature), and the room's
// folder is sent there. The room's pictures are then registered under the room's group once, from
// a list of the mirror's own, while the room reads an empty list: it finds its pictures already
// there, and its unload leaves them. The room's sounds go the same way (copied as they are, and
// decoded once when registered). All this happens before the first input (Prepare). A room that
// writes into a picture (a writable lock uploads it again) has its pictures put back as they came
// before its next build, so that no input sees what an earlier one painted. The mirror goes at
// exit.
#pragma once

#include "../tests/support/room_class_builder.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "fuzz_seeds.h"
#include "kernel/a_fileserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_saveload.h"
#include "platform/image_codec.h"
#include "platform/render_core.h"
#include "sound/a_soundengine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vexo_fuzz {

class RoomClasses {
    // The builder's renderer: the null one, counting the uploads into existing textures (a
    // writable lock's unlock is one).
    class CountingRenderer final : public platform::RendererCore {
    public:
        CountingRenderer(int width, int height) : RendererCore(width, height) {}

        bool updateTexture(platform::TextureId texture, const platform::PixelRect& rect,
            const uint32_t* pixels, int pitchPixels) override
        {
            ++updates;
            return RendererCore::updateTexture(texture, rect, pixels, pitchPixels);
        }
        bool isNull() const override { return true; }
        bool supportsCompressed() const override { return true; }
        bool readPixels(const platform::PixelRect&, uint32_t*) override { return false; }
        platform::PointF windowToBackBuffer(float x, float y) const override { return { x, y }; }
        platform::PointF backBufferToWindow(float x, float y) const override { return { x, y }; }
        std::string rendererName() const override { return std::string(); }
        std::string vendorName() const override { return std::string(); }
        std::string versionString() const override { return std::string(); }
        int videoMemoryMB() const override { return 0; }

        uint64_t updates = 0;
    };

    // Made by the builder, so before it.
    CountingRenderer* m_renderer = nullptr;

public:
    // Every key registered now, and the demo's room of each ("" for none).
    RoomClasses()
        : builder("", [this](platform::Window&, int width, int height) {
            auto made = std::make_unique<CountingRenderer>(width, height);
            m_renderer = made.get();
            return made;
        })
    {
        // The resource manager's clock held still: rooms that seed their own random numbers from
        // it (the basement maze) are built the same way on every run, so that a fault an input
        // finds comes back when it is run again, and the seeds written are the same each time.
        builder.Resources().SetTickFunction(&HeldTicks);
        for (const auto& [key, creator] : aObjFactory<CRoomBase>::Registry()) {
            (void)creator;
            keys.push_back(key);
            rooms.push_back(vexo_test::FindDemoRoomOfClass(VEXO_DEMO_DIR, key));
        }
    }

    // Every demo room's pictures decoded and registered, so that no input pays for them: the
    // runner's clock for an input starts after this.
    void Prepare()
    {
        for (const std::string& room : rooms)
            if (!room.empty()) {
                MirrorFolders(room);
                RegisterPictures(room);
            }
    }

    size_t Pick(uint8_t byte) const { return keys.empty() ? 0 : byte % keys.size(); }

    // The class's room, built afresh; roomIni (only for a demo room) stands in for its own.
    CRoomBase* Build(size_t index, const std::string* roomIni = nullptr)
    {
        if (index >= keys.size())
            return nullptr;
        // What the room made goes before its pictures may.
        builder.Drop();
        if (m_renderer->updates != m_updatesSeen)
            CleanPictures(m_lastRoom);
        m_updatesSeen = m_renderer->updates;
        m_lastRoom = rooms[index];
        if (!rooms[index].empty()) {
            MirrorFolders(rooms[index]);
            RegisterPictures(rooms[index]);
            return builder.BuildFromGame(
                rooms[index], PlaceRoomIni(rooms[index], roomIni) ? nullptr : roomIni);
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
    // there (move, click, right click, drag, a key) comes from the first byte's low bits. Each
    // pair is played once while the frames stay under the count, and the rest of the count runs
    // without input, so that what the actions began (timers, animations) goes on.
    void Play(const uint8_t* data, size_t size, int frames)
    {
        const aRect area
            = builder.HasRoom() ? builder.Room().GetRoomRect() : aRect(179, 0, 845, 768);
        const int width = area.width > 0 ? area.width : 845;
        const int height = area.height > 0 ? area.height : 768;
        int done = 0;
        for (size_t at = 0; done < frames && at + 1 < size; at += 2) {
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
        }
        if (done < frames)
            builder.Frame(frames - done);
    }

    // The end of an input: every sound stopped, so that what a sound holds while it plays (its
    // decoder, its rate converter) goes within the input that started it, and what the builder
    // observed forgotten. libFuzzer takes an input whose allocations outnumber its frees for a
    // possible leak and runs it again with a scan of the whole heap; nothing the next input finds
    // is left playing either.
    void EndInput()
    {
        aFModEngine::Get().Stop();
        builder.ForgetObserved();
    }

    vexo_test::RoomClassBuilder builder;
    std::vector<std::string> keys;
    std::vector<std::string> rooms;

private:
    static uint32_t HeldTicks() { return 1; }

    static std::string Locations() { return std::string(VEXO_DEMO_DIR) + "/GameData/_Locations/"; }

    // The kind folder of a demo room ("Rooms/", "Puzzles/", ...), "" when it is in none.
    static std::string KindOf(const std::string& room)
    {
        for (const std::string& kind : vexo_test::room_class::KindFolders())
            if (std::filesystem::exists(Locations() + kind + room + "/room.ini"))
                return kind;
        return std::string();
    }

    // The room's pictures under its group, from the mirror's lists of them (see the banner), and
    // for a room that writes into them, their pixels as they came.
    void RegisterPictures(const std::string& room)
    {
        if (m_registered.count(room))
            return;
        Registered& registered = m_registered[room];
        aImageManager& images = *builder.Resources().GetImageManager();
        for (const char* folder : kPictureFolders) {
            const std::filesystem::path list = MirrorOf(room) / folder / kMirrorList;
            if (!std::filesystem::exists(list))
                continue;
            registered.lists.push_back(list.string());
            images.LoadList(list.string(), room);
            if (!m_writers.count(room))
                continue;
            for (const std::string& line : vexo_test::room_class::Lines(list)) {
                // "file 16-bit-format 32-bit-format": only 32-bit pictures lock, and the builder
                // runs in 32 bits.
                std::istringstream words(line);
                std::string file, format16, format32;
                words >> file >> format16 >> format32;
                const std::string name = file.substr(0, file.rfind('.'));
                if (format32 != "8888" || !images.Exists(name, room))
                    continue;
                aImage* image = images.GetImage(name, room);
                aImage::LockInfo lock;
                if (!image->lock(lock, nullptr, true))
                    continue;
                std::vector<uint32_t> pixels;
                for (int32_t y = 0; y < lock.rect.height; ++y)
                    pixels.insert(pixels.end(), lock.pixels + ptrdiff_t(y) * lock.pitch,
                        lock.pixels + ptrdiff_t(y) * lock.pitch + lock.rect.width);
                image->unlock();
                registered.pristine.emplace_back(image, std::move(pixels));
            }
        }
    }

    // The room's pictures as they came after an input that may have written into them: from
    // the copies of a room known to write, else registered afresh (and copied from then on).
    void CleanPictures(const std::string& room)
    {
        const auto registered = m_registered.find(room);
        if (registered == m_registered.end())
            return;
        if (!m_writers.insert(room).second) {
            for (auto& [image, pixels] : registered->second.pristine) {
                aImage::LockInfo lock;
                if (!image->lock(lock, nullptr, false))
                    continue;
                if (size_t(lock.rect.width) * size_t(lock.rect.height) == pixels.size())
                    for (int32_t y = 0; y < lock.rect.height; ++y)
                        std::copy_n(pixels.data() + ptrdiff_t(y) * lock.rect.width,
                            lock.rect.width, lock.pixels + ptrdiff_t(y) * lock.pitch);
                image->unlock();
            }
            return;
        }
        for (const std::string& list : registered->second.lists)
            builder.Resources().GetImageManager()->UnloadList(list, room);
        m_registered.erase(registered);
    }

    // The mirror of the room's picture and sound folders, made once (see the banner): the room's
    // own list is empty there, and the mirror's list names its pictures or sounds. The rest of
    // the room's folder is linked to the game's.
    void MirrorFolders(const std::string& room)
    {
        if (!m_mirrored.insert(room).second)
            return;
        const std::string kind = KindOf(room);
        if (kind.empty())
            return;
        LinkLocations();
        const std::filesystem::path real = Locations() + kind + room;
        const std::filesystem::path mirror = MirrorOf(room);
        std::filesystem::remove(mirror);
        std::filesystem::create_directories(mirror);
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_directory()
                || std::find(std::begin(kMirroredFolders), std::end(kMirroredFolders), name)
                    == std::end(kMirroredFolders)) {
                std::filesystem::create_symlink(entry.path(), mirror / name);
                continue;
            }
            const bool pictures = name != kSoundFolder;
            for (const auto& inner : std::filesystem::recursive_directory_iterator(entry.path())) {
                const std::filesystem::path to
                    = mirror / name / inner.path().lexically_relative(entry.path());
                if (inner.is_directory()) {
                    std::filesystem::create_directories(to);
                    continue;
                }
                std::filesystem::create_directories(to.parent_path());
                const std::string bytes = vexo_test::readFile(inner.path().string());
                if (inner.path().parent_path() == entry.path()
                    && inner.path().filename() == (pictures ? kRoomList : kRoomSoundList)) {
                    std::ofstream(mirror / name / kMirrorList, std::ios::binary) << bytes;
                    std::ofstream(to, std::ios::binary);
                    continue;
                }
                std::ofstream(to, std::ios::binary) << (pictures ? Decoded(bytes) : bytes);
            }
        }
        // The sounds are registered here, once per process: the room's unload leaves them too.
        const std::filesystem::path sounds = mirror / kSoundFolder / kMirrorList;
        if (std::filesystem::exists(sounds)) {
            // Into the effects' channel group, as the room would queue them.
            builder.Resources().GetSoundManager()->AddListToTask(sounds.string(), room, "~SFX~");
            builder.LoadQueued();
        }
    }

    // The game's folder of rooms as the mirror's: each kind folder's rooms (and anything else
    // there) linked to the game's until MirrorFolders makes a room's own, and the game's path
    // sent there by one redirection. The file server looks through every redirection for every
    // path it opens, so one for the whole folder costs far less than three for each room.
    void LinkLocations()
    {
        if (m_linked)
            return;
        m_linked = true;
        const std::filesystem::path root = MirrorRoot() / "_Locations";
        std::filesystem::create_directories(root);
        for (const auto& top : std::filesystem::directory_iterator(Locations())) {
            const std::filesystem::path to = root / top.path().filename();
            if (!top.is_directory()) {
                std::filesystem::create_symlink(top.path(), to);
                continue;
            }
            std::filesystem::create_directories(to);
            for (const auto& entry : std::filesystem::directory_iterator(top.path()))
                std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
        }
        aFileServer::Get()->redirectFolder("gamedata:_Locations/", root.string() + "/");
    }

    // The room's room.ini in its mirror: the given text, or (after an input gave one) the link to
    // the game's file again. Written there rather than redirected by the builder, which would
    // add a redirection for each room. False when the room has no folder of its own there.
    bool PlaceRoomIni(const std::string& room, const std::string* roomIni)
    {
        // Only inside a folder of the mirror's own: through a link it would be the game's file.
        const std::filesystem::path ini = MirrorOf(room) / "room.ini";
        if (!std::filesystem::is_directory(ini.parent_path())
            || std::filesystem::is_symlink(ini.parent_path()))
            return false;
        if (roomIni) {
            std::filesystem::remove(ini);
            std::ofstream(ini, std::ios::binary) << *roomIni;
        } else if (!std::filesystem::is_symlink(ini)) {
            std::filesystem::remove(ini);
            std::filesystem::create_symlink(Locations() + KindOf(room) + room + "/room.ini", ini);
        }
        return true;
    }

    // Where the mirror holds a room of the game folder.
    static std::filesystem::path MirrorOf(const std::string& room)
    {
        return MirrorRoot() / "_Locations" / KindOf(room) / room;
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

    static constexpr const char* kPictureFolders[] = { "Images", "ImagesExt" };
    static constexpr const char* kSoundFolder = "Sounds";
    static constexpr const char* kMirroredFolders[] = { "Images", "ImagesExt", "Sounds" };
    static constexpr const char* kRoomList = "_images.list";
    static constexpr const char* kRoomSoundList = "_sounds.list";
    // The mirror's own list of what it holds (pictures or sounds).
    static constexpr const char* kMirrorList = "_mirror.list";

    std::set<std::string> m_mirrored;
    bool m_linked = false;
    struct Registered {
        std::vector<std::string> lists; // what they were registered from
        std::vector<std::pair<aImage*, std::vector<uint32_t>>> pristine; // of a room that writes
    };
    // The rooms whose pictures are registered, and the rooms known to write into theirs.
    std::map<std::string, Registered> m_registered;
    std::set<std::string> m_writers;
    // The renderer's count when the last room built had its pictures clean, and that room.
    uint64_t m_updatesSeen = 0;
    std::string m_lastRoom;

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

// libFuzzer's flags that suit these targets, put before the command line's own (libFuzzer reads
// its flags after LLVMFuzzerInitialize, and of a flag given twice the last wins). Each class's
// code runs for a small share of the inputs only, so for a long time nearly every feature counts
// as rare under the default threshold, and the entropic schedule's search of its rare features
// for each feature an input touches took as long as the input itself. A feature seen twice is
// rare no more: at four, that search and the upkeep of the list as each new feature came still
// took a fifth of the time of the records target's inputs.
inline void DefaultFlags(int* argc, char*** argv)
{
    static const char* const kFlags[] = { "-entropic_feature_frequency_threshold=1" };
    // Kept for the runner, which reads the flags from here (never freed).
    static std::vector<char*>* const args = new std::vector<char*>(*argv, *argv + 1);
    for (const char* flag : kFlags)
        args->push_back(const_cast<char*>(flag));
    args->insert(args->end(), *argv + 1, *argv + *argc);
    args->push_back(nullptr);
    *argc = static_cast<int>(args->size() - 1);
    *argv = args->data();
}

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
    // Read in one piece: the tree hollow's save is megabytes, a fifth of a second byte by byte.
    std::vector<uint8_t> save(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(save.data()), static_cast<std::streamsize>(save.size()));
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
