// The law archives' rover game from arbitrary bytes, over a room holding the game's items (the
// corner wall tile and the floor of 64 pixels, the platforms' boxes). The first byte chooses:
// even, the bytes up to the first zero byte are room.ini (its "ArchivesArea" section) and the rest
// drives the game; odd, the rest is the game's save block, loaded (or refused) into a game of fixed
// settings and then driven by nothing. Driving is at most kMostFrames frames of four bytes: a key
// request (any value), a click and where, the frame's length, and now and then a restart, a
// Skip-like drive to a cell or the route hint; the game is drawn after each frame. A run's frames
// are capped, so a motion or search that never ends stops the run. Settings with a grid or a
// number of platforms beyond a playable archive are passed over (slow, not wrong). What the game
// saves must load back into a game of the same settings and save the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_archives_area writes settings with drives (the
// demo's archive, a crowded one, bad values), a genuine block, a cut one and one with its last
// count at its largest, and exits.
#include "Seekplay/Puzzles/ArchivesArea.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "fuzz_item_room.h"
#include "fuzz_seeds.h"
#include "game/Seekplay/Puzzles/archives_cell_texts.h"
#include "gfx/a_gdi.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using archives_test::CellTexts;

constexpr int kMostFrames = 120;
constexpr uint32_t kMostGrid = 12;
constexpr int16_t kMostOthers = 16;
constexpr float kMostValue = 1e6f;

const char* const kFixedSettings
    = "[ArchivesArea]\nPlatformSpeed = 120\nOtherPlatformSpeed = 80\nOtherPlatformsNumber = 3\n"
      "MinStopTime = 0.2\nMaxStopTime = 1\nRows = 3\nCols = 4\nDisplayRect = 219 190 300 250\n"
      "PlatformLeftPoint = 12 12\nPlatformForwardPoint = 12 12\nPlatformRightPoint = 12 12\n"
      "PlatformBackPoint = 12 12\nOtherPlatformLeftPoint = 12 12\n"
      "OtherPlatformForwardPoint = 12 12\nOtherPlatformRightPoint = 12 12\n"
      "OtherPlatformBackPoint = 12 12\n";

std::string Rect(const std::string& name, int width, int height)
{
    return "[" + name + "]\nClass=object\nX=100\nY=100\nWidth=" + std::to_string(width)
        + "\nHeight=" + std::to_string(height) + "\n";
}

// The game's items as plain rectangles.
std::string Objects()
{
    std::string objects = Rect("WALL_UP_LEFT", 64, 64) + Rect("FLOOR", 64, 64);
    for (const char* who : { "PLATFORM", "OTHERPLATFORM" })
        for (const char* facing : { "LEFT", "FORWARD", "RIGHT", "BACK" }) {
            objects += Rect(std::string("#N_") + who + "_" + facing, 24, 24);
            objects += Rect(std::string("#N_") + who + "_VIEW_" + facing, 40, 40);
        }
    return objects;
}

std::string Items()
{
    std::string items = "[WALL_UP_LEFT]\nObject=WALL_UP_LEFT\n[FLOOR]\nObject=FLOOR\n";
    for (const char* who : { "PLATFORM", "OTHERPLATFORM" })
        for (const char* facing : { "LEFT", "FORWARD", "RIGHT", "BACK" })
            for (const char* kind : { "_", "_VIEW_" }) {
                const std::string name = std::string("#N_") + who + kind + facing;
                items += "[" + name + "]\nObject=" + name + "\n";
            }
    return items;
}

class Fixture {
public:
    Fixture()
        : m_rooms("vexo-fuzz-archives-area-", Objects(), Items())
    {
    }

    aOptionsFile Settings(const std::string& text) const
    {
        m_rooms.folder().write("archives.ini", text);
        return aOptionsFile(m_rooms.folder().path("archives.ini"));
    }

