/*
 * Turns a start point and a click or door in a maze room into a queue of animation steps. Marked
 * pixels in the pictures of two line items give the door points and stair ends, which the planner
 * reads on construction and all later planning relies on. A walk is projected onto these lines,
 * laid out as turns, moves, stair changes and door passages, and then passed through the teleport
 * rule, which shortens moves and marks them as fading. Without both a room and a maze the plan
 * methods add no steps. Steps can also be saved and loaded, with loading checked against the maze.
 */
#include "Seekplay/Puzzles/ArchiveWalkPlanner.h"

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/Puzzles/PipeGeometry.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "gfx/a_image.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr const char* kMaxMoveKey = "maxMoveWithoutTeleport";
constexpr const char* kTeleportDistanceKey = "teleportDistance";
// Where a click still finds a line: the line item widened by this on each side, from this far
// above its middle, this much taller than the item.
constexpr float kCatchSide = 40.f;
constexpr float kCatchAbove = 160.f;
constexpr float kCatchTaller = 190.f;
// The nearest door of a point is searched from this distance on.
constexpr double kFarthestDoor = 1000000.0;
// Doors count from 1 up to this number; 0 stands for no door throughout the planner and in saved
// steps.
constexpr int32_t kArchiveWalkPlannerLastDoor
    = static_cast<int32_t>(CArchiveMaze::kDoorsPerRoom) - 1;

// The exact comparison works because the marker value is copied into points, not calculated. Both
// coordinates must carry it.
bool IsNowhere(const aVector2& point)
{
    return point.x == CArchiveWalkPlanner::kNowhere && point.y == CArchiveWalkPlanner::kNowhere;
}

std::string DoorName(int32_t door)
{
    return CArchiveMaze::kDoorPrefix + std::to_string(door);
}

// A step in place at the point.
SArchiveWalkStep StepAt(const aVector2& point, std::string clip, bool blocking, int32_t direction)
{
    SArchiveWalkStep step;
    step.SetStart(point);
    step.SetEnd(point);
    step.clip = std::move(clip);
    step.blocking = blocking;
    step.direction = direction;
    return step;
}

// A move is a step in place whose end is then shifted. It does not block, unlike the turns and
// door steps around it.
SArchiveWalkStep Move(const aVector2& from, const aVector2& to, std::string clip, int32_t direction)
{
    SArchiveWalkStep step = StepAt(from, std::move(clip), false, direction);
    step.SetEnd(to);
    return step;
}

// A room change sets no clip and no points; what marks it is the target room, where 0 means that
// the step changes no room.
SArchiveWalkStep RoomChange(int32_t room, int32_t firstDoor, int32_t secondDoor)
{
    SArchiveWalkStep step;
    step.targetRoom = room;
    step.firstDoor = firstDoor;
    step.secondDoor = secondDoor;
    return step;
}

// DirectionTo can also give 0 for "no difference", which is not a facing and must be replaced
// before a step is built from it.
bool IsFacing(int32_t direction)
{
    return direction == SArchiveWalkStep::kLeft || direction == SArchiveWalkStep::kRight;
}

} // namespace

// ---- Walk steps ---------------------------------------------------------------------------------

void SArchiveWalkStep::SetStart(const aVector2& point)
{
    startX = point.x;
    startY = point.y;
}

void SArchiveWalkStep::SetEnd(const aVector2& point)
{
    endX = point.x;
    endY = point.y;
}

// The clip name is what tells a move from a step in place, so the test looks for the base name
// anywhere in it and the suffix added by ClipName does not matter. The teleport rule depends on
// this.
bool SArchiveWalkStep::IsMove() const
{
    return clip.find(CArchiveWalkPlanner::kMoveLeft) != std::string::npos
        || clip.find(CArchiveWalkPlanner::kMoveRight) != std::string::npos;
}

// Walk lines are horizontal, so the distance along x is the whole length.
float SArchiveWalkStep::Length() const
{
    return std::fabs(startX - endX);
}

