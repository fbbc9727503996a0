// The rover game's start, frame and motion: the platforms built on the tracks, the rover driven by
// key requests and routes, the other platforms' random trips, collisions and clicks.
#include "Seekplay/Puzzles/ArchivesArea.h"

#include "Seekplay/Puzzles/ArchivesRouter.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SeededRand.h"
#include "Seekplay/SpyItem.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_saturate.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Moves platforms along a grid of column and row track lines, frame by frame. Start puts the rover
// at the front of m_platforms and the other platforms behind it, and the code that needs the
// player takes front(). A click fills the rover's route, and Update turns a key request or the
// first route step into a direction and a speed. MovePlatform then shifts the platform, and Update
// takes the move back if two boxes meet. Other platforms wait on a stop timer, ask for a target
// and follow their route to its end. The view is updated after the motion, and then the key
// request is dropped.
const char* const kArchivesAreaMotionSection = "ArchivesArea";
// The seed of the other platforms' stop times.
constexpr int32_t kStopTimeSeed = 10000;
// Seconds before a platform that found no way (or was stopped by a collision) tries again.
constexpr float kRetryTime = 0.1f;
// Candidates of a click start farther away than any track position.
constexpr double kFarAway = 1000000.0;

// Item and anchor names by facing (left, forward, right, back).
const char* const kRoverItems[archives::kFacings]
    = { "#N_PLATFORM_LEFT", "#N_PLATFORM_FORWARD", "#N_PLATFORM_RIGHT", "#N_PLATFORM_BACK" };
const char* const kRoverViews[archives::kFacings] = { "#N_PLATFORM_VIEW_LEFT",
    "#N_PLATFORM_VIEW_FORWARD", "#N_PLATFORM_VIEW_RIGHT", "#N_PLATFORM_VIEW_BACK" };
// ReadAnchor adds "Point" to these names to get the settings key, so "PlatformLeft" is read from
// "PlatformLeftPoint".
const char* const kRoverAnchors[archives::kFacings]
    = { "PlatformLeft", "PlatformForward", "PlatformRight", "PlatformBack" };
const char* const kOtherItems[archives::kFacings] = { "#N_OTHERPLATFORM_LEFT",
    "#N_OTHERPLATFORM_FORWARD", "#N_OTHERPLATFORM_RIGHT", "#N_OTHERPLATFORM_BACK" };
const char* const kOtherViews[archives::kFacings] = { "#N_OTHERPLATFORM_VIEW_LEFT",
    "#N_OTHERPLATFORM_VIEW_FORWARD", "#N_OTHERPLATFORM_VIEW_RIGHT", "#N_OTHERPLATFORM_VIEW_BACK" };
// The order must match the item tables above, because one facing index picks the body item, the
// view item and the anchor together.
const char* const kOtherAnchors[archives::kFacings]
    = { "OtherPlatformLeft", "OtherPlatformForward", "OtherPlatformRight", "OtherPlatformBack" };

// MinStopTime + r / 32767 x (MaxStopTime - MinStopTime), r drawn by SeededRand.
float DrawStopTime(float minTime, float maxTime)
{
    const int r = SeededRand(kStopTimeSeed);
    // The division is done in double, so r is not cut to 0 or 1. With times 2 and 6, r = 0 gives 2
    // and r = 32767 gives 6.
    return static_cast<float>(minTime + r / 32767.0 * (maxTime - minTime));
}

int16_t TruncMotion16(float value)
{
    // Box corners and click points go through here and are then compared as whole pixels, so a
    // difference of a fraction of a pixel can vanish.
    return a_saturate<int16_t>(static_cast<double>(value));
}

} // namespace

// ---- Start --------------------------------------------------------------------------------------

