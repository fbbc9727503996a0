/*
 * Runs a maze room: the player walks a figure over a grid of cells in the dark to an alarm, while
 * rats run along curves loaded from files, vents blow steam and a killer appears beside a figure
 * who stands still too long. AfterLoadInit reads the settings and gathers the items, then Reset
 * builds the walk grid and places the units. Update moves them each frame, and a capture ends in a
 * note item whose pick starts the run over through Retry. Reaching the alarm goes through WinAt
 * and Win into an end sequence that UpdateEnd plays with two fade counters, which the drawing code
 * reads too. A loaded record is applied first and made playable afterwards by AfterSaveApplied.
 */
#include "Seekplay/Rooms/BasementMaze.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_particles.h"
#include "kernel/a_file.h"
#include "kernel/a_keys.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CBasementMaze);

namespace {

constexpr const char* kPathSection = "Path";
constexpr const char* kUnitsSection = "Units";
constexpr const char* kAlphaSection = "Alpha";
constexpr const char* kVentSection = "VentInfo";
constexpr const char* kMapFile = "PathMap/dormhallway.map";
constexpr const char* kNoteRats = "#N_RATS";
constexpr const char* kNoteSteam = "#N_STEAM";
constexpr const char* kNoteKiller = "#N_KILLER";
constexpr const char* kArrest = "#H_AREST";
constexpr const char* kBasementMazeComplete = "PUZZLE_COMPLITE";
// Indexed by the walker's animation number modulo 4, so the order matters. The first entry also
// serves as the killer of the end scene.
constexpr const char* kKillers[] = { "#H_ANI10I", "#H_ANI11I", "#H_ANI12I", "#H_ANI13I" };
constexpr int32_t kMaxDistance = 8000;
constexpr float kBasementMazePi = std::numbers::pi_v<float>;
// The warning sounds while this many seconds of the countdown are left.
constexpr float kWarnFrom = 3.f;
// Both bounds are exclusive: the warning starts between 3 and 2 seconds before the burst, so a
// countdown drawn at 2 seconds or less gets none.
constexpr float kWarnTo = 2.f;
// Trajectory files are counted until one is missing; a folder of thousands is not a maze.
constexpr uint32_t kMaxTrajectories = 256;

aVector2 Vector(const std::pair<float, float>& pair)
{
    return { pair.first, pair.second };
}

// Splits at commas and trims spaces; pieces left empty are dropped, so "a, ,b" gives "a" and "b".
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t at = 0;
    // The equal case admits an empty last piece after a trailing comma; the step past the end then
    // finishes the loop.
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        std::string name = list.substr(at, end - at);
        // For a piece of spaces alone the search returns npos and the erase empties the string;
        // the next line then gets npos + 1, which is 0, and has nothing left to erase.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty())
            names.push_back(name);
        at = end + 1;
    }
    return names;
}

// The rotation about the item's middle: the light turns about her, a rat about its body.
void PivotAtMiddle(CSpyItem* item)
{
    if (!item)
        return;
    // The pivot is given in unzoomed units, so the zoom is divided out of the current size: a
    // width of 120 at zoom 2 gives a pivot x of 30. A zoom of 0 counts as 1 to avoid a division by
    // zero.
    const aVector2 zoom = item->GetZoom();
    const float zx = zoom.x != 0.f ? zoom.x : 1.f;
    const float zy = zoom.y != 0.f ? zoom.y : 1.f;
    item->SetPivot(item->GetWidth() / zx / 2.f, item->GetHeight() / zy / 2.f, false);
}

} // namespace

CBasementMaze::CBasementMaze() = default;
CBasementMaze::~CBasementMaze() = default;

// ---- Settings

void CBasementMaze::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // If the base call did not bring the room to the loaded state, there is nothing to set up
    // from.
    if (m_state != kLoaded)
        return;
    // The order matters: the rats' setup uses the sounds and speeds of no one else, but
    // LoadTrajectories looks at the first rat's item to decide whether too few curves are worth a
    // log line.
    ReadSettings();
    SetupRatsAndVents();
    LoadTrajectories();
    m_walker.light = FindItem("LIGHT");
    m_walker.region = FindItem("REGION");
    PivotLight();
    m_alarmSound = GetSound("basement_alarm");
}

void CBasementMaze::PivotLight()
{
    // An item's record keeps its pivot: one saved with a light picture of another size would
    // turn the darkness about a point beside her.
    for (CSpyItem* item : { m_walker.light, m_walker.region })
        PivotAtMiddle(item);
}

// Reads the light strengths and then the units. The result for [Units] is kept in m_hasUnits,
// because LoadUnits needs it at each Reset to know whether there is anything to place.
void CBasementMaze::ReadSettings()
{
    // Without the section (or without a key of it) the light is drawn as its picture is.
    m_alphaDark = 1.f;
    m_alphaLight = 1.f;
    if (m_roomIni.SelectSection(kAlphaSection)) {
        m_alphaDark = m_roomIni.GetFloatDef("dark", 1.f);
        m_alphaLight = m_roomIni.GetFloatDef("light", 1.f);
    }
    m_hasUnits = m_roomIni.SelectSection(kUnitsSection);
    if (!m_hasUnits)
        return;
    m_startCell = Vector(m_roomIni.GetVector2Def("PersStartPos", 0.f, 0.f));
    m_walker.renderDelta = Vector(m_roomIni.GetVector2Def("PersRenderDelta", 0.f, 0.f));
    const float zoom = m_roomIni.GetFloatDef("PersZoom", 0.f);
    // One number serves both axes, so the figure keeps its proportions.
    m_walker.zoom = { zoom, zoom };
    m_walker.lightZoom = m_roomIni.GetFloatDef("lightR", 0.f);
    m_walker.speed = m_roomIni.GetFloatDef("PersSpeed", 10.f);
    m_veskaAni = m_roomIni.GetStringDef("PersVeskaAni", std::string());
    m_clickMove = m_roomIni.GetIntDef("EnableMouseClickMove", 0) == 1;
    m_walker.stepSound = GetSoundFromIni(m_roomIni, "PersSound");
    // Read as an integer and then widened, so the ini is expected to hold a whole number.
    m_ratSpeed = static_cast<float>(m_roomIni.GetIntDef("MouseSpeed", 0));
    m_ratRenderDelta = Vector(m_roomIni.GetVector2Def("MouseRenderDelta", 0.f, 0.f));
    m_ratZoom = m_roomIni.GetFloatDef("MouseZoom", 0.f);
    m_ratsLoop = GetSoundFromIni(m_roomIni, "MousedSound");
    if (m_ratSpeed < 1.f)
        a_log("CBasementMaze : room '%s', [Units] MouseSpeed %g is below 1: the rats run at 1",
            m_name.c_str(), static_cast<double>(m_ratSpeed));
}