// The order and width of the fields are the stored format: Load reads them back in the same
// sequence, so a change here needs the same change there.
void SArchiveWalkStep::Save(aByteWriter& out) const
{
    for (const float value : { startX, startY, endX, endY })
        out.writeF32(value);
    out.writeI32(direction);
    out.writeI32(teleportPhase);
    out.writeString(clip);
    out.writeU8(blocking ? 1 : 0);
    out.writeI32(startFrame);
    out.writeI32(targetRoom);
    out.writeI32(firstDoor);
    out.writeI32(secondDoor);
    out.writeF32(wait);
    out.writeU8(reserved);
}

// Reads into a separate step and replaces this one only after every check has passed, so a failed
// load leaves the old values in place. The maze may be null; the target room is then not looked
// up.
bool SArchiveWalkStep::Load(aByteReader& in, const CArchiveMaze* maze)
{
    using record_fields::ReadFloat;
    SArchiveWalkStep read;
    for (float* value : { &read.startX, &read.startY, &read.endX, &read.endY })
        if (!ReadFloat(in, *value))
            return false;
    read.direction = in.readI32();
    read.teleportPhase = in.readI32();
    read.clip = in.readString();
    if (!in.readFlag(read.blocking))
        return false;
    read.startFrame = in.readI32();
    read.targetRoom = in.readI32();
    read.firstDoor = in.readI32();
    read.secondDoor = in.readI32();
    if (!ReadFloat(in, read.wait))
        return false;
    read.reserved = in.readU8();
    // Door 0 passes, since steps that involve no door store it.
    const auto isDoor
        = [](int32_t door) { return door >= 0 && door <= kArchiveWalkPlannerLastDoor; };
    // Range checks keep out values that planning does not produce: a facing other than left or
    // right, an unknown teleport phase, negative frames, rooms or waits, and rooms the maze does
    // not have. A NaN wait fails too, as its comparison is false.
    const bool fits = IsFacing(read.direction) && read.teleportPhase >= kNoTeleport
        && read.teleportPhase <= kFadeOut && read.startFrame >= 0 && read.targetRoom >= 0
        && (!maze || read.targetRoom == 0 || maze->FindRoom(read.targetRoom))
        && isDoor(read.firstDoor) && isDoor(read.secondDoor) && read.wait >= 0.f;
    // Failing the reader as well makes a bad value count like a short stream for whoever goes on
    // reading from it.
    if (in.failed() || !fits) {
        in.fail();
        return false;
    }
    *this = std::move(read);
    return true;
}

// ---- The planner --------------------------------------------------------------------------------

std::string CArchiveWalkPlanner::ClipName(const char* base, const std::string& suffix)
{
    return std::string(base) + "_" + suffix;
}

// Compares x alone. Equal x gives 0, and callers then fall back on the current facing or on the
// side of the stairs.
int32_t CArchiveWalkPlanner::DirectionTo(const aVector2& from, const aVector2& to)
{
    if (to.x < from.x)
        return SArchiveWalkStep::kLeft;
    if (to.x > from.x)
        return SArchiveWalkStep::kRight;
    return 0;
}

// The planner becomes ready only with both pointers set. The plan methods test that flag first, so
// they can use the room and the maze without checking them again.
CArchiveWalkPlanner::CArchiveWalkPlanner(
    CRoomBase* room, const CArchiveMaze* maze, const aOptionsFile& settings)
    : m_room(room)
    , m_maze(maze)
    , m_settings(settings)
{
    if (!m_room || !m_maze)
        return;
    ReadWalkLines();
    m_ready = true;
}

