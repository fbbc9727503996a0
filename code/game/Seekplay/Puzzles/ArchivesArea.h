// CArchivesArea: the rover game of the law archives. Seen from above, a grid of bookcases lies
// between straight tracks; the player drives the rover (the first platform) along them with the
// arrow keys or by clicking a place, while the other platforms drive to random places and wait
// there. The rover reads the bookcase beside it: the room (IArchivesAreaRoom) gives the text of
// that cell, and the text floats up. A collision with the rover is reported to the room.
//
// Positions are background pixels (origin at the background's top-left corner); a point is on
// screen at display origin + view offset + position. All comparisons of positions are exact: the
// motion snaps platforms onto the lines.
//
// Track lines: row lines (y) and column lines (x), each list main 0, middle 0, main 1, ..., main N
// for N = Rows (Cols). Main line k lies at (k + 1) x t, t the height (width) of "WALL_UP_LEFT";
// the middle line after it t / 2 further on. A crossing lies on two main lines, a reading position
// on a main line of one kind and a middle line of the other. Cell (r, c) is the bookcase between
// main row lines r, r + 1 and main column lines c, c + 1; its reading positions are the left one
// (main column c, middle row r) and the lower one (middle column c, main row r + 1).
//
// Settings, room.ini section "ArchivesArea": PlatformSpeed, OtherPlatformSpeed (pixels per
// second, finite and above 0), OtherPlatformsNumber, MinStopTime, MaxStopTime (seconds; -1 counts
// as missing, Max not below Min), Rows, Cols (at most kMaxGrid), DisplayRect (x y width height,
// a positive size). The first value missing or wrong is logged with the room's name and leaves
// the game empty. Anchors: "PlatformLeftPoint" ... "OtherPlatformBackPoint" (x y), read by Start.
//
// Items: "WALL_UP_LEFT" (tile size), "#N_PLATFORM_<FACING>" and "#N_PLATFORM_VIEW_<FACING>" (the
// rover's body and picture by facing LEFT, FORWARD, RIGHT, BACK), "#N_OTHERPLATFORM_..." likewise
// for the other platforms, "#N_ROUTE_VISUALIZER" and "#N_ROUTE_<DIR>_ARROW" for the route hint,
// plus the background's (ArchivesBackground.h). Sounds "rover_move", "rover_collision",
// "rover_stop"; font "arialnarrow20".
#pragma once

#include "Seekplay/Puzzles/ArchivesBackground.h"
#include "kernel/a_options.h"
#include "kernel/a_types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchivesRouter;
class CArchivesTargetPicker;
class CRoomBase;
class CSpyItem;
class aByteReader;
class aByteWriter;
class aFont;
class aGDI;
class aSoundBase;

namespace archives {

// The room's key request for one frame (saved nowhere).
enum KeyRequest : int32_t {
    kKeyNone = 0,
    kKeyLeft = 1,
    kKeyRight = 2,
    kKeyUp = 3,
    kKeyDown = 4,
};
// Motion directions, saved.
enum Direction : int32_t {
    kStanding = 1,
    kLeft = 2, // x decreasing
    kRight = 3, // x increasing
    kUp = 4, // y decreasing
    kDown = 5, // y increasing
};
// Facings, saved; they index the platforms' items and anchors.
enum Facing : int32_t {
    kFacingLeft = 0,
    kFacingForward = 1, // up, away from the viewer
    kFacingRight = 2,
    kFacingBack = 3, // down
};
constexpr int32_t kFacings = 4;

// A cell of the grid; -1 on an axis without one.
struct Cell {
    int32_t row = -1;
    int32_t column = -1;
    constexpr bool operator==(const Cell&) const = default;
    constexpr bool IsNone() const { return row == -1 && column == -1; }
};

} // namespace archives

struct SArchivesTrackLine {
    uint16_t number = 0; // of the main line, or of the main line before a middle line
    uint8_t middle = 0; // 1: halfway between two main lines, no track along it
    float coordinate = 0.f;

    bool IsMiddle() const { return middle != 0; }
};