// Finds or clones the parts of each rat, then collects the vents numbered from 1 and the bounds of
// the steam timer. Both halves start from empty records, so a second call does not double
// anything.
void CBasementMaze::SetupRatsAndVents()
{
    // Without the section the name is empty, and the loop below then leaves each rat without a
    // body.
    const std::string ratName
        = m_roomIni.SelectSection(kUnitsSection) ? m_roomIni.GetStringDef("MouseAni", "") : "";
    for (size_t i = 0; i < kRatCount; ++i) {
        cMazeRat& rat = m_rats[i];
        rat = cMazeRat();
        for (auto [source, part] :
            { std::pair { ratName, &rat.item }, std::pair { std::string("#H_EYES"), &rat.eyes } }) {
            if (source.empty() || !FindItem(source)) {
                *part = nullptr;
                continue;
            }
            // The first rat uses the room's own item and the others a numbered copy, such as
            // "#H_EYES2" for index 2. An item already carrying that name is taken as it is, so
            // repeated setup makes no further clones.
            const std::string name = i == 0 ? source : source + std::to_string(i);
            CSpyItem* item = FindItem(name);
            if (!item)
                item = m_items.CloneItem(source, name, nullptr, nullptr);
            *part = item;
        }
        // Done once both parts are known; PivotAtMiddle accepts null, so a rat lacking one part
        // needs no check here.
        PivotAtMiddle(rat.item);
        PivotAtMiddle(rat.eyes);
    }

    m_vents.clear();
    m_minTimeBetween = 0;
    m_timeRange = 0;
    if (!m_roomIni.SelectSection(kVentSection))
        return;
    // These two are only templates. Each vent below gets its own copy, so that its particles can
    // be fired, stopped and killed apart from the others.
    const aParticleSystem* right
        = m_resources ? m_resources->GetParticleSystem("#h_par_right", m_name) : nullptr;
    const aParticleSystem* left
        = m_resources ? m_resources->GetParticleSystem("#h_par_left", m_name) : nullptr;
    for (int n = 1;; ++n) {
        // Vents are counted until a name is missing: with "V1", "V2" and "V4" in the room, only
        // the first two are used.
        CSpyItem* item = FindItem("V" + std::to_string(n));
        if (!item)
            break;
        cMazeVent vent;
        vent.item = item;
        // The ini key is the bare number of the vent. Anything but "R", a missing key included,
        // makes it face left.
        vent.facesRight = m_roomIni.GetStringDef(std::to_string(n), "") == "R";
        const aParticleSystem* steam = vent.facesRight ? right : left;
        if (steam)
            vent.steam = std::make_shared<aParticleSystem>(*steam);
        m_vents.push_back(std::move(vent));
    }
    m_minTimeBetween = m_roomIni.GetIntDef("minTimeBetween", 0);
    const int32_t maxTime = m_roomIni.GetIntDef("maxTimeBetween", 0);
    // The range is an exclusive bound for the draw: a minimum of 5 and a maximum of 12 give 7,
    // hence waits of 5 to 11 seconds. A maximum not above the minimum gives 0, which
    // DrawSteamCountdown treats as a fixed wait.
    m_timeRange = maxTime > m_minTimeBetween ? maxTime - m_minTimeBetween : 0;
    if (m_timeRange == 0 && !m_vents.empty())
        a_log("CBasementMaze : room '%s', [VentInfo] maxTimeBetween %d is not above "
              "minTimeBetween %d: steam every %d s",
            m_name.c_str(), maxTime, m_minTimeBetween, m_minTimeBetween);
}

// Loads the curves in file order, starting at 0 and stopping at the first that is missing or fails
// to load. The order counts, because ResetUnits hands curve i to rat i.
void CBasementMaze::LoadTrajectories()
{
    m_trajectories.clear();
    for (uint32_t n = 0; n < kMaxTrajectories; ++n) {
        // Enough for the longest name made here: "Curves/trajectory_255.data" is 26 characters and
        // a terminator.
        char file[40];
        std::snprintf(file, sizeof(file), "Curves/trajectory_%u.data", n);
        const std::string path = m_paths.dataFolder + file;
        if (!file_canOpen(path))
            break;
        aCurve curve;
        if (!curve.load(path))
            break;
        m_trajectories.push_back(std::move(curve));
    }
    if (m_trajectories.size() < kRatCount && m_rats[0].item)
        a_log("CBasementMaze : room '%s' has %zu trajectories for %zu rats: the others stay "
              "hidden",
            m_name.c_str(), m_trajectories.size(), kRatCount);
}

// Lets go of each item pointer kept by the maze, the fader's list included, so that none of them
// is used after the room's items are gone.
void CBasementMaze::ReleaseItemRefs()
{
    m_fader.Clear();
    m_walker.items.clear();
    m_walker.current = nullptr;
    m_walker.light = nullptr;
    m_walker.region = nullptr;
    for (cMazeRat& rat : m_rats) {
        rat.item = nullptr;
        rat.eyes = nullptr;
    }
    m_vents.clear();
    m_killer = nullptr;
}

// ---- Reset, entry, position

void CBasementMaze::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // Holds the room black until Update finds no message on screen and announces the light.
    m_lightOffPending = true;
    m_ended = false;
    m_reserved2 = true;
    m_firstEntry = true;
    m_hitByRats = m_hitBySteam = m_caughtByKiller = false;
    m_fader.Clear();
    // The maze's own run of the generator (the rats' speeds and waits, the steam's timer), from
    // the resource manager's clock, which tests hold still.
    if (m_resources)
        a_srand(m_resources->GetTickCountMs());
    // Comes before LoadUnits, which copies the cell size into the walker.
    SetupMap();
    m_steamOn = false;
    // Needs the generator already seeded above, or the first wait would not belong to this run.
    DrawSteamCountdown();
    LoadUnits();
    for (cMazeVent& vent : m_vents)
        if (vent.steam)
            vent.steam->stop();
    m_caught = false;
    m_caughtTimer = 0.f;
    // LoadUnits has just brought the walker's pictures to the front, so the light goes above them
    // only if it is raised afterwards.
    for (CSpyItem* item : { m_walker.light, m_walker.region })
        if (item)
            m_items.BringToFront(item, true);
    m_killerShown = false;
    m_killer = nullptr;
    m_endFade1 = m_endFade2 = 0.f;
    m_hintCounter = 0;
    m_warningPlayed = false;
    for (cMazeVent& vent : m_vents)
        if (vent.steam)
            vent.steam->killAll();
    StartPuzzle();
}

// Builds the walk grid from [Path] and the map file. On unusable settings m_hasMap stays false,
// and FindRoute, ClickWalk and KeyWalk then refuse to move her.
void CBasementMaze::SetupMap()
{
    m_hasMap = false;
    if (!m_roomIni.SelectSection(kPathSection))
        return;
    const aVector2 size = Vector(m_roomIni.GetVector2Def("MapSize", 0.f, 0.f));
    m_cellSize = m_roomIni.GetFloatDef("CellSize", 0.f);
    m_mapEditorRect = m_roomIni.GetRectDef("MapEditorRect", 0, 0);
    // The sizes are cast to 16 bits below, hence the limit of 65536. A NaN fails these comparisons
    // too and so counts as unsized.
    const bool sized = size.x >= 1.f && size.y >= 1.f && size.x < 65536.f && size.y < 65536.f;
    // Written as a negated comparison so that a NaN is refused as well; an infinite size is caught
    // by the last test.
    if (!sized || !(m_cellSize > 0.f) || !std::isfinite(m_cellSize)) {
        if (!m_noMapLogged)
            a_log("CBasementMaze : room '%s', [Path] MapSize %g %g, CellSize %g: no walk grid, "
                  "the heroine stays where she is",
                m_name.c_str(), static_cast<double>(size.x), static_cast<double>(size.y),
                static_cast<double>(m_cellSize));
        // Reset can run many times, but the complaint is logged once per room object.
        m_noMapLogged = true;
        // Zero also switches off the cell arithmetic in WalkerInSteam, which tests for a positive
        // size.
        m_cellSize = 0.f;
        return;
    }
    m_mapWidth = static_cast<int32_t>(size.x);
    m_mapHeight = static_cast<int32_t>(size.y);
    m_map = aPathfindMap();
    m_map.Create(static_cast<uint16_t>(m_mapWidth), static_cast<uint16_t>(m_mapHeight), 4);
    m_map.Load(m_paths.dataFolder + kMapFile);
    m_map.Presearch();
    // A file of another size leaves the map as the file made it.
    m_mapWidth = m_map.GetWidth();
    m_mapHeight = m_map.GetHeight();
    // The finder is given the address of the member map, so the map is filled first and has to
    // stay in place while the finder is used.
    m_hasMap = m_finder.Init(&m_map, 8, 1, 1, 1);
}

