/*
 * Turns a path position and a heading into one visible animation item, a looping step sound and a
 * light that follows. WalkTo lays the path, Update advances it and picks the item through
 * GetDirection and SetAnimation, and the end of the path switches to a standing item. The stored
 * position is the top-left corner without the render delta, so cell conversions depend on the size
 * of the current item. A saved state is first read and checked in a Record, and Apply relies on
 * that check.
 */
#include "Seekplay/Rooms/MazeWalker.h"

#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float kMazeWalkerPi = std::numbers::pi_v<float>;

// A standing index is its walking twin plus 4: 9 walks and 13 stands the same way.
bool IsStandingIndex(int32_t index)
{
    return (index >= 4 && index <= 7) || (index >= 12 && index <= 15);
}

} // namespace

float cMazeWalker::LightAngle(int32_t animation)
{
    if (animation < 0 || animation > 15)
        return 0.f;
    // Up, right, down, left; then the diagonals from up-right round.
    static constexpr std::array<float, 4> kStraight { 0.f, -kMazeWalkerPi / 2.f, -kMazeWalkerPi,
        -3.f * kMazeWalkerPi / 2.f };
    static constexpr std::array<float, 4> kDiagonal { -kMazeWalkerPi / 4.f,
        -3.f * kMazeWalkerPi / 4.f, -5.f * kMazeWalkerPi / 4.f, -7.f * kMazeWalkerPi / 4.f };
    // The remainder maps walking and standing twins to one entry: 9 and 13 both give kDiagonal[1],
    // -3/4 pi, while 5 gives kStraight[1], -pi/2.
    return animation < 8 ? kStraight[size_t(animation % 4)] : kDiagonal[size_t(animation % 4)];
}

aVector2 cMazeWalker::CellPoint(int32_t x, int32_t y) const
{
    // Half sizes and the cell centre are cut to whole pixels here, unlike in SetCell. With cell
    // size 30, half cell 15, origin 10 and an item 45 wide, cell 2 gives 85 - 22 = 63, where
    // SetCell gives 62.5.
    const float w
        = current ? static_cast<float>(static_cast<int32_t>(current->GetWidth() / 2.f)) : 0.f;
    const float h
        = current ? static_cast<float>(static_cast<int32_t>(current->GetHeight() / 2.f)) : 0.f;
    return { std::trunc(static_cast<float>(x) * cellSize + origin.x + halfCell) - w,
        std::trunc(static_cast<float>(y) * cellSize + origin.y + halfCell) - h };
}

void cMazeWalker::SetCell(int32_t x, int32_t y)
{
    cellX = x;
    cellY = y;
    const float w = current ? current->GetWidth() : 0.f;
    const float h = current ? current->GetHeight() : 0.f;
    // The render delta stays out of the stored position and is added when an item is placed;
    // storing it here would count it twice.
    position = { static_cast<float>(x) * cellSize + halfCell + origin.x - w / 2.f,
        static_cast<float>(y) * cellSize + halfCell + origin.y - h / 2.f };
    if (current)
        current->SetPosition(position + renderDelta, false);
}

bool cMazeWalker::GetCell(int32_t& x, int32_t& y) const
{
    // The negated test also turns away a NaN cell size. On false, x and y are left untouched.
    if (!(cellSize > 0.f))
        return false;
    const float w = current ? current->GetWidth() : 0.f;
    const float h = current ? current->GetHeight() : 0.f;
    // The cast cuts toward zero: a centre 75 pixels right of the origin with cell size 30 gives
    // 2.5, so cell 2. A centre less than one cell left of the origin gives 0 as well.
    x = static_cast<int32_t>((position.x + renderDelta.x - origin.x + w / 2.f) / cellSize);
    y = static_cast<int32_t>((position.y + renderDelta.y - origin.y + h / 2.f) / cellSize);
    return true;
}

void cMazeWalker::StopStepSound()
{
    if (stepSound)
        stepSound->Stop();
    // The flag says whether the loop ought to sound, apart from whether it does; Pause,
    // ResumeStepSound and Save go by it.
    stepSoundOn = false;
}