aVector2 CArchivesArea::ReadAnchor(const std::string& name)
{
    // Without the section the anchor is (0, 0), which puts the top left corner of the platform's
    // box right on its track point.
    if (!m_settings.SelectSection(kArchivesAreaMotionSection))
        return {};
    const std::string key = name + "Point";
    // A missing key is logged by the settings file.
    std::vector<std::string> words;
    StrSplit(m_settings.GetString(key), words, " ,");
    // An empty value returns without a second message, since the missing key is already logged. A
    // value of one word is logged here, and words after the second are ignored.
    if (words.size() < 2) {
        if (!words.empty() && m_room)
            a_log(
                "%s: %s in room.ini file is not a point.", m_room->GetName().c_str(), key.c_str());
        return {};
    }
    // atof gives 0 for a word that is not a number, so such a word becomes coordinate 0 and is not
    // refused.
    const float x = static_cast<float>(std::atof(words[0].c_str()));
    const float y = static_cast<float>(std::atof(words[1].c_str()));
    // atof also accepts words such as "inf" and "nan". They are refused here, because one of them
    // would spoil every position computed from the anchor.
    if (!std::isfinite(x) || !std::isfinite(y))
        return {};
    return { x, y };
}

// Fills the arrays that are indexed by facing, so that a turn changes the body, the picture and
// the anchor at once. It uses m_room without a test, and Start has checked it before the call.
void CArchivesArea::DressPlatform(SArchivesPlatform& platform, bool rover)
{
    for (int32_t facing = 0; facing < archives::kFacings; ++facing) {
        const size_t f = static_cast<size_t>(facing);
        platform.bodyItems[f] = m_room->GetItem(rover ? kRoverItems[f] : kOtherItems[f]);
        platform.viewItems[f] = m_room->GetItem(rover ? kRoverViews[f] : kOtherViews[f]);
        platform.anchors[f] = ReadAnchor(rover ? kRoverAnchors[f] : kOtherAnchors[f]);
    }
}

void CArchivesArea::Start()
{
    // Tracks, speeds and the number of platforms come from the parameters, so nothing is set up
    // until they are loaded.
    if (!m_room || !m_parametersLoaded)
        return;
    m_stopped = false;
    m_scrollSpeed = 0.f;
    // The background is built on the first start and kept for later ones.
    if (!m_background)
        m_background = std::make_unique<CArchivesBackground>(*m_room, m_settings);
    const float width = static_cast<float>(m_background->GetWidth());
    const float height = static_cast<float>(m_background->GetHeight());
    // The lines are taken to be in ascending order, so testing the last one covers the rest. The
    // same order lets front() and back() serve as the limits of the rover's motion.
    if (!m_rowLines.empty() && height < m_rowLines.back().coordinate) {
        a_log("Rows tracks are out of background.");
        return;
    }
    if (!m_columnLines.empty() && width < m_columnLines.back().coordinate) {
        a_log("Cols tracks are out of background.");
        return;
    }

    const float displayWidth = static_cast<float>(m_display.width);
    const float displayHeight = static_cast<float>(m_display.height);
    // m_viewX and m_viewY are the offset of the background inside the display. A background 600
    // wide in a display 800 wide gets 100 on each side, and a wider one starts at its left edge
    // with offset 0.
    m_viewX = width < displayWidth ? 0.5f * (displayWidth - width) : 0.f;
    // In a display 600 high, a last row track at 900 gives the offset -300, so that track is drawn
    // at 600.
    if (height < displayHeight)
        m_viewY = 0.5f * (displayHeight - height);
    else
        // The last row track sits on the bottom edge of the display.
        m_viewY = m_rowLines.empty() ? 0.f : displayHeight - m_rowLines.back().coordinate;
    // The target starts equal to the view, so no scroll is pending until UpdateCamera moves the
    // target.
    m_targetX = m_viewX;
    m_targetY = m_viewY;
    m_background->SetOffset(m_viewX, m_viewY);

    // The list is emptied before the rover is added, which is what makes the rover its first
    // element.
    m_platforms.clear();
    if (m_rowLines.empty() || m_columnLines.empty()) {
        // Without the corner wall tile there is no track to stand on.
        a_log("%s: the archives area has no tracks; no platforms.", m_room->GetName().c_str());
    } else {
        SArchivesPlatform rover;
        DressPlatform(rover, true);
        rover.isPlayer = true;
        // The rover starts on the bottom left crossing, the first column line with the last row
        // line.
        rover.x = m_columnLines.front().coordinate;
        rover.y = m_rowLines.back().coordinate;
        m_platforms.push_back(rover);
        for (int32_t i = 0; i < m_otherPlatformsNumber; ++i) {
            SArchivesPlatform other;
            DressPlatform(other, false);
            // The platforms placed so far are already in the list when the next position is
            // picked, so the occupancy test can take them into account.
            const aVector2 at = PickFreeReadingPosition();
            // (-1, -1) is how PickFreeReadingPosition says that nothing is free. Further picks
            // would fail as well, so the loop ends and the platforms already placed stay.
            if (at.x == -1.f && at.y == -1.f) {
                a_log("Number of platforms is very large.");
                break;
            }
            other.x = at.x;
            other.y = at.y;
            // The drawn time is the wait before the first trip, which Update begins when the timer
            // runs out.
            other.stopTimer = DrawStopTime(m_minStopTime, m_maxStopTime);
            m_platforms.push_back(other);
        }
    }

    ResetRouting();
    m_routeVisualiser.clear();
    StopSounds();
    m_floatingTexts.clear();
}

