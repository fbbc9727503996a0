/*
 * Runs flies that are caught by clicking, each a scene item with a compound animation.
 * LoadSettings builds the list and notes each fly's starting speed, Reset shows the flies and
 * restarts every timer, and Update then drives the fader, one slow-down clock shared by all flies,
 * and each fly in turn. A click or CatchAll hands a fly to the fader and marks it inactive, after
 * which the frame and click code pass it by. The playback speed lives in the animation and not in
 * the record, so Apply works it out again from the slow-down's progress. Fly items are borrowed
 * from the room, so Clear has to run before they go.
 */
#include "Seekplay/Puzzles/FlyManager.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjAdvAnim.h"
#include "gfx/a_advanim.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// 24 bytes in all. ReadRecord divides the bytes left by this, so with 240 bytes left a count above
// 10 is refused before the loop starts.
constexpr const char* kFlyManagerSection = "FlyManager";
// A fly's smallest form: type, an empty reference, three floats, two flags and a float.
constexpr size_t kMinFlyBytes = 4 + 2 + 3 * 4 + 2 + 4;

// Null for a null item, for a main object of another class and for one without an animation, so
// callers need a single test to tell whether an item can be a fly.
aAdvAnim* AnimOf(const CSpyItem* item)
{
    auto* object = item ? dynamic_cast<CSpyObjAdvAnim*>(item->GetMainObject()) : nullptr;
    return object ? object->GetAnim() : nullptr;
}

// Truncated toward zero and held to 0..65535; no number reads 0.
uint16_t ToSize(float value)
{
    if (!(value > 0.f))
        return 0;
    // The limit is tested before the cast, because converting a float beyond the integer's range
    // is undefined.
    return value >= 65535.f ? uint16_t(65535) : static_cast<uint16_t>(value);
}

// Clamped first, since a plain cast could wrap a far-off position round to the other side of the
// screen.
int16_t ToCoordinate(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The integer part of position + 0.555, held to what a rectangle can place.
int32_t ToPixel(float position)
{
    // The cast below cuts toward zero: 10.5 becomes 11.055 and gives 11, 10.4 becomes 10.955 and
    // gives 10, and -3.2 becomes -2.645 and gives -2.
    const float shifted = position + 0.555f;
    if (!(shifted > float(INT16_MIN)))
        return INT16_MIN;
    return shifted < float(INT16_MAX) ? static_cast<int32_t>(shifted) : INT16_MAX;
}

} // namespace

// --- one fly -------------------------------------------------------------------------------------

aAdvAnim* FlyManager::SFly::GetAnim() const
{
    return AnimOf(item);
}

// Scales one draw onto the span between the limits: with 2 and 6, a draw of half A_RAND_MAX gives
// 4 seconds. Equal limits give a fixed pause.
void FlyManager::SFly::RandomizeDelay()
{
    delay = timerMin
        + static_cast<float>(a_rand()) * (timerMax - timerMin) / static_cast<float>(A_RAND_MAX);
}

void FlyManager::SFly::Update(float dt, float minSpeed, float fraction)
{
    if (!active)
        return;
    if (fraction > 0.f) {
        if (aAdvAnim* anim = GetAnim()) {
            // Taken on the first slowing frame, before the speed is touched. Zero marks it as not
            // yet taken, which RestoredSpeed relies on too.
            if (baseSpeed == 0.f)
                baseSpeed = anim->GetSpeed();
            // The share comes off the current speed, so the shares add up from frame to frame:
            // from 1 toward a minimum of 0.5, fractions 0.1 and 0.2 give 0.95 and then 0.85. The
            // max stops the fall at the minimum.
            anim->SetSpeed(
                std::max(minSpeed, anim->GetSpeed() - fraction * (baseSpeed - minSpeed)));
        }
    }
    if (type != 1 || !item)
        return;
    // The delay runs down only while waiting. The next pause is drawn as the play starts, so it is
    // ready when the animation ends and the test below sets waiting again.
    if (waiting) {
        delay -= dt;
        if (delay < 0.f) {
            item->PlayAnim(false);
            RandomizeDelay();
            waiting = false;
        }
    }
    if (!item->IsAnimPlaying())
        waiting = true;
}

