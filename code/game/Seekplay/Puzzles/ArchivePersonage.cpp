/*
 * Walks two figures through the maze by working off a queue of planned steps: moves, blocking
 * clips, waits and room changes. The base class places and shows the clips, runs the door and
 * teleport fades and reads and writes the common record. In each frame the fades come first and
 * set the alpha with which the front step then shows its clip. The heroine gets her steps from
 * clicks, and her room changes switch the displayed maze room. The companion follows the route by
 * himself, shows only while his room is displayed, and may lay a detour to fetch her when she
 * strays.
 */
#include "Seekplay/Puzzles/ArchivePersonage.h"

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/ScrAdapter.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjAdvAnim.h"
#include "Seekplay/SpyObjAnimation.h"
#include "Seekplay/SpyObject.h"
#include "kernel/a_options.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kArchivePersonagePuzzleData = "PuzzleData";
// The shortest step record: four floats, direction, phase, an empty clip name, blocking, start
// frame, target room, two doors, wait, reserved.
constexpr size_t kMinStepBytes = 4 * 4 + 4 + 4 + 1 + 1 + 4 * 4 + 4 + 1;
constexpr uint32_t kMaxDoor = CArchiveMaze::kDoorsPerRoom - 1;

float Clamp01(float value)
{
    if (!(value > 0.f)) // NaN too
        return 0.f;
    return value < 1.f ? value : 1.f;
}

// The pieces of a value between blanks and tabs.
std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t", at);
        // Only blanks are left, so trailing ones add no empty field: "  walk  10 20 " gives
        // exactly three.
        if (start == std::string::npos)
            break;
        const size_t end = text.find_first_of(" \t", start);
        fields.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        at = end == std::string::npos ? text.size() : end;
    }
    return fields;
}

// A decimal number filling the whole text, and finite.
bool ParseFloat(const std::string& text, float& value)
{
    // Needed because strtod consumes nothing of an empty text, which would look like a text read
    // to its end with the value 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Text behind the number, as in "12px", leaves the end pointer short of the end. The limit
    // keeps the value well within a float, and on refusal the caller's value stays as it was.
    if (end != text.c_str() + text.size() || !std::isfinite(parsed) || std::fabs(parsed) > 1.0e9)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

std::string DoorItem(int32_t door)
{
    return CArchiveMaze::kDoorPrefix + std::to_string(door);
}

bool PersonageTextContains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A position or speed a save can hold: far beyond any screen, yet never near overflow when walked.
bool InReach(float value)
{
    // NaN fails the comparison and so is out of reach as well.
    return std::fabs(value) <= 1.0e6f;
}

// A room id a walker's record may hold: -1 (the heroine has left), or up to the maze's last room
// (room 1 without any, where the walkers start).
bool IsWalkerRoom(int32_t id, const CArchiveMaze& maze)
{
    return id >= -1 && id <= std::max<int32_t>(1, maze.GetRoomCount());
}

} // namespace

// ---- CArchivePersonage --------------------------------------------------------------------------

CArchivePersonage::CArchivePersonage(CRoomBase& room, const aOptionsFile& settings,
    const CArchiveWalkPlanner& planner, CArchiveMaze& maze)
    : m_room(room)
    , m_settings(settings)
    , m_maze(maze)
    , m_planner(planner)
{
    // Without the key the default distance stays and nothing is logged; a value that is no
    // positive number is logged and keeps the default too.
    const aOptionsFile::Section* teleport
        = CArchiveMaze::FindSection(settings, CArchiveWalkPlanner::kTeleportation);
    if (const std::string* value = teleport ? teleport->Find("teleportDistance") : nullptr) {
        float distance = 0.f;
        if (ParseFloat(*value, distance) && distance > 0.f)
            m_teleportDistance = distance;
        else
            a_log("CArchivePersonage: room '%s', [%s] teleportDistance '%s' is no positive "
                  "number: %g used",
                room.GetName().c_str(), CArchiveWalkPlanner::kTeleportation, value->c_str(),
                static_cast<double>(m_teleportDistance));
    }
}

CArchivePersonage::~CArchivePersonage() = default;

// Null for a step without a clip or a clip without an item; the callers then draw nothing.
CSpyItem* CArchivePersonage::Clip(const std::string& name) const
{
    return name.empty() ? nullptr : m_room.GetItemManager().FindItem(name);
}

bool CArchivePersonage::IsInDisplayedRoom() const
{
    return m_maze.GetCurrentRoom() == m_roomId;
}

// atof takes a leading number, so "120px" is 120, and other text is 0. The reach test is the one
// ReadBase applies, so a speed accepted here is not refused when a save is read.
float CArchivePersonage::ReadSpeed(const aOptionsFile& roomExt, const char* key) const
{
    const aOptionsFile::Section* data
        = CArchiveMaze::FindSection(roomExt, kArchivePersonagePuzzleData);
    const std::string* value = data ? data->Find(key) : nullptr;
    const float speed = value ? static_cast<float>(std::atof(value->c_str())) : 0.f;
    if (speed > 0.f && InReach(speed))
        return speed;
    a_log("CArchivePersonage: room '%s', [%s] %s is no positive speed: its walker's moves end "
          "at once",
        m_room.GetName().c_str(), kArchivePersonagePuzzleData, key);
    return 0.f;
}

// Reads anim1, anim2 and so on up to the first missing number. A malformed entry is skipped, but
// those behind it still count.
void CArchivePersonage::LoadAnimationPoints(const std::string& section)
{
    const aOptionsFile::Section* points = CArchiveMaze::FindSection(m_settings, section);
    if (!points)
        return;
    for (int n = 1;; ++n) {
        const std::string key = "anim" + std::to_string(n);
        const std::string* value = points->Find(key);
        if (!value)
            break;
        const std::vector<std::string> fields = Fields(*value);
        aVector2 anchor;
        if (fields.size() < 3 || !ParseFloat(fields[1], anchor.x)
            || !ParseFloat(fields[2], anchor.y)) {
            a_log("CArchivePersonage: room '%s', [%s] %s = '%s' is no clip with its x and y: "
                  "left out",
                m_room.GetName().c_str(), section.c_str(), key.c_str(), value->c_str());
            continue;
        }
        m_anchors.emplace(fields[0], anchor);
    }
}