aVector2 CArchivesArea::PickFreeReadingPosition() const
{
    // A reading position is a crossing where exactly one of the two lines is a middle line.
    // Crossings of two main lines are corners, and two middle lines would meet inside a tile, so
    // both are left out.
    std::vector<aVector2> free;
    for (const SArchivesTrackLine& column : m_columnLines)
        for (const SArchivesTrackLine& row : m_rowLines)
            if (column.IsMiddle() != row.IsMiddle()
                && !IsPositionOccupied(column.coordinate, row.coordinate))
                free.push_back({ column.coordinate, row.coordinate });
    // This return also guards the remainder below, which must not be taken with a size of 0.
    if (free.empty())
        return { -1.f, -1.f };
    return free[static_cast<size_t>(a_rand()) % free.size()];
}

// ---- Simple operations --------------------------------------------------------------------------

void CArchivesArea::Stop()
{
    // Update returns at once while this is set, so positions, routes and timers stay frozen until
    // Start clears it or a loaded record replaces it. The sounds are stopped here because Update
    // no longer does it.
    m_stopped = true;
    StopSounds();
}

void CArchivesArea::StopSounds()
{
    for (aSoundBase* sound : { m_moveSound, m_collisionSound, m_stopSound })
        if (sound && sound->IsPlaying())
            sound->Stop();
}

void CArchivesArea::SetPlatformSpeed(float speed)
{
    m_platformSpeed = speed;
    // The camera scrolls a tenth faster than the rover drives, so that it can catch up: a speed of
    // 100 gives 110.
    m_cameraBaseSpeed = 1.1f * speed;
}

archives::Cell CArchivesArea::GetPlayerCell() const
{
    return m_platforms.empty() ? archives::Cell {} : GetCellAt(m_platforms.front());
}

int32_t CArchivesArea::GetColumnCount() const
{
    // Main and middle lines alternate, with a main line at both ends, so 7 lines make 3 columns.
    // The empty list is handled first because size() - 1 would wrap around.
    return m_columnLines.empty() ? 0 : static_cast<int32_t>(m_columnLines.size() - 1) / 2;
}

bool CArchivesArea::IsCellInGrid(archives::Cell cell) const
{
    // The signs are tested first, since a negative number cast to size_t would become huge. A row
    // needs its middle line and the main line after it, a column its middle line: with 7 lines
    // both ways, rows and columns 0 to 2 pass and 3 fails.
    return cell.row >= 0 && cell.column >= 0
        && 2 * static_cast<size_t>(cell.row) + 2 < m_rowLines.size()
        && 2 * static_cast<size_t>(cell.column) + 1 < m_columnLines.size();
}

