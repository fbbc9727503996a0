/*
 * Moves and fades credits blocks over time, with fixed, random, cascading and curve-following
 * motions made by class name. A trajectory reads its script section in Load, may have single
 * values changed through LoadParams, and must be Reset before each run. Update then advances it
 * and answers flags saying whether it runs, has finished or lets the next block start, while the
 * position and the modulated colour are asked for separately. The random and cascading kinds build
 * on the fade phases of TrPos, the ghost curve on TrCurve. Script numbers are bounded as they are
 * read, so the update code can divide and index without checking them again.
 */
#include "App/UCTrajectories.h"

#include "kernel/a_options.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace UC {

namespace {

// Seconds from the script: a negative or unreadable time would run a timer backwards or never
// end a fade, so it reads as 0.
float ReadTrajectoryTime(const std::string& key, const std::string& value)
{
    // atof answers 0 for text without a number, which passes without a log line; "-2" and "nan"
    // fail the comparison below and are logged.
    const float seconds = static_cast<float>(std::atof(value.c_str()));
    if (seconds >= 0.f)
        return seconds;
    a_log("UC: %s = '%s' is not a time of 0 or more, read as 0", key.c_str(), value.c_str());
    return 0.f;
}

// "%f %f": only the numbers the text holds are taken.
void ReadPoint(const std::string& value, float& x, float& y)
{
    // Starts from the present values, so "120" read over the point 5, 7 gives 120, 7, and text
    // without a number changes nothing.
    float px = x;
    float py = y;
    const int read = std::sscanf(value.c_str(), "%f %f", &px, &py);
    if (read >= 1)
        x = px;
    if (read >= 2)
        y = py;
}

int32_t Saturate(long long value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// "%i %i %i %i" into the four values; only the numbers the text holds are taken. Answers how
// many were read.
int ReadFourInts(const std::string& value, int32_t (&out)[4])
{
    long long v[4] = {};
    // %lli takes the base from the prefix, so "0x10" reads as 16 and "010" as 8. The wider type
    // leaves room for Saturate to bound what does not fit in 32 bits.
    const int read = std::sscanf(value.c_str(), "%lli %lli %lli %lli", &v[0], &v[1], &v[2], &v[3]);
    for (int i = 0; i < read && i < 4; ++i)
        out[i] = Saturate(v[i]);
    return read < 0 ? 0 : read;
}

// A size truncated toward zero, saturating instead of overflowing.
int64_t TruncToInt(float value)
{
    // Only NaN differs from itself. Casting NaN or a value out of range to an integer is
    // undefined, hence the tests before the cast.
    if (!(value == value))
        return 0;
    // As a float this constant rounds up to 2147483648, so the comparison must include equality.
    if (value >= 2147483647.f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int64_t>(value);
}

// Where a block of the size is centred so that it stays between the two edges. A block that does
// not fit would make the draw take a remainder by zero or less: it is centred between them.
float PickCentre(int32_t from, int32_t to, float size, const char* axis)
{
    // For edges 0 and 800 and a size of 101, half is 50 and span 700, so the centres drawn run
    // from 50 to 749. For edges 0 and 100 and a size of 300 the span is -200, and the centre is
    // 50. The 64-bit sums keep extreme edges from overflowing.
    const int64_t half = TruncToInt(size) / 2;
    const int64_t span = int64_t(to) - from - 2 * half;
    if (span > 0)
        return static_cast<float>(from + half + a_rand() % span);
    a_log("UC::TrRandomPos: a block %s of %g does not fit between %d and %d, centred", axis,
        double(size), from, to);
    return static_cast<float>(double(int64_t(from) + to) / 2.0);
}

// The lower bound matters beyond the display: SetItemsCount copies the first item, and the last
// index is the count less one.
int32_t BoundItemsCount(int32_t count)
{
    if (count < 1) {
        a_log("UC::TrCascadePos: ItemsCount %d read as 1", count);
        return 1;
    }
    if (count > TrCascadePos::kMaxItems) {
        a_log("UC::TrCascadePos: ItemsCount %d read as %d", count, TrCascadePos::kMaxItems);
        return TrCascadePos::kMaxItems;
    }
    return count;
}

} // namespace

uint32_t ModulateAlpha(uint32_t argb, float factor)
{
    // Written as a negation so that NaN also becomes 0.
    if (!(factor > 0.f))
        factor = 0.f;
    else if (factor > 1.f)
        factor = 1.f;
    // The alpha is truncated: 0x80FFFFFF at 0.5 gives 128 * 0.5 = 64, so 0x40FFFFFF. With the
    // factor within 0..1 the result fits its eight bits.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(argb >> 24) * factor);
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

// Names compare exactly. Null tells UCServer::LoadTrajectory to log the class and skip its
// section.
std::unique_ptr<TrajectoryBase> CreateTrajectory(const std::string& className)
{
    if (className == "Curve")
        return std::make_unique<TrCurve>();
    if (className == "GhostCurve")
        return std::make_unique<TrGhostCurve>();
    if (className == "Position")
        return std::make_unique<TrPos>();
    if (className == "RandomPosition")
        return std::make_unique<TrRandomPos>();
    if (className == "CascadePosition")
        return std::make_unique<TrCascadePos>();
    return nullptr;
}

// --- TrPos

namespace {

// Shared by the Load of TrPos and of TrRandomPos; each name needs its branch in TrPos::LoadParams,
// which ignores names it does not know.
const char* const kFadeKeys[] = { "FadeUpTime", "FadeDnTime", "PeriodShow", "PeriodAfterDn" };

} // namespace

void TrPos::Load(aOptionsFile& script)
{
    ReadPoint(script.GetString("Position"), m_x, m_y);
    for (const char* key : kFadeKeys)
        LoadParams(key, script.GetString(key));
}

// Unknown names pass silently, which TrCascadePos counts on when it hands its own keys, such as
// Pause, to its items.
void TrPos::LoadParams(const std::string& name, const std::string& value)
{
    if (name == "Position")
        ReadPoint(value, m_x, m_y);
    else if (name == "FadeUpTime")
        m_fadeUp = ReadTrajectoryTime(name, value);
    else if (name == "FadeDnTime")
        m_fadeDown = ReadTrajectoryTime(name, value);
    else if (name == "PeriodShow")
        m_show = ReadTrajectoryTime(name, value);
    else if (name == "PeriodAfterDn")
        m_afterDown = ReadTrajectoryTime(name, value);
}

void TrPos::Reset()
{
    m_timer = 0.f;
    m_finished = false;
    m_phase = kFadingUp;
    m_alpha = 0.f;
}

void TrPos::GetPosition(float& x, float& y) const
{
    x = m_x;
    y = m_y;
}

// Walks through fade up, show, fade down and a final wait, changing phase at most once a call;
// time left over is not carried on. A phase of length 0 thus still takes one call, and with all
// four at 0 the fourth call finishes. The finishing flags are answered once, then
// kTrAlreadyFinished until Reset.
int TrPos::Update(float dt)
{
    if (m_finished)
        return kTrAlreadyFinished;
    switch (m_phase) {
    case kFadingUp:
        m_timer += dt;
        // The timer counts up here and down in the other phases: with FadeUpTime 2 the alpha is
        // 0.25 after half a second. A time of 0 skips the division and shows the block at once.
        m_alpha = m_fadeUp > 0.f ? m_timer / m_fadeUp : 1.f;
        if (m_alpha >= 1.f) {
            m_alpha = 1.f;
            m_phase = kShowing;
            m_timer = m_show;
        }
        break;
    case kShowing:
        m_timer -= dt;
        if (m_timer <= 0.f) {
            m_phase = kFadingDown;
            m_timer = m_fadeDown;
        }
        break;
    case kFadingDown:
        m_timer -= dt;
        // The timer holds the time left, so with FadeDnTime 2 and 0.5 left the alpha is 0.25.
        m_alpha = m_fadeDown > 0.f ? m_timer / m_fadeDown : 0.f;
        if (m_alpha <= 0.f) {
            m_alpha = 0.f;
            m_phase = kAfterDown;
            m_timer = m_afterDown;
        }
        break;
    case kAfterDown:
        m_timer -= dt;
        if (m_timer <= 0.f) {
            m_finished = true;
            return kTrNextMayStart | kTrFinished;
        }
        break;
    default:
        break;
    }
    return kTrRunning;
}

// --- TrRandomPos

void TrRandomPos::SetRect(const std::string& value)
{
    // Filled with the present edges first, so a shorter text such as "10 20" changes only left and
    // top.
    int32_t rect[4] = { m_left, m_top, m_right, m_bottom };
    ReadFourInts(value, rect);
    m_left = rect[0];
    m_top = rect[1];
    m_right = rect[2];
    m_bottom = rect[3];
}

void TrRandomPos::Load(aOptionsFile& script)
{
    SetRect(script.GetString("Rect"));
    for (const char* key : kFadeKeys)
        TrPos::LoadParams(key, script.GetString(key));
}

void TrRandomPos::LoadParams(const std::string& name, const std::string& value)
{
    if (name == "Rect")
        SetRect(value);
    else
        TrPos::LoadParams(name, value);
}

// Draws a new place for every run. The width and height must be set before this call, as they
// decide the range, and a Position given through LoadParams lasts only until here.
void TrRandomPos::Reset()
{
    TrPos::Reset();
    m_x = PickCentre(m_left, m_right, m_width, "width");
    m_y = PickCentre(m_top, m_bottom, m_height, "height");
}

// --- TrCascadePos

TrCascadePos::TrCascadePos()
    : m_items(1)
{
}

// Added items copy the first one, so parameters already given to the items hold for them too. A
// smaller count drops items from the end.
void TrCascadePos::SetItemsCount(int32_t count)
{
    const TrPos first = m_items.front();
    m_items.resize(static_cast<size_t>(BoundItemsCount(count)), first);
}

void TrCascadePos::Load(aOptionsFile& script)
{
    ReadPoint(script.GetString("Position"), m_x, m_y);
    const int32_t count = script.HasKey("ItemsCount") ? script.GetInt("ItemsCount") : 1;
    m_pause = ReadTrajectoryTime("Pause", script.GetString("Pause"));
    // Every item reads the same keys of the same section, so one load serves them all.
    TrPos item;
    item.Load(script);
    m_items.assign(static_cast<size_t>(BoundItemsCount(count)), item);
}

// Every name goes to all the items as well, which keeps their fade times equal; Update relies on
// that.
void TrCascadePos::LoadParams(const std::string& name, const std::string& value)
{
    for (TrPos& item : m_items)
        item.LoadParams(name, value);
    if (name == "Position")
        ReadPoint(value, m_x, m_y);
    else if (name == "ItemsCount")
        SetItemsCount(StrToIntSat(value.c_str()));
    else if (name == "Pause")
        m_pause = ReadTrajectoryTime(name, value);
}

void TrCascadePos::Reset()
{
    m_timer = 0.f;
    for (TrPos& item : m_items)
        item.Reset();
}

void TrCascadePos::GetPosition(float& x, float& y) const
{
    x = m_x;
    y = m_y;
}

// Item i starts after i pauses: with four items and a pause of 0.5, a timer of 1.2 gives 2.4 turns
// and so item 2, and from 1.5 on the answer is item 3, the last. Without a pause all run from the
// beginning. The comparison is made before the cast because a tiny pause can give more turns than
// an int holds.
int TrCascadePos::GetRunningItem() const
{
    const int last = GetItemsCount() - 1;
    if (!(m_pause > 0.f))
        return last;
    const double turns = double(m_timer) / double(m_pause);
    if (!(turns < double(last)))
        return last;
    if (turns < 0.0)
        return 0;
    return static_cast<int>(turns);
}

int TrCascadePos::Update(float dt)
{
    const int last = GetItemsCount() - 1;
    const int running = GetRunningItem();
    // The timer stops once the last item runs, as nothing further depends on it.
    if (running < last)
        m_timer += dt;
    int flags = kTrRunning;
    // Each pass overwrites the flags, so only those of the highest running item remain. They count
    // only when that is the last item: it starts no earlier than the others and has the same
    // times, so its end is the end of the cascade.
    for (int i = 0; i <= running; ++i)
        flags = m_items[size_t(i)].Update(dt);
    return running == last ? flags : kTrRunning;
}

uint32_t TrCascadePos::ModulateColor(uint32_t argb)
{
    // An item whose turn has not come gets 0, fully transparent. The running item is at most the
    // last index, so this test also bounds the access.
    if (m_selected >= 0 && m_selected <= GetRunningItem())
        return m_items[size_t(m_selected)].ModulateColor(argb);
    return 0;
}

// --- TrCurve

void TrCurve::SetVector(const std::string& value)
{
    // Missing numbers become 0 here, unlike in SetRect. The four are the start and end points:
    // "100 700 100 -50" moves 750 pixels straight up.
    int32_t v[4] = {};
    ReadFourInts(value, v);
    m_curve.clear();
    m_curve.addPoint(v[0], v[1]);
    m_curve.addPoint(v[2], v[3]);
}

void TrCurve::Load(aOptionsFile& script)
{
    // A section with neither key leaves the curve empty. Curve wins when both are given.
    m_curve.clear();
    if (script.HasKey("Curve")) {
        const std::string path = script.GetString("Curve");
        if (!m_curve.load(path))
            a_log("UC::TrCurve: trajectory '%s' not found!", path.c_str());
    } else if (script.HasKey("Vector")) {
        m_curve.setType(aTrajectory::kStraight);
        SetVector(script.GetString("Vector"));
    }
    m_speed = static_cast<float>(std::atof(script.GetString("Speed").c_str()));
    m_interval = script.GetFloatDef("Interval", 1.f);
    m_intervalAsPix = script.GetBoolDef("IntervalAsPix", false);
}

void TrCurve::LoadParams(const std::string& name, const std::string& value)
{
    if (name == "Curve")
        m_curve.load(value);
    else if (name == "Vector")
        SetVector(value);
    else if (name == "Speed")
        m_speed = static_cast<float>(std::atof(value.c_str()));
    else if (name == "Interval")
        m_interval = static_cast<float>(std::atof(value.c_str()));
    else if (name == "IntervalAsPix")
        m_intervalAsPix = StrToIntSat(value.c_str()) != 0;
}

void TrCurve::Reset()
{
    m_nextSignalled = false;
    m_finished = false;
    m_curve.start();
}

void TrCurve::GetPosition(float& x, float& y) const
{
    m_curve.getPosition(x, y);
}

// Answers kTrNextMayStart at most once per run, when the block has moved far enough for the next
// to follow, and kTrFinished once at the end.
int TrCurve::Update(float dt)
{
    if (m_finished)
        return kTrAlreadyFinished;
    // A walk that cannot make progress would hold the block, and with it the credits, for ever.
    if (!m_curve.isMoving() || !(m_speed > 0.f)) {
        m_finished = true;
        return kTrFinished;
    }
    // The curve is advanced by a distance, speed times time, so the pace does not depend on the
    // frame rate.
    if (m_curve.update(m_speed * dt) == aCurve::kReachedEnd) {
        m_finished = true;
        return kTrFinished;
    }
    if (!m_nextSignalled) {
        float x = 0.f;
        float y = 0.f;
        float firstX = 0.f;
        float firstY = 0.f;
        m_curve.getPosition(x, y);
        m_curve.getPoint(0, firstX, firstY);
        // With a height of 40, an Interval of 1.5 asks for 60 pixels; with IntervalAsPix an
        // Interval of 10 asks for 10 + 40 = 50. Only vertical travel from the first point is
        // measured, upward or downward.
        const float distance = m_intervalAsPix ? m_interval + m_height : m_interval * m_height;
        if (std::fabs(y - firstY) >= distance) {
            m_nextSignalled = true;
            return kTrNextMayStart;
        }
    }
    return kTrRunning;
}

// --- TrGhostCurve

float TrGhostCurve::AlphaAt(float y)
{
    // Full strength between 50 and 568, fading to 0 at -50 above and at 730 below: y = 649 gives
    // 81 / 162 = 0.5, and y = 0 gives 50 / 100 = 0.5. The pieces meet without a jump, so a changed
    // limit needs its divisor changed too.
    if (y > 730.f)
        return 0.f;
    if (y >= 568.f)
        return (730.f - y) / 162.f;
    if (y > 50.f)
        return 1.f;
    if (y >= -50.f)
        return (y + 50.f) / 100.f;
    return 0.f;
}

int TrGhostCurve::Update(float dt)
{
    float x = 0.f;
    float y = 0.f;
    // The alpha is taken from the place before this step, ahead of the base call, so it is set
    // whichever way TrCurve::Update returns.
    m_curve.getPosition(x, y);
    m_alpha = AlphaAt(y);
    return TrCurve::Update(dt);
}

} // namespace UC
