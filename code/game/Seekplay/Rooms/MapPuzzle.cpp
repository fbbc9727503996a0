/*
 * Runs a room where the player marks a route of streets on a map, with one class for two maps that
 * differ only in their variant constants. AfterLoadInit reads the streets, their equal pairs and
 * the route from room_ext.ini and hands them to m_board, which does the marking, erasing and
 * drawing. Mouse clicks, hints and Skip only start work on the board. Update runs that work and
 * sets m_checkPending when it ends, and Judge then decides between a win, an error and playing on.
 * The record holds the board, the flags and five sound states in a fixed order.
 */
#include "Seekplay/Rooms/MapPuzzle.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

A_OBJ_REGISTER(CRoomBase, CMapPuzzle);
A_OBJ_REGISTER(CRoomBase, CMapPuzzle2);

namespace {

constexpr const char* kMapPuzzleBackground = "BACKGROUND";
constexpr const char* kMapArea = "MAP_AREA";
constexpr const char* kMarkerShadow = "#S_MARKER_BLUE";
constexpr const char* kMarker = "MARKER_BLUE";
constexpr const char* kEraserShadow = "#S_ERASER";
constexpr const char* kEraser = "ERASER";
constexpr const char* kStreetWin = "STREET_WIN";
constexpr const char* kCompass = "COMPASS";
// This and kError are text keys for ShowMessage, while the names above belong to items of the
// room.
constexpr const char* kCrossClick = "VESKA_CROSSCLICK";
constexpr const char* kError = "VESKA_ERROR";
// These three are image names looked up by RoomImage, not items.
constexpr const char* kPenImage = "marker2";
constexpr const char* kStrokeImage = "mrk2";
constexpr const char* kRulerImage = "liner";

// The street number a section name carries after the prefix, as the room writes it (decimal, no
// sign, no leading zero); 0 for any other name.
int32_t StreetNumber(const std::string& section, const std::string& prefix)
{
    // A name equal to the prefix has no digits left and is refused here too, so the substring
    // below is never empty.
    if (section.size() <= prefix.size() || section.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string digits = section.substr(prefix.size());
    // Ten digits are enough for INT32_MAX and few enough that stoll cannot overflow or throw.
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long long number = std::stoll(digits);
    // Writing the number back catches leading zeros: with the prefix "st", "st12" gives 12, but
    // "st012" gives 12 whose text "12" differs from "012", so the result is 0.
    if (number < 1 || number > INT32_MAX || StrFromInt(static_cast<int32_t>(number)) != digits)
        return 0;
    return static_cast<int32_t>(number);
}

} // namespace

CMapPuzzle::CMapPuzzle()
    : CMapPuzzle(kFirstMap)
{
}

CMapPuzzle::CMapPuzzle(const Variant& variant)
    : m_variant(variant)
{
}

CMapPuzzle::~CMapPuzzle() = default;

CMapPuzzle2::CMapPuzzle2()
    : CMapPuzzle(kSecondMap)
{
}

// ---- Loading ------------------------------------------------------------------------------------

aImage* CMapPuzzle::RoomImage(const std::string& name) const
{
    // The existence test comes before GetImage so that a missing image is logged and gives null.
    // Null also results when the room has no resources yet.
    aImageManager* images = m_resources ? m_resources->GetImageManager() : nullptr;
    if (images && images->Exists(name, m_name))
        return images->GetImage(name, m_name);
    a_log("%s: room '%s' has no image '%s': it is not drawn", m_variant.owner, m_name.c_str(),
        name.c_str());
    return nullptr;
}

// Expects [STREETS] to be the selected section, and leaves another one selected when it has read
// streets. The caller must therefore take whatever else it needs from [STREETS] first.
CStreetMapBoard::Streets CMapPuzzle::ReadStreets()
{
    CStreetMapBoard::Streets streets;
    const std::string prefix = m_roomExtIni.GetStringDef("name", std::string());
    const int32_t count = m_roomExtIni.GetIntDef("count", 0);
    // The sections are looked for among those the file has, so that a count far beyond them
    // costs nothing.
    std::vector<std::string> names;
    for (const aOptionsFile::Section& section : m_roomExtIni.GetSections()) {
        const int32_t number = StreetNumber(section.name, prefix);
        // With a count of 12, street 13 is passed over even if its section exists; without a count
        // the default 0 admits none.
        if (number >= 1 && number <= count)
            names.push_back(section.name);
    }
    for (const std::string& name : names) {
        // The first section of a name wins; a repeated name is skipped before it can be read
        // again.
        if (streets.count(name) || !m_roomExtIni.SelectSection(name))
            continue;
        std::vector<int32_t> line;
        std::vector<int32_t> path;
        SplitIntList(m_roomExtIni.GetStringDef("v", std::string()), line);
        SplitIntList(m_roomExtIni.GetStringDef("m", std::string()), path);
        // Numbers beyond the fourth are ignored, but a shorter list would be read past its end
        // below.
        if (line.size() < 4 || path.size() < 4) {
            a_log("%s: room '%s', street %s needs four numbers in v and in m: it is left out",
                m_variant.owner, m_name.c_str(), name.c_str());
            continue;
        }
        CStreetMapBoard::SStreet street;
        const auto at = [](const std::vector<int32_t>& list, size_t i) {
            return static_cast<float>(list[i]);
        };
        street.lineFrom = aVector2(at(line, 0), at(line, 1));
        street.lineTo = aVector2(at(line, 2), at(line, 3));
        // Only the path is shifted, left and down by kPathShift at both ends, which keeps its
        // length and direction. A shift of 3 would turn the point 50,40 into 47,43; the line keeps
        // the numbers of the file.
        street.pathFrom = aVector2(at(path, 0) - kPathShift, at(path, 1) + kPathShift);
        street.pathTo = aVector2(at(path, 2) - kPathShift, at(path, 3) + kPathShift);
        street.angle = m_roomExtIni.GetFloatDef("a", 0.f);
        if (!std::isfinite(street.angle)) {
            a_log("%s: room '%s', street %s has no angle to draw at: 0", m_variant.owner,
                m_name.c_str(), name.c_str());
            street.angle = 0.f;
        }
        SplitList(m_roomExtIni.GetStringDef("h", std::string()), street.hints);
        streets.emplace(name, std::move(street));
    }
    if (count > 0 && names.size() < static_cast<size_t>(count))
        a_log("%s: room '%s' has %zu of its %d street sections", m_variant.owner, m_name.c_str(),
            names.size(), count);
    return streets;
}

std::map<std::string, std::string> CMapPuzzle::ReadEqualStreets(
    const CStreetMapBoard::Streets& streets)
{
    std::map<std::string, std::string> equal;
    if (!m_roomExtIni.SelectSection("EQUAL"))
        return equal;
    for (bool more = m_roomExtIni.FirstKey(); more; more = m_roomExtIni.NextKey()) {
        const std::string a = m_roomExtIni.GetKeyName();
        const std::string b = m_roomExtIni.GetKeyValue();
        // A street has one partner, and both must be streets of the map: a pair either way is
        // what counting and erasing rely on.
        if (a == b || !streets.count(a) || !streets.count(b) || equal.count(a) || equal.count(b)) {
            a_log("%s: room '%s', equal streets %s = %s are left apart", m_variant.owner,
                m_name.c_str(), a.c_str(), b.c_str());
            continue;
        }
        // Stored both ways, so either street finds its partner. After "A = B", a later "B = C" is
        // refused because B is already taken.
        equal[a] = b;
        equal[b] = a;
    }
    return equal;
}

void CMapPuzzle::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base call can leave the room in another state than loaded, and then the board is not set
    // up at all.
    if (m_state != kLoaded)
        return;