// Gives the units their origin and prepares the walker's pictures, then leaves the placing to
// ResetUnits. The origins are set even without [Units], since SetPosition moves the units in any
// case.
void CBasementMaze::LoadUnits()
{
    m_walker.origin = m_position;
    for (cMazeRat& rat : m_rats)
        rat.origin = m_position;
    if (!m_hasUnits)
        return;
    m_walker.cellSize = m_cellSize;
    m_walker.halfCell = m_cellSize / 2.f;
    m_walker.path.clear();
    m_walker.path.setType(aTrajectory::kStraight);
    m_walker.StopStepSound();
    m_walker.state = cMazeWalker::kStanding;
    m_walker.items.clear();
    // A picture's index in this list is its animation number, so the order of the names in the ini
    // is part of the data's contract.
    for (const std::string& name : SplitNames(m_veskaAni)) {
        CSpyItem* item = FindItem(name);
        if (!item)
            continue;
        m_items.BringToFront(item, true);
        item->PlayAnim(false);
        item->SetZoom(m_walker.zoom, false, false);
        item->SetVisible(false);
        m_walker.items.push_back(item);
    }
    // With too few pictures there is no current one; the code that uses it checks for null.
    m_walker.current = m_walker.items.size() > size_t(cMazeWalker::kStandingUp)
        ? m_walker.items[size_t(cMazeWalker::kStandingUp)]
        : nullptr;
    m_walker.animation = m_walker.current ? cMazeWalker::kStandingUp : cMazeWalker::kNoAnimation;
    ResetUnits();
}

// Puts the walker at the start cell and each rat at the start of its run. Used by Reset and, after
// a capture, by StartOver, so it leaves the map, the steam and the hint count alone.
void CBasementMaze::ResetUnits()
{
    m_walker.StopStepSound();
    if (m_ratsLoop)
        m_ratsLoop->Stop();
    m_walker.SetAnimation(cMazeWalker::kStandingUp);
    m_walker.state = cMazeWalker::kStanding;
    m_walker.path.clear();
    m_walker.SetCell(static_cast<int32_t>(m_startCell.x), static_cast<int32_t>(m_startCell.y));
    for (CSpyItem* item : { m_walker.light, m_walker.region })
        if (item)
            item->SetZoom({ m_walker.lightZoom, m_walker.lightZoom }, false, false);
    // PivotAtMiddle divides by the zoom it finds on the item, so this follows the new zoom.
    PivotLight();
    m_walker.PlaceLight();
    for (CSpyItem* item : { m_walker.light, m_walker.region })
        if (item)
            item->SetAngle(0.f, false);
    m_walker.standingTime = 0.f;
    m_walker.standTooLong = false;
    for (size_t i = 0; i < kRatCount; ++i) {
        cMazeRat& rat = m_rats[i];
        rat.baseSpeed = m_ratSpeed;
        rat.renderDelta = m_ratRenderDelta;
        // A rat without a curve of its own gets null; with two curves, for instance, only the rats
        // 0 and 1 have a path.
        rat.Restart(i < m_trajectories.size() ? &m_trajectories[i] : nullptr, m_position,
            { m_ratZoom, m_ratZoom });
    }
    // Lets Enter, Update and Retry play the rats' loop; Win clears it.
    m_ratsActive = true;
    m_reserved2 = false;
}

// Draws a wait in whole seconds. With a minimum of 5 and a range of 7, a random 16 gives 16 % 7 =
// 2 and so 7 seconds. The range is tested first because a modulo by zero is undefined.
void CBasementMaze::DrawSteamCountdown()
{
    m_steamCountdown
        = static_cast<float>(m_minTimeBetween + (m_timeRange > 0 ? a_rand() % m_timeRange : 0));
}

void CBasementMaze::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    ShowPuzzlePanel();
    // The flag is part of the record, so a game loaded after the first visit does not repeat the
    // door and its message.
    if (m_firstEntry) {
        if (aSoundBase* door = GetSound("basement_door_close"))
            door->Play(false, false);
        ShowMessage("FIRST_ENTRY");
        m_firstEntry = false;
    }
    if (m_ratsActive)
        PlayRatsLoop();
}

void CBasementMaze::AfterSaveApplied()
{
    // The exchange clears the flag while reading it, so StartSafe runs once per loaded record.
    if (std::exchange(m_safeStartPending, false))
        StartSafe();
}

void CBasementMaze::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    CRoomBase::Leave();
    // The alarm is started by Win and otherwise stopped by UpdateEnd, which does not get that far
    // if the player leaves during the end.
    if (m_alarmSound && m_alarmSound->IsPlaying())
        m_alarmSound->Stop();
}

// Adds the two sounds the maze starts by itself. Besides the callers of the base method, a capture
// in Update uses it to silence the room.
void CBasementMaze::StopSounds()
{
    CRoomBase::StopSounds();
    if (m_walker.stepSound)
        m_walker.stepSound->Stop();
    if (m_ratsLoop)
        m_ratsLoop->Stop();
}

void CBasementMaze::SetPosition(const aVector2& position, const aRect* rect)
{
    // Taken before the base call, while m_position still holds the old place. Walker and rats keep
    // screen coordinates, so they have to be shifted by the same amount: from x 100 to x 130 each
    // moves by 30.
    const aVector2 delta = position - m_position;
    CRoomBase::SetPosition(position, rect);
    m_walker.Move(delta);
    for (cMazeRat& rat : m_rats)
        rat.Move(delta);
}

// ---- The frame

bool CBasementMaze::MessageShown() const
{
    return m_dialogs && m_dialogs->GetMessageDialog().IsVisible();
}

bool CBasementMaze::NoteShown(const char* name) const
{
    const CSpyItem* note = FindItem(name);
    return note && note->IsVisible();
}

// While one of these notes is up, Update holds the units still and InputAllowed refuses steps.
bool CBasementMaze::CaptureNoteShown() const
{
    return NoteShown(kNoteRats) || NoteShown(kNoteSteam) || NoteShown(kNoteKiller);
}