// ---- The frame ----------------------------------------------------------------------------------

void CArchivesArea::Update(float dt)
{
    if (m_stopped)
        return;
    // The flag tells of a collision in this frame, not of an earlier one.
    m_collision = false;

    if (!m_platforms.empty()) {
        SArchivesPlatform& rover = m_platforms.front();
        bool routeFinished = false;
        // A key pressed by the player cancels the route of an earlier click.
        if (m_keyRequest != archives::kKeyNone)
            rover.route.clear();
        if (!rover.route.empty()) {
            // The route is turned into the same key requests that the player gives, so both go
            // through the switch below. The call may also remove the step it answers for.
            m_keyRequest = FollowPlayerRoute(dt);
            // Noted now because the request of the last step must still drive the rover below, and
            // is dropped after that.
            routeFinished = rover.route.empty();
        }
        // Without room the rover is at the outermost line in that direction and is made to stand.
        const auto drive = [this, &rover](int32_t direction, bool room) {
            rover.direction = room ? direction : archives::kStanding;
            rover.speed = room ? m_platformSpeed : 0.f;
        };
        // A request off the track it needs changes nothing: a held key turns the rover at the
        // next crossing.
        if (!m_columnLines.empty() && !m_rowLines.empty()) {
            switch (m_keyRequest) {
            case archives::kKeyLeft:
                if (IsOnRowTrack(rover))
                    drive(archives::kLeft, rover.x > m_columnLines.front().coordinate);
                break;
            case archives::kKeyRight:
                if (IsOnRowTrack(rover))
                    drive(archives::kRight, rover.x < m_columnLines.back().coordinate);
                break;
            case archives::kKeyUp:
                if (IsOnColumnTrack(rover))
                    drive(archives::kUp, rover.y > m_rowLines.front().coordinate);
                break;
            case archives::kKeyDown:
                if (IsOnColumnTrack(rover))
                    drive(archives::kDown, rover.y < m_rowLines.back().coordinate);
                break;
            default:
                break;
            }
        }
        // With the request gone, MovePlatform stops the rover at the line it reaches in this
        // frame. Take a rover at 95, a step of 10 and the last waypoint at 100: it moves to 105,
        // is put back on 100 and stands there.
        if (routeFinished)
            m_keyRequest = archives::kKeyNone;
    }

    m_roverMoved = false;
    const int32_t columns = GetColumnCount();
    for (size_t i = 0; i < m_platforms.size(); ++i) {
        SArchivesPlatform& p = m_platforms[i];
        // A trip begins in the frame in which a running timer reaches 0. A timer that is already 0
        // is skipped, so a platform on its way is not given a new target.
        if (p.stopTimer > 0.f) {
            p.stopTimer -= dt;
            if (p.stopTimer <= 0.f) {
                p.stopTimer = 0.f;
                const std::optional<aVector2> target
                    = m_targetPicker ? m_targetPicker->PickTarget() : std::nullopt;
                if (target && m_router)
                    m_router->BuildRoute(p, *target, p.route, false);
                // An empty route means no target, no router or no way, and the platform asks again
                // after the retry time.
                if (!p.route.empty()) {
                    // The first step gives the direction here, and AdvanceRoute sets it for the
                    // steps after that.
                    p.direction = p.route.front().direction;
                    p.speed = m_otherPlatformSpeed;
                } else {
                    p.stopTimer = kRetryTime;
                }
            }
        }

        if (p.speed > 0.f) {
            if (p.isPlayer)
                m_roverMoved = true;
            // Kept so that a move that ends in another platform can be taken back.
            const float beforeX = p.x;
            const float beforeY = p.y;
            const float step = dt * p.speed;
            MovePlatform(p, step);
            for (size_t j = 0; j < m_platforms.size(); ++j) {
                SArchivesPlatform& q = m_platforms[j];
                // While m_solving is set, platforms pass through one another.
                if (j == i || m_solving || !PlatformsTouch(p, q))
                    continue;
                // Two other platforms that meet just go back to where the mover was. When the
                // rover takes part, the mover is brought up to contact again, and the collision is
                // flagged and heard.
                p.x = beforeX;
                p.y = beforeY;
                if (p.isPlayer || q.isPlayer) {
                    // This has to run before the speed is cleared below, because it finds the
                    // platform to move by its speed.
                    ApproachUntilTouching(p, q, step);
                    m_collision = true;
                    if (m_moveSound && m_moveSound->IsPlaying())
                        m_moveSound->Stop();
                    if (m_collisionSound) {
                        if (m_collisionSound->IsPlaying())
                            m_collisionSound->Stop();
                        PlayOnce(m_collisionSound);
                    }
                }
                // A move that ended the route has already drawn a stop time in AdvanceRoute, and
                // the retry time below replaces it.
                p.route.clear();
                p.speed = 0.f;
                p.direction = archives::kStanding;
                p.stopTimer = kRetryTime;
                // One contact is enough, since the move is undone and the platform stands.
                break;
            }
        } else if (!GetCellAt(p).IsNone()) {
            // Standing beside a bookcase: it turns to face it.
            const SArchivesTrackLine* column = FindColumnLine(p.x);
            const SArchivesTrackLine* row = FindRowLine(p.y);
            // A platform that is not on both a column line and a row line keeps its facing.
            if (column && row) {
                if (column->IsMiddle() && row->number != 0)
                    p.facing = archives::kFacingForward;
                else if (row->IsMiddle() && static_cast<int32_t>(column->number) < columns)
                    p.facing = archives::kFacingRight;
            }
        }

        // Tested after the motion, so the sound follows the speed that is left after a stop or a
        // collision. Asking whether it plays keeps it from being restarted in each frame.
        if (p.isPlayer && m_moveSound) {
            const bool playing = m_moveSound->IsPlaying();
            if (p.speed > 0.f && !playing)
                m_moveSound->Play(false, false);
            else if (p.speed <= 0.f && playing)
                m_moveSound->Stop();
        }
    }

    UpdateView(dt);
    // A request lasts one frame, so a held key has to be requested again for each frame.
    m_keyRequest = archives::kKeyNone;
}