struct SArchivesRouteStep {
    int32_t direction = archives::kStanding; // to travel in to reach the waypoint
    float x = 0.f;
    float y = 0.f;

    bool operator==(const SArchivesRouteStep&) const = default;
};

struct SArchivesPlatform {
    std::array<CSpyItem*, archives::kFacings> bodyItems {}; // collision box and size, not drawn
    std::array<CSpyItem*, archives::kFacings> viewItems {}; // the pictures
    std::array<aVector2, archives::kFacings> anchors {}; // body point on the position
    bool isPlayer = false;
    float speed = 0.f; // pixels per second; 0 standing
    float x = 0.f;
    float y = 0.f;
    int32_t facing = archives::kFacingForward;
    int32_t direction = archives::kStanding;
    float stopTimer = 0.f; // seconds before the next random trip; 0 none
    std::vector<SArchivesRouteStep> route; // first = next waypoint

    // Of the current facing (a facing out of range counts as forward).
    const aVector2& GetAnchor() const;
    CSpyItem* GetBodyItem() const;
    CSpyItem* GetViewItem() const;

    void Save(aByteWriter& out) const;
    // The record's fields without the items and anchors; directions 1-5 and facings 0-3 only.
    static bool Read(aByteReader& in, SArchivesPlatform& platform);
};

struct SArchivesFloatingText {
    float x = 0.f; // centre, background pixels
    float y = 0.f;
    std::wstring text;
    float timer = 0.f; // seconds left
    float red = 1.f;
    float green = 1.f;
    float blue = 1.f;
    float alpha = 1.f;

    void Save(aByteWriter& out) const;
    static bool Read(aByteReader& in, SArchivesFloatingText& text);
};

// The room around the area: the text of the cell beside the rover.
class IArchivesAreaRoom {
public:
    virtual ~IArchivesAreaRoom() = default;
    virtual std::wstring GetCellText() = 0;
};

class CArchivesArea {
public:
    // Rows and Cols above this count as missing.
    static constexpr uint32_t kMaxGrid = 64;

    // Copies the settings; with a room reads the parameters, the font and the three sounds (a
    // null room is logged and leaves the game empty).
    CArchivesArea(IArchivesAreaRoom* roomInterface, const aOptionsFile& settings, CRoomBase* room);
    ~CArchivesArea();
    CArchivesArea(const CArchivesArea&) = delete;
    CArchivesArea& operator=(const CArchivesArea&) = delete;

    // ---- Parameters and queries.

    // Section "ArchivesArea" in its order; the track lines are built right after Rows and Cols.
    void LoadParameters();
    // The cell beside a platform at a reading position; (-1, -1) anywhere else, and -1 on the
    // axis without a cell on the top row track and the last column track.
    archives::Cell GetCellAt(const SArchivesPlatform& platform) const;
    bool IsPositionOccupied(float x, float y) const;
    // The first platform with the player flag, else the first; null without platforms.
    SArchivesPlatform* GetPlayerPlatform();
    const SArchivesPlatform* GetPlayerPlatform() const;
    bool IsOnRowTrack(const SArchivesPlatform& platform) const; // y on a main row line
    bool IsOnColumnTrack(const SArchivesPlatform& platform) const; // x on a main column line
    const SArchivesTrackLine* FindRowLine(float y) const;
    const SArchivesTrackLine* FindColumnLine(float x) const;

    // ---- Routes (ArchivesRouter.cpp).

    // A new router and target picker over the area's lines and platforms (Start does this).
    void ResetRouting();

    // The nearer reading position of the cell, reached with obstacles ignored; nothing for a cell
    // outside the grid.
    void RoutePlatformToCell(SArchivesPlatform& platform, archives::Cell cell);
    // RoutePlatformToCell for the first platform.
    void RouteToCell(archives::Cell cell);
    // The route visualiser: points every 14 pixels along the way from the rover to the nearest
    // reading position of the cells; unchanged when there is no way.
    void ShowRouteHint(const std::vector<archives::Cell>& cells);

    // ---- Start, update and motion.