void cMazeWalker::SetAnimation(int32_t index)
{
    if (index < 0 || index >= kNoAnimation)
        return;
    if (IsStandingIndex(index)) {
        StopStepSound();
    } else {
        // A loop that is already playing is left alone, so a change of heading does not start the
        // step sound afresh.
        if (stepSound && !stepSound->IsPlaying())
            stepSound->Play(true, false);
        stepSoundOn = true;
    }
    if (current)
        current->PauseAnim(true, false);
    for (CSpyItem* item : items)
        item->SetVisible(false);
    // An index past the end of the list leaves no item visible, while current and animation keep
    // their old values.
    if (static_cast<size_t>(index) < items.size()) {
        current = items[size_t(index)];
        current->SetVisible(true);
        current->PauseAnim(false, false);
        current->SetPosition(position + renderDelta, false);
        animation = index;
    }
}

int32_t cMazeWalker::GetDirection() const
{
    // Adding pi moves a heading of -pi to pi into 0 to 2 pi. The first sector is pi/8 wide and the
    // others pi/4, so the one around pi is split between both ends and 3 appears twice. Heading 0
    // becomes pi, which falls in entry 4 (7/8 pi to 9/8 pi) and gives 1; heading -pi/2 falls in
    // entry 2 and gives 0.
    static constexpr std::array<int32_t, 9> kSectors { 3, 11, 0, 8, 1, 9, 2, 10, 3 };
    const float turned = heading + kMazeWalkerPi;
    if (turned >= 0.f && turned < kMazeWalkerPi / 8.f)
        return kSectors[0];
    for (size_t i = 1; i < kSectors.size(); ++i) {
        const float from = kMazeWalkerPi / 8.f + static_cast<float>(i - 1) * kMazeWalkerPi / 4.f;
        if (turned >= from && turned < from + kMazeWalkerPi / 4.f)
            return kSectors[i];
    }
    a_log("DormHallway - Unknown direction %f", static_cast<double>(turned));
    return kNoAnimation;
}

int32_t cMazeWalker::GetStandingAnimation() const
{
    if (animation == kNoAnimation)
        return kNoAnimation;
    // The stored animation decides only whether there is an answer. The direction comes afresh
    // from the heading, so a turn in the last step of a walk still counts: 2 becomes 6, 9 becomes
    // 13.
    const int32_t direction = GetDirection();
    if (direction >= 0 && direction <= 3)
        return direction + 4;
    if (direction >= 8 && direction <= 11)
        return direction + 4;
    return kNoAnimation;
}

void cMazeWalker::Pause(bool pause)
{
    if (stepSoundOn && stepSound)
        stepSound->SetPaused(pause);
    if (current)
        current->PauseAnim(pause, false);
}

void cMazeWalker::ResumeStepSound()
{
    if (stepSoundOn && stepSound && !stepSound->IsPlaying())
        stepSound->Play(true, false);
}

void cMazeWalker::PlaceItems()
{
    for (CSpyItem* item : items)
        item->SetPosition(position + renderDelta, false);
}

bool cMazeWalker::Update(float dt)
{
    bool tooLong = false;
    if (state == kStanding) {
        standingTime += dt;
        // standTooLong makes the answer true once. Walking clears the time but not this flag, so a
        // caller that wants a second answer has to clear it.
        if (standingTime > kStandTooLong && !standTooLong) {
            standTooLong = true;
            tooLong = true;
        }
    } else if (state == kWalking) {
        // The heading is still that of the previous Update, so the animation turns one frame after
        // the path does.
        const int32_t direction = GetDirection();
        if (direction != animation)
            SetAnimation(direction);
        const int result = path.update(dt * speed);
        float angle = heading;
        path.getPosition(position.x, position.y, &angle);
        heading = angle;
        PlaceItems();
        // The heading was refreshed above, so the standing item faces the way the path ended.
        if (result == aCurve::kReachedEnd || result == aCurve::kNotMoving) {
            state = kStanding;
            SetAnimation(GetStandingAnimation());
        }
        standingTime = 0.f;
    }
    // The light goes last because it reads the place and size of the current item, which the walk
    // may just have changed.
    PlaceLight();
    return tooLong;
}

void cMazeWalker::PlaceLight()
{
    aVector2 centre = position + renderDelta;
    if (current) {
        const aVector2 at = current->GetPosition();
        centre = { at.x + current->GetWidth() / 2.f, at.y + current->GetHeight() / 2.f };
    }
    for (CSpyItem* item : { light, region }) {
        if (!item)
            continue;
        item->SetPosition({ centre.x - static_cast<float>(item->GetWidthInt() / 2),
                              centre.y - static_cast<float>(item->GetHeightInt() / 2) },
            false);
        if (animation >= 0 && animation <= 15)
            item->SetAngle(LightAngle(animation), false);
    }
}