// ---- Clips

void CArchivePersonage::ShowClip(const std::string& clip, const std::string& suffix)
{
    // A missing item changes nothing, so the clip shown before stays. The others are hidden only
    // when this clip newly appears, which keeps one clip per walker visible; the alpha is set on
    // each call because fades change it from frame to frame.
    CSpyItem* item = Clip(clip);
    if (!item)
        return;
    if (!item->IsVisible()) {
        HideAllClips(suffix);
        item->SetVisible(true);
    }
    item->SetAlpha(Clamp01(m_fades.alpha), false);
}

void CArchivePersonage::HideAllClips(const std::string& suffix)
{
    // The suffix limits this to one walker. An empty one leaves just the clip mark and so hides
    // the clips of both, as PlayStep does when the heroine leaves the maze.
    const std::string mark = kClipMark + suffix;
    for (const auto& item : m_room.GetItemManager().GetItems())
        if (item->IsVisible() && PersonageTextContains(item->GetName(), mark.c_str()))
            item->SetVisible(false);
}

void CArchivePersonage::PlaceClip(const std::string& clip, const aVector2& position)
{
    CSpyItem* item = Clip(clip);
    CScrAdapter<CSpyItem>* adapter = item ? item->GetScrAdapter() : nullptr;
    if (!adapter)
        return;
    // The anchor is the point of the clip that has to lie on the walker's position. With the
    // anchor (40, 120) and the walker at (300, 400) the item goes to (260, 280). A clip without an
    // anchor is placed by its own origin.
    const auto anchor = m_anchors.find(clip);
    const aVector2 pin = anchor == m_anchors.end() ? aVector2 {} : anchor->second;
    adapter->SetPosition(aVector2 { position.x - pin.x, position.y - pin.y });
}

void CArchivePersonage::PauseClip(const std::string& clip)
{
    if (CSpyItem* item = Clip(clip))
        item->PauseAnim(true, false);
}

bool CArchivePersonage::IsClipPlaying(const std::string& clip) const
{
    const CSpyItem* item = Clip(clip);
    return item && item->IsAnimPlaying();
}

void CArchivePersonage::RestartClip(SArchiveWalkStep& step)
{
    const CSpyItem* item = Clip(step.clip);
    CSpyObject* object = item ? item->GetMainObject() : nullptr;
    if (object) {
        object->PlayAnim();
        // The two kinds of object take the frame in different types. For the second it is clamped
        // to 16 bits: 70000 becomes 65535 and -3 becomes 0.
        if (auto* compound = dynamic_cast<CSpyObjAdvAnim*>(object))
            compound->SetFrame(step.startFrame);
        else if (auto* frames = dynamic_cast<CSpyObjAnimation*>(object))
            frames->SetFrame(static_cast<uint16_t>(std::clamp(step.startFrame, 0, 0xFFFF)));
    }
    // The start frame counts once. When MoveStep starts the clip again later in the same move, it
    // begins at frame 0.
    step.startFrame = 0;
}

// To be called after the finished step was popped. The walker takes over the start and direction
// of the new front step at once; with nothing left the alpha returns to 1, so that a fade does not
// carry over to the standing figure.
void CArchivePersonage::NextStep()
{
    if (m_queue.empty()) {
        m_fades.alpha = 1.f;
        return;
    }
    m_position = m_queue.front().Start();
    m_direction = m_queue.front().direction;
}

void CArchivePersonage::StopStepSound()
{
    if (m_stepSound && m_stepSound->IsPlaying())
        m_stepSound->Stop();
}

bool CArchivePersonage::OnClick(const CSpyItem* item, const aVector2& mouse)
{
    (void)item;
    (void)mouse;
    return false;
}

// Called when the front step's clip is not playing and has not been started. The delegate hears of
// the step before its fade and clip begin.
void CArchivePersonage::StartBlockingStep(
    SArchiveWalkStep& step, const std::string& suffix, bool show)
{
    m_direction = step.direction;
    m_position = step.Start();
    m_started = true;
    if (m_delegate)
        m_delegate->OnAnimStart(step, *this);
    StartDoorFade(step, suffix);
    PlaceClip(step.clip, m_position);
    if (show)
        ShowClip(step.clip, suffix);
    RestartClip(step);
}

void CArchivePersonage::EndBlockingStep()
{
    // A copy, because the pop below destroys the step while its end and clip name are still
    // needed.
    const SArchiveWalkStep step = m_queue.front();
    m_position = step.End();
    m_started = false;
    m_queue.pop_front();
    if (m_delegate)
        m_delegate->OnAnimEnd(step.clip, *this);
    NextStep();
}

bool CArchivePersonage::MoveStep(float dt, const std::string& suffix, bool show)
{
    SArchiveWalkStep& step = m_queue.front();
    // The walking clip may be shorter than the way, so it is started again each time it has
    // stopped, until the end is reached.
    if (!IsClipPlaying(step.clip))
        RestartClip(step);
    // An overshoot is set back to the end. From x = 98 at speed 200, a frame of 0.05 s leads to
    // 108; with endX = 100 the walker stands at 100.
    const bool done = Advance(step, dt);
    if (done)
        m_position.x = step.endX;
    PlaceClip(step.clip, m_position);
    if (show)
        ShowClip(step.clip, suffix);
    if (!done)
        return false;
    m_direction = step.direction;
    PauseClip(step.clip);
    // `step` refers to this front element, so direction and clip name had to be used before the
    // pop.
    m_queue.pop_front();
    NextStep();
    return true;
}

