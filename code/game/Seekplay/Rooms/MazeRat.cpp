/*
 * Runs a rat and its eyes along a private copy of a curve, stores and restores that run, and works
 * out a vent's steam rectangle. Restart loads the curve, shifts it to the room and leaves the
 * state at kAtEnd. Update moves nothing in that state, so a caller has to set kWaiting, with a
 * waitTime if wanted, to begin a run. The items are borrowed pointers that may be null.
 */
#include "Seekplay/Rooms/MazeRat.h"

#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <numbers>

void cMazeRat::DrawSpeed()
{
    // The floor of 1 keeps the modulus away from zero. With a non-negative a_rand(), a baseSpeed
    // of 30 gives 30 to 59, and a baseSpeed below 1 gives exactly 1.
    const int32_t base = baseSpeed >= 1.f ? static_cast<int32_t>(baseSpeed) : 1;
    speed = static_cast<float>(base + a_rand() % base);
}

void cMazeRat::PlaceItems(const aVector2& point)
{
    for (CSpyItem* part : { item, eyes })
        if (part)
            part->SetPosition(point + renderDelta, false);
}

void cMazeRat::PauseItems(bool pause)
{
    for (CSpyItem* part : { item, eyes })
        if (part)
            part->PauseAnim(pause, false);
}

void cMazeRat::Update(float dt, CSpyItem* lightRegion)
{
    if (!CanRun())
        return;
    // The frame that uses up the wait still counts as waiting: 0.1 s left and a dt of 0.25 leave
    // -0.15, and the run starts on the next Update.
    if (state == kWaiting) {
        if (waitTime > 0.f) {
            waitTime -= dt;
        } else {
            waitTime = 0.f;
            path.start();
            PlaceItems(position);
            DrawSpeed();
            state = kRunning;
        }
    } else if (state == kRunning) {
        // From 60 the speed needs four seconds to come down to 40, then stays at or just under
        // that value.
        if (speed > kSlowFrom)
            speed -= kSlowing * dt;
        // Position and heading both date from the previous Update, so the drawn items trail the
        // path by a frame but agree with each other.
        PlaceItems(position);
        for (CSpyItem* part : { item, eyes })
            if (part)
                part->SetAngle(-std::numbers::pi_v<float> / 2.f - heading, false);
        const int result = path.update(speed * dt);
        path.getPosition(position.x, position.y, &heading);
        // A path that reports no movement ends the run too; otherwise the rat would stay in
        // kRunning.
        if (result == aCurve::kReachedEnd || result == aCurve::kNotMoving) {
            state = kAtEnd;
            PauseItems(true);
        }
    }
    if (eyes) {
        const int32_t x = static_cast<int32_t>(position.x + eyes->GetWidth() / 2.f);
        const int32_t y = static_cast<int32_t>(position.y + eyes->GetHeight() / 2.f);
        eyes->SetVisible(lightRegion && lightRegion->HitTest(x, y));
    }
}

void cMazeRat::Restart(
    const aCurve* trajectory, const aVector2& roomPosition, const aVector2& itemZoom)
{
    // A null or empty trajectory gives an empty curve, and CanRun then keeps Update from doing
    // anything.
    hasPath = trajectory && trajectory->getPointCount() > 0;
    path = hasPath ? *trajectory : aCurve();
    if (hasPath)
        path.move(roomPosition.x, roomPosition.y, true);
    origin = roomPosition;
    zoom = itemZoom;
    DrawSpeed();
    state = kAtEnd;
    waitTime = 0.f;
    path.start();
    float angle = 0.f;
    if (hasPath)
        path.getPosition(position.x, position.y, &angle);
    heading = angle;
    for (CSpyItem* part : { item, eyes }) {
        if (!part)
            continue;
        part->PlayAnim(false);
        part->SetZoom(zoom, false, false);
        part->SetAlpha(1.f, false);
        part->SetVisible(false);
    }
}

void cMazeRat::Move(const aVector2& delta)
{
    // The path must shift with the position, or the next getPosition would pull the rat back to
    // the old place.
    position = position + delta;
    origin = origin + delta;
    path.move(delta.x, delta.y, true);
}

void cMazeRat::Save(aByteWriter& out) const
{
    for (const aVector2& pair : { position, renderDelta, zoom, origin }) {
        out.writeF32(pair.x);
        out.writeF32(pair.y);
    }
    out.writeI32(state);
    for (float value : { speed, waitTime, heading })
        out.writeF32(value);
    record_fields::SaveCurve(out, path);
    SaveItemRef(out, item);
    SaveItemRef(out, eyes);
}

bool cMazeRat::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    using record_fields::ReadFloat;
    bool ok = true;
    // ok stands last in the chain, so a bad pair does not stop the later pairs from being read;
    // the verdict falls once, below.
    for (aVector2* pair : { &record.position, &record.renderDelta, &record.zoom, &record.origin })
        ok = ReadFloat(in, pair->x) && ReadFloat(in, pair->y) && ok;
    record.state = in.readI32();
    for (float* value : { &record.speed, &record.waitTime, &record.heading })
        ok = ReadFloat(in, *value) && ok;
    ok = record_fields::ReadCurve(in, record.path) && ok;
    context.LoadItemRef(in, record.item);
    context.LoadItemRef(in, record.eyes);
    // A rat's items are its own: another item in their place is not this room's record.
    const bool known = record.state >= kAtEnd && record.state <= kRunning && record.item == item
        && record.eyes == eyes;
    if (in.failed() || !ok || !known) {
        in.fail();
        return false;
    }
    return true;
}

void cMazeRat::Apply(Record&& record)
{
    // The item pointers are not copied, since ReadRecord has required them to equal the rat's own.
    // hasPath is not in the record and keeps its value from Restart.
    position = record.position;
    renderDelta = record.renderDelta;
    zoom = record.zoom;
    origin = record.origin;
    state = record.state;
    speed = record.speed;
    waitTime = record.waitTime;
    heading = record.heading;
    path = std::move(record.path);
}

aRect cMazeVent::SteamBox() const
{
    if (!item)
        return aRect();
    const aVector2 at = item->GetPosition();
    const auto x = static_cast<int16_t>(facesRight ? at.x - kSteamWidth : at.x);
    return aRect(x, static_cast<int16_t>(at.y), kSteamWidth, kSteamHeight);
}