// Resets doors and stair ends before reading, so a second call does not mix old points with new
// ones. A line that cannot be read leaves its ends at the nowhere marker, which later rules out
// its stairs.
void CArchiveWalkPlanner::ReadWalkLines()
{
    m_topDoors.clear();
    m_bottomDoors.clear();
    m_topLeft = m_topRight = m_bottomLeft = m_bottomRight = aVector2(kNowhere, kNowhere);
    if (!m_room)
        return;
    // The top line must be an item exactly three pixels high; both need three rows of picture.
    CSpyItem* top = Line(kTopLine);
    if (top && top->GetHeightInt() == kLineRows)
        ReadLine(kTopLine, m_topDoors, { &m_topLeft, &m_topRight });
    else if (top)
        a_log("CArchiveWalkPlanner: room '%s', '%s' is not 3 pixels high: it gives no points",
            m_room->GetName().c_str(), kTopLine);
    ReadLine(kBottomLine, m_bottomDoors, { &m_bottomLeft, &m_bottomRight });
    ReadTeleportation();
}

CSpyItem* CArchiveWalkPlanner::Line(const char* name) const
{
    return m_room ? m_room->GetItemManager().FindItem(name) : nullptr;
}

// Row 0 of the picture marks doors and row 2 marks stair ends. Either way the point is placed on
// the middle row, one pixel below the item's top, which is the height IsOnLine tests for.
void CArchiveWalkPlanner::ReadLine(
    const char* name, std::map<int32_t, aVector2>& doors, LineEnds ends)
{
    CSpyItem* line = Line(name);
    aImage* picture = line ? pipeflow::ItemImage(*line) : nullptr;
    aImage::LockInfo lock;
    if (!picture || !picture->lock(lock, nullptr, true)) {
        if (line)
            a_log("CArchiveWalkPlanner: room '%s', '%s' has no readable picture: it gives no "
                  "points",
                m_room->GetName().c_str(), name);
        return;
    }
    // Rows 0 and 2 are read below, so a lower picture would be read past its end. From here on
    // each way out has to unlock the picture.
    if (lock.rect.height < kLineRows) {
        picture->unlock();
        a_log("CArchiveWalkPlanner: room '%s', the picture of '%s' has %d rows, not 3: it gives "
              "no points",
            m_room->GetName().c_str(), name, static_cast<int>(lock.rect.height));
        return;
    }
    const aVector2 at = pipeflow::RoomPoint(*line);
    const int32_t width = line->GetWidthInt();
    // The item may be wider than its picture: only the picture's own columns are read.
    const int32_t columns = std::min<int32_t>(width, lock.rect.width);
    for (int32_t i = 0; i < columns; ++i) {
        // A pixel whose top colour byte is zero marks nothing.
        if ((lock.GetColorAt(i, 0) >> 24) == 0)
            continue;
        const aVector2 point(at.x + static_cast<float>(i), at.y + 1.f);
        // A door keeps the first point found for it, so when several marked pixels lie nearest to
        // the same door, the leftmost one counts.
        if (const int32_t door = NearestDoor(point))
            doors.emplace(door, point);
    }
    for (int32_t i = 0; i < columns; ++i) {
        if ((lock.GetColorAt(i, 2) >> 24) == 0)
            continue;
        const aVector2 point(at.x + static_cast<float>(i), at.y + 1.f);
        const bool left = (at.x + static_cast<float>(width) - point.x) > (point.x - at.x);
        *(left ? ends.left : ends.right) = point;
    }
    picture->unlock();
}

void CArchiveWalkPlanner::ReadTeleportation()
{
    const aOptionsFile::Section* section = CArchiveMaze::FindSection(m_settings, kTeleportation);
    if (!section)
        return;
    // A missing key silently keeps the value already held; a value that is not finite and positive
    // is logged and keeps it as well.
    const auto read = [&](const char* key, float& value) {
        const std::string* text = section->Find(key);
        if (!text)
            return;
        const float number = StrToFloat(*text);
        if (std::isfinite(number) && number > 0.f)
            value = number;
        else
            a_log("CArchiveWalkPlanner: room '%s', [%s] %s = '%s' is no positive number: %g kept",
                m_room->GetName().c_str(), kTeleportation, key, text->c_str(),
                static_cast<double>(value));
    };
    read(kMaxMoveKey, m_maxMove);
    read(kTeleportDistanceKey, m_teleportDistance);
}