bool CArchivePersonage::Advance(const SArchiveWalkStep& step, float dt)
{
    // Without a speed the walker would stand in its move for ever: it arrives at once.
    if (!(m_speed > 0.f))
        return true;
    // Only x moves; y stays as the start of the step set it. The comparison depends on the
    // direction, so a step whose end already lies behind the walker is finished in its first
    // frame.
    if (step.direction == SArchiveWalkStep::kRight) {
        m_position.x += dt * m_speed;
        return m_position.x >= step.endX;
    }
    m_position.x -= dt * m_speed;
    return m_position.x <= step.endX;
}

void CArchivePersonage::StartDoorFade(const SArchiveWalkStep& step, const std::string& suffix)
{
    // Only these two clips touch a door leaf. Any other blocking clip returns below and leaves a
    // running fade alone.
    const bool comingIn
        = step.clip == CArchiveWalkPlanner::ClipName(CArchiveWalkPlanner::kComeFromDoor, suffix);
    if (!comingIn
        && step.clip != CArchiveWalkPlanner::ClipName(CArchiveWalkPlanner::kOutToDoor, suffix))
        return;
    // A step coming in names its door first, one going out names it second. OnClick swaps the two
    // fields accordingly when she turns back in a doorway.
    const int32_t door = comingIn ? step.firstDoor : step.secondDoor;
    // If it is the same door, its running fade simply goes on, for example when she comes back out
    // of the door she was entering.
    if (m_fades.fadingDoor != 0 && m_fades.fadingDoor != door) {
        // Another door's leaf is still away: it comes back whole, and this door's fade starts.
        if (CSpyItem* other = m_room.GetItemManager().FindItem(DoorItem(m_fades.fadingDoor)))
            other->SetAlpha(1.f, false);
        m_fades.doorFadeStarted = false;
        m_fades.doorFadePhase1 = false;
        m_fades.doorFadePhase2 = false;
    }
    m_fades.fadingDoor = door;
    // A clip of its own fades from its own start, not from where the last one stood.
    m_fades.doorClip = step.clip;
    m_fades.doorClipFadeStarted = false;
    if (comingIn)
        if (CSpyItem* item = Clip(step.clip))
            item->SetAlpha(0.f, false);
}

// ---- The fades

void CArchivePersonage::Update(float dt)
{
    // The last two both write m_fades.alpha. When both apply in one frame, the value of the
    // teleport stands.
    UpdateDoorFade(dt);
    UpdateDoorClipFade(dt);
    UpdateTeleportFade();
}

// The leaf fades out during the first kDoorFadeEdge, stays away, and fades back in during the last
// kDoorFadeEdge of kDoorFadeTime. While no door is set, or its item is missing, the timers stand
// still.
void CArchivePersonage::UpdateDoorFade(float dt)
{
    if (m_fades.fadingDoor == 0)
        return;
    CSpyItem* door = m_room.GetItemManager().FindItem(DoorItem(m_fades.fadingDoor));
    if (!door)
        return;
    // The start values are set in the first frame of the fade, so StartDoorFade only has to name
    // the door and clear the flags.
    if (!m_fades.doorFadeStarted) {
        m_fades.doorFadeStarted = true;
        m_fades.doorFadeTotal = kDoorFadeTime;
        m_fades.doorFadePhase1 = true;
        m_fades.doorFadePhaseTime = kDoorFadeEdge;
        m_fades.doorAlpha = 1.f;
    }
    // Each frame takes dt / kDoorFadeEdge, which adds up to 1 over the edge. The phase ends on
    // exactly 0, whatever the frame lengths added up to.
    if (m_fades.doorFadePhase1) {
        if (m_fades.doorFadePhaseTime - dt < 0.f) {
            m_fades.doorFadePhase1 = false;
            m_fades.doorAlpha = 0.f;
        } else {
            m_fades.doorFadePhaseTime -= dt;
            m_fades.doorAlpha -= dt / kDoorFadeEdge;
        }
    } else if (m_fades.doorFadePhase2) {
        if (m_fades.doorFadePhaseTime - dt < 0.f) {
            m_fades.doorFadePhase2 = false;
            m_fades.doorAlpha = 1.f;
        } else {
            m_fades.doorFadePhaseTime -= dt;
            m_fades.doorAlpha += dt / kDoorFadeEdge;
        }
    } else if (m_fades.doorFadeTotal - dt <= kDoorFadeEdge) {
        // The phase gets the time that is left of the whole fade rather than a full edge, so both
        // run out together.
        m_fades.doorFadePhase2 = true;
        m_fades.doorFadePhaseTime = m_fades.doorFadeTotal - dt;
        m_fades.doorAlpha = 0.f;
    }
    const bool ends = m_fades.doorFadeTotal - dt <= 0.f;
    // The leaf is whole again once the second is over, whatever the last frame's share was.
    if (ends)
        m_fades.doorAlpha = 1.f;
    // The maze rooms share the same door items. A walker in a room that is not displayed must not
    // fade a door the player sees there, yet his fade goes on in time.
    if (IsInDisplayedRoom())
        door->SetAlpha(Clamp01(m_fades.doorAlpha), false);
    // Clearing the door number frees the fade: the next door then starts from fresh values.
    if (ends) {
        m_fades.fadingDoor = 0;
        m_fades.doorFadeStarted = false;
        m_fades.doorFadePhase1 = false;
        m_fades.doorFadePhase2 = false;
    } else {
        m_fades.doorFadeTotal -= dt;
    }
}