void cMazeWalker::WalkTo(const std::vector<aVector2>& points)
{
    // The old points must go first. The new path begins at the stored position, so the given
    // points must leave out the render delta as well, as those of CellPoint do.
    path.clear();
    path.setType(aTrajectory::kStraight);
    path.addPoint(position.x, position.y);
    for (const aVector2& point : points)
        path.addPoint(point.x, point.y);
    path.start();
    state = kWalking;
}

void cMazeWalker::Move(const aVector2& delta)
{
    // Position and origin shift together, so GetCell still answers the same cell after the room
    // has moved.
    position = position + delta;
    origin = origin + delta;
    path.move(delta.x, delta.y, true);
}

void cMazeWalker::Save(aByteWriter& out) const
{
    out.writeI32(cellX);
    out.writeI32(cellY);
    for (const aVector2& pair : { position, renderDelta, zoom, origin }) {
        out.writeF32(pair.x);
        out.writeF32(pair.y);
    }
    out.writeI32(state);
    for (float value : { speed, cellSize, halfCell, reserved, heading })
        out.writeF32(value);
    record_fields::SaveCurve(out, path);
    out.writeI32(animation);
    SaveItemRef(out, current);
    SaveItemList(out, items);
    SaveSoundState(stepSound, out);
    out.writeU8(stepSoundOn ? 1 : 0);
    out.writeF32(standingTime);
    out.writeU8(standTooLong ? 1 : 0);
}

bool cMazeWalker::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    using record_fields::ReadFloat;
    record.cellX = in.readI32();
    record.cellY = in.readI32();
    bool ok = true;
    for (aVector2* pair : { &record.position, &record.renderDelta, &record.zoom, &record.origin })
        ok = ReadFloat(in, pair->x) && ReadFloat(in, pair->y) && ok;
    record.state = in.readI32();
    for (float* value :
        { &record.speed, &record.cellSize, &record.halfCell, &record.reserved, &record.heading })
        ok = ReadFloat(in, *value) && ok;
    ok = record_fields::ReadCurve(in, record.path) && ok;
    record.animation = in.readI32();
    context.LoadItemRef(in, record.current);
    context.LoadItemList(in, record.items);
    // The sound block is read here without a sound to find where it ends. Its bytes are kept, and
    // Apply reads them again with the real step sound, so a rejected record leaves that sound
    // alone.
    const size_t soundAt = in.position();
    const uint8_t* soundStart = in.cursor();
    if (!LoadSoundState(in, nullptr))
        return false;
    record.stepSoundState.assign(soundStart, soundStart + (in.position() - soundAt));
    ok = in.readFlag(record.stepSoundOn) && ok;
    ok = ReadFloat(in, record.standingTime) && ok;
    ok = in.readFlag(record.standTooLong) && ok;
    // The value 2 lies between kFrozen and kWalking but has no name in the enum, and is refused.
    const bool stateKnown
        = record.state == kStanding || record.state == kFrozen || record.state == kWalking;
    const bool animationKnown = record.animation >= 0 && record.animation <= kNoAnimation;
    // Her items are the room's own: a list of other items, or a current one outside it, is not
    // a record this room wrote.
    const bool itemsKnown = record.items.size() == items.size()
        && std::equal(record.items.begin(), record.items.end(), items.begin())
        && (!record.current
            || std::find(items.begin(), items.end(), record.current) != items.end());
    // Bytes that read well can still hold values that do not belong here, so the reader is failed
    // by hand to let its owner see it. The walker itself is unchanged, though the Record may be
    // partly filled.
    if (in.failed() || !ok || !stateKnown || !animationKnown || !itemsKnown) {
        in.fail();
        return false;
    }
    return true;
}

void cMazeWalker::Apply(Record&& record)
{
    // The light, its region, their zoom and the step sound pointer are not part of the record and
    // stay as the room set them.
    cellX = record.cellX;
    cellY = record.cellY;
    position = record.position;
    renderDelta = record.renderDelta;
    zoom = record.zoom;
    origin = record.origin;
    state = record.state;
    speed = record.speed;
    cellSize = record.cellSize;
    halfCell = record.halfCell;
    reserved = record.reserved;
    heading = record.heading;
    path = std::move(record.path);
    animation = record.animation;
    current = record.current;
    items = std::move(record.items);
    aByteReader sound(record.stepSoundState.data(), record.stepSoundState.size());
    LoadSoundState(sound, stepSound);
    stepSoundOn = record.stepSoundOn;
    standingTime = record.standingTime;
    standTooLong = record.standTooLong;
}