// Measures to the middle of each door's bottom edge, where a figure would stand. Returns 0 if the
// room has no door within the search distance.
int32_t CArchiveWalkPlanner::NearestDoor(const aVector2& point) const
{
    if (!m_room)
        return 0;
    int32_t nearest = 0;
    double best = kFarthestDoor;
    // Door numbers end where a door key's four bits do.
    for (int32_t n = 1; n <= kArchiveWalkPlannerLastDoor; ++n) {
        CSpyItem* door = m_room->GetItemManager().FindItem(DoorName(n));
        // The search ends at the first missing number, so doors must be numbered from 1 without
        // gaps to be found.
        if (!door)
            break;
        const aVector2 at = pipeflow::RoomPoint(*door);
        const double x = at.x + static_cast<float>(door->GetWidthInt() / 2);
        const double y = at.y + static_cast<float>(door->GetHeightInt());
        const double distance = std::hypot(x - point.x, y - point.y);
        // The strict comparison gives a tie to the lower door number.
        if (distance < best) {
            best = distance;
            nearest = n;
        }
    }
    return nearest;
}

// Returns the door number if the item bears a door's name, otherwise 0. The number can come back
// with the point still at nowhere, when neither line marked that door, so callers have to check
// both.
int32_t CArchiveWalkPlanner::GetDoorPoint(const CSpyItem* item, aVector2& point) const
{
    point = aVector2(kNowhere, kNowhere);
    if (!item)
        return 0;
    const int32_t total = static_cast<int32_t>(m_topDoors.size() + m_bottomDoors.size());
    for (int32_t n = 1; n <= total; ++n) {
        if (!item->IsName(DoorName(n)))
            continue;
        if (const auto top = m_topDoors.find(n); top != m_topDoors.end())
            point = top->second;
        else if (const auto bottom = m_bottomDoors.find(n); bottom != m_bottomDoors.end())
            point = bottom->second;
        return n;
    }
    return 0;
}

// Follows the maze link of the key and looks up the door at its other end by number among this
// room's items. Gives 0 if the key has no link.
int32_t CArchiveWalkPlanner::GetDoorPointForKey(uint32_t key, aVector2& point) const
{
    point = aVector2(kNowhere, kNowhere);
    const uint32_t linked = m_maze ? m_maze->GetLink(key) : 0;
    if (!linked || !m_room)
        return 0;
    return GetDoorPoint(
        m_room->GetItemManager().FindItem(DoorName(CArchiveMaze::DoorOf(linked))), point);
}

// Tests the point against the widened catch area and, if it lies inside, moves it onto the line.
// On false the output is left untouched.
bool CArchiveWalkPlanner::ProjectOn(
    const char* name, const aVector2& point, aVector2& projected) const
{
    CSpyItem* line = Line(name);
    if (!line)
        return false;
    const aVector2 at = pipeflow::RoomPoint(*line);
    const float width = line->GetWidth();
    const float height = line->GetHeight();
    // A NaN would slip through the range test below, because each of its comparisons would be
    // false.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    // Whole pixels, kept in doubles: a far-off point must not overflow on its way to an integer.
    const auto whole = [](double value) { return std::trunc(value); };
    // For a line at (100, 500), 600 wide and 3 high, the area starts at x 60 and y 341 and ends
    // before x 740 and y 534.
    const double left = whole(double(at.x) - kCatchSide);
    const double top = whole(double(at.y) + height / 2.0 - kCatchAbove);
    const double right = left + whole(double(width) + 2.0 * kCatchSide);
    const double bottom = top + whole(double(height) + kCatchTaller);
    const double px = whole(point.x);
    const double py = whole(point.y);
    if (px < left || px >= right || py < top || py >= bottom)
        return false;
    // A click beside the line is pulled to its nearer end: with the line above, x 70 becomes 100,
    // at y 501.
    projected = aVector2(std::clamp(point.x, at.x, at.x + width), at.y + 1.f);
    return true;
}