void CArchivePersonage::UpdateDoorClipFade(float dt)
{
    CSpyItem* clip = Clip(m_fades.doorClip);
    if (!clip)
        return;
    const bool comingIn
        = PersonageTextContains(m_fades.doorClip, CArchiveWalkPlanner::kComeFromDoor);
    const bool goingOut = PersonageTextContains(m_fades.doorClip, CArchiveWalkPlanner::kOutToDoor);
    // ReadBase accepts any item of the room as the fading clip, so a name of neither kind can
    // arrive here. It is dropped.
    if (!comingIn && !goingOut) {
        m_fades.doorClip.clear();
        return;
    }
    const float from = comingIn ? 0.f : 1.f;
    const float to = comingIn ? 1.f : 0.f;
    if (!m_fades.doorClipFadeStarted) {
        m_fades.doorClipFadeStarted = true;
        m_fades.alpha = from;
        m_fades.doorClipFadeTime = kDoorClipFadeTime;
    }
    // The end value is set outright, so the clip does not stay slightly transparent after uneven
    // frames.
    if (m_fades.doorClipFadeTime - dt <= 0.f) {
        m_fades.alpha = to;
        m_fades.doorClip.clear();
        m_fades.doorClipFadeStarted = false;
    } else {
        // Alpha moves by dt itself, a rate of 1 per second: when coming in, a frame of 0.04 s
        // lifts 0.5 to 0.54.
        m_fades.alpha = Clamp01(m_fades.alpha + (comingIn ? dt : -dt));
        m_fades.doorClipFadeTime -= dt;
    }
    clip->SetAlpha(Clamp01(m_fades.alpha), false);
}

void CArchivePersonage::UpdateTeleportFade()
{
    if (m_queue.empty())
        return;
    const SArchiveWalkStep& step = m_queue.front();
    if (step.teleportPhase != SArchiveWalkStep::kFadeOut
        && step.teleportPhase != SArchiveWalkStep::kFadeIn)
        return;
    // Fading out counts the way still to go, fading in the way already made. With a teleport
    // distance of 50, a walker 20 before the end or 20 behind the start has alpha 0.4. The fade
    // hangs on the position, not on time, so it needs no timer in the record.
    const float walked = step.teleportPhase == SArchiveWalkStep::kFadeOut
        ? std::fabs(m_position.x - step.endX)
        : std::fabs(m_position.x - step.startX);
    m_fades.alpha = m_teleportDistance > 0.f ? std::min(walked / m_teleportDistance, 1.f) : 1.f;
    if (CSpyItem* clip = Clip(step.clip))
        clip->SetAlpha(Clamp01(m_fades.alpha), false);
}

// ---- The record

void CArchivePersonage::WriteBase(aByteWriter& out) const
{
    // This order of fields is the record format. ReadBase reads the same sequence, and the
    // subclasses append their own fields behind it, so both sides must change together.
    out.writeF32(m_position.x);
    out.writeF32(m_position.y);
    out.writeI32(m_direction);
    out.writeF32(m_speed);
    out.writeI32(m_roomId);
    out.writeU8(m_started ? 1 : 0);
    out.writeI32(static_cast<int32_t>(m_queue.size()));
    for (const SArchiveWalkStep& step : m_queue)
        step.Save(out);
    out.writeU8(m_fades.doorFadeStarted ? 1 : 0);
    out.writeU8(m_fades.doorFadePhase1 ? 1 : 0);
    out.writeU8(m_fades.doorFadePhase2 ? 1 : 0);
    out.writeF32(m_fades.doorFadeTotal);
    out.writeF32(m_fades.doorFadePhaseTime);
    out.writeF32(m_fades.doorAlpha);
    out.writeU8(m_fades.doorClipFadeStarted ? 1 : 0);
    out.writeF32(m_fades.doorClipFadeTime);
    out.writeF32(m_fades.alpha);
    // Carried through unchanged from a loaded record to the next save.
    out.writeU8(m_fades.reserved[0]);
    out.writeU8(m_fades.reserved[1]);
    out.writeI32(m_fades.fadingDoor);
    out.writeString(m_fades.doorClip);
}

bool CArchivePersonage::ReadBase(aByteReader& in, Record& record) const
{
    using record_fields::ReadCount;
    using record_fields::ReadFloat;
    if (!ReadFloat(in, record.x) || !ReadFloat(in, record.y) || !InReach(record.x)
        || !InReach(record.y)) {
        in.fail();
        return false;
    }
    // Only the two known directions pass. The movement code treats anything that is not kRight as
    // left, so another value would go unnoticed there.
    record.direction = in.readI32();
    if (in.failed()
        || (record.direction != SArchiveWalkStep::kLeft
            && record.direction != SArchiveWalkStep::kRight)
        || !ReadFloat(in, record.speed) || !InReach(record.speed)) {
        in.fail();
        return false;
    }
    record.roomId = in.readI32();
    // The count is read with the least size of one step: 16 + 4 + 4 + 1 + 1 + 16 + 4 + 1 = 47
    // bytes.
    size_t count = 0;
    if (in.failed() || !IsWalkerRoom(record.roomId, m_maze) || !in.readFlag(record.started)
        || !ReadCount(in, kMinStepBytes, count)) {
        in.fail();
        return false;
    }
    // The caller's record may already hold steps; the new ones must not be added to them.
    record.queue.clear();
    for (size_t i = 0; i < count; ++i) {
        SArchiveWalkStep step;
        if (!step.Load(in, &m_maze)) {
            in.fail();
            return false;
        }
        record.queue.push_back(std::move(step));
    }
    Fades& fades = record.fades;
    if (!in.readFlag(fades.doorFadeStarted) || !in.readFlag(fades.doorFadePhase1)
        || !in.readFlag(fades.doorFadePhase2) || !ReadFloat(in, fades.doorFadeTotal)
        || !ReadFloat(in, fades.doorFadePhaseTime) || !ReadFloat(in, fades.doorAlpha)
        || !in.readFlag(fades.doorClipFadeStarted) || !ReadFloat(in, fades.doorClipFadeTime)
        || !ReadFloat(in, fades.alpha))
        return false;
    fades.reserved[0] = in.readU8();
    fades.reserved[1] = in.readU8();
    fades.fadingDoor = in.readI32();
    fades.doorClip = in.readString();
    // The clip whose fade runs is one of the room's own items.
    if (in.failed() || fades.fadingDoor < 0 || fades.fadingDoor > static_cast<int32_t>(kMaxDoor)
        || (!fades.doorClip.empty() && !Clip(fades.doorClip))) {
        in.fail();
        return false;
    }
    return true;
}