    void Start();
    void Update(float dt);
    // Screen pixels; routes the rover to the track position nearest the click.
    void OnClick(float x, float y);
    void Stop();
    void Resume() { m_stopped = false; }
    bool IsStopped() const { return m_stopped; }
    bool HasCollision() const { return m_collision; }
    // The rover's speed; the camera's base speed becomes 1.1 x speed.
    void SetPlatformSpeed(float speed);
    // GetCellAt of the first platform; (-1, -1) without platforms.
    archives::Cell GetPlayerCell() const;
    void StopSounds();
    // A reading position no platform holds, drawn with a_rand; (-1, -1) when there is none.
    aVector2 PickFreeReadingPosition() const;
    int32_t FollowPlayerRoute(float dt);
    void MovePlatform(SArchivesPlatform& platform, float distance);
    void AdvanceRoute(SArchivesPlatform& platform);
    bool PlatformsTouch(const SArchivesPlatform& a, const SArchivesPlatform& b) const;
    // The moving one of the two (p when it moves, else q) closes in pixel by pixel until they
    // touch, at most `limit` pixels: the distance moved in the frame, so that a platform that
    // stops at a line or drives away ends it all the same.
    void ApproachUntilTouching(SArchivesPlatform& p, SArchivesPlatform& q, float limit);

    // ---- Camera, floating texts and the save block.

    void UpdateCamera();
    void ScrollStep(float dt);
    bool IsTextFloating(const std::wstring& text) const;
    void Save(aByteWriter& out) const;
    // A block that does not read whole changes nothing and fails the reader.
    bool Load(aByteReader& in);

    // ---- Drawing.

    void Render(aGDI& painter) const;

    // ---- State the room and the tests reach.

    void SetKeyRequest(int32_t request) { m_keyRequest = request; }
    int32_t GetKeyRequest() const { return m_keyRequest; }
    void SetSolving(bool solving) { m_solving = solving; }
    bool IsSolving() const { return m_solving; }
    bool AreParametersLoaded() const { return m_parametersLoaded; }
    std::vector<aVector2>& GetRouteVisualiser() { return m_routeVisualiser; }
    const std::vector<aVector2>& GetRouteVisualiser() const { return m_routeVisualiser; }
    std::vector<SArchivesPlatform>& GetPlatforms() { return m_platforms; }
    const std::vector<SArchivesPlatform>& GetPlatforms() const { return m_platforms; }
    const std::vector<SArchivesTrackLine>& GetRowLines() const { return m_rowLines; }
    const std::vector<SArchivesTrackLine>& GetColumnLines() const { return m_columnLines; }
    std::vector<SArchivesFloatingText>& GetFloatingTexts() { return m_floatingTexts; }
    const std::vector<SArchivesFloatingText>& GetFloatingTexts() const { return m_floatingTexts; }
    CArchivesBackground* GetBackground() const { return m_background.get(); }
    CArchivesRouter* GetRouter() const { return m_router.get(); }
    CArchivesTargetPicker* GetTargetPicker() const { return m_targetPicker.get(); }
    const aRect& GetDisplayRect() const { return m_display; }
    aVector2 GetViewOffset() const { return { m_viewX, m_viewY }; }
    aVector2 GetTargetOffset() const { return { m_targetX, m_targetY }; }
    float GetScrollSpeed() const { return m_scrollSpeed; }
    float GetCameraBaseSpeed() const { return m_cameraBaseSpeed; }
    float GetPlatformSpeed() const { return m_platformSpeed; }
    float GetOtherPlatformSpeed() const { return m_otherPlatformSpeed; }
    int16_t GetOtherPlatformsNumber() const { return m_otherPlatformsNumber; }
    float GetMinStopTime() const { return m_minStopTime; }
    float GetMaxStopTime() const { return m_maxStopTime; }
    bool HasRoverMoved() const { return m_roverMoved; }
    const std::wstring& GetLastFloatedText() const { return m_lastFloatedText; }
    aSoundBase* GetMoveSound() const { return m_moveSound; }
    aSoundBase* GetCollisionSound() const { return m_collisionSound; }
    aSoundBase* GetStopSound() const { return m_stopSound; }
    aFont* GetFont() const { return m_font; }
    CRoomBase* GetRoom() const { return m_room; }

private:
    // A float parameter: -1 (the default) logs it as missing; `positive` asks for a finite value
    // above 0, any other value is logged as wrong.
    bool ReadFloatParameter(const char* key, bool positive, float& value);
    // The main and middle lines of one axis: count main lines from tile size t.
    static void BuildLines(uint32_t count, uint32_t tile, std::vector<SArchivesTrackLine>& lines);