// The top line is asked first, so where both catch areas overlap the point goes to the top line.
aVector2 CArchiveWalkPlanner::ProjectOnWalkLine(const aVector2& point) const
{
    aVector2 projected;
    if (ProjectOn(kTopLine, point, projected) || ProjectOn(kBottomLine, point, projected))
        return projected;
    return aVector2(kNowhere, kNowhere);
}

// The exact test of y holds for points made by ReadLine or ProjectOn, since they add the same 1 to
// the same item position. A raw click would hardly ever pass; project it first.
bool CArchiveWalkPlanner::IsOnLine(const char* name, const aVector2& point) const
{
    CSpyItem* line = Line(name);
    if (!line)
        return false;
    const aVector2 at = pipeflow::RoomPoint(*line);
    return point.y == at.y + 1.f && point.x >= at.x && point.x <= at.x + line->GetWidth();
}

bool CArchiveWalkPlanner::IsOnTopLine(const aVector2& point) const
{
    return IsOnLine(kTopLine, point);
}

bool CArchiveWalkPlanner::IsOnBottomLine(const aVector2& point) const
{
    return IsOnLine(kBottomLine, point);
}

// Without a maze, or for a room it does not know, there are no stairs and that way is not offered.
bool CArchiveWalkPlanner::HasLeftSteps(int32_t roomId) const
{
    const CArchiveMazeRoom* room = m_maze ? m_maze->FindRoom(roomId) : nullptr;
    return room && room->HasLeftSteps();
}

bool CArchiveWalkPlanner::HasRightSteps(int32_t roomId) const
{
    const CArchiveMazeRoom* room = m_maze ? m_maze->FindRoom(roomId) : nullptr;
    return room && room->HasRightSteps();
}

// ---- Plans --------------------------------------------------------------------------------------

void CArchiveWalkPlanner::PlanWalk(const CSpyItem* item, const aVector2& start,
    const aVector2& target, int32_t facing, int32_t roomId, const std::string& suffix,
    ArchiveWalkQueue& queue) const
{
    // An empty queue is how the caller learns that no walk is possible, so it is cleared before
    // the first early return.
    queue.clear();
    if (!m_ready)
        return;
    aVector2 doorPoint;
    const int32_t door = GetDoorPoint(item, doorPoint);
    const aVector2 from = ProjectOnWalkLine(start);
    // A door's own point takes precedence over the clicked position, which matters for doors
    // standing outside the catch areas.
    const aVector2 to = door ? doorPoint : ProjectOnWalkLine(target);
    if (IsNowhere(from) || IsNowhere(to))
        return;
    if (!IsFacing(facing))
        facing = SArchiveWalkStep::kLeft;
    const bool fromTop = IsOnTopLine(from);
    const bool toTop = IsOnTopLine(to);
    if ((fromTop && toTop) || (IsOnBottomLine(from) && IsOnBottomLine(to))) {
        int32_t z = DirectionTo(from, to);
        // A turn is needed only when the walk goes against the current facing. Going from x 500 to
        // 200 while facing right gives a turn from right to left, then a move left.
        if (z != 0 && z != facing)
            queue.push_back(StepAt(from,
                ClipName(z == SArchiveWalkStep::kRight ? kRotateLeftToRight : kRotateRightToLeft,
                    suffix),
                true, z));
        // Start and target share the same x, so the facing is kept. The move of zero length is
        // still queued, which gives the door exit a last step to continue from.
        if (z == 0)
            z = facing;
        queue.push_back(Move(
            from, to, ClipName(z == SArchiveWalkStep::kRight ? kMoveRight : kMoveLeft, suffix), z));
    } else if ((fromTop && IsOnBottomLine(to)) || (toTop && IsOnBottomLine(from))) {
        PlanLineChange(from, to, target, facing, roomId, suffix, queue);
    }
    // The door exit reads the last step of the queue, so it must not run when no walk was found.
    if (door && !queue.empty())
        PlanDoorExit(door, roomId, suffix, queue);
    // Runs last because it needs to see all moves together: their number decides how they fade.
    ApplyTeleportRule(queue);
}