    m_linerSound = GetSound("marker_liner");
    m_paintSound = GetSound("marker_paint");
    m_eraseSound = GetSound("marker_erase");
    m_crossSound = GetSound("marker_cross");
    m_paperSound = GetSound("marker_paper");

    CStreetMapBoard::Streets streets;
    std::map<std::string, std::string> equal;
    std::string route;
    if (m_roomExtIni.SelectSection("STREETS")) {
        // The route is read before ReadStreets, which moves the selection away from [STREETS].
        route = m_roomExtIni.GetStringDef("win", std::string());
        streets = ReadStreets();
        if (m_variant.equalStreets)
            equal = ReadEqualStreets(streets);
    } else {
        a_log("%s: room '%s' has no [STREETS] in room_ext.ini", m_variant.owner, m_name.c_str());
    }

    m_board.SetMarkerImage(RoomImage(kPenImage));
    m_board.SetPaintSound(m_paintSound);
    m_board.SetStrokeImage(RoomImage(kStrokeImage));
    m_board.SetMarkerSpeed(kPenSpeed);
    m_board.SetLinerImage(RoomImage(kRulerImage));
    m_board.SetLinerSound(m_linerSound);
    m_board.SetCrossSound(m_crossSound);
    m_board.SetEqualStreets(equal);
    m_board.SetTargetStreets(route);
    m_board.SetStreets(streets);
    // A route street missing from the map is only logged; the room still loads.
    for (const std::string& target : m_board.GetTargets())
        if (!streets.count(target))
            a_log("%s: room '%s', the route's street %s is no street of the map: it cannot be "
                  "solved",
                m_variant.owner, m_name.c_str(), target.c_str());
}