void CBasementMaze::PlayRatsLoop()
{
    // Called every frame while the rats run, so a loop already playing is left alone instead of
    // starting again.
    if (m_ratsLoop && !m_ratsLoop->IsPlaying())
        m_ratsLoop->Play(true, false);
}

void CBasementMaze::PauseRats(bool pause)
{
    for (cMazeRat& rat : m_rats)
        rat.PauseItems(pause);
    if (m_ratsLoop)
        m_ratsLoop->SetPaused(pause);
}

// Runs the end sequence, then the pause handling, the units, the steam, the resting rats and last
// the capture. The base update is called exactly once on each way out.
int32_t CBasementMaze::Update(float dt, bool paused)
{
    const bool active = IsActive();
    // Stands ahead of the pause test, so the end goes on in a paused room; only a message holds it
    // back.
    if (active && m_ended && !MessageShown())
        UpdateEnd(dt);
    // The steps below are skipped when paused, so the animations and sounds of the walker and the
    // rats are halted here.
    if (active && !MessageShown() && !m_ended && paused) {
        m_walker.Pause(true);
        PauseRats(true);
    }
    if (!active || paused)
        return CRoomBase::Update(dt, paused);
    // If a message is up, such as the one of the first entry, the room stays black until it is
    // closed. The next frame then shows the light message, and the check further down holds the
    // units while that one is read.
    if (m_lightOffPending) {
        if (MessageShown())
            return CRoomBase::Update(dt, paused);
        m_lightOffPending = false;
        ShowMessage("TURN_LIGHT");
        m_walker.ResumeStepSound();
        if (m_ratsActive)
            PlayRatsLoop();
    }
    m_fader.Update(dt);
    // Before the check for the end, so that particles already in the air play out after the win.
    for (cMazeVent& vent : m_vents)
        if (vent.steam)
            vent.steam->update(dt);
    if (m_ended)
        return CRoomBase::Update(dt, paused);

    // A capture's note stands for the capture: the basement holds still until it is picked.
    if (MessageShown() || m_caught || CaptureNoteShown()) {
        m_walker.Pause(true);
        PauseRats(true);
    } else {
        if (m_ratsActive)
            PlayRatsLoop();
        m_walker.Pause(false);
        // A waiting rat was paused when it began to wait and has to stay so; the others are
        // released after a message or a note.
        for (cMazeRat& rat : m_rats)
            if (rat.state != cMazeRat::kWaiting)
                rat.PauseItems(false);
        if (m_ratsLoop)
            m_ratsLoop->SetPaused(false);
        // The walker goes first and the alarm is tested before the killer and the rats, so a step
        // that reaches the alarm wins even if a hazard would have caught her in the same frame.
        m_walker.Update(dt);
        // However she got there, by a click's route or by the keys, reaching the alarm raises it.
        if (TouchesAlarm()) {
            WinAt(m_walker.position + m_walker.renderDelta);
            return CRoomBase::Update(dt, paused);
        }
        UpdateKiller();
        for (cMazeRat& rat : m_rats)
            rat.Update(dt, m_walker.region);
    }

    // Outside the branch above, so the steam's clock runs on while a message or a note holds the
    // units.
    UpdateSteam(dt);

    // Takes each rat that has finished its run, places it where its path says, and leaves it to
    // wait paused before the next run.
    for (cMazeRat& rat : m_rats) {
        if (rat.state != cMazeRat::kAtEnd || !rat.CanRun())
            continue;
        float x = rat.position.x;
        float y = rat.position.y;
        rat.path.getPosition(x, y);
        rat.PlaceItems({ x, y });
        // A wait of 1 to 3 seconds; a random number at half of A_RAND_MAX gives 2.
        rat.waitTime = 1.f + 2.f * static_cast<float>(a_rand()) / static_cast<float>(A_RAND_MAX);
        if (!rat.item->IsVisible())
            m_fader.AddItem(rat.item, 0);
        rat.PauseItems(true);
        rat.state = cMazeRat::kWaiting;
    }

    // Frozen during a capture, so that the note chosen when the timer ends names the hazard that
    // caught her.
    if (!m_caught) {
        m_hitByRats = RatsTouchWalker();
        m_hitBySteam = WalkerInSteam();
    }
    // A note already up (the killer's too) is the answer to this capture: no second one.
    const CSpyItem* rats = FindItem(kNoteRats);
    const CSpyItem* steam = FindItem(kNoteSteam);
    // Needs both the rats' and the steam's note item in the room: a room lacking either has no
    // captures at all, not even by the killer.
    if (!m_caught && rats && steam && !rats->IsVisible() && !steam->IsVisible()
        && !NoteShown(kNoteKiller) && (m_hitByRats || m_hitBySteam || m_caughtByKiller)) {
        // Walker and rats are frozen before the timer starts, so the scene stays as it was at the
        // moment of capture.
        m_walker.state = cMazeWalker::kFrozen;
        for (cMazeRat& rat : m_rats) {
            rat.state = cMazeRat::kFrozen;
            rat.PauseItems(true);
        }
        if (m_ratsLoop)
            m_ratsLoop->SetPaused(true);
        m_walker.SetAnimation(m_walker.GetStandingAnimation());
        m_caughtTimer = kCaughtSeconds;
        m_caught = true;
        // Silences the room before the capture sound starts, not after it, so that the new sound
        // is not at risk of being cut off.
        StopSounds();
        if (aSoundBase* caught = GetSound("basement_pers_caught"))
            caught->Play(false, false);
    }
    if (m_caught) {
        // The timer loses its first dt in the very frame of the capture, as this block follows the
        // one that sets it.
        m_caughtTimer -= dt;
        if (m_caughtTimer <= 0.f) {
            m_caught = false;
            // With more than one hazard at once the rats come before the steam and the steam
            // before the killer.
            const char* note = m_hitByRats ? kNoteRats : m_hitBySteam ? kNoteSteam : kNoteKiller;
            if (CSpyItem* item = FindItem(note))
                item->SetVisible(true);
        }
    }
    return CRoomBase::Update(dt, paused);
}

// Brings the killer in beside a walker who stood too long, and then decides: if she still stands
// once he has faded in, he catches her; if she moved on during his fade, he fades out again.
void CBasementMaze::UpdateKiller()
{
    CSpyItem* current = m_walker.current;
    if (m_walker.standTooLong && !m_killerShown) {
        // The remainder picks the side: animation 6 gives 2, the third name of the list.
        const int32_t side = m_walker.animation % 4;
        CSpyItem* killer = FindItem(kKillers[side]);
        // The one of an earlier capture, still standing where he caught her, goes.
        if (m_killer && m_killer != killer) {
            m_fader.StopItem(m_killer);
            m_killer->SetVisible(false);
        }
        m_killer = killer;
        aVector2 at = current ? current->GetPosition() : m_walker.position + m_walker.renderDelta;
        // Side 1 shifts him left by half her width, and side 2 up by her full height; on the other
        // two sides he takes her own position. With her at x 300 and 80 wide, side 1 puts him at x
        // 260.
        if (current && side == 1)
            at.x -= static_cast<float>(current->GetWidthInt() / 2);
        if (current && side == 2)
            at.y -= static_cast<float>(current->GetHeightInt());
        if (m_killer) {
            m_fader.AddItem(m_killer, 0, kKillerFadeIn);
            m_killer->SetPosition(at, false);
        }
        m_killerShown = true;
    }
    if (!m_killerShown)
        return;
    const bool fading = m_killer && m_fader.IsFading(m_killer);
    // The limit alone is not enough: the capture also waits for the fade to finish, so he is fully
    // there when it happens.
    if (m_walker.standingTime >= cMazeWalker::kStandTooLong) {
        if (m_walker.standingTime > cMazeWalker::kStandTooLong && !fading) {
            m_caughtByKiller = true;
            m_walker.standTooLong = false;
            // Only the flag is cleared. m_killer keeps pointing at him, so he stays on screen with
            // the note until ForgetKiller hides him.
            m_killerShown = false;
        }
    } else if (fading) {
        // She has moved, which set her standing time back, while he was still coming in. Both
        // flags are cleared so that a later wait can call him again.
        m_fader.AddItem(m_killer, cItemsFader::kFadeOut, kKillerFadeOut);
        m_walker.standTooLong = false;
        m_killerShown = false;
    }
}