// ---- Motion -------------------------------------------------------------------------------------

bool CArchivesArea::SnapRover(SArchivesPlatform& p, float before)
{
    const bool across = p.direction == archives::kLeft || p.direction == archives::kRight;
    // Motion to the left or right crosses column lines, motion up or down crosses row lines.
    const std::vector<SArchivesTrackLine>& lines = across ? m_columnLines : m_rowLines;
    if (lines.empty())
        return false;
    float& now = across ? p.x : p.y;
    const bool backwards = p.direction == archives::kLeft || p.direction == archives::kUp;
    for (const SArchivesTrackLine& line : lines) {
        const float c = line.coordinate;
        // The line the rover starts from is excluded, or it could never leave it. Going from 95 to
        // 103 stops at a line at 100, while going from 100 to 108 passes it.
        const bool reached = backwards ? (now <= c && c < before) : (before < c && c <= now);
        if (reached) {
            // The rest of the step is dropped even while a key is held, so the rover is exactly on
            // the crossing when the next request is tested and can turn there.
            now = c;
            return true;
        }
    }
    // Beyond the outermost lines there is no track, so the rover is brought back to the first or
    // last one, and this counts as reaching a line.
    if (backwards && now < lines.front().coordinate) {
        now = lines.front().coordinate;
        return true;
    }
    if (!backwards && now > lines.back().coordinate) {
        now = lines.back().coordinate;
        return true;
    }
    return false;
}