void CMapPuzzle::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_checkPending = false;
    m_won = false;
    m_reserved = false;
    StartPuzzle();
}

void CMapPuzzle::SetPosition(const aVector2& position, const aRect* rect)
{
    CRoomBase::SetPosition(position, rect);
    m_board.Reset(position.x, position.y);
}

// ---- Play ---------------------------------------------------------------------------------------

void CMapPuzzle::UpdateMouse(float dt)
{
    CSpyItem* item = m_focusedItem;
    // The base handles the mouse whenever the board is working, the puzzle is won or no item is
    // clicked, so a second stroke cannot start during one.
    if (m_won || m_board.IsBusy() || m_board.HasEraseTarget() || !LeftPressed() || !item) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    if (item->IsName(kMapArea)) {
        int32_t x = 0;
        int32_t y = 0;
        MousePos(x, y);
        std::string street;
        // A hit with an empty name means the click fits no single street, and the player is told
        // so. StartMarking is passed no street, so it has to follow this lookup directly. A miss
        // does nothing, yet the click is still used up.
        if (m_board.FindStreetAt(static_cast<float>(x), static_cast<float>(y), street)) {
            if (!street.empty())
                m_board.StartMarking();
            else
                ShowMessage(kCrossClick);
        }
        return;
    }
    if (item->IsName(kEraser)) {
        m_board.ResetMarks(-1, false);
        return;
    }
    CRoomBase::UpdateMouse(dt);
}

int32_t CMapPuzzle::Update(float dt, bool paused)
{
    if (!m_won) {
        // The flag is rewritten on each update while the board works, and turns true only when the
        // board's Update returns false. Once the board is idle this line is skipped, so a flag
        // raised during a pause waits for the first unpaused update.
        if (m_board.IsBusy() || m_board.HasEraseTarget())
            m_checkPending = !m_board.Update(dt, paused);
        if (m_checkPending && !paused)
            Judge();
    }
    return CRoomBase::Update(dt, paused);
}

// Judges once per finished piece of board work. With an error threshold of 2, three unmarked
// streets let the player go on, while two unmarked and at least one marked target bring the error
// and take marks back.
void CMapPuzzle::Judge()
{
    if (m_board.IsSolved()) {
        // Set before completing, this stops further board updates and judgements.
        m_won = true;
        CompletePuzzle(kStreetWin, false);
    } else if (m_board.CountUnmarked() <= m_variant.errorThreshold && m_board.HasMarkedTarget()) {
        ShowMessage(kError);
        m_board.ResetMarks(kTakenBack, m_variant.resetPairs);
    }
    m_checkPending = false;
}