    // A started game of the settings, its texts bound to it.
    std::unique_ptr<CArchivesArea> Game(const aOptionsFile& settings, CellTexts& texts) const
    {
        auto area = std::make_unique<CArchivesArea>(&texts, settings, m_rooms.hall);
        texts.area = area.get();
        // Every bookcase's text is its row and column.
        for (int row = 0; row < int(kMostGrid); ++row)
            for (int column = 0; column < int(kMostGrid); ++column)
                texts.texts[{ row, column }]
                    = std::to_wstring(row) + L"," + std::to_wstring(column);
        area->Start();
        return area;
    }

    template <class Draw> void draw(Draw drawing) { m_rooms.draw(drawing); }
    void resetItems() { m_rooms.resetItems(); }

private:
    vexo_fuzz::HallAndAttic m_rooms;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

Bytes Save(const CArchivesArea& area)
{
    aByteWriter out;
    area.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

// Settings a playable archive has: a grid and a crowd of a size a frame can go through quickly,
// speeds and times whose sums and products stay numbers.
bool Playable(aOptionsFile& settings)
{
    if (!settings.SelectSection("ArchivesArea"))
        return true;
    const auto modest = [&settings](const char* key) {
        return !(std::fabs(settings.GetFloatDef(key, 0.f)) > kMostValue);
    };
    return settings.GetUIntDef("Rows", 0) <= kMostGrid
        && settings.GetUIntDef("Cols", 0) <= kMostGrid
        && settings.GetShortDef("OtherPlatformsNumber", 0) <= kMostOthers && modest("PlatformSpeed")
        && modest("OtherPlatformSpeed") && modest("MinStopTime") && modest("MaxStopTime");
}

void Check(const CArchivesArea& area)
{
    for (const SArchivesPlatform& platform : area.GetPlatforms())
        if (platform.facing < 0 || platform.facing >= archives::kFacings
            || platform.direction < archives::kStanding || platform.direction > archives::kDown)
            std::abort();
}

// What the game saves loads back into a game of the same settings (as many platforms) and saves
// the same bytes.
void CheckRoundTrip(const CArchivesArea& area, const aOptionsFile& settings)
{
    const Bytes saved = Save(area);
    CellTexts texts;
    auto again = TheFixture().Game(settings, texts);
    aByteReader in(saved.data(), saved.size());
    if (!again->Load(in) || in.remaining() != 0)
        std::abort();
    if (again->GetPlatforms().size() == area.GetPlatforms().size() && Save(*again) != saved)
        std::abort();
}

void Drive(CArchivesArea& area, const uint8_t* data, size_t size)
{
    aGDI painter;
    const size_t frames = std::min<size_t>(size / 4, kMostFrames);
    for (size_t f = 0; f < frames; ++f) {
        const uint8_t* in = data + 4 * f;
        area.SetKeyRequest(static_cast<int8_t>(in[0]));
        switch (in[1] % 16) {
        case 0:
            area.OnClick(static_cast<float>(in[2]) * 4.f, static_cast<float>(in[3]) * 3.f);
            break;
        case 1:
            area.Start();
            break;
        case 2:
            area.RouteToCell({ in[2] % 8 - 1, in[3] % 8 - 1 });
            area.SetSolving(true);
            break;
        case 3:
            area.ShowRouteHint({ { in[2] % 8 - 1, in[3] % 8 - 1 }, { 0, 0 } });
            break;
        case 4:
            area.IsStopped() ? area.Resume() : area.Stop();
            break;
        default:
            break;
        }
        // From a still frame to a hitch of half a second.
        area.Update(static_cast<float>(in[2] % 13) * 0.04f);
        Check(area);
        TheFixture().draw([&] { area.Render(painter); });
    }
}

void FuzzSettings(const uint8_t* data, size_t size)
{
    size_t end = 0;
    while (end < size && data[end] != 0)
        ++end;
    aOptionsFile settings
        = TheFixture().Settings(std::string(reinterpret_cast<const char*>(data), end));
    if (!Playable(settings))
        return;
    CellTexts texts;
    auto area = TheFixture().Game(settings, texts);
    const size_t rest = end < size ? end + 1 : size;
    Drive(*area, data + rest, size - rest);
    CheckRoundTrip(*area, settings);
}

void FuzzRecord(const uint8_t* data, size_t size)
{
    const aOptionsFile settings = TheFixture().Settings(kFixedSettings);
    CellTexts texts;
    auto area = TheFixture().Game(settings, texts);
    aByteReader in(data, size);
    if (!area->Load(in))
        return;
    CheckRoundTrip(*area, settings);
    const Bytes idle(4 * 40, 0);
    Drive(*area, idle.data(), idle.size());
    CheckRoundTrip(*area, settings);
}

Bytes WithMode(uint8_t mode, const Bytes& body)
{
    Bytes bytes { mode };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Settings, a zero byte, then the frames.
Bytes SettingsAndDrive(const std::string& settings, const Bytes& frames)
{
    Bytes body(settings.begin(), settings.end());
    body.push_back(0);
    body.insert(body.end(), frames.begin(), frames.end());
    return WithMode(0, body);
}

void WriteSeeds(const char* folder)
{
    // Right held, a click, up, a restart, the route hint, a drive to a cell, long frames.
    Bytes frames;
    for (int i = 0; i < 20; ++i)
        frames.insert(frames.end(), { 2, 9, 1, 0 });
    frames.insert(frames.end(), { 0, 0, 60, 30, 0, 9, 1, 0, 0, 9, 1, 0, 3, 9, 1, 0 });
    for (int i = 0; i < 10; ++i)
        frames.insert(frames.end(), { 3, 9, 1, 0 });
    frames.insert(frames.end(), { 0, 3, 2, 2, 0, 2, 3, 1, 0, 9, 12, 0, 0, 1, 1, 0, 1, 9, 5, 0 });
    const std::string crowded = "[ArchivesArea]\nPlatformSpeed = 300\nOtherPlatformSpeed = 300\n"
                                "OtherPlatformsNumber = 16\nMinStopTime = 0\nMaxStopTime = 0.1\n"
                                "Rows = 2\nCols = 2\nDisplayRect = 0 0 100 100\n";
    const std::string bad = "[ArchivesArea]\nPlatformSpeed = nan\nOtherPlatformSpeed = -1\n"
                            "OtherPlatformsNumber = x\nRows = 65\nCols = 1\nDisplayRect = 1 2\n";
    const std::string noTracks = "[ArchivesArea]\nPlatformSpeed = 50\nOtherPlatformSpeed = 50\n"
                                 "OtherPlatformsNumber = 1\nMinStopTime = 1\nMaxStopTime = 2\n"
                                 "Rows = 0\nCols = 0\nDisplayRect = 0 0 1 1\n";
    vexo_fuzz::Seeds seeds = {
        { "settings_archive", SettingsAndDrive(kFixedSettings, frames) },
        { "settings_crowded", SettingsAndDrive(crowded, frames) },
        { "settings_bad", SettingsAndDrive(bad, frames) },
        { "settings_one_line", SettingsAndDrive(noTracks, frames) },
    };
    a_srand(1);
    const aOptionsFile settings = TheFixture().Settings(kFixedSettings);
    CellTexts texts;
    auto area = TheFixture().Game(settings, texts);
    Drive(*area, frames.data(), frames.size());
    const Bytes genuine = Save(*area);
    seeds.emplace_back("record_driving", WithMode(1, genuine));
    vexo_fuzz::addDamagedSeeds(seeds, WithMode(1, genuine));
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    a_srand(data[0]);
    TheFixture().resetItems();
    if (data[0] % 2 == 0)
        FuzzSettings(data + 1, size - 1);
    else
        FuzzRecord(data + 1, size - 1);
    return 0;
}
