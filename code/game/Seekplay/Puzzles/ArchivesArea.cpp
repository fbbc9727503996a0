/*
 * Turns the room's settings into the sorted line lists of the grid and answers position questions
 * from them. The constructor runs LoadParameters, which reads values in a fixed order and calls
 * BuildLines once for each axis; the flag for loaded parameters is set only at its very end. The
 * queries then look a platform's coordinates up by binary search with an exact match, so a
 * position even slightly off a line counts as being on none. GetCellAt works on list indices,
 * which makes the alternating main and middle order of BuildLines a rule both must share.
 */
#include "Seekplay/Puzzles/ArchivesArea.h"

#include "Seekplay/Puzzles/ArchivesRouter.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "gui/a_guiserver.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kArchivesAreaSection = "ArchivesArea";

// The record of the line with exactly that coordinate (the first of equal ones), or null.
const SArchivesTrackLine* FindLine(const std::vector<SArchivesTrackLine>& lines, float coordinate)
{
    // The binary search needs ascending coordinates, which BuildLines delivers. It stops at the
    // first line not below the value, so a value between two lines lands on the next one and the
    // equality test below refuses it.
    const auto at = std::lower_bound(lines.begin(), lines.end(), coordinate,
        [](const SArchivesTrackLine& line, float value) { return line.coordinate < value; });
    return at != lines.end() && at->coordinate == coordinate ? &*at : nullptr;
}

// Whether a main line lies at the coordinate.
bool OnMainLine(const std::vector<SArchivesTrackLine>& lines, float coordinate)
{
    // Neighbours share a coordinate when the tile is 0 or 1, because half of it is then 0; the
    // walk therefore checks the whole run of equal lines, not just the first.
    for (const SArchivesTrackLine* line = FindLine(lines, coordinate);
         line && line != lines.data() + lines.size() && line->coordinate == coordinate; ++line)
        if (!line->IsMiddle())
            return true;
    return false;
}

int32_t TrackLineIndex(const std::vector<SArchivesTrackLine>& lines, const SArchivesTrackLine* line)
{
    return line ? static_cast<int32_t>(line - lines.data()) : -1;
}

} // namespace

// ---- Records.

const aVector2& SArchivesPlatform::GetAnchor() const
{
    // The facing is a plain integer used as an index, so it is checked before the cast to size_t,
    // which would turn -1 into a huge index.
    const bool known = facing >= 0 && facing < archives::kFacings;
    return anchors[size_t(known ? facing : archives::kFacingForward)];
}

CSpyItem* SArchivesPlatform::GetBodyItem() const
{
    const bool known = facing >= 0 && facing < archives::kFacings;
    return bodyItems[size_t(known ? facing : archives::kFacingForward)];
}

CSpyItem* SArchivesPlatform::GetViewItem() const
{
    const bool known = facing >= 0 && facing < archives::kFacings;
    return viewItems[size_t(known ? facing : archives::kFacingForward)];
}

// ---- Construction and parameters.

CArchivesArea::CArchivesArea(
    IArchivesAreaRoom* roomInterface, const aOptionsFile& settings, CRoomBase* room)
    : m_roomInterface(roomInterface)
    , m_room(room)
    , m_settings(settings)
{
    if (m_room)
        LoadParameters();
    else
        a_log("Room of archives area is null.");
    if (GUI::Server* gui = GUI::Server::Get())
        m_font = gui->GetFont("arialnarrow20");
    if (m_room) {
        m_moveSound = m_room->GetSound("rover_move");
        m_collisionSound = m_room->GetSound("rover_collision");
        m_stopSound = m_room->GetSound("rover_stop");
    }
}

// Defined here because the header only forward-declares the router and the target picker, and
// unique_ptr needs the complete types to delete them.
CArchivesArea::~CArchivesArea() = default;

// Needs a room, whose name goes into the log, and the section already selected in the settings. On
// failure the field keeps its former value.
bool CArchivesArea::ReadFloatParameter(const char* key, bool positive, float& value)
{
    const std::string& room = m_room->GetName();
    // A refused number never reaches the field: the motion and the save block would carry it.
    const float read = m_settings.GetFloatDef(key, -1.f);
    if (read == -1.f) {
        a_log("%s: %s is not found in room.ini file.", room.c_str(), key);
        return false;
    }
    // The finite test applies to both kinds of parameter; with `positive` false, 0 is accepted as
    // well.
    if (!std::isfinite(read) || (positive && read <= 0.f)) {
        a_log("%s: %s in room.ini file is not a usable number.", room.c_str(), key);
        return false;
    }
    value = read;
    return true;
}

void CArchivesArea::BuildLines(
    uint32_t count, uint32_t tile, std::vector<SArchivesTrackLine>& lines)
{
    lines.clear();
    uint32_t coordinate = tile;
    for (uint32_t i = 0; i <= count; ++i) {
        // Every main line but the first is preceded by the middle line of the gap before it,
        // giving 2 x count + 1 entries. The half is an integer division: tile 75 with count 1
        // gives 75, 112 and 150.
        if (i > 0)
            lines.push_back({ static_cast<uint16_t>(i - 1), 1,
                lines.back().coordinate + static_cast<float>(tile / 2) });
        lines.push_back({ static_cast<uint16_t>(i), 0, static_cast<float>(coordinate) });
        coordinate += tile;
    }
}

