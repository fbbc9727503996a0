// Curves: aTrajectory, an editable path of control points kept in small trajectory files, and
// aCurve, which flattens such a path into a polyline (Catmull-Rom spline, cubic Bezier with
// handles, or straight segments) and walks it at a caller-given distance per step. Rooms move
// objects and characters along curves and keep a walker's progress in their save records through
// the curve's save block.
//
// Trajectory file (little-endian): u32 N (header words after it, 2), u32 settings size (8),
// u32 points size (16 x count), then the settings at 4 (N + 1) (i32 type, u32 closed) and the
// points at 4 N + settings size + 4, each f32 x, f32 y, i32 kind, u8 locked, 3 zero bytes.
//
// Curve save block: u32 B, B bytes of trajectory file, i32 and i32 owner values, u8 moving,
// f32 x, f32 y, f64 heading, f64 segment length, f64 distance in segment, i32 segment index,
// i32 stop segment, f32 stop distance: B + 57 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class aByteWriter;

struct aTrajectoryPoint {
    static constexpr int32_t kAnchor = 0;
    static constexpr int32_t kHandle = 3;

    float x = 0.f;
    float y = 0.f;
    int32_t kind = kAnchor; // the flattening does not read it
    bool locked = false;    // left in place by unforced moves
};

class aTrajectory {
public:
    enum Type : int32_t { kCatmullRom = 0, kBezier = 1, kStraight = 2 };
    // One point in a file, and the file without points.
    static constexpr size_t kPointBytes = 16;
    static constexpr size_t kEmptyFileBytes = 20;

    aTrajectory() = default;
    virtual ~aTrajectory() = default;
    aTrajectory(const aTrajectory&) = default;
    aTrajectory& operator=(const aTrajectory&) = default;

    // Only while the path has no points: the kind of path decides how points are added.
    void setType(int32_t type);
    int32_t getType() const { return m_type; }
    bool isClosed() const { return m_closed; }

    // Appends an anchor. A Bezier path that has points already gets two handles at the same
    // place first, so it reads anchor, handle, handle, anchor, ...
    void addPoint(float x, float y);
    // False (outputs untouched) past the end.
    bool getPoint(int32_t index, float& x, float& y) const;
    size_t getPointCount() const { return m_points.size(); }
    const std::vector<aTrajectoryPoint>& getPoints() const { return m_points; }
    // Shifts every unlocked point, or every point when forced.
    void move(float dx, float dy, bool force);
    // No points, not closed; the type stays.
    void clear();

    // The file bytes into the buffer (when given); answers their size, 20 + 16 x point count.
    size_t write(uint8_t* buffer) const;
    // Reads the whole file (virtual path) and takes the path from it. False, changing nothing,
    // when the file cannot be read; a damaged header only logs.
    bool load(const std::string& path);
    // Takes type, closed flag and the whole points that lie within the data, logging a header
    // word or settings size other than the ones written. Answers whether the length is exactly
    // what the header announces.
    bool loadFromMemory(const uint8_t* data, size_t length);

protected:
    void writeTo(aByteWriter& out) const;

    int32_t m_type = kCatmullRom;
    bool m_closed = false;
    std::vector<aTrajectoryPoint> m_points;
};

struct aCurvePoint {
    float x = 0.f;
    float y = 0.f;
};

// Every operation that changes the points rebuilds the polyline, which stops the walker.
class aCurve : public aTrajectory {
public:
    // What update answers.
    enum Result : int { kMoving = 0, kReachedEnd = 1, kNotMoving = 2, kPassedStop = 3 };
    // The save block around the trajectory bytes.
    static constexpr size_t kSaveExtraBytes = 57;

    aCurve() = default;
    aCurve(const aCurve&) = default;
    aCurve& operator=(const aCurve&) = default;

    bool load(const std::string& path);
    // Copies the trajectory's points, type and closed flag.
    void assign(const aTrajectory& trajectory);
    void addPoint(float x, float y);
    void addPoint(int32_t x, int32_t y) { addPoint(static_cast<float>(x), static_cast<float>(y)); }
    void clear();
    void setType(int32_t type);
    // Forced: every point and the polyline shift exactly, and a walk in progress goes on.
    // Otherwise locked points stay and the polyline is rebuilt. The walker is never moved.
    void move(float dx, float dy, bool force);

    // Puts the walker on the first polyline point heading for the second; nothing with fewer
    // than two polyline points.
    void start();
    // Advances the walker by `step` pixels along the polyline (callers pass speed x frame time).
    int update(float step);
    // The walker's position and, when asked, its heading in radians.
    void getPosition(float& x, float& y, float* angle = nullptr) const;
    bool isMoving() const { return m_moving; }
    const std::vector<aCurvePoint>& getPolyline() const { return m_polyline; }

    // The save block into the buffer (when given); answers its size.
    size_t serialize(uint8_t* buffer) const;
    // Restores path, polyline and walker from a save block; the walk goes on where it was saved.
    // A block that runs past `length`, or holds a moving flag neither 0 nor 1 or a walker off its
    // polyline, is refused (logged) and changes nothing. Answers whether the length is exactly the block's.
    bool deserialize(const uint8_t* data, size_t length);

    // Kept for the owner and saved with the curve.
    int32_t ownerValue1 = 1;
    int32_t ownerValue2 = -1;

private:
    void rebuild();
    void rebuildCatmullRom();
    void rebuildBezier();

    std::vector<aCurvePoint> m_polyline;

    bool m_moving = false;
    float m_x = 0.f;
    float m_y = 0.f;
    double m_angle = 0.0;          // radians, of the current segment
    double m_segmentLength = 0.0;  // pixels
    double m_segmentDistance = 0.0; // travelled within the segment
    int32_t m_segment = -1;        // -1 before the first step
    int32_t m_stopSegment = -1;    // -1: no stop point
    float m_stopDistance = 0.f;
};