// Plans the change between the two lines over the left or right stairs: walk to the near end,
// turn, appear at the far end and walk on to the target. Adds nothing if no stairs can be used.
void CArchiveWalkPlanner::PlanLineChange(const aVector2& start, const aVector2& target,
    const aVector2& clicked, int32_t facing, int32_t roomId, const std::string& suffix,
    ArchiveWalkQueue& queue) const
{
    const bool climbing = IsOnTopLine(target);
    const aVector2& nearLeft = climbing ? m_bottomLeft : m_topLeft;
    const aVector2& nearRight = climbing ? m_bottomRight : m_topRight;
    const aVector2& farLeft = climbing ? m_topLeft : m_bottomLeft;
    const aVector2& farRight = climbing ? m_topRight : m_bottomRight;
    // Going down, the way is measured to the click rather than to the point on the line.
    const float t = climbing ? target.x : clicked.x;
    // Length of the way over one side's stairs: start to the near end plus far end to the target.
    // A result of -1 marks a way that cannot be used, because the room lacks the stairs or an end
    // was not marked.
    const auto way = [&](bool stairs, const aVector2& nearEnd, const aVector2& farEnd) {
        if (!stairs || IsNowhere(nearEnd) || IsNowhere(farEnd))
            return -1.f;
        return std::fabs(start.x - nearEnd.x) + std::fabs(farEnd.x - t);
    };
    const float left = way(HasLeftSteps(roomId), nearLeft, farLeft);
    const float right = way(HasRightSteps(roomId), nearRight, farRight);
    bool leftWay = false;
    // The shorter way wins and a tie goes left. Starting at 300 with the click at 250, left ends
    // at 100 and 120 give 200 + 130 = 330, right ends at 600 and 580 give 300 + 330 = 630, so the
    // left stairs are taken.
    if (left > 0.f && (right < 0.f || right >= left))
        leftWay = true;
    else if (!(right > 0.f))
        return;
    const aVector2& nearEnd = leftWay ? nearLeft : nearRight;
    const aVector2& farEnd = leftWay ? farLeft : farRight;

    // Already at the foot of the stairs means no direction, so the facing stays and no turn is
    // queued.
    int32_t z = DirectionTo(start, nearEnd);
    if (z == 0 || z == facing)
        z = facing;
    else
        queue.push_back(StepAt(start,
            ClipName(
                z == SArchiveWalkStep::kLeft ? kRotateRightToLeft : kRotateLeftToRight, suffix),
            true, z));
    const bool goesLeft = z == SArchiveWalkStep::kLeft;
    queue.push_back(Move(start, nearEnd, ClipName(goesLeft ? kMoveLeft : kMoveRight, suffix), z));
    queue.push_back(StepAt(nearEnd, ClipName(goesLeft ? kLeftToFace : kRightToFace, suffix), true,
        SArchiveWalkStep::kLeft));
    // If the target lies right at the stair end, the figure turns away from that side of the room:
    // right after the left stairs, left after the right ones.
    int32_t z2 = DirectionTo(farEnd, target);
    if (z2 == 0)
        z2 = leftWay ? SArchiveWalkStep::kRight : SArchiveWalkStep::kLeft;
    const bool thenLeft = z2 == SArchiveWalkStep::kLeft;
    // This step starts at the far end although the one before stopped at the near end; no step
    // shows the passage between the lines.
    queue.push_back(
        StepAt(farEnd, ClipName(thenLeft ? kBackToLeft : kBackToRight, suffix), true, z2));
    queue.push_back(Move(farEnd, target, ClipName(thenLeft ? kMoveLeft : kMoveRight, suffix), z2));
}