void CArchivesArea::LoadParameters()
{
    if (!m_room || !m_settings.SelectSection(kArchivesAreaSection))
        return;
    const std::string& room = m_room->GetName();
    // Cleared before the first read, so each early return below leaves the flag false, though
    // values read up to then stay stored.
    m_parametersLoaded = false;

    if (!ReadFloatParameter("PlatformSpeed", true, m_platformSpeed))
        return;
    m_cameraBaseSpeed = 3.f * m_platformSpeed;
    if (!ReadFloatParameter("OtherPlatformSpeed", true, m_otherPlatformSpeed))
        return;
    m_otherPlatformsNumber = m_settings.GetShortDef("OtherPlatformsNumber", -1);
    if (m_otherPlatformsNumber == -1) {
        a_log("%s: OtherPlatformsNumber is not found in room.ini file.", room.c_str());
        return;
    }
    if (!ReadFloatParameter("MinStopTime", false, m_minStopTime)
        || !ReadFloatParameter("MaxStopTime", false, m_maxStopTime))
        return;
    if (m_maxStopTime < m_minStopTime) {
        a_log("%s: MaxStopTime is smaller MinStopTime.", room.c_str());
        return;
    }

    // The tile sizes of both axes come from the top-left wall tile; without it there are no
    // tracks at all.
    const CSpyItem* corner = m_room->GetItem("WALL_UP_LEFT");
    const uint32_t rows = m_settings.GetUIntDef("Rows", 0);
    // Checked before building: the limit of 64 keeps a list to 129 lines.
    if (rows > kMaxGrid) {
        a_log("%s: Rows %u is above %u in room.ini file.", room.c_str(), rows, kMaxGrid);
        return;
    }
    if (corner)
        BuildLines(rows, corner->GetHeightInt(), m_rowLines);
    const uint32_t cols = m_settings.GetUIntDef("Cols", 0);
    if (cols > kMaxGrid) {
        a_log("%s: Cols %u is above %u in room.ini file.", room.c_str(), cols, kMaxGrid);
        return;
    }
    if (corner)
        BuildLines(cols, corner->GetWidthInt(), m_columnLines);

    std::vector<std::string> words;
    StrSplitWhitespace(m_settings.GetStringDef("DisplayRect", std::string()), words);
    if (words.size() != 4) {
        a_log("%s: DisplayRect did not loaded from room.ini file.", room.c_str());
        return;
    }
    double values[4];
    for (size_t i = 0; i < 4; ++i)
        values[i] = static_cast<float>(std::atof(words[i].c_str()));
    m_display = aRect(a_saturate<int16_t>(values[0]), a_saturate<int16_t>(values[1]),
        a_saturate<uint16_t>(values[2]), a_saturate<uint16_t>(values[3]));
    // Written as a negated test so that a size that is no number fails too. It looks at the values
    // before clamping, and m_display has already been assigned by then.
    if (!(values[2] >= 1.0 && values[3] >= 1.0)) {
        a_log("%s: DisplayRect in room.ini file has no positive size.", room.c_str());
        return;
    }
    m_parametersLoaded = true;
}

// ---- Queries.

archives::Cell CArchivesArea::GetCellAt(const SArchivesPlatform& platform) const
{
    const SArchivesTrackLine* row = FindLine(m_rowLines, platform.y);
    const SArchivesTrackLine* column = FindLine(m_columnLines, platform.x);
    // Exactly one of the two lines must be a middle line: two main lines are a crossing, two
    // middle lines the inside of a bookcase.
    if (!row || !column || row->IsMiddle() == column->IsMiddle())
        return {};
    const int32_t i = TrackLineIndex(m_rowLines, row);
    const int32_t j = TrackLineIndex(m_columnLines, column);
    archives::Cell cell;
    // Main line k has index 2k and the middle line after it 2k + 1. Row index 4 (main 2) with
    // column index 3 (middle 1) gives row (4 - 1) / 2 = 1 and column 3 / 2 = 1, the lower position
    // of cell (1, 1).
    cell.row = i == 0 ? -1 : (i - 1) / 2;
    cell.column = j == static_cast<int32_t>(m_columnLines.size()) - 1 ? -1 : j / 2;
    return cell;
}

bool CArchivesArea::IsPositionOccupied(float x, float y) const
{
    // A platform asking about its own position finds itself and gets true.
    for (const SArchivesPlatform& platform : m_platforms)
        if (platform.x == x && platform.y == y)
            return true;
    return false;
}

SArchivesPlatform* CArchivesArea::GetPlayerPlatform()
{
    for (SArchivesPlatform& platform : m_platforms)
        if (platform.isPlayer)
            return &platform;
    // The pointer goes into the platform vector, so adding or removing platforms can invalidate
    // it.
    return m_platforms.empty() ? nullptr : &m_platforms.front();
}

const SArchivesPlatform* CArchivesArea::GetPlayerPlatform() const
{
    return const_cast<CArchivesArea*>(this)->GetPlayerPlatform();
}

bool CArchivesArea::IsOnRowTrack(const SArchivesPlatform& platform) const
{
    return OnMainLine(m_rowLines, platform.y);
}

bool CArchivesArea::IsOnColumnTrack(const SArchivesPlatform& platform) const
{
    return OnMainLine(m_columnLines, platform.x);
}

const SArchivesTrackLine* CArchivesArea::FindRowLine(float y) const
{
    return FindLine(m_rowLines, y);
}

const SArchivesTrackLine* CArchivesArea::FindColumnLine(float x) const
{
    return FindLine(m_columnLines, x);
}