// Changes no item: clips and alpha follow with the next Update. The started flag belongs to the
// queue, as it tells PlayStep whether the front clip has still to start or has already ended.
void CArchivePersonage::ApplyBase(const Record& record)
{
    m_position = { record.x, record.y };
    m_direction = record.direction;
    m_speed = record.speed;
    m_roomId = record.roomId;
    m_started = record.started;
    m_queue = record.queue;
    m_fades = record.fades;
}

void CArchivePersonage::Save(aByteWriter& out) const
{
    WriteBase(out);
}

bool CArchivePersonage::ReadRecord(aByteReader& in, Record& record) const
{
    return ReadBase(in, record);
}

void CArchivePersonage::Apply(const Record& record)
{
    ApplyBase(record);
}

bool CArchivePersonage::Load(aByteReader& in)
{
    Record record;
    // Nothing is applied until the whole record was read, so a refused one leaves the walker as he
    // was.
    if (!ReadRecord(in, record))
        return false;
    Apply(record);
    return true;
}

// ---- CArchiveVeska ------------------------------------------------------------------------------

CArchiveVeska::CArchiveVeska(CRoomBase& room, const aOptionsFile& settings,
    const aOptionsFile& roomExt, const CArchiveWalkPlanner& planner, CArchiveMaze& maze)
    : CArchivePersonage(room, settings, planner, maze)
{
    m_roomId = 1;
    LoadAnimationPoints("VeskaAnimationPoint");
    m_speed = ReadSpeed(roomExt, "speedVeska");
    const aOptionsFile::Section* data
        = CArchiveMaze::FindSection(roomExt, kArchivePersonagePuzzleData);
    const std::string* withOrrin = data ? data->Find("withOrrin") : nullptr;
    m_withCompanion = withOrrin && std::atoi(withOrrin->c_str()) > 0;
    if (const CArchiveMazeRoom* first = maze.FindRoom(1)) {
        const std::vector<int32_t> doors = first->GetDoorNumbers();
        // A first room without numbered doors gives no entry, and her queue stays empty.
        if (!doors.empty()) {
            // The wait stands before her entry in the queue. The companion gets no such step, so
            // he comes in through the same door first.
            if (m_withCompanion) {
                SArchiveWalkStep wait;
                wait.wait = kCompanionWait;
                m_queue.push_back(wait);
            }
            planner.PlanDoorEntry(doors.front(), kHeroineSuffix, m_queue);
        }
    }
    m_stepSound = room.GetSound(kStepSound);
}

std::string CArchiveVeska::StandClip() const
{
    return m_direction == SArchiveWalkStep::kRight ? kStandRight : kStandLeft;
}

void CArchiveVeska::Stand()
{
    // Before she first came in she is nowhere in the room.
    if (m_position.x < 0.f || m_position.y < 0.f) {
        HideAllClips(kHeroineSuffix);
        return;
    }
    const std::string stand = StandClip();
    PlaceClip(stand, m_position);
    ShowClip(stand, kHeroineSuffix);
}

void CArchiveVeska::Update(float dt)
{
    CArchivePersonage::Update(dt);
    if (m_queue.empty()) {
        const std::string stand = StandClip();
        // The stand clip serves as a still picture and is stopped if something set it running.
        if (IsClipPlaying(stand))
            PauseClip(stand);
        Stand();
        StopStepSound();
        return;
    }
    PlayStep(dt);
    // The sound is played without a loop and started again whenever it has ended. The queue is
    // tested anew because PlayStep may just have removed its last step.
    if (m_stepSound && !m_queue.empty() && !m_queue.front().IsWait() && !m_stepSound->IsPlaying())
        m_stepSound->Play(false, false);
}

// Handles the front step only, one per frame, and sorts it by kind: room change, wait, blocking
// clip, and move for the rest. s_newStep tells a move that it is in its first frame.
void CArchiveVeska::PlayStep(float dt)
{
    SArchiveWalkStep& step = m_queue.front();
    if (step.IsRoomChange()) {
        s_newStep = false;
        const uint32_t entry = m_maze.GetRouteEntry();
        // She leaves the maze only if the route has no further entry and she goes through the door
        // of the last one. If that entry is 87, room 5 and door 7, then door 7 of room 5 leads out
        // and any other door changes the room. With an empty route the entry decodes to room 0,
        // which is not hers, so the room changes as usual.
        if (m_maze.GetNextRouteEntry() != 0 || CArchiveMaze::RoomOf(entry) != m_roomId
            || CArchiveMaze::DoorOf(entry) != step.firstDoor) {
            // ShowRoom takes the maze's own current room as the one she left, so setting her room
            // id first does not disturb the links.
            m_roomId = step.targetRoom;
            m_lastArrivalDoor = step.secondDoor;
            const SArchiveWalkStep change = step;
            m_maze.ShowRoom(change.targetRoom, change.firstDoor, change.secondDoor);
        } else {
            // Out through the last route room's correct door: out of the maze.
            m_roomId = -1;
            HideAllClips(std::string());
        }
        m_queue.pop_front();
        NextStep();
        return;
    }
    if (step.IsWait()) {
        s_newStep = false;
        // The time a frame has left over is dropped; the step behind the wait begins in the next
        // frame.
        if (step.wait - dt <= 0.f) {
            m_queue.pop_front();
            NextStep();
            s_newStep = true;
        } else {
            step.wait -= dt;
            Stand();
        }
        return;
    }
    if (step.blocking) {
        // A silent clip can mean two things, and m_started tells them apart: false means it has
        // yet to start, true means it has played out and the step is done.
        if (IsClipPlaying(step.clip))
            return;
        s_newStep = false;
        if (!m_started) {
            StartBlockingStep(step, kHeroineSuffix, true);
            return;
        }
        EndBlockingStep();
        s_newStep = true;
        return;
    }
    // A move.
    if (s_newStep) {
        // Done in the first frame of a move only; repeated, it would hold her at the start.
        m_position = step.Start();
        s_newStep = false;
    }
    if (!MoveStep(dt, kHeroineSuffix, true))
        return;
    s_newStep = true;
    // MoveStep has paused the walking clip, so the stand clip fills in until the next step is
    // played.
    Stand();
}