// Turns the platform to its direction and shifts it, y growing downwards. After that the rover is
// held by the track lines, while another platform is held by the waypoint at the front of its
// route.
void CArchivesArea::MovePlatform(SArchivesPlatform& p, float distance)
{
    float before = 0.f;
    switch (p.direction) {
    case archives::kLeft:
        p.facing = archives::kFacingLeft;
        before = p.x;
        p.x -= distance;
        break;
    case archives::kRight:
        p.facing = archives::kFacingRight;
        before = p.x;
        p.x += distance;
        break;
    case archives::kUp:
        p.facing = archives::kFacingForward;
        before = p.y;
        p.y -= distance;
        break;
    case archives::kDown:
        p.facing = archives::kFacingBack;
        before = p.y;
        p.y += distance;
        break;
    default:
        return;
    }

    // While a request is there, the rover is still put on the line but keeps its direction and
    // speed.
    if (p.isPlayer) {
        // Every stop is on a line: a released key stops the rover at the next one.
        if (SnapRover(p, before) && m_keyRequest == archives::kKeyNone) {
            p.direction = archives::kStanding;
            p.speed = 0.f;
        }
        return;
    }
    if (p.route.empty())
        return;
    // This refers into the route, so its coordinates must be used before AdvanceRoute erases the
    // step.
    const SArchivesRouteStep& step = p.route.front();
    bool reached = false;
    switch (p.direction) {
    case archives::kLeft:
        reached = p.x <= step.x;
        break;
    case archives::kRight:
        reached = p.x >= step.x;
        break;
    case archives::kUp:
        reached = p.y <= step.y;
        break;
    default:
        reached = p.y >= step.y;
        break;
    }
    if (!reached)
        return;
    // Just the axis of travel is set to the waypoint, which takes back the overshoot: a platform
    // at 103 with its waypoint at 100 ends at 100.
    if (p.direction == archives::kLeft || p.direction == archives::kRight)
        p.x = step.x;
    else
        p.y = step.y;
    AdvanceRoute(p);
}

// Drops the waypoint just reached. With steps left, the platform turns and keeps its speed; after
// the last one it stands for a drawn time, and Update sends it off again when that runs out.
void CArchivesArea::AdvanceRoute(SArchivesPlatform& p)
{
    if (!p.route.empty())
        p.route.erase(p.route.begin());
    if (!p.route.empty()) {
        p.direction = p.route.front().direction;
        return;
    }
    p.speed = 0.f;
    p.direction = archives::kStanding;
    p.stopTimer = DrawStopTime(m_minStopTime, m_maxStopTime);
}

// Gives the key that drives the rover to its first waypoint. A waypoint within this frame's
// distance is removed at once, but its key is still returned, so that the move is made and
// SnapRover puts the rover on the line.
int32_t CArchivesArea::FollowPlayerRoute(float dt)
{
    if (m_platforms.empty() || m_platforms.front().route.empty())
        return archives::kKeyNone;
    SArchivesPlatform& p = m_platforms.front();
    // The same distance that Update moves the rover by in this frame, when it drives at
    // m_platformSpeed.
    const float e = m_platformSpeed * dt;
    // A copy, because the step may be erased before the function ends.
    const SArchivesRouteStep s = p.route.front();
    int32_t request = archives::kKeyNone;
    bool reached = false;
    switch (s.direction) {
    case archives::kLeft:
        reached = s.x >= p.x - e;
        request = archives::kKeyLeft;
        break;
    case archives::kRight:
        reached = s.x <= p.x + e;
        request = archives::kKeyRight;
        break;
    case archives::kUp:
        reached = s.y >= p.y - e;
        request = archives::kKeyUp;
        break;
    case archives::kDown:
        reached = s.y <= p.y + e;
        request = archives::kKeyDown;
        break;
    default:
        return archives::kKeyNone;
    }
    if (reached)
        p.route.erase(p.route.begin());
    return request;
}