// Alternates between a countdown and a burst. WalkerInSteam reads m_steamOn, so the vents are
// harmful only during the burst.
void CBasementMaze::UpdateSteam(float dt)
{
    // Without a vent nothing steams, and there is no burst to wait for.
    if (m_vents.empty())
        return;
    if (!m_steamOn) {
        m_steamCountdown -= dt;
        // The flag keeps the sound to one start per countdown, since several frames fall into this
        // one second; the burst clears it for the next round.
        if (m_steamCountdown > kWarnTo && m_steamCountdown < kWarnFrom && !m_warningPlayed) {
            if (aSoundBase* warning = GetSound("basement_warning"))
                warning->Play(false, false);
            m_warningPlayed = true;
        }
        if (m_steamCountdown <= 0.f) {
            m_steamOn = true;
            m_warningPlayed = false;
            if (aSoundBase* steam = GetSound("basement_steam"))
                steam->Play(false, false);
            for (cMazeVent& vent : m_vents) {
                if (!vent.steam)
                    continue;
                const aVector2 at = vent.item->GetPosition();
                // Leftovers of the last burst are removed before the new one starts at half the
                // vent's height: a vent at y 100 with height 40 fires at y 120.
                vent.steam->killAll();
                vent.steam->fireAt(at.x, at.y + vent.item->GetHeight() / 2.f);
                vent.steam->update(dt);
            }
        }
    } else if (!m_vents.front().steam || !m_vents.front().steam->isEmitting()) {
        // The first vent speaks for all: once it no longer emits, or if it has no particles, the
        // burst is over and a new wait is drawn.
        DrawSteamCountdown();
        m_steamOn = false;
    }
}

// Plays the end after the win message is closed: the standing pictures replace the live ones,
// m_endFade1 fades the light out, a second message shows, then m_endFade2 blackens the room and
// the arrest appears.
void CBasementMaze::UpdateEnd(float dt)
{
    CSpyItem* current = m_walker.current;
    // Hiding the current picture also marks this step as done, so it runs once.
    if (current && current->IsVisible()) {
        current->SetVisible(false);
        if (m_killer)
            m_killer->SetVisible(false);
        if (CSpyItem* stop = FindItem("#H_VESKA_STOP")) {
            stop->SetZoom(m_walker.zoom, false, false);
            stop->SetPosition(current->GetPosition(), false);
            stop->SetVisible(true);
        }
        if (CSpyItem* stop = FindItem("#H_KILLER_STOP")) {
            if (m_killer)
                stop->SetPosition(m_killer->GetPosition(), false);
            stop->SetVisible(true);
        }
        m_endFade2 = 0.f;
    }
    if (m_endFade1 < 1.f)
        m_endFade1 += dt;
    // Steps of 0.4 bring the first counter to 0.4, 0.8 and 1.2, which is cut to 1 here. The second
    // counter grows just below in the same call and is then no longer 0, which keeps the message
    // from showing again.
    if (m_endFade2 == 0.f && m_endFade1 >= 1.f) {
        m_endFade1 = 1.f;
        ShowMessage("WIN_MSG2");
    }
    // The arrest shows once, when the screen has gone black: picked, it does not come back.
    if (m_endFade1 >= 1.f && m_endFade2 < 1.f) {
        // Grows by the seconds passed, so the black takes about a second, not counting the time
        // the message is open, when Update does not call this method.
        m_endFade2 += dt;
        if (m_endFade2 >= 1.f) {
            m_endFade2 = 1.f;
            if (m_alarmSound && m_alarmSound->IsPlaying())
                m_alarmSound->Stop();
            if (CSpyItem* arrest = FindItem(kArrest))
                arrest->SetVisible(true);
        }
    }
}

// ---- Hazards

bool CBasementMaze::RatsTouchWalker() const
{
    // Compares a small box at the walker's body with a box at the middle of each rat, so that the
    // empty margins of the pictures do not count as a touch.
    const CSpyItem* current = m_walker.current;
    if (!current)
        return false;
    const int32_t w = static_cast<int32_t>(current->GetWidth());
    const int32_t h = static_cast<int32_t>(current->GetHeight());
    // The middle third of the width and the third quarter of the height: a picture of 90 by 120
    // gives a box from 30 to 60 across and from 60 to 90 down.
    const aRect walker(static_cast<int16_t>(m_walker.position.x + static_cast<float>(w / 3)),
        static_cast<int16_t>(m_walker.position.y + static_cast<float>(2 * (h / 4))),
        static_cast<uint16_t>(w / 3), static_cast<uint16_t>(h / 4));
    for (const cMazeRat& rat : m_rats) {
        if (!rat.CanRun())
            continue;
        const aVector2 at = rat.item->GetPosition();
        const int32_t rw = static_cast<int32_t>(rat.item->GetWidth()) / 2;
        const int32_t rh = static_cast<int32_t>(rat.item->GetHeight()) / 2;
        // Half the rat's size, centred: 40 by 20 gives a box of 20 by 10, set in by 10 and 5.
        const aRect box(static_cast<int16_t>(at.x + static_cast<float>(rw / 2)),
            static_cast<int16_t>(at.y + static_cast<float>(rh / 2)), static_cast<uint16_t>(rw),
            static_cast<uint16_t>(rh));
        if (walker.Intersects(box))
            return true;
    }
    return false;
}

// Tests one point, the top left corner of the walker's cell, against each vent's steam box.
// Without a burst or a usable cell size there is no hit.
bool CBasementMaze::WalkerInSteam() const
{
    if (!m_steamOn || !(m_cellSize > 0.f))
        return false;
    int32_t cx = 0;
    int32_t cy = 0;
    if (!m_walker.GetCell(cx, cy))
        return false;
    // Turns the cell back into a screen point: cell 3 with a size of 20 in a room at x 100 gives
    // 160.
    const int px = static_cast<int>(static_cast<float>(cx) * m_cellSize + m_position.x);
    const int py = static_cast<int>(static_cast<float>(cy) * m_cellSize + m_position.y);
    return std::any_of(m_vents.begin(), m_vents.end(),
        [px, py](const cMazeVent& vent) { return vent.item && vent.SteamBox().Contains(px, py); });
}