// Does not win by itself: it has the board solve the route and leaves the win to Judge on a later
// unpaused update, the same way as for a player's own solution.
void CMapPuzzle::Skip()
{
    CRoomBase::Skip();
    if (!m_won) {
        m_board.Solve();
        m_checkPending = true;
    }
    m_propertys.m_puzzleRunning = false;
    if (m_dialogs && IsActive())
        m_dialogs->GetPanel().SetSolveVisible(false);
}

bool CMapPuzzle::IsHintAvailable() const
{
    return !m_won && !m_board.IsBusy();
}

// A hint does more than speak: it marks a street of the route on the board. With no street left to
// hint at, only the base's part runs.
void CMapPuzzle::ShowHint()
{
    const std::string street = m_board.GetHintStreet();
    if (!street.empty()) {
        if (m_variant.hintRemark)
            ShowMessage(m_board.GetRandomStreetText(street));
        m_board.MarkStreet(street);
    }
    CRoomBase::ShowHint();
}

// ---- Drawing ------------------------------------------------------------------------------------

void CMapPuzzle::RenderItem(const char* name)
{
    CSpyItem* item = FindItem(name);
    if (!item || !item->IsVisible())
        return;
    // The item's own alpha is multiplied by the room's for this drawing only. An item at 0.8 in a
    // room at 0.5 is drawn at 0.4 and then put back to 0.8; without that it would fade further on
    // every frame.
    const float own = item->GetAlpha();
    item->SetAlpha(own * m_alpha, false);
    item->Render();
    item->SetAlpha(own, false);
}

void CMapPuzzle::RenderItems()
{
    // Drawing runs from back to front, so the board's strokes lie over the map and list but under
    // the marker, the eraser and the win picture.
    for (const char* name : { kMapPuzzleBackground, kMapArea, m_variant.listItem })
        RenderItem(name);
    m_board.Render(m_alpha);
    // During a stroke the board draws the pen in the hand instead.
    if (!m_board.IsBusy()) {
        RenderItem(kMarkerShadow);
        RenderItem(kMarker);
    }
    for (const char* name : { kEraserShadow, kEraser, kStreetWin, kCompass })
        RenderItem(name);
}

// ---- Record -------------------------------------------------------------------------------------

void CMapPuzzle::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_board.Save(out);
    out.writeU8(m_checkPending ? 1 : 0);
    out.writeU8(m_won ? 1 : 0);
    // Play in this room does not consult m_reserved, but its byte is part of the record: dropping
    // it would shift the sound blocks behind it.
    out.writeU8(m_reserved ? 1 : 0);
    // LoadSelf walks the sounds in this same order, so both lists and the count of five there must
    // change together.
    for (aSoundBase* sound :
        { m_linerSound, m_paintSound, m_eraseSound, m_crossSound, m_paperSound })
        SaveSoundState(sound, out);
}

void CMapPuzzle::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Holds everything read until the whole record has proved readable, so that a broken one
    // leaves the room's fields as they were.
    struct Own {
        CStreetMapBoard::Record board;
        bool checkPending = false;
        bool won = false;
        bool reserved = false;
        std::vector<uint8_t> sounds; // the five sound-state blocks as saved
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext&) {
        if (!m_board.ReadRecord(part, own.board) || !part.readFlag(own.checkPending)
            || !part.readFlag(own.won) || !part.readFlag(own.reserved))
            return false;
        const uint8_t* start = part.cursor();
        const size_t at = part.position();
        // Reading with a null sound only steps over a block, which checks it and finds its length.
        // If the blocks start at 100 and end at 160, the 60 bytes between are kept.
        for (int i = 0; i < 5; ++i)
            if (!LoadSoundState(part, nullptr))
                return false;
        own.sounds.assign(start, start + (part.position() - at));
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_board.Apply(std::move(own.board));
        m_checkPending = own.checkPending;
        m_won = own.won;
        m_reserved = own.reserved;
        // The kept bytes are read a second time, now into the real sounds.
        aByteReader sounds(own.sounds.data(), own.sounds.size());
        for (aSoundBase* sound :
            { m_linerSound, m_paintSound, m_eraseSound, m_crossSound, m_paperSound })
            LoadSoundState(sounds, sound);
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, m_variant.owner, { read, apply });
}