bool CArchivesArea::PlatformsTouch(const SArchivesPlatform& a, const SArchivesPlatform& b) const
{
    const CSpyItem* bodyA = a.GetBodyItem();
    const CSpyItem* bodyB = b.GetBodyItem();
    // A platform without a body item counts as a box of size 0.
    const int32_t widthA = bodyA ? bodyA->GetWidthInt() : 0;
    const int32_t heightA = bodyA ? bodyA->GetHeightInt() : 0;
    const int32_t widthB = bodyB ? bodyB->GetWidthInt() : 0;
    const int32_t heightB = bodyB ? bodyB->GetHeightInt() : 0;
    // The first box grown by one pixel on every side.
    const int32_t leftA = TruncMotion16(a.x - a.GetAnchor().x - 1.f);
    const int32_t topA = TruncMotion16(a.y - a.GetAnchor().y - 1.f);
    const int32_t leftB = TruncMotion16(b.x - b.GetAnchor().x);
    const int32_t topB = TruncMotion16(b.y - b.GetAnchor().y);
    // The 2 makes up for the corner moved by one pixel and adds a pixel on the far side. A box at
    // 100 that is 40 wide reaches a neighbour at 140, since 140 < 99 + 42, but not one at 141.
    // Boxes that lie edge to edge therefore touch.
    return leftA < leftB + widthB && topA < topB + heightB && leftB < leftA + widthA + 2
        && topB < topA + heightA + 2;
}

void CArchivesArea::ApproachUntilTouching(SArchivesPlatform& p, SArchivesPlatform& q, float limit)
{
    // The first platform is moved if it has a speed, else the second. The test of the limit is
    // written so that a NaN returns too.
    SArchivesPlatform* mover = p.speed > 0.f ? &p : (q.speed > 0.f ? &q : nullptr);
    if (!mover || !(limit > 0.f))
        return;
    // The limit is rounded up, so 2.4 pixels allow 3 steps, and it is capped to keep the loop
    // short.
    const int32_t steps = static_cast<int32_t>(std::ceil(std::min(limit, 65536.f)));
    // A rover that reaches a track line without a request stops inside MovePlatform, and the
    // remaining steps then move nothing. The step count still ends the loop.
    for (int32_t i = 0; i < steps && !PlatformsTouch(p, q); ++i)
        MovePlatform(*mover, 1.f);
}

// ---- Clicks -------------------------------------------------------------------------------------

void CArchivesArea::OnClick(float x, float y)
{
    const int32_t sx = TruncMotion16(x);
    const int32_t sy = TruncMotion16(y);
    // The right and bottom edges are outside: a display at 10 with a width of 100 takes x from 10
    // to 109.
    if (sx < m_display.x || sx >= m_display.x + m_display.width || sy < m_display.y
        || sy >= m_display.y + m_display.height)
        return;
    // Turns the click into background coordinates, in which the track lines are given. A click at
    // 250 in a display at 10 with the view at -300 is at 540.
    const double localX = static_cast<double>(x) - m_display.x - m_viewX;
    const double localY = static_cast<double>(y) - m_display.y - m_viewY;
    double best = kFarAway;
    aVector2 point;
    bool found = false;
    const auto consider = [&](const SArchivesTrackLine& column, const SArchivesTrackLine& row) {
        const double distance = std::hypot(column.coordinate - localX, row.coordinate - localY);
        // Of crossings at the same distance the first one stays, so it does no harm that crossings
        // of two main lines come up in both passes below.
        if (distance < best) {
            best = distance;
            point = { column.coordinate, row.coordinate };
            found = true;
        }
    };
    // The two passes cover the crossings that have a main column line or a main row line. A
    // crossing of two middle lines is not offered.
    for (const SArchivesTrackLine& column : m_columnLines)
        if (!column.IsMiddle())
            for (const SArchivesTrackLine& row : m_rowLines)
                consider(column, row);
    for (const SArchivesTrackLine& column : m_columnLines)
        for (const SArchivesTrackLine& row : m_rowLines)
            if (!row.IsMiddle())
                consider(column, row);
    if (!found || m_platforms.empty() || !m_router)
        return;
    SArchivesPlatform& rover = m_platforms.front();
    // The new route takes the place of the old one, and Update starts to follow it in the next
    // frame unless a key is requested.
    m_router->BuildRoute(rover, point, rover.route, false);
}
