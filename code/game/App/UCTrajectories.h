// The credits' trajectories: what decides where a credits block stands, how its elements fade,
// when the next block may start and when the block is over. A credits script defines named
// prototypes in its [Trajectory] sections; every block plays its own clone, so blocks never share
// playback state.
//
//   TrPos          a fixed position with a fade cycle (up, show, down, a pause after)
//   TrRandomPos    the same cycle at a random place inside a rectangle, picked at every start
//   TrCascadePos   a fixed position whose elements run the fade cycle one after another
//   TrCurve        a walk along a path (a trajectory file, or a straight vector) at a speed
//   TrGhostCurve   the same walk, fading in near the bottom of the screen and out near the top
//
// A block calls, at its start, SetSize then Reset; at every step SetSize, Update, then per element
// SelectItem, ModulateColor, ModulateValue, ModulateSize, and last GetPosition.
// Times are seconds, positions and sizes back-buffer pixels. Main thread only.
#pragma once

#include "gfx/a_curve.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class aOptionsFile;

namespace UC {

// Bits of what Update answers.
enum TrajectoryFlags : int {
    kTrRunning = 1,
    kTrNextMayStart = 2, // reported once
    kTrFinished = 4, // reported once, in the step in which it happens
    kTrAlreadyFinished = 8,
};

// Width and height of an element or a block.
using SizePair = std::pair<float, float>;

class TrajectoryBase {
public:
    virtual ~TrajectoryBase() = default;

    // A new object of the same class, playback state included.
    virtual std::unique_ptr<TrajectoryBase> Clone() const = 0;
    // Reads the keys of the script's current section (the [Trajectory] section being loaded).
    virtual void Load(aOptionsFile& script) = 0;
    // One parameter by its key name (a dotted key of the script); unknown names are ignored.
    virtual void LoadParams(const std::string& name, const std::string& value) = 0;
    // Back to the start of the motion.
    virtual void Reset() = 0;
    // The block's reference point.
    virtual void GetPosition(float& x, float& y) const = 0;
    // Advances by dt seconds; answers TrajectoryFlags.
    virtual int Update(float dt) = 0;
    // The element whose values the next three calls modulate.
    virtual void SelectItem(int /*index*/) { }
    // The block's size as last computed.
    virtual void SetSize(float width, float height)
    {
        m_width = width;
        m_height = height;
    }
    // Drawing angle of the selected element from its base angle.
    virtual float ModulateValue(float angle) { return angle; }
    // Drawing colour (ARGB) of the selected element from its base colour.
    virtual uint32_t ModulateColor(uint32_t argb) { return argb; }
    virtual SizePair ModulateSize(SizePair size) { return size; }

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

protected:
    TrajectoryBase() = default;
    TrajectoryBase(const TrajectoryBase&) = default;
    TrajectoryBase& operator=(const TrajectoryBase&) = default;

    float m_width = 0.f;
    float m_height = 0.f;
};

// The colour with its alpha byte multiplied by the factor (kept within 0..1) and truncated.
uint32_t ModulateAlpha(uint32_t argb, float factor);

// A trajectory of the script's class name ("Position", "RandomPosition", "CascadePosition",
// "Curve", "GhostCurve") with its initial values; null for any other name.
std::unique_ptr<TrajectoryBase> CreateTrajectory(const std::string& className);

// Keys: Position "x y"; FadeUpTime, FadeDnTime, PeriodShow, PeriodAfterDn (seconds; negative
// values read as 0).
class TrPos : public TrajectoryBase {
public:
    // Where the fade cycle stands.
    enum Phase : int { kFadingUp = 0, kFadingDown = 1, kShowing = 2, kAfterDown = 3 };

    TrPos() = default;

    std::unique_ptr<TrajectoryBase> Clone() const override
    {
        return std::make_unique<TrPos>(*this);
    }
    void Load(aOptionsFile& script) override;
    void LoadParams(const std::string& name, const std::string& value) override;
    // Timer 0, phase fading up, not finished, invisible until the first step.
    void Reset() override;
    void GetPosition(float& x, float& y) const override;
    // Steps the fade cycle one phase at most; answers 6 when the pause after the fade-down ends.
    int Update(float dt) override;
    uint32_t ModulateColor(uint32_t argb) override { return ModulateAlpha(argb, m_alpha); }

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetFadeUpTime() const { return m_fadeUp; }
    float GetFadeDownTime() const { return m_fadeDown; }
    float GetShowPeriod() const { return m_show; }
    float GetAfterDownPeriod() const { return m_afterDown; }
    int GetPhase() const { return m_phase; }
    float GetAlpha() const { return m_alpha; }
    bool IsFinished() const { return m_finished; }

protected:
    float m_x = 0.f;
    float m_y = 0.f;
    float m_fadeUp = 0.f;
    float m_fadeDown = 0.f;
    float m_show = 0.f;
    float m_afterDown = 0.f;
    bool m_finished = false;
    int m_phase = kFadingUp;
    float m_timer = 0.f;
    float m_alpha = 0.f; // 0..1
};

// Keys: Rect "left top right bottom" instead of Position, and the fade keys of TrPos.
class TrRandomPos : public TrPos {
public:
    TrRandomPos() = default;