// Intercepts the picks that drive the maze. A capture note restarts the run and the arrest opens
// the completion item; neither reaches the base method, so the state has to be set back to playing
// here or in Retry.
void CBasementMaze::PutPickedItemToInventory()
{
    if (m_state != kItemPicked)
        return;
    CSpyItem* item = m_pickedItem;
    if (item
        && (item->IsName(kNoteRats) || item->IsName(kNoteSteam) || item->IsName(kNoteKiller))) {
        Retry(item);
        return;
    }
    if (item && item->IsName(kArrest)) {
        item->SetVisible(false);
        item->SetDisabled(false);
        if (CSpyItem* complete = FindItem(kBasementMazeComplete))
            complete->SetVisible(true);
        m_state = kPlaying;
        return;
    }
    CRoomBase::PutPickedItemToInventory();
}

// The note is put away before play resumes, because a visible note would hold the room still in
// Update.
void CBasementMaze::Retry(CSpyItem* note)
{
    PutAwayNote(*note);
    StartOver();
    m_state = kPlaying;
    UpdateHintTargets();
    if (m_ratsActive)
        PlayRatsLoop();
}

// Undoes what a pick leaves on an item (the inventory mark, the disabled state and the colour), so
// that the same note can be shown and picked again after the next capture.
void CBasementMaze::PutAwayNote(CSpyItem& note)
{
    note.SetInInventory(false);
    note.SetDisabled(false);
    note.SetColor(note.GetDefaultColor(), false);
    note.SetVisible(false);
}

// Clears the causes of the capture along with the units; a flag left set would catch her again in
// the next frame.
void CBasementMaze::StartOver()
{
    m_hitByRats = m_hitBySteam = m_caughtByKiller = false;
    ResetUnits();
    m_caught = false;
    ForgetKiller();
}

void CBasementMaze::ForgetKiller()
{
    // The fade is stopped before he is hidden, so that the fader no longer works on an item the
    // maze has let go of.
    if (m_killer) {
        m_fader.StopItem(m_killer);
        m_killer->SetVisible(false);
    }
    m_killer = nullptr;
    m_killerShown = false;
}

// Decides what a loaded game resumes as: an ended room is completed, a capture becomes a fresh
// start, and otherwise only the killer and her standing time are cleared.
void CBasementMaze::StartSafe()
{
    if (m_ended) {
        // A game saved in the end sequence by an older build had not shown the win yet.
        CompletePuzzle(kBasementMazeComplete, false);
        return;
    }
    // Caught, or her note up: the game goes on from the start, as the note's pick would have it.
    // Whatever the killer or her standing clock were at, she gets her whole wait again: the
    // player has only just come back to the basement.
    if (m_caught || m_hitByRats || m_hitBySteam || m_caughtByKiller || CaptureNoteShown()) {
        for (const char* name : { kNoteRats, kNoteSteam, kNoteKiller })
            if (CSpyItem* note = FindItem(name); note && note->IsVisible())
                PutAwayNote(*note);
        StartOver();
        return;
    }
    ForgetKiller();
    m_walker.standingTime = 0.f;
    m_walker.standTooLong = false;
}

// ---- Walking

bool CBasementMaze::InputAllowed() const
{
    // Any message, conversation, tip or capture note blocks walking. The base mouse handling is
    // not blocked, so a note can still be picked.
    if (MessageShown())
        return false;
    if (m_dialogs
        && (m_dialogs->GetSpeakPersonages().IsVisible() || m_dialogs->GetTipManager().IsTipShown()))
        return false;
    // The killer's note too: walked about under it, she could reach the alarm while caught.
    return !CaptureNoteShown();
}

void CBasementMaze::UpdateMouse(float dt)
{
    if (m_state == kPlaying && !m_ended && InputAllowed()) {
        // Keys go before the mouse. A key step is taken only when she is not walking, one cell at
        // a time, while a click may redirect her on the way.
        const bool keys = KeyDown(aKey::kUp) || KeyDown(aKey::kDown) || KeyDown(aKey::kLeft)
            || KeyDown(aKey::kRight);
        int32_t mx = 0;
        int32_t my = 0;
        if (keys) {
            if (m_walker.state != cMazeWalker::kWalking)
                KeyWalk();
        } else if (LeftPressed() && MousePos(mx, my)) {
            ClickWalk(mx, my);
        }
    }
    CRoomBase::UpdateMouse(dt);
}

// Leaves its result in m_route. The test of m_hasMap comes first, so the finder is not used
// without a grid.
bool CBasementMaze::FindRoute(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    return m_hasMap && m_finder.FindPath(m_route, fromX, fromY, toX, toY, 1, kMaxDistance);
}

// Sends her to the clicked cell, or to a free cell beside it if that is a wall. Returns true if
// the click won the maze or started a walk.
bool CBasementMaze::ClickWalk(int32_t mx, int32_t my)
{
    CSpyItem* alarm = FindItem("ALARM");
    // The alarm wins from a distance, without a walk, if the click also falls within the region
    // item that moves with her; this works even with click walking switched off.
    if (alarm && m_walker.region && alarm->HitTest(mx, my) && m_walker.region->HitTest(mx, my)) {
        WinAt(alarm->GetPosition());
        return true;
    }
    if (!m_clickMove || !m_hasMap || !m_roomRect.Contains(mx, my))
        return false;
    // Screen point to cell: x 175 in a room at x 100 with cells of 20 gives 3.75, which is cell 3.
    const float fx = (static_cast<float>(mx) - m_position.x) / m_cellSize;
    const float fy = (static_cast<float>(my) - m_position.y) / m_cellSize;
    // Tested before the cast, since truncation would turn -0.4 into the valid cell 0.
    if (fx < 0.f || fy < 0.f)
        return false;
    int32_t tx = static_cast<int32_t>(fx);
    int32_t ty = static_cast<int32_t>(fy);
    int32_t cx = 0;
    int32_t cy = 0;
    // The upper bounds have to be checked before the map is read below. A click on her own cell is
    // no walk.
    if (!m_walker.GetCell(cx, cy) || (tx == cx && ty == cy) || tx >= m_mapWidth
        || ty >= m_mapHeight)
        return false;
    const uint8_t wall = aPathfindMap::GetWallValue();
    // The map takes the row first, so y comes before x here and in the loop.
    if (m_map.GetCell(ty, tx) == wall) {
        static constexpr int32_t kAround[8][2] = { { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 },
            { 1, -1 }, { 1, 1 }, { -1, 1 }, { -1, -1 } };
        bool found = false;
        float best = 0.f;
        int32_t bx = 0;
        int32_t by = 0;
        for (const auto& d : kAround) {
            const int32_t nx = tx + d[0];
            const int32_t ny = ty + d[1];
            if (nx < 0 || ny < 0 || nx >= m_mapWidth || ny >= m_mapHeight
                || m_map.GetCell(ny, nx) == wall)
                continue;
            // Measured from the walker, not from the click: with her at (2, 5) and a wall clicked
            // at (6, 5), the free neighbour (5, 5) at distance 3 beats (5, 4) at about 3.16. On a
            // tie the earlier entry of the table stays.
            const float distance
                = std::hypot(static_cast<float>(nx - cx), static_cast<float>(ny - cy));
            if (!found || distance < best) {
                found = true;
                best = distance;
                bx = nx;
                by = ny;
            }
        }
        if (!found)
            return false;
        tx = bx;
        ty = by;
    }
    m_finder.SyncWalls();
    // Asked from the target back to her, which is why the route is read in reverse below.
    if (!FindRoute(tx, ty, cx, cy))
        return false;
    const std::vector<aPathRoute::Point>& route = m_route.GetSmoothed();
    std::vector<aVector2> points;
    // Starts at the last point but one, since the last is where she already stands: four points
    // are walked as 2, 1, 0. A route of fewer than two points gives nothing.
    for (size_t i = route.size() >= 2 ? route.size() - 1 : 0; i-- > 0;)
        points.push_back(m_walker.CellPoint(route[i].x, route[i].y));
    if (points.empty())
        return false;
    m_walker.WalkTo(points);
    return true;
}