bool CArchiveVeska::OnClick(const CSpyItem* item, const aVector2& mouse)
{
    CArchivePersonage::OnClick(item, mouse);
    // Items and steps use room coordinates. With the room at (100, 50), a click at (340, 250)
    // means the point (240, 200).
    const aVector2 room = m_room.GetPosition();
    const aVector2 clicked { mouse.x - room.x, mouse.y - room.y };
    // Nothing is under way, so the walk is planned straight into the queue. Otherwise the new walk
    // has to be joined to what she is doing.
    if (m_queue.empty()) {
        m_planner.PlanWalk(
            item, m_position, clicked, m_direction, m_roomId, kHeroineSuffix, m_queue);
        return true;
    }
    const SArchiveWalkStep current = m_queue.front();
    // She waits for her companion at the start.
    if (current.IsWait())
        return false;
    // The move may be cut off in the middle of a teleport fade, and she would go on half
    // transparent.
    if (!current.blocking)
        m_fades.alpha = 1.f;
    // The clips that are under way (the current one and those right behind it) play out first.
    ArchiveWalkQueue kept;
    // Stops at the first step that is not blocking. Of clip, clip, move, clip the first two are
    // kept and the rest is dropped.
    for (const SArchiveWalkStep& step : m_queue) {
        if (!step.blocking)
            break;
        kept.push_back(step);
    }
    ArchiveWalkQueue walk;
    if (!kept.empty()) {
        const SArchiveWalkStep last = kept.back();
        if (last.clip
            == CArchiveWalkPlanner::ClipName(CArchiveWalkPlanner::kOutToDoor, kHeroineSuffix)) {
            // Going out through a door: she turns back out of it.
            SArchiveWalkStep back = last;
            back.clip
                = CArchiveWalkPlanner::ClipName(CArchiveWalkPlanner::kComeFromDoor, kHeroineSuffix);
            // StartDoorFade looks for the door of an incoming clip in firstDoor. As it is the same
            // door, its fade goes on instead of starting afresh.
            back.firstDoor = last.secondDoor;
            back.secondDoor = 0;
            back.teleportPhase = SArchiveWalkStep::kNoTeleport;
            back.startFrame = 0;
            back.blocking = true;
            kept.push_back(back);
            SArchiveWalkStep turn = back;
            turn.clip = CArchiveWalkPlanner::ClipName(last.direction == SArchiveWalkStep::kLeft
                    ? CArchiveWalkPlanner::kBackToLeft
                    : CArchiveWalkPlanner::kBackToRight,
                kHeroineSuffix);
            // The turn touches no door; she is already back in the room.
            turn.firstDoor = 0;
            kept.push_back(turn);
        }
        // Planned from the end of the kept clips, where she will stand when the walk begins, and
        // not from her present position. The two added steps are copies of the last one and share
        // that end.
        m_planner.PlanWalk(
            item, last.End(), clicked, kept.back().direction, m_roomId, kHeroineSuffix, walk);
    } else {
        m_planner.PlanWalk(item, m_position, clicked, m_direction, m_roomId, kHeroineSuffix, walk);
        // Only a plain move in the same direction can be merged into the running one; anything
        // else begins as a step of its own.
        if (!walk.empty() && !walk.front().blocking && !walk.front().IsRoomChange()
            && !walk.front().IsWait() && walk.front().direction == current.direction) {
            // The same way on: the move goes on without starting its clip again.
            SArchiveWalkStep carried = current;
            // Walking right from 100 to 400 and standing at 250, a click that plans a move to 600
            // turns the step into 250 to 600. The planned move is then removed, or she would walk
            // it twice.
            carried.SetStart(m_position);
            carried.SetEnd(walk.front().End());
            kept.push_back(carried);
            walk.pop_front();
        }
    }
    m_queue = std::move(kept);
    for (SArchiveWalkStep& step : walk)
        m_queue.push_back(std::move(step));
    // Applied last and to the joined queue, because a carried move has other ends than the move
    // that was planned.
    m_planner.ApplyTeleportRule(m_queue);
    return true;
}

void CArchiveVeska::Save(aByteWriter& out) const
{
    WriteBase(out);
    // Two floats fill the places that ReadRecord skips. Without them the door number would be read
    // eight bytes too late.
    out.writeF32(0.f);
    out.writeF32(0.f);
    out.writeI32(m_lastArrivalDoor);
}

bool CArchiveVeska::ReadRecord(aByteReader& in, Record& record) const
{
    if (!ReadBase(in, record))
        return false;
    in.readF32(); // the two reserved values mean nothing
    in.readF32();
    record.lastArrivalDoor = in.readI32();
    if (in.failed() || record.lastArrivalDoor < 0
        || record.lastArrivalDoor > static_cast<int32_t>(kMaxDoor)) {
        in.fail();
        return false;
    }
    return true;
}

void CArchiveVeska::Apply(const Record& record)
{
    ApplyBase(record);
    m_lastArrivalDoor = record.lastArrivalDoor;
}

// ---- CArchiveOrrin ------------------------------------------------------------------------------