// --- the manager ---------------------------------------------------------------------------------

FlyManager::FlyManager()
{
    m_fader.SetDefaultRate(1.f);
    m_fader.SetDefaultFadeOut(true);
}

void FlyManager::LoadSettings(aOptionsFile& ini)
{
    // Emptied before the section is looked up, so settings without flies leave none behind from an
    // earlier load.
    m_flies.clear();
    m_startSpeeds.clear();
    if (!ini.SelectSection(kFlyManagerSection) || !ini.HasKey("Animations"))
        return;
    m_globalAnimationSpeed = ini.GetFloatDef("GlobalAnimationSpeed", 1.f);
    uint16_t width = 1;
    uint16_t height = 1;
    if (ini.HasKey("CursorSize")) {
        const std::pair<float, float> size = StrToVector2(ini.GetString("CursorSize"));
        width = ToSize(size.first);
        height = ToSize(size.second);
    }
    m_cursorRect = aRect(0, 0, width, height);
    m_minGlobalSpeed = ini.GetFloatDef("MinGlobalSpeed", 1.f);
    m_timeForSlowDown = ini.GetFloatDef("TimeForSlowDown", 1.f);
    m_timerSlow = ini.GetFloatDef("TimerSlow", 1.f);

    // The list is read before the loop because selecting a fly's own section moves the settings
    // away from the manager's section.
    std::vector<std::string> names;
    SplitList(ini.GetString("Animations"), names);
    for (const std::string& name : names) {
        CSpyItem* item = m_room ? m_room->GetItemManager().GetItem(name) : nullptr;
        if (!item)
            continue;
        aAdvAnim* anim = AnimOf(item);
        if (!anim) {
            a_log("FlyManager::LoadSettings(). Room '%s': item '%s' has no compound animation, "
                  "no fly",
                m_room->GetName().c_str(), name.c_str());
            continue;
        }
        item->SetVisible(false);
        SFly fly;
        if (ini.SelectSection(name)) {
            if (ini.HasKey("Timer")) {
                fly.type = 1;
                const std::pair<float, float> timer = StrToVector2(ini.GetString("Timer"));
                fly.timerMin = timer.first;
                fly.timerMax = timer.second;
            }
            // A fly with a section but no Speed keeps the animation's own speed; the global speed
            // goes to flies without a section.
            if (ini.HasKey("Speed"))
                anim->SetSpeed(ini.GetFloatDef("Speed", m_globalAnimationSpeed));
        } else {
            anim->SetSpeed(m_globalAnimationSpeed);
        }
        // Read back from the animation, so whichever of the three speeds applied is the one Reset
        // returns to.
        m_startSpeeds[item] = anim->GetSpeed();
        m_flies.push_back(fly);
        m_flies.back().item = item;
    }
}

void FlyManager::Reset()
{
    // Fades go first, so a fly caught before the reset does not go on fading after it is shown
    // again.
    m_fader.Clear();
    m_slowTimer = 0.f;
    m_slowPhase = kSlowWaiting;
    for (SFly& fly : m_flies) {
        CSpyItem* item = fly.item;
        item->PlayAnim(false);
        item->SetVisible(true);
        fly.baseSpeed = 0.f;
        fly.active = true;
        // With the phase back at waiting and baseSpeed at 0, RestoredSpeed returns the settings'
        // speed.
        if (aAdvAnim* anim = fly.GetAnim())
            anim->SetSpeed(RestoredSpeed(fly));
        if (fly.type == 1) {
            fly.RandomizeDelay();
            // A type 1 fly stands paused until its delay runs out in Update; the others play from
            // the start.
            item->PauseAnim(true, false);
            fly.waiting = true;
        } else {
            item->PlayAnim(false);
            item->PauseAnim(false, false);
            fly.waiting = false;
        }
    }
}