// First a rough test of the whole pictures, then a box at her feet, so that brushing the alarm
// with an edge of her picture does not win.
bool CBasementMaze::TouchesAlarm() const
{
    const CSpyItem* current = m_walker.current;
    const CSpyItem* alarm = FindItem("ALARM");
    if (!current || !alarm)
        return false;
    const aRect alarmRect = GetItemRect(*alarm);
    const aRect walkerRect = GetItemRect(*current);
    if (!walkerRect.Intersects(alarmRect))
        return false;
    const int32_t w = walkerRect.width;
    const int32_t h = walkerRect.height;
    // For a picture of 90 by 120 at (100, 200) the box starts at (130, 240) and measures 30 by 30;
    // the 20 pixels raise it above the box used for the rats.
    const aRect feet(static_cast<int16_t>(walkerRect.x + w / 3),
        static_cast<int16_t>(walkerRect.y + 2 * (h / 4) - 20), static_cast<uint16_t>(w / 3),
        static_cast<uint16_t>(h / 4));
    return alarmRect.Intersects(feet);
}

// Takes one step to a neighbouring cell, diagonal if two directions are held.
void CBasementMaze::KeyWalk()
{
    if (TouchesAlarm()) {
        WinAt(m_walker.position + m_walker.renderDelta);
        return;
    }
    int32_t cx = 0;
    int32_t cy = 0;
    if (!m_hasMap || !m_walker.GetCell(cx, cy))
        return;
    int32_t nx = cx;
    int32_t ny = cy;
    if (KeyDown(aKey::kUp) && ny > 0)
        --ny;
    if (KeyDown(aKey::kDown))
        ++ny;
    if (KeyDown(aKey::kLeft) && nx > 0)
        --nx;
    if (KeyDown(aKey::kRight))
        ++nx;
    // Adding and subtracting would not cancel at the edge: in row 0 the step up is refused but the
    // step down counts, which would give row 1. The same holds for the columns below.
    if (KeyDown(aKey::kUp) && KeyDown(aKey::kDown))
        ny = cy;
    if (KeyDown(aKey::kLeft) && KeyDown(aKey::kRight))
        nx = cx;
    // The route serves only as proof that the cell can be reached; the walk itself goes straight
    // to that cell.
    if (!FindRoute(nx, ny, cx, cy))
        return;
    m_walker.WalkTo({ m_walker.CellPoint(nx, ny) });
}

// ---- The end

void CBasementMaze::WinAt(const aVector2& standAt)
{
    // Takes the point where her picture should stand. The position is kept without the drawing
    // offset, so the offset is subtracted again; callers that pass position plus offset leave her
    // where she is.
    m_walker.StopStepSound();
    for (CSpyItem* item : m_walker.items)
        item->SetVisible(false);
    m_walker.position = standAt - m_walker.renderDelta;
    m_walker.SetAnimation(cMazeWalker::kStandingDown);
    Win();
}

void CBasementMaze::Win()
{
    // The light is placed after WinAt has moved her, and then turned by half a circle.
    m_walker.PlaceLight();
    for (CSpyItem* item : { m_walker.light, m_walker.region })
        if (item)
            item->SetAngle(-kBasementMazePi, false);
    m_walker.state = cMazeWalker::kFrozen;
    if (m_killer) {
        m_fader.StopItem(m_killer);
        m_killer->SetVisible(false);
    }
    // The earlier killer is taken off first, as this may be a different item from the one that was
    // fading.
    m_killer = FindItem(kKillers[0]);
    if (m_killer) {
        const CSpyItem* current = m_walker.current;
        const aVector2 at = current ? current->GetPosition() : m_walker.position;
        const float below = current ? current->GetHeight() : 0.f;
        // Stands him 20 pixels to the left and one picture height below her.
        m_killer->SetPosition({ at.x - 20.f, at.y + below }, false);
        // An interrupted fade could have left him partly transparent.
        m_killer->SetAlpha(1.f, false);
        m_killer->SetVisible(true);
    }
    for (cMazeRat& rat : m_rats) {
        rat.state = cMazeRat::kFrozen;
        rat.PauseItems(true);
        for (CSpyItem* part : { rat.item, rat.eyes })
            if (part) {
                // Stopped before hiding, so that a rat caught in its fade is not worked on any
                // further.
                m_fader.StopItem(part);
                part->SetVisible(false);
            }
    }
    if (m_ratsLoop)
        m_ratsLoop->Stop();
    // Keeps Enter from starting the rats' loop in a room that is already won.
    m_ratsActive = false;
    m_ended = true;
    // Won while caught, or with a note up: no note is left to pick in the ended room.
    m_caught = false;
    m_caughtTimer = 0.f;
    m_hitByRats = m_hitBySteam = m_caughtByKiller = false;
    for (const char* name : { kNoteRats, kNoteSteam, kNoteKiller })
        if (CSpyItem* note = FindItem(name))
            note->SetVisible(false);
    // The alarm is the win: the room counts as solved from here, whether the player watches the
    // end or leaves under its first message.
    CompletePuzzle(kBasementMazeComplete, false);
    ShowMessage("WIN_MSG");
    m_endFade1 = 0.f;
    if (m_alarmSound)
        m_alarmSound->Play(true, false);
}

void CBasementMaze::Skip()
{
    if (m_state != kPlaying)
        return;
    CRoomBase::Skip();
    // A second skip, or one during the end, must not run the win again and restart its message and
    // alarm.
    if (m_ended)
        return;
    CSpyItem* alarm = FindItem("ALARM");
    WinAt(alarm ? alarm->GetPosition() : m_walker.position + m_walker.renderDelta);
}

void CBasementMaze::ShowHint()
{
    // Emptied before the base call, so that it finds no targets from these lists; the hint of this
    // room is the text below.
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    // Three texts in turn: counter 4 gives "HINT1". LoadSelf refuses a negative counter, which
    // would give a negative remainder and no such key.
    const std::string key = "HINT" + std::to_string(m_hintCounter % 3);
    if (m_dialogs && m_resources)
        m_dialogs->GetTipManager().ShowUserTip(
            m_resources->GetString(key, m_name), 160, 60, -1, -1, 1);
    ++m_hintCounter;
}

bool CBasementMaze::IsHintAvailable() const
{
    return !m_ended;
}

// ---- Drawing