CArchiveOrrin::CArchiveOrrin(CRoomBase& room, const aOptionsFile& settings,
    const aOptionsFile& roomExt, const CArchiveWalkPlanner& planner, CArchiveMaze& maze,
    const ILibraryArchives* archives)
    : CArchivePersonage(room, settings, planner, maze)
    , m_archives(archives)
{
    m_roomId = 1;
    // Without the section no speed is read and nothing is logged; the member keeps its default.
    if (CArchiveMaze::FindSection(roomExt, kArchivePersonagePuzzleData))
        m_speed = ReadSpeed(roomExt, "speedOrrin");
    LoadAnimationPoints("OrrinAnimationPoint");
    if (const CArchiveMazeRoom* first = maze.FindRoom(1)) {
        const std::vector<int32_t> doors = first->GetDoorNumbers();
        if (!doors.empty())
            planner.PlanDoorEntry(doors.front(), kCompanionSuffix, m_queue);
    }
    m_stepSound = room.GetSound(kStepSound);
}

void CArchiveOrrin::HideClips()
{
    HideAllClips(kCompanionSuffix);
}

void CArchiveOrrin::ShowIdle()
{
    // He has no stand clip. His walking clip in the direction he faces serves as one, and it is
    // not started here.
    const std::string clip = CArchiveWalkPlanner::ClipName(m_direction == SArchiveWalkStep::kRight
            ? CArchiveWalkPlanner::kMoveRight
            : CArchiveWalkPlanner::kMoveLeft,
        kCompanionSuffix);
    PlaceClip(clip, m_position);
    if (IsInDisplayedRoom())
        ShowClip(clip, kCompanionSuffix);
    else
        HideAllClips(kCompanionSuffix);
}

void CArchiveOrrin::Update(float dt)
{
    CArchivePersonage::Update(dt);
    const int32_t displayed = m_maze.GetCurrentRoom();
    // He has reached the last maze room and she is there too: he just stands, and neither the
    // route nor the fetching is looked at any more.
    if (m_queue.empty() && m_roomId == m_maze.GetRoomCount() && displayed == m_roomId) {
        ShowIdle();
        return;
    }
    m_fetchTimer = std::max(0.f, m_fetchTimer - dt);
    // Runs once for each change of the displayed room. The route room resets the count. Any other
    // room adds one, and from the second in a row on the delay before a fetch starts anew with
    // each room.
    if (displayed != m_lastSeenRoom) {
        if (displayed == CArchiveMaze::RoomOf(m_maze.GetRouteEntry())) {
            m_wrongRooms = 0;
            m_fetchTimer = 0.f;
        } else {
            ++m_wrongRooms;
        }
        if (m_wrongRooms >= 2)
            m_fetchTimer = kFetchDelay;
        // Allows one new attempt to fetch her in the room now shown.
        m_fetched = false;
        m_lastSeenRoom = displayed;
    }
    if (m_queue.empty()) {
        WhenIdle();
        return;
    }
    PlayStep(dt);
    if (!IsInDisplayedRoom()) {
        HideAllClips(kCompanionSuffix);
        // Out of sight his clips are not drawn, and so not advanced: they must still end.
        if (!m_queue.empty())
            if (const CSpyItem* clip = Clip(m_queue.front().clip))
                if (CSpyObject* object = clip->GetMainObject())
                    object->Update(dt);
    }
    if (m_stepSound && !m_queue.empty() && !m_queue.front().IsWait()) {
        if (IsInDisplayedRoom()) {
            if (!m_stepSound->IsPlaying())
                m_stepSound->Play(false, false);
        } else {
            StopStepSound();
        }
    }
}

void CArchiveOrrin::PlayStep(float dt)
{
    SArchiveWalkStep& step = m_queue.front();
    if (step.IsRoomChange()) {
        const int32_t old = m_roomId;
        // Only his own room changes. Unlike the heroine he does not call ShowRoom, so the display
        // stays where she is; the delegate learns of the change. The target is read before the pop
        // ends the step.
        m_roomId = step.targetRoom;
        m_queue.pop_front();
        if (m_delegate)
            m_delegate->OnRoomChanged(old, m_roomId, *this);
        NextStep();
        return;
    }
    if (step.IsWait()) {
        if (step.wait - dt <= 0.f) {
            m_companionReserved = 0;
            m_queue.pop_front();
            NextStep();
        } else {
            step.wait -= dt;
            ShowIdle();
        }
        return;
    }
    if (step.blocking) {
        // The clip is started without being shown, because his room may not be displayed. The test
        // below runs in each frame, so he appears in the middle of a clip as soon as she enters.
        if (!IsClipPlaying(step.clip)) {
            if (m_started) {
                EndBlockingStep();
                return;
            }
            StartBlockingStep(step, kCompanionSuffix, false);
        }
        if (IsInDisplayedRoom())
            ShowClip(step.clip, kCompanionSuffix);
        return;
    }
    MoveStep(dt, kCompanionSuffix, IsInDisplayedRoom());
}

void CArchiveOrrin::WhenIdle()
{
    StopStepSound();
    const uint32_t entry = m_maze.GetRouteEntry();
    // No entry means that no room was shown yet or that the route is empty: there is nowhere to
    // go.
    if (entry == 0) {
        ShowIdle();
        return;
    }
    if (m_waiting && m_archives && !s_fetchRunning) {
        m_waiting = !m_archives->IsDisplayedRoom(m_roomId);
        // The heroine came into his room: he walks on in the next frame.
        if (!m_waiting)
            return;
        // He sets out only if she is off the route room, has seen at least two wrong rooms in a
        // row, the delay is over and this room was not tried yet.
        if (CArchiveMaze::RoomOf(entry) != m_maze.GetCurrentRoom() && !m_fetched
            && m_wrongRooms >= 2 && m_fetchTimer <= 0.f) {
            // Tried once per room she enters: a maze whose doors allow no detour is not asked
            // again every frame.
            m_fetched = true;
            // The flag makes the next idle call, when the detour has been walked, pass over this
            // waiting branch. There it is cleared and he goes on along the route.
            if (Fetch())
                s_fetchRunning = true;
        }
        return;
    }
    s_fetchRunning = false;
    // In the room of the current entry he takes that room's exit. Otherwise he is taken to be one
    // room ahead: with progress in room 2 and him in room 3, the next entry gives the exit of room
    // 3.
    const uint32_t used
        = CArchiveMaze::RoomOf(entry) == m_roomId ? entry : m_maze.GetNextRouteEntry();
    const int32_t door = CArchiveMaze::DoorOf(used);
    const CSpyItem* item = door != 0 ? m_room.GetItemManager().FindItem(DoorItem(door)) : nullptr;
    // Three outcomes: the door exists and he goes; the route names a door without an item and he
    // stands; the route has no further entry and he waits.
    if (item)
        GoThroughDoor(item);
    else if (used != 0)
        ShowIdle();
    else
        m_waiting = true;
}