// One clock serves both phases and is zeroed at each change. With TimeForSlowDown 1 and frames of
// 0.25 s, four frames fill it, the fifth changes the phase, and the sixth is the first to slow the
// flies.
void FlyManager::Update(float dt)
{
    m_fader.Update(dt);
    float fraction = 0.f;
    if (m_slowPhase == kSlowWaiting) {
        if (m_timeForSlowDown > m_slowTimer) {
            m_slowTimer += dt;
        } else {
            m_slowTimer = 0.f;
            m_slowPhase = kSlowing;
        }
    } else if (m_slowPhase == kSlowing) {
        // A TimerSlow of 0 fails this test at once and goes straight to done, so the division is
        // never by zero.
        if (m_timerSlow > m_slowTimer) {
            m_slowTimer += dt;
            fraction = m_slowTimer / m_timerSlow;
        } else {
            m_slowTimer = 0.f;
            m_slowPhase = kSlowDone;
        }
    }
    for (SFly& fly : m_flies)
        fly.Update(dt, m_minGlobalSpeed, fraction);
}

// Expects a fly with an item. Clearing active keeps SFly::Update from restarting the animation and
// stops a second catch.
void FlyManager::Catch(SFly& fly)
{
    fly.item->PauseAnim(true, false);
    m_fader.AddItem(fly.item);
    fly.active = false;
}

bool FlyManager::OnClick(CSpyItem*& focused, const CInputSource& input)
{
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    if (input.GetMousePos(mouseX, mouseY)) {
        // The mouse sits at the centre: at x 100 with a width of 31 the left edge is 85.
        m_cursorRect.x = ToCoordinate(mouseX - m_cursorRect.width / 2);
        m_cursorRect.y = ToCoordinate(mouseY - m_cursorRect.height / 2);
        for (SFly& fly : m_flies) {
            // A type 1 fly in its pause cannot be clicked, though CatchAll does take it.
            if (!fly.active || !fly.item || fly.waiting)
                continue;
            const aAdvAnim* anim = fly.GetAnim();
            aRect frame;
            if (!anim || !anim->GetFrameRect(frame))
                continue;
            const aVector2 position = fly.item->GetPosition();
            // The frame rectangle is relative to the item, so the item's position is added before
            // it is compared with the cursor.
            frame.x = ToCoordinate(frame.x + ToPixel(position.x));
            frame.y = ToCoordinate(frame.y + ToPixel(position.y));
            if (!frame.Intersects(m_cursorRect))
                continue;
            // The first overlapping fly in list order is taken, so one click catches one fly at
            // most.
            Catch(fly);
            focused = fly.item;
            return true;
        }
    }
    if (m_fader.IsFading(focused))
        focused = nullptr;
    return false;
}

void FlyManager::CatchAll()
{
    // Caught, as by a click: a hidden fly must not play on or be caught again.
    for (SFly& fly : m_flies)
        if (fly.active)
            Catch(fly);
}

// The slow-down's timer and phase stay as they are; Reset starts them over.
void FlyManager::Clear()
{
    m_flies.clear();
    m_startSpeeds.clear();
    m_fader.Clear();
}

float FlyManager::RestoredSpeed(const SFly& fly) const
{
    // A fly the settings do not name keeps the speed it has.
    float settings = 1.f;
    if (const auto start = m_startSpeeds.find(fly.item); start != m_startSpeeds.end())
        settings = start->second;
    else if (const aAdvAnim* anim = fly.GetAnim())
        settings = anim->GetSpeed();
    // A zero baseSpeed means the slow-down has not reached this fly, so there is nothing to take
    // off.
    if (fly.baseSpeed == 0.f || m_slowPhase == kSlowWaiting)
        return settings;
    // How far the slow-down has come; each frame of it takes its share off the speed.
    float fraction = 1.f;
    // With base 2, minimum 1 and 0.5 s of a 2 s slow-down gone, the fraction is 0.25 and the speed
    // 1.75. Once done, the fraction stays 1 and gives the minimum.
    if (m_slowPhase == kSlowing && m_timerSlow > 0.f)
        fraction = std::clamp(m_slowTimer / m_timerSlow, 0.f, 1.f);
    return std::max(
        m_minGlobalSpeed, fly.baseSpeed - fraction * (fly.baseSpeed - m_minGlobalSpeed));
}