void CBasementMaze::DrawLight(CSpyItem* item, float factor)
{
    if (!item)
        return;
    // Multiplies the item's default opacity, the room's, the ini factor and what is left of the
    // light in the end fade: 0.5 at full room opacity and factor 1, halfway through the fade,
    // gives 0.25.
    const float alpha = static_cast<float>(item->GetDefaultColor() >> 24) / 255.f * m_alpha * factor
        * (1.f - m_endFade1);
    // Put back after drawing, so that this frame's strength does not stay on the item.
    const float own = item->GetAlpha();
    item->SetVisible(true);
    item->SetAlpha(std::clamp(alpha, 0.f, 1.f), false);
    item->Render();
    item->SetAlpha(own, false);
    // Kept hidden between frames: the light never takes the mouse from what lies under it.
    item->SetVisible(false);
}

// Draws in layers: the room, the steam, the darkness with its light, the rats' eyes, and on top
// what has to be read or clicked.
void CBasementMaze::RenderItems()
{
    // Hidden so that the base pass does not draw them among the other items; DrawLight shows them
    // just for its own call.
    for (CSpyItem* item : { m_walker.light, m_walker.region })
        if (item)
            item->SetVisible(false);
    CRoomBase::RenderItems();
    for (const cMazeVent& vent : m_vents)
        if (vent.steam)
            vent.steam->render();
    const aRect room = m_roomRect;
    if (m_endFade1 < 1.f) {
        DrawLight(m_walker.light, m_alphaDark);
        DrawLight(m_walker.region, m_alphaLight);
    } else if (m_endFade2 <= 1.f && m_resources) {
        // The black of the end as an alpha byte: 0.5 in a fully opaque room gives 127, drawn as
        // 0x7F000000.
        const auto alpha
            = static_cast<uint32_t>(std::clamp(m_endFade2 * m_alpha, 0.f, 1.f) * 255.f);
        m_resources->DrawRect(room.x, room.y, room.width, room.height, alpha << 24);
    }
    // Drawn after the darkness, so the eyes show even where the rats' bodies do not.
    if (!m_ended)
        for (const cMazeRat& rat : m_rats)
            if (rat.eyes && rat.eyes->IsVisible())
                rat.eyes->Render();
    // What the player must pick or read is drawn over the dark: a note under the light, or the
    // arrest under the black of the end, would be clicked blind.
    for (const char* name : { kNoteRats, kNoteSteam, kNoteKiller, kArrest, kBasementMazeComplete })
        if (CSpyItem* item = FindItem(name); item && item->IsVisible())
            item->Render();
    if (m_lightOffPending && m_resources)
        m_resources->DrawRect(room.x, room.y, room.width, room.height, 0xFF000000);
}

// ---- The record

void CBasementMaze::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    // The order of the writes is the record's format and has to match the reads in LoadSelf one by
    // one.
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_steamOn ? 1 : 0);
    m_fader.Save(out);
    m_walker.Save(out);
    for (const cMazeRat& rat : m_rats)
        rat.Save(out);
    out.writeF32(m_caughtTimer);
    // These nine flags are listed again in LoadSelf's apply step; a change of order or number has
    // to be made in both places.
    for (bool flag : { m_caught, m_hitByRats, m_hitBySteam, m_caughtByKiller, m_reserved, m_ended,
             m_lightOffPending, m_reserved2, m_firstEntry })
        out.writeU8(flag ? 1 : 0);
    out.writeI32(m_hintCounter);
    out.writeU8(m_ratsActive ? 1 : 0);
    out.writeF32(m_endFade1);
    out.writeF32(m_endFade2);
    SaveItemRef(out, m_killer);
    // The fader is written a second time on purpose: the reader expects both copies.
    m_fader.Save(out);
    out.writeU8(m_killerShown ? 1 : 0);
}

void CBasementMaze::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Holds the values while the record is being read. The members are set from it only in the
    // apply step, so a record that breaks off halfway has not overwritten half the maze.
    struct Own {
        bool steamOn = false;
        cItemsFader::Record fader;
        cMazeWalker::Record walker;
        std::array<cMazeRat::Record, kRatCount> rats;
        float caughtTimer = 0.f;
        std::array<bool, 9> flags {};
        int32_t hintCounter = 0;
        bool ratsActive = false;
        float fade1 = 0.f;
        float fade2 = 0.f;
        CSpyItem* killer = nullptr;
        bool killerShown = false;
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        using record_fields::ReadFloat;
        bool ok = part.readFlag(own.steamOn) && m_fader.ReadRecord(part, context, own.fader)
            && m_walker.ReadRecord(part, context, own.walker);
        for (size_t i = 0; ok && i < kRatCount; ++i)
            ok = m_rats[i].ReadRecord(part, context, own.rats[i]);
        ok = ok && ReadFloat(part, own.caughtTimer);
        for (bool& flag : own.flags)
            ok = ok && part.readFlag(flag);
        if (!ok)
            return false;
        // A plain read reports no result of its own, so the reader's failure state is asked before
        // the number counts.
        own.hintCounter = part.readI32();
        ok = !part.failed() && own.hintCounter >= 0 && part.readFlag(own.ratsActive)
            && ReadFloat(part, own.fade1) && ReadFloat(part, own.fade2);
        if (!ok)
            return false;
        context.LoadItemRef(part, own.killer);
        // The second fader record is the same fader again: it is the one that counts.
        ok = !part.failed() && m_fader.ReadRecord(part, context, own.fader)
            && part.readFlag(own.killerShown);
        // A null reference is accepted, but an item has to be one of the four killers, because the
        // maze later hides and moves it.
        const bool killerKnown = !own.killer
            || std::any_of(std::begin(kKillers), std::end(kKillers),
                [&own](const char* name) { return own.killer->IsName(name); });
        // Comparisons on both sides refuse a NaN as well, which would otherwise spoil the alpha
        // sums in the drawing.
        const bool fadesKnown
            = own.fade1 >= 0.f && own.fade1 <= 2.f && own.fade2 >= 0.f && own.fade2 <= 2.f;
        return ok && killerKnown && fadesKnown;
    };
    const auto apply = [this, &own] {
        m_steamOn = own.steamOn;
        m_fader.Apply(own.fader);
        m_walker.Apply(std::move(own.walker));
        for (size_t i = 0; i < kRatCount; ++i)
            m_rats[i].Apply(std::move(own.rats[i]));
        m_caughtTimer = own.caughtTimer;
        // The same order as the list in SaveSelf, since the values are matched by index alone.
        bool* flags[] = { &m_caught, &m_hitByRats, &m_hitBySteam, &m_caughtByKiller, &m_reserved,
            &m_ended, &m_lightOffPending, &m_reserved2, &m_firstEntry };
        for (size_t i = 0; i < own.flags.size(); ++i)
            *flags[i] = own.flags[i];
        m_hintCounter = own.hintCounter;
        m_ratsActive = own.ratsActive;
        m_endFade1 = own.fade1;
        m_endFade2 = own.fade2;
        m_killer = own.killer;
        m_killerShown = own.killerShown;
        // Not part of the record, so a game saved during the warning may sound it again.
        m_warningPlayed = false;
        PivotLight();
        // The items' own record, which holds the killer's and the notes' looks, is read after
        // this one: she is made safe once everything is in.
        m_safeStartPending = true;
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CBasementMaze", { read, apply });
}