    IArchivesAreaRoom* m_roomInterface = nullptr;
    int32_t m_keyRequest = archives::kKeyNone;
    std::vector<SArchivesTrackLine> m_rowLines;
    std::vector<SArchivesTrackLine> m_columnLines;
    std::vector<SArchivesPlatform> m_platforms;
    std::unique_ptr<CArchivesBackground> m_background;
    int16_t m_otherPlatformsNumber = 0;
    float m_platformSpeed = 0.f;
    float m_otherPlatformSpeed = 0.f;
    float m_minStopTime = 0.f;
    float m_maxStopTime = 0.f;
    float m_cameraBaseSpeed = 0.f;
    float m_scrollSpeed = 0.f;
    aRect m_display;
    float m_viewX = 0.f;
    float m_viewY = 0.f;
    float m_targetX = 0.f;
    float m_targetY = 0.f;
    CRoomBase* m_room = nullptr;
    aOptionsFile m_settings;
    bool m_parametersLoaded = false;
    bool m_stopped = false;
    bool m_collision = false;
    bool m_solving = false;
    std::unique_ptr<CArchivesRouter> m_router;
    std::unique_ptr<CArchivesTargetPicker> m_targetPicker;
    std::vector<aVector2> m_routeVisualiser;
    std::vector<SArchivesFloatingText> m_floatingTexts;
    aSoundBase* m_moveSound = nullptr;
    aSoundBase* m_collisionSound = nullptr;
    aSoundBase* m_stopSound = nullptr;
    aFont* m_font = nullptr;
    std::wstring m_lastFloatedText;
    bool m_roverMoved = false;

    // package 2
public:
    // The save block read into values: nothing of the area changes until ApplyRecord.
    struct Record {
        float scrollSpeed = 0.f;
        float viewX = 0.f;
        float viewY = 0.f;
        float targetX = 0.f;
        float targetY = 0.f;
        bool parametersLoaded = false;
        bool stopped = false;
        bool collision = false;
        bool solving = false;
        float platformSpeed = 0.f;
        float cameraBaseSpeed = 0.f;
        std::vector<SArchivesPlatform> platforms;
        std::vector<SArchivesFloatingText> floatingTexts;
    };
    // False, with the reader failed, for a block that does not read whole or holds what no save
    // holds (a float that is no number, a flag other than 0 or 1, a direction or facing out of
    // range, a count the bytes left cannot hold).
    static bool ReadRecord(aByteReader& in, Record& record);
    // The platforms' records go to the platforms only when the counts agree (and are not 0).
    void ApplyRecord(Record&& record);

    // The end of Update: camera, floating texts, the stop sound and a new floating text.
    void UpdateView(float dt);
    // Number of bookcase columns (from the column lines).
    int32_t GetColumnCount() const;
    // Whether the cell lies inside the grid (both reading positions exist).
    bool IsCellInGrid(archives::Cell cell) const;

private:
    // The anchor of a platform item from its key "<name>Point" (x y); (0, 0) when missing or
    // not two numbers.
    aVector2 ReadAnchor(const std::string& name);
    // The rover's or the other platforms' items and anchors.
    void DressPlatform(SArchivesPlatform& platform, bool rover);
    // The rover snaps onto the first line its step reached; true when it did.
    bool SnapRover(SArchivesPlatform& platform, float before);
    // The route hint's dot and arrows, quietly (the room may have none).
    CSpyItem* RouteItem(const char* name) const;
};