// Continues from the end of the last queued step, so the queue must not be empty. Appends the turn
// to the door and the way out, then, for a linked door, the room change and the arrival.
void CArchiveWalkPlanner::PlanDoorExit(
    int32_t door, int32_t roomId, const std::string& suffix, ArchiveWalkQueue& queue) const
{
    // Taken as a copy, because the queue grows while its end point and direction are still needed.
    const SArchiveWalkStep last = queue.back();
    const int32_t z = last.direction;
    const bool left = z == SArchiveWalkStep::kLeft;
    queue.push_back(
        StepAt(last.End(), ClipName(left ? kLeftToBack : kRightToBack, suffix), true, z));
    SArchiveWalkStep out = StepAt(last.End(), ClipName(kOutToDoor, suffix), true, z);
    out.secondDoor = door;
    queue.push_back(out);
    const uint32_t key = CArchiveMaze::DoorKey(roomId, door);
    const uint32_t linked = m_maze->GetLink(key);
    aVector2 arrival;
    // Without a link or an arrival point the plan ends with the figure gone through the door, and
    // no room change follows.
    if (!linked || !GetDoorPointForKey(key, arrival) || IsNowhere(arrival))
        return;
    queue.push_back(RoomChange(CArchiveMaze::RoomOf(linked), door, CArchiveMaze::DoorOf(linked)));
    // The arrival keeps the direction the figure had before leaving, so the closing turn ends in
    // the same facing.
    SArchiveWalkStep in = StepAt(arrival, ClipName(kComeFromDoor, suffix), true, z);
    in.firstDoor = CArchiveMaze::DoorOf(linked);
    queue.push_back(in);
    queue.push_back(StepAt(arrival, ClipName(left ? kFaceToLeft : kFaceToRight, suffix), true, z));
}

// Appends to the queue without clearing it, unlike the other two public plans, so an entry can
// follow steps already queued. The figure ends up facing left.
void CArchiveWalkPlanner::PlanDoorEntry(
    int32_t door, const std::string& suffix, ArchiveWalkQueue& queue) const
{
    if (!m_ready)
        return;
    aVector2 point;
    GetDoorPoint(m_room->GetItemManager().FindItem(DoorName(door)), point);
    SArchiveWalkStep in
        = StepAt(point, ClipName(kComeFromDoor, suffix), true, SArchiveWalkStep::kLeft);
    in.firstDoor = door;
    queue.push_back(in);
    queue.push_back(StepAt(point, ClipName(kFaceToLeft, suffix), true, SArchiveWalkStep::kLeft));
}

// Lets the companion appear at the first door, wait, leave by the same door and come in through
// the second one in the other room. Both door points are taken from this planner's own room.
void CArchiveWalkPlanner::PlanCompanionDetour(
    int32_t roomA, int32_t doorA, int32_t roomB, int32_t doorB, ArchiveWalkQueue& queue) const
{
    queue.clear();
    if (!m_ready)
        return;
    const std::string suffix = kCompanionSuffix;
    const auto doorPoint = [this](int32_t door) {
        aVector2 point;
        GetDoorPoint(m_room->GetItemManager().FindItem(DoorName(door)), point);
        return point;
    };
    const aVector2 first = doorPoint(doorA);
    const aVector2 second = doorPoint(doorB);
    constexpr int32_t kLeft = SArchiveWalkStep::kLeft;
    // The first door is 0 because the detour does not start by leaving through a door.
    queue.push_back(RoomChange(roomA, 0, doorA));
    SArchiveWalkStep in = StepAt(first, ClipName(kComeFromDoor, suffix), true, kLeft);
    in.firstDoor = doorA;
    queue.push_back(in);
    queue.push_back(StepAt(first, ClipName(kFaceToLeft, suffix), true, kLeft));
    // A pause is a step without a clip that carries only a waiting time.
    SArchiveWalkStep wait = StepAt(first, std::string(), false, kLeft);
    wait.wait = kCompanionWait;
    queue.push_back(wait);
    queue.push_back(StepAt(first, ClipName(kLeftToBack, suffix), true, kLeft));
    SArchiveWalkStep out = StepAt(first, ClipName(kOutToDoor, suffix), true, kLeft);
    out.secondDoor = doorA;
    queue.push_back(out);
    queue.push_back(RoomChange(roomB, doorA, doorB));
    in = StepAt(second, ClipName(kComeFromDoor, suffix), true, kLeft);
    in.firstDoor = doorB;
    queue.push_back(in);
    queue.push_back(StepAt(second, ClipName(kFaceToLeft, suffix), true, kLeft));
    ApplyTeleportRule(queue);
}