bool CArchiveOrrin::GoThroughDoor(const CSpyItem* door)
{
    m_planner.PlanWalk(
        door, m_position, aVector2 {}, m_direction, m_roomId, kCompanionSuffix, m_queue);
    // Seen by the player, or without the archives to ask, he really walks the planned steps.
    if (!m_archives || m_archives->IsDisplayedRoom(m_roomId))
        return true;
    // Out of sight he does not walk it: he waits beside the door until the heroine comes.
    for (size_t i = m_queue.size(); i-- > 1;) {
        // Searches from the back for the last plain move, down to index 1; the first step is not
        // looked at. If there is none, he stays where he is.
        const SArchiveWalkStep& step = m_queue[i];
        if (step.blocking || step.IsRoomChange())
            continue;
        // He is put kWaitOffset short of the end, on the side he comes from: right of it when
        // walking left, left of it when walking right. Once she arrives, a short walk to the door
        // is left.
        m_direction = step.direction;
        m_position = { step.endX
                + (step.direction == SArchiveWalkStep::kLeft ? kWaitOffset : -kWaitOffset),
            step.endY };
        break;
    }
    // The steps served only to find the place. The walk is planned anew when he stops waiting.
    m_queue.clear();
    m_waiting = true;
    return false;
}

bool CArchiveOrrin::Fetch()
{
    // The door she came in by is left out of the draw. Without the archives this is 0, which
    // excludes none, since door numbers start at 1.
    const int32_t arrival = m_archives ? m_archives->GetLastArrivalDoor() : 0;
    const int32_t displayed = m_maze.GetCurrentRoom();
    const uint32_t entry = m_maze.GetRouteEntry();
    const int32_t routeRoom = CArchiveMaze::RoomOf(entry);
    // A door of the room other than `excluded`, drawn among those that may be taken (the room's
    // last door never is); 0 when there is none.
    const auto draw = [this](int32_t roomId, int32_t excluded) {
        const CArchiveMazeRoom* room = m_maze.FindRoom(roomId);
        if (!room)
            return 0;
        const std::vector<int32_t> doors = room->GetDoorNumbers();
        std::vector<int32_t> choices;
        // The bound leaves out the last door: from {2, 5, 7} without 5 only 2 remains. A room with
        // a single door therefore offers none.
        for (size_t i = 0; i + 1 < doors.size(); ++i)
            if (doors[i] != excluded)
                choices.push_back(doors[i]);
        if (choices.empty())
            return 0;
        return choices[static_cast<size_t>(a_rand()) % choices.size()];
    };
    const int32_t from = draw(displayed, arrival);
    // On the route side the correct exit is excluded, so the detour does not occupy the door that
    // leads on. Without a first door no second one is drawn.
    const int32_t to = from != 0 ? draw(routeRoom, CArchiveMaze::DoorOf(entry)) : 0;
    if (from == 0 || to == 0) {
        a_log("CArchiveOrrin::Fetch(). Room '%s': maze room %d or route room %d has no door "
              "to take: no fetch",
            m_room.GetName().c_str(), displayed, routeRoom);
        return false;
    }
    // Joins the two doors both ways in place of the first door's former link, so the heroine can
    // follow him through it back to the route room.
    m_maze.SetLink(CArchiveMaze::DoorKey(displayed, from), CArchiveMaze::DoorKey(routeRoom, to));
    m_planner.PlanCompanionDetour(displayed, from, routeRoom, to, m_queue);
    return true;
}

void CArchiveOrrin::Save(aByteWriter& out) const
{
    WriteBase(out);
    out.writeU8(m_waiting ? 1 : 0);
    out.writeU8(m_fetched ? 1 : 0);
    out.writeI32(m_lastSeenRoom);
    out.writeI32(m_wrongRooms);
    out.writeF32(m_fetchTimer);
    out.writeU8(m_companionReserved);
}

bool CArchiveOrrin::ReadRecord(aByteReader& in, Record& record) const
{
    using record_fields::ReadFloat;
    if (!ReadBase(in, record) || !in.readFlag(record.waiting) || !in.readFlag(record.fetched))
        return false;
    record.lastSeenRoom = in.readI32();
    record.wrongRooms = in.readI32();
    // Room 0 is valid, as a save may precede the first room he has seen. A negative count or delay
    // cannot come from play and is refused.
    if (in.failed() || record.lastSeenRoom < 0 || record.lastSeenRoom > m_maze.GetRoomCount()
        || record.wrongRooms < 0 || !ReadFloat(in, record.fetchTimer) || record.fetchTimer < 0.f) {
        in.fail();
        return false;
    }
    record.companionReserved = in.readU8();
    return !in.failed();
}

void CArchiveOrrin::Apply(const Record& record)
{
    ApplyBase(record);
    m_waiting = record.waiting;
    m_fetched = record.fetched;
    // Restored with the counters, or the next Update would take the displayed room for a newly
    // entered one, count it again and allow a second fetch.
    m_lastSeenRoom = record.lastSeenRoom;
    m_wrongRooms = record.wrongRooms;
    m_fetchTimer = record.fetchTimer;
    m_companionReserved = record.companionReserved;
}