    std::unique_ptr<TrajectoryBase> Clone() const override
    {
        return std::make_unique<TrRandomPos>(*this);
    }
    void Load(aOptionsFile& script) override;
    void LoadParams(const std::string& name, const std::string& value) override;
    // The TrPos reset, then a place where the block, centred on it, stays inside the rectangle:
    // x drawn first from the engine's random source, then y. On an axis where the block does not
    // fit the block is centred in the rectangle and nothing is drawn for that axis.
    void Reset() override;

    int32_t GetLeft() const { return m_left; }
    int32_t GetTop() const { return m_top; }
    int32_t GetRight() const { return m_right; }
    int32_t GetBottom() const { return m_bottom; }

private:
    void SetRect(const std::string& value);

    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
};

// Keys: Position, ItemsCount (1 when absent; read within 1..kMaxItems), Pause (seconds), and the
// TrPos keys, which every item reads. Item i starts its fade cycle i pauses after the block's
// start; element i of the block follows item i; elements past the items never show.
class TrCascadePos : public TrajectoryBase {
public:
    static constexpr int kMaxItems = 256;

    TrCascadePos();

    std::unique_ptr<TrajectoryBase> Clone() const override
    {
        return std::make_unique<TrCascadePos>(*this);
    }
    void Load(aOptionsFile& script) override;
    // Given to every item first; then Position, ItemsCount (new items copy the first) and Pause.
    void LoadParams(const std::string& name, const std::string& value) override;
    void Reset() override;
    void GetPosition(float& x, float& y) const override;
    // Answers the last item's flags once it runs, else 1. With a pause of 0 every item runs at
    // once.
    int Update(float dt) override;
    void SelectItem(int index) override { m_selected = index; }
    // The selected item's fade once it runs; 0 (transparent) before and past the items.
    uint32_t ModulateColor(uint32_t argb) override;

    int GetItemsCount() const { return static_cast<int>(m_items.size()); }
    float GetPause() const { return m_pause; }
    // The last item that runs.
    int GetRunningItem() const;

private:
    void SetItemsCount(int32_t count);

    float m_x = 0.f;
    float m_y = 0.f;
    float m_pause = 0.f;
    int m_selected = 0;
    float m_timer = 0.f;
    std::vector<TrPos> m_items; // never empty
};

// Keys: Curve (a trajectory file) or else Vector "x1 y1 x2 y2" (a straight path); Speed (pixels
// a second along the path); Interval (1 when absent) and IntervalAsPix: how far the block moves,
// measured vertically from the path's first point, before the next block may start: Interval x
// the block's height, or the block's height + Interval pixels.
class TrCurve : public TrajectoryBase {
public:
    TrCurve() = default;

    std::unique_ptr<TrajectoryBase> Clone() const override
    {
        return std::make_unique<TrCurve>(*this);
    }
    void Load(aOptionsFile& script) override;
    void LoadParams(const std::string& name, const std::string& value) override;
    void Reset() override;
    void GetPosition(float& x, float& y) const override;
    // A path that cannot move (fewer than two points, a speed of 0 or less) ends at its first
    // step, so the credits still end by themselves.
    int Update(float dt) override;

    const aCurve& GetCurve() const { return m_curve; }
    float GetSpeed() const { return m_speed; }
    float GetInterval() const { return m_interval; }
    bool IsIntervalAsPix() const { return m_intervalAsPix; }
    bool IsFinished() const { return m_finished; }

protected:
    void SetVector(const std::string& value);

    aCurve m_curve;
    float m_speed = 0.f;
    float m_interval = 1.f;
    bool m_intervalAsPix = false;
    bool m_nextSignalled = false;
    bool m_finished = false;
};

// A TrCurve whose alpha follows the walker's height: 0 below y = 730, rising to 1 at y = 568,
// 1 down to y = 50, falling to 0 at y = -50.
class TrGhostCurve : public TrCurve {
public:
    TrGhostCurve() = default;

    std::unique_ptr<TrajectoryBase> Clone() const override
    {
        return std::make_unique<TrGhostCurve>(*this);
    }
    // The alpha from where the walker stood before this step, then the walk.
    int Update(float dt) override;
    uint32_t ModulateColor(uint32_t argb) override { return ModulateAlpha(argb, m_alpha); }

    float GetAlpha() const { return m_alpha; }
    static float AlphaAt(float y);

private:
    float m_alpha = 0.f;
};

} // namespace UC