// Reworks the finished queue by its moves. None leaves it as it is, a single one is split if too
// long, and with several the first fades out and the last fades in.
void CArchiveWalkPlanner::ApplyTeleportRule(ArchiveWalkQueue& queue) const
{
    std::vector<size_t> moves;
    for (size_t i = 0; i < queue.size(); ++i)
        if (queue[i].IsMove())
            moves.push_back(i);
    if (moves.empty())
        return;
    const float distance = m_teleportDistance;
    // A fading part is as long as the fade: from the start, or up to the end.
    const auto cutEnd = [distance](SArchiveWalkStep& step) {
        step.endX = step.direction == SArchiveWalkStep::kLeft ? step.startX - distance
                                                              : step.startX + distance;
    };
    const auto cutStart = [distance](SArchiveWalkStep& step) {
        step.startX = step.direction == SArchiveWalkStep::kLeft ? step.endX + distance
                                                                : step.endX - distance;
    };
    if (moves.size() == 1) {
        const size_t at = moves.front();
        // A move of exactly the maximum length is still walked in full.
        if (!(queue[at].Length() > m_maxMove)) {
            queue[at].teleportPhase = SArchiveWalkStep::kNoTeleport;
            return;
        }
        // With a distance of 100, a move left from 900 to 200 that exceeds the maximum becomes a
        // fade out from 900 to 800 and a fade in from 300 to 200. Copying first lets both parts
        // start from the uncut move.
        SArchiveWalkStep fadeOut = queue[at];
        fadeOut.teleportPhase = SArchiveWalkStep::kFadeOut;
        cutEnd(fadeOut);
        SArchiveWalkStep& fadeIn = queue[at];
        fadeIn.teleportPhase = SArchiveWalkStep::kFadeIn;
        cutStart(fadeIn);
        // Inserted last, since growing the queue may invalidate the reference to the second part.
        // The fade out goes in front of it.
        queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), fadeOut);
        return;
    }
    // With several moves both fades apply whatever the lengths. The length test keeps a short move
    // from being stretched to the fade distance.
    SArchiveWalkStep& first = queue[moves.front()];
    first.teleportPhase = SArchiveWalkStep::kFadeOut;
    if (first.Length() > distance)
        cutEnd(first);
    // Only the start is cut, so the move still ends where a following door exit begins.
    SArchiveWalkStep& last = queue[moves.back()];
    last.teleportPhase = SArchiveWalkStep::kFadeIn;
    if (last.Length() > distance)
        cutStart(last);
    // What lies between the first move and the next one is never seen.
    const auto from = queue.begin() + static_cast<std::ptrdiff_t>(moves.front()) + 1;
    // The range excludes both moves themselves. For a change of lines this drops the turns at the
    // two stair ends, so the fade in follows the fade out directly.
    const auto to = queue.begin() + static_cast<std::ptrdiff_t>(moves[1]);
    queue.erase(from, to);
}