// --- the record ----------------------------------------------------------------------------------

void FlyManager::Save(aByteWriter& out) const
{
    // ReadRecord takes the fields in this same order, so a change here needs the same change
    // there.
    m_fader.Save(out);
    out.writeI32(static_cast<int32_t>(m_flies.size()));
    for (const SFly& fly : m_flies) {
        out.writeI32(fly.type);
        SaveItemRef(out, fly.item);
        out.writeF32(fly.delay);
        out.writeF32(fly.timerMin);
        out.writeF32(fly.timerMax);
        out.writeU8(fly.waiting ? 1 : 0);
        out.writeU8(fly.active ? 1 : 0);
        out.writeF32(fly.baseSpeed);
    }
    out.writeF32(m_slowTimer);
    out.writeI32(m_slowPhase);
}

// Fills only the record passed in, so a failure at any point leaves the running flies as they
// were.
bool FlyManager::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    if (!m_fader.ReadRecord(in, context, record.fader))
        return false;
    const int32_t count = in.readI32();
    if (in.failed() || count < 0 || static_cast<size_t>(count) > in.remaining() / kMinFlyBytes) {
        in.fail();
        return false;
    }
    record.flies.clear();
    record.dropped.clear();
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        SFly fly;
        fly.type = in.readI32();
        // The names, for the line about a fly that is gone.
        aByteReader names = in;
        const std::string itemName = names.readString();
        const std::string roomName = names.readString();
        context.LoadItemRef(in, fly.item);
        fly.delay = in.readF32();
        fly.timerMin = in.readF32();
        fly.timerMax = in.readF32();
        in.readFlag(fly.waiting);
        in.readFlag(fly.active);
        fly.baseSpeed = in.readF32();
        // A delay that is no number would never compare below 0, and its fly would wait for ever.
        const bool finite = std::isfinite(fly.delay) && std::isfinite(fly.timerMin)
            && std::isfinite(fly.timerMax) && std::isfinite(fly.baseSpeed);
        if (in.failed() || (fly.type != 0 && fly.type != 1) || !finite) {
            in.fail();
            return false;
        }
        // Tested after all the fly's fields are read, so a dropped fly does not shift the ones
        // that follow.
        if (AnimOf(fly.item))
            record.flies.push_back(fly);
        else
            record.dropped.push_back(roomName + ":" + itemName);
    }
    record.slowTimer = in.readF32();
    record.slowPhase = in.readI32();
    if (in.failed() || !std::isfinite(record.slowTimer) || record.slowPhase < kSlowWaiting
        || record.slowPhase > kSlowDone) {
        in.fail();
        return false;
    }
    return true;
}

// The flies, timer and phase are set before the speeds, because RestoredSpeed reads them. The
// starting speeds are not in the record and come from an earlier LoadSettings.
void FlyManager::Apply(const Record& record)
{
    m_fader.Apply(record.fader);
    m_flies = record.flies;
    m_slowTimer = record.slowTimer;
    m_slowPhase = record.slowPhase;
    for (const std::string& gone : record.dropped)
        a_log("FlyManager::Load(). Fly '%s' is no item with a compound animation: dropped",
            gone.c_str());
    for (const SFly& fly : m_flies)
        if (aAdvAnim* anim = fly.GetAnim())
            anim->SetSpeed(RestoredSpeed(fly));
}

void FlyManager::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("FlyManager::Load(). Damaged record");
}
