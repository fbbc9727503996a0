/*
 * Runs a room puzzle in three phases: gas that must be escaped within a time limit, a clearing of
 * the air once the window is broken, and a search of three spots for clue items. The phase steers
 * the frame, the drawing, the hints and the mouse handling, and what a phase does not handle
 * itself goes on to CRoomBase. Items are looked up once after loading and may be null, in which
 * case their step is left out. The cloud gets its settings from room_ext.ini, and a saved record
 * is gathered in a local structure before the room takes it over.
 */
#include "Seekplay/Rooms/MotelCrimeScene.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_gdi.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

A_OBJ_REGISTER(CRoomBase, CMotelCrimeScene);

namespace {

constexpr const char* kMotelCrimeSceneOwner = "CMotelCrimeScene";
constexpr const char* kTimer = "TIMER";
constexpr const char* kAutoFrame = "AUTOFRAME";
// Followed by a number from 1, this names both the item that marks a pulse point and the ini
// section with its settings.
constexpr const char* kPulsePrefix = "WIN";
constexpr const char* kClearPoint = "CLEARPOINT";
constexpr const char* kPuffImage = "par";
constexpr const char* kNotCursor = "NOTCURSOR";
constexpr const char* kStarSuffix = "_F";
// The name of the clicked item follows, so an item F_RADIATOR would ask for
// BREAKWINDOW_F_RADIATOR.
constexpr const char* kMessagePrefix = "BREAKWINDOW_";

void Play(aSoundBase* sound, bool loop)
{
    if (sound)
        sound->Play(loop, false);
}

void HideIfVisible(CSpyItem* item)
{
    if (item && item->IsVisible())
        item->SetVisible(false);
}

// A hidden item keeps its disabled flag as it was.
void DisableIfVisible(CSpyItem* item)
{
    if (item && item->IsVisible())
        item->SetDisabled(true);
}

// A setting of room_ext.ini's current section that must be a number of at least 0; anything else
// is logged and gives the default.
float ReadNonNegative(const aOptionsFile& ini, const std::string& room, const std::string& section,
    const char* key, float def)
{
    // NaN and infinity are refused as well; either would spread through the timing and the cloud
    // sums.
    const float value = ini.GetFloatDef(key, def);
    if (std::isfinite(value) && value >= 0.f)
        return value;
    a_log("%s: room '%s', [%s] %s = %g is no time, speed or size: %g used", kMotelCrimeSceneOwner,
        room.c_str(), section.c_str(), key, static_cast<double>(value), static_cast<double>(def));
    return def;
}

} // namespace

// The flag is true for the one spot whose own item vanishes when its clue is taken; the other two
// stay in view.
CMotelCrimeScene::CMotelCrimeScene()
    : m_spots { { { "IZOLENTA", "CLUE_2", "MCS_EXAM_CLUE_2", false },
        { "SHEM", "CLUE_3", "MCS_EXAM_CLUE_3", false },
        { "F_BED_CLUE", "CLUE_4", "MCS_EXAM_CLUE_4", true } } }
{
}

CMotelCrimeScene::~CMotelCrimeScene() = default;

bool CMotelCrimeScene::IsClueFound(int32_t clue) const
{
    // Clues are numbered from 2: clue 2 is entry 0 and clue 4 is entry 2, while 1 and 5 fall
    // outside and answer false.
    const int32_t at = clue - 2;
    return at >= 0 && at < static_cast<int32_t>(m_clueFound.size())
        && m_clueFound[static_cast<size_t>(at)];
}

// ---- Set-up -------------------------------------------------------------------------------------

void CMotelCrimeScene::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base class must have brought the room to kLoaded; in another state the items and
    // settings below are not looked up.
    if (m_state != kLoaded)
        return;

    m_hiss = GetSound("gas_hiss");
    m_breakSound = GetSound("window_break");
    m_limit = ReadLimit(m_roomExtIni, m_name);
    FindItems();
    // A numbered item that the room lacks leaves its place empty, and SetUpCloud passes over it
    // without shifting the numbers of the others.
    PulsePlaces places;
    for (int32_t n = 1; n <= kPulsePoints; ++n)
        if (const CSpyItem* item = FindItem(kPulsePrefix + std::to_string(n)))
            places[static_cast<size_t>(n - 1)] = item->GetDefaultPosition();
    m_puffImage = PuffImage();
    // Starting from a fresh cloud keeps pulse points of an earlier set-up from piling up.
    m_cloud = CGasCloud();
    SetUpCloud(m_roomExtIni, m_name, places, m_puffImage, m_cloud);
    if (const CSpyItem* clear = FindItem(kClearPoint))
        m_cloud.SetClearPoint(clear->GetDefaultPosition());
}

float CMotelCrimeScene::ReadLimit(aOptionsFile& ext, const std::string& room)
{
    // No section gives the default silently; a section with an unusable number gives the same
    // default and a log line.
    if (!ext.SelectSection(kTimer))
        return kDefaultLimit;
    return ReadNonNegative(ext, room, kTimer, "Limit", kDefaultLimit);
}

void CMotelCrimeScene::SetUpCloud(aOptionsFile& ext, const std::string& room,
    const PulsePlaces& places, aImage* image, CGasCloud& cloud)
{
    for (size_t n = 0; n < places.size(); ++n) {
        if (!places[n])
            continue;
        // Places count from 0 and names from 1, so places[0] belongs to WIN1. A point whose
        // section is missing is still added, with the defaults of SPulsePoint.
        const std::string name = kPulsePrefix + std::to_string(n + 1);
        SPulsePoint point;
        point.position = *places[n];
        if (ext.SelectSection(name)) {
            point.radius = ReadNonNegative(ext, room, name, "radius", 0.f);
            point.pause = ReadNonNegative(ext, room, name, "pause", 0.f);
            point.start = ReadNonNegative(ext, room, name, "start", 0.f);
            point.speed = ReadNonNegative(ext, room, name, "speed", 0.f);
        }
        cloud.AddPulsePoint(point);
    }
    // Leaving here keeps the pulse points but never calls Build, so the cloud has no puffs.
    if (!ext.SelectSection(kAutoFrame))
        return;
    std::vector<int32_t> frame;
    if (ext.HasKey("frame"))
        ext.GetIntList("frame", frame);
    const int32_t count = ext.GetIntDef("count", 0);
    // The sizes are narrowed to 16 bits for Build, where 65536 would turn into 0.
    const auto cell = [](int32_t size) { return size > 0 && size <= UINT16_MAX; };
    if (frame.size() < 2 || !cell(frame[0]) || !cell(frame[1])) {
        a_log("%s: room '%s', [%s] frame is not two cell sizes of 1 to %d: the gas has no puffs",
            kMotelCrimeSceneOwner, room.c_str(), kAutoFrame, UINT16_MAX);
        return;
    }
    // The count is narrowed to a signed 16-bit value: 32767 still fits, 32768 would turn negative.
    if (count > std::numeric_limits<int16_t>::max()) {
        a_log("%s: room '%s', [%s] count = %d puffs a cell is too many: the gas has no puffs",
            kMotelCrimeSceneOwner, room.c_str(), kAutoFrame, count);
        return;
    }
    cloud.Build(static_cast<uint16_t>(frame[0]), static_cast<uint16_t>(frame[1]),
        aRect(0, 0, kCloudWidth, kCloudHeight), static_cast<int16_t>(count), image);
}

void CMotelCrimeScene::FindItems()
{
    const auto find = [this](const std::string& name) {
        CSpyItem* item = FindItem(name);
        // A missing item is logged once here and stays null; the code that uses these pointers
        // tests them first.
        if (!item)
            a_log("%s: room '%s' has no item '%s': its step is left out", kMotelCrimeSceneOwner,
                m_name.c_str(), name.c_str());
        return item;
    };
    m_fixed.startPuzzle = find("START_PUZZLE");
    m_fixed.tryAgain = find("TRYAGAIN");
    m_fixed.table = find("TABLE");
    m_fixed.tufli = find("TUFLI");
    m_fixed.phone = find("PHONE");
    m_fixed.window = find("F_WINDOW");
    m_fixed.deskPad = find("F_DESK_PAD");
    m_fixed.radiator = find("F_RADIATOR");
    m_fixed.brokenGlass = find("BROKGLASS");
    m_fixed.brokenMirror = find("ZERKALOBROKEN");
    m_fixed.skaterc = find("SKATERC");
    m_fixed.bed = find("F_BED");
    m_fixed.depIspy = find("DEP_ISPY");
    for (ClueSpot& spot : m_spots) {
        spot.spotItem = find(spot.spot);
        // The star item carries the spot's name plus the suffix, such as IZOLENTA_F.
        spot.stars = find(std::string(spot.spot) + kStarSuffix);
        spot.clueItem = find(spot.clue);
    }
}

aImage* CMotelCrimeScene::PuffImage() const
{
    aImageManager* images = m_resources ? m_resources->GetImageManager() : nullptr;
    if (images && images->Exists(kPuffImage, m_name))
        return images->GetImage(kPuffImage, m_name);
    a_log("%s: room '%s' has no image '%s': the gas is not drawn", kMotelCrimeSceneOwner,
        m_name.c_str(), kPuffImage);
    return nullptr;
}

// Clears the borrowed pointers so that none outlives its item. With startPuzzle null, PuzzleShown
// answers true.
void CMotelCrimeScene::ReleaseItemRefs()
{
    m_fixed = Items();
    for (ClueSpot& spot : m_spots) {
        spot.spotItem = nullptr;
        spot.stars = nullptr;
        spot.clueItem = nullptr;
    }
}

void CMotelCrimeScene::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_phase = kGas;
    m_cloudPresent = true;
    m_elapsed = 0.f;
    // These two hold only until the next UpdateGas, which works both out again from the limit and
    // the elapsed time.
    m_minutes = 0;
    m_seconds = kRestartSeconds;
    m_darkening = false;
    m_darkness = 0.f;
    m_evidenceStarted = false;
    m_reserved = false;
    m_clueFound = {};
    m_firstHintGiven = false;
    m_puzzleStarted = false;
    if (m_fixed.bed)
        m_fixed.bed->SetHighlightOnMouseHover(false);
    StartPuzzle();
}

void CMotelCrimeScene::SetPosition(const aVector2& position, const aRect* rect)
{
    CRoomBase::SetPosition(position, rect);
    // The cloud is placed by m_position, so the base call that takes in the new position has to
    // come first.
    m_cloud.Reset(m_position);
}

void CMotelCrimeScene::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    // The hiss belongs to the gas phase alone, so a return after the window is broken stays
    // silent. Leave stops it under the same condition.
    if (m_phase == kGas)
        Play(m_hiss, true);
}

void CMotelCrimeScene::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    if (m_phase == kGas)
        StopSound(m_hiss);
    CRoomBase::Leave();
}

// ---- The frame ----------------------------------------------------------------------------------

bool CMotelCrimeScene::PuzzleShown() const
{
    // A room without the item would never start: it counts as shown (logged when looked up).
    return !m_fixed.startPuzzle || m_fixed.startPuzzle->IsVisible();
}

int32_t CMotelCrimeScene::Update(float dt, bool paused)
{
    // This flag latches, even while paused, and is what lets hints become available.
    if (!m_puzzleStarted && PuzzleShown())
        m_puzzleStarted = true;
    if (!paused && PuzzleShown() && IsActive()) {
        switch (m_phase) {
        case kGas:
            UpdateGas(dt);
            break;
        case kClearing:
            // The cloud answers true when the air is clear, and that alone ends this phase; the
            // time limit no longer counts.
            if (m_cloud.Update(dt)) {
                ShowMessage("BREAKWINDOW_CLEARED");
                m_phase = kEvidence;
            }
            break;
        default:
            // Waiting for the message box to close lets the player read the message about the
            // cleared air before the next one comes. The flag makes this step run once.
            if (!m_evidenceStarted && !(m_dialogs && m_dialogs->GetMessageDialog().IsVisible())) {
                ShowItem(m_fixed.depIspy, true);
                ShowMessage("BREAKWINDOW_ISPY");
                // From here on SaveSelf leaves the cloud and timer block out of the record.
                m_cloudPresent = false;
                m_evidenceStarted = true;
                m_puzzleStarted = true;
            }
            break;
        }
    }
    return CRoomBase::Update(dt, paused);
}

void CMotelCrimeScene::UpdateGas(float dt)
{
    m_elapsed += dt;
    const float remaining = m_limit - m_elapsed;
    // Whole seconds left, toward zero; the clamp keeps a limit beyond any clock in range.
    const auto whole = static_cast<int32_t>(std::clamp(std::trunc(remaining), -2.0e9f, 2.0e9f));
    m_minutes = whole / 60;
    m_seconds = whole % 60;
    // A lost attempt stays in the gas phase. Returning early freezes the cloud and the darkness
    // until a click on the try-again item sets the time back.
    if (m_elapsed > m_limit) {
        ShowItem(m_fixed.tryAgain, true);
        StopSound(m_hiss);
        return;
    }
    if (!m_darkening && remaining <= kDarkeningTime)
        m_darkening = true;
    // The sum may pass 1; RenderOverlay limits it when drawing.
    if (m_darkening)
        m_darkness += kDarkeningRate * dt;
    m_cloud.Update(dt);
}

void CMotelCrimeScene::Render()
{
    CRoomBase::Render();
    // Outside these states only the base class draws, and the clip is not touched.
    if (!IsActive() && m_state != kReset)
        return;
    const aApplication* app = aApplication::Get();
    aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    // The old clip is kept and put back at the end, so that puffs are cut at the room's edge
    // without affecting what is drawn afterwards.
    aRect savedClip;
    if (graph) {
        savedClip = graph->getClipRect();
        graph->setClipRect(savedClip.Intersection(m_roomRect));
    }
    // The cloud is drawn while it clears too, but the darkness is not, so breaking the window
    // brings the light back at once.
    if (m_phase != kEvidence)
        m_cloud.Draw();
    if (m_phase == kGas && m_darkening)
        RenderOverlay();
    if (graph)
        graph->setClipRect(savedClip);
}

void CMotelCrimeScene::RenderOverlay()
{
    if (m_resources) {
        aGDI& gdi = m_resources->GetGDI();
        const uint32_t saved = gdi.color;
        // Besides limiting to 0 to 1, the order of the tests turns a NaN into 0, which keeps the
        // cast below defined.
        const float darkness = m_darkness > 1.f ? 1.f : (m_darkness >= 0.f ? m_darkness : 0.f);
        // The darkness goes into the top byte over black: 0.5 gives 127, so the colour is
        // 0x7F000000.
        gdi.color = static_cast<uint32_t>(darkness * 255.f) << 24;
        gdi.drawRectShort(m_roomRect, true);
        // The drawing object is shared, so its colour must be given back.
        gdi.color = saved;
    }
    // The way out of a lost attempt must not lie in the dark.
    if (m_fixed.tryAgain && m_fixed.tryAgain->IsVisible())
        m_fixed.tryAgain->Render();
}

// ---- The window ---------------------------------------------------------------------------------

void CMotelCrimeScene::BreakWindow()
{
    StopSound(m_hiss);
    Play(m_breakSound, false);
    // Clearing has to be started in the cloud as well as in m_phase: Update waits in kClearing for
    // the cloud to report that it is done.
    m_cloud.StartClearing();
    m_phase = kClearing;
    ShowItem(m_fixed.window, false);
    ShowItem(m_fixed.deskPad, false);
    ShowItem(m_fixed.radiator, false);
    ShowItem(m_fixed.brokenGlass, true);
    ShowItem(m_fixed.brokenMirror, true);
    DisableIfVisible(m_fixed.tufli);
    DisableIfVisible(m_fixed.phone);
    // Once the air can escape there is nothing left to try again.
    ShowItem(m_fixed.tryAgain, false);
    EndSkip();
}

void CMotelCrimeScene::EndSkip()
{
    // The running flag falls in any case, but the shared panel is touched only while this room is
    // the active one.
    m_propertys.m_puzzleRunning = false;
    if (m_dialogs && IsActive())
        m_dialogs->GetPanel().SetSolveVisible(false);
}

void CMotelCrimeScene::PutBack(CSpyItem* item)
{
    // The cursor lets go first, and then the item is placed at its default point, which is
    // relative to the room. The item must not be null.
    SetItemOnCursor(nullptr, nullptr, nullptr);
    item->SetPosition(m_position + item->GetDefaultPosition(), true);
    item->SetVisible(true);
}

bool CMotelCrimeScene::IsCarried(const CSpyItem* item) const
{
    // These three items never stay on the cursor after a click in the gas phase: they go back, or
    // the table breaks the window.
    return item && (item == m_fixed.table || item == m_fixed.tufli || item == m_fixed.phone);
}

void CMotelCrimeScene::PutPickedItemToInventory()
{
    CSpyItem* item = m_pickedItem;
    // Only the try-again item is taken over here. It works as a button, so at the end of its pick
    // it is taken out of the inventory and hidden rather than kept.
    if (m_state != kItemPicked || !item || item != m_fixed.tryAgain) {
        CRoomBase::PutPickedItemToInventory();
        return;
    }
    item->SetInInventory(false);
    item->SetVisible(false);
    // The pick locked it for its flight; it must take the next lost attempt's click.
    item->SetDisabled(false);
    m_state = kPlaying;
    // Only the gas can be tried again: once the window is broken the clearing goes on.
    if (m_phase != kGas)
        return;
    // Sets back the time, cloud, hiss and darkness, but not the hints given or items already
    // moved, so a new attempt goes on from the room as it stands.
    m_elapsed = 0.f;
    m_minutes = 0;
    m_seconds = kRestartSeconds;
    m_cloud.Reset(m_position);
    // UpdateGas stopped the loop when the time ran out, so it has to be started again.
    Play(m_hiss, true);
    m_darkening = false;
    m_darkness = 0.f;
}

void CMotelCrimeScene::Skip()
{
    if (!MayAct(Slot::Play) || !PuzzleShown())
        return;
    // In the gas phase this does what a thrown table would do, hiding the table and what covers
    // it. While the air clears neither branch applies and nothing happens.
    if (m_phase == kGas) {
        HideIfVisible(m_fixed.skaterc);
        HideIfVisible(m_fixed.table);
        BreakWindow();
    } else if (m_phase == kEvidence) {
        CRoomBase::Skip();
        EndSkip();
    }
}

// ---- Hints --------------------------------------------------------------------------------------

void CMotelCrimeScene::ShowHint()
{
    if (m_phase != kGas) {
        CRoomBase::ShowHint();
        return;
    }
    // The first call gives the first hint, and later calls repeat the second.
    ShowMessage(m_firstHintGiven ? "BREAKWINDOW_SECONDHINT" : "BREAKWINDOW_FIRSTHINT");
    m_firstHintGiven = true;
    if (m_dialogs) {
        CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
        // This branch does not go through the base class, so the panel's count is raised by hand.
        panel.SetHintsCount(panel.GetHintsCount() + 1);
    }
}

bool CMotelCrimeScene::IsHintAvailable() const
{
    return m_puzzleStarted && CRoomBase::IsHintAvailable();
}

void CMotelCrimeScene::UpdateHintTargets()
{
    // The base class fills the lists first; the names of spots still unsearched are then added to
    // the first list.
    CRoomBase::UpdateHintTargets();
    if (m_phase != kEvidence)
        return;
    for (size_t i = 0; i < m_spots.size(); ++i)
        if (!m_clueFound[i] && m_spots[i].spotItem)
            m_hintLists[0].push_back(m_spots[i].spot);
}

// ---- Input --------------------------------------------------------------------------------------

void CMotelCrimeScene::UpdateMouseWithItem(float dt)
{
    // The pointer is kept in a local because emptying the cursor comes before its last use.
    CSpyItem* cursor = m_cursorItem;
    if (!LeftPressed() || !PuzzleShown() || m_phase != kGas || !cursor) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    const CSpyItem* focused = m_focusedItem;
    if (focused && focused == m_fixed.window) {
        if (cursor == m_fixed.tufli || cursor == m_fixed.phone) {
            // Too light to break the glass: it goes back where it lay rather than out of the
            // world.
            PutBack(cursor);
            ShowMessage("BREAKWINDOW_TUFLI");
        } else if (cursor == m_fixed.table) {
            // The table leaves the cursor and is not put back, unlike the two lighter items.
            SetItemOnCursor(nullptr, nullptr, nullptr);
            BreakWindow();
        } else {
            CRoomBase::UpdateMouseWithItem(dt);
        }
        return;
    }
    // A click anywhere but on the window returns a carried item to its place instead of leaving it
    // to the base class.
    if (IsCarried(cursor))
        PutBack(cursor);
    else
        CRoomBase::UpdateMouseWithItem(dt);
}

void CMotelCrimeScene::UpdateMouse(float dt)
{
    CSpyItem* focused = m_focusedItem;
    // While the air clears, clicks have no special meaning here and go straight to the base class.
    if (!focused || !LeftPressed() || !PuzzleShown() || m_phase == kClearing) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    if (m_phase == kGas) {
        // Items of this group answer a click with their own message. Returning here keeps the base
        // class from acting on the same click.
        if (focused->GetGroup() == kNotCursor) {
            ShowMessage(kMessagePrefix + focused->GetName());
            return;
        }
        // The click only uncovers what lies beneath; without the return the base class would
        // handle this item too.
        if (focused == m_fixed.skaterc) {
            focused->SetVisible(false);
            return;
        }
    } else if (m_evidenceStarted) {
        // The found flag keeps a spot from giving its clue twice. The base class still gets the
        // click afterwards.
        for (size_t i = 0; i < m_spots.size(); ++i)
            if (!m_clueFound[i] && m_spots[i].spotItem && focused == m_spots[i].spotItem)
                UseClueSpot(m_spots[i], m_clueFound[i]);
    }
    CRoomBase::UpdateMouse(dt);
}

// The caller has checked spotItem, which is used here without a test of its own.
void CMotelCrimeScene::UseClueSpot(ClueSpot& spot, bool& found)
{
    if (spot.stars)
        spot.stars->SetMagicStars(false);
    if (spot.hidesSpot)
        spot.spotItem->SetVisible(false);
    if (spot.clueItem)
        PickItem(spot.clueItem, false);
    ShowMessage(spot.message);
    // Set even when the clue item is missing, so the spot counts as searched and drops out of the
    // hints.
    found = true;
}

// ---- The record ---------------------------------------------------------------------------------

void CMotelCrimeScene::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeI32(m_phase);
    // This flag tells LoadSelf whether the cloud and timer block follows. The evidence flag below
    // does the same for the reserved and clue flags, so the order of writes must match the reads
    // there.
    out.writeU8(m_cloudPresent ? 1 : 0);
    if (m_cloudPresent) {
        m_cloud.Save(out);
        out.writeF32(m_limit);
        out.writeF32(m_elapsed);
        out.writeI32(m_minutes);
        out.writeI32(m_seconds);
        out.writeU8(m_darkening ? 1 : 0);
        out.writeF32(m_darkness);
    }
    out.writeU8(m_evidenceStarted ? 1 : 0);
    if (m_evidenceStarted)
        for (bool flag : { m_reserved, m_clueFound[0], m_clueFound[1], m_clueFound[2] })
            out.writeU8(flag ? 1 : 0);
    out.writeU8(m_firstHintGiven ? 1 : 0);
    out.writeU8(m_puzzleStarted ? 1 : 0);
    SaveSoundState(m_hiss, out);
    SaveSoundState(m_breakSound, out);
}

void CMotelCrimeScene::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Fields whose part of the record is absent keep their values.
    struct Own {
        int32_t phase = kGas;
        bool cloudPresent = true;
        CGasCloud::Record cloud;
        float limit = 0.f;
        float elapsed = 0.f;
        int32_t minutes = 0;
        int32_t seconds = 0;
        bool darkening = false;
        float darkness = 0.f;
        bool evidenceStarted = false;
        bool reserved = false;
        std::array<bool, 3> clues {};
        bool firstHint = false;
        bool puzzleStarted = false;
        std::vector<uint8_t> sounds; // the two sound-state records as saved
    } own;
    // The apply step writes these fields back whether or not their block was in the record, so
    // they start from the present values; otherwise a missing block would zero them.
    own.limit = m_limit;
    own.elapsed = m_elapsed;
    own.minutes = m_minutes;
    own.seconds = m_seconds;
    own.darkening = m_darkening;
    own.darkness = m_darkness;
    own.reserved = m_reserved;
    own.clues = m_clueFound;
    using record_fields::ReadFloat;
    // Fills own alone and stops at the first value that does not fit, so the room is unchanged
    // until apply runs.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        own.phase = part.readI32();
        // The phase is checked at once because Update treats any value it does not know as the
        // evidence phase.
        if (part.failed() || own.phase < kGas || own.phase > kEvidence
            || !part.readFlag(own.cloudPresent))
            return false;
        if (own.cloudPresent) {
            if (!m_cloud.ReadRecord(part, m_puffImage, own.cloud) || !ReadFloat(part, own.limit)
                || !ReadFloat(part, own.elapsed))
                return false;
            own.minutes = part.readI32();
            own.seconds = part.readI32();
            if (!part.readFlag(own.darkening) || !ReadFloat(part, own.darkness))
                return false;
        }
        if (!part.readFlag(own.evidenceStarted))
            return false;
        if (own.evidenceStarted
            && !(part.readFlag(own.reserved) && part.readFlag(own.clues[0])
                && part.readFlag(own.clues[1]) && part.readFlag(own.clues[2])))
            return false;
        if (!part.readFlag(own.firstHint) || !part.readFlag(own.puzzleStarted))
            return false;
        // Both sound blocks are read without a sound to find their length, and their bytes are
        // kept for apply.
        const uint8_t* start = part.cursor();
        const size_t at = part.position();
        if (!LoadSoundState(part, nullptr) || !LoadSoundState(part, nullptr))
            return false;
        own.sounds.assign(start, start + (part.position() - at));
        return !part.failed();
    };
    // Moves the cloud out of own, so it may run only once for a record.
    const auto apply = [this, &own] {
        m_phase = own.phase;
        m_cloudPresent = own.cloudPresent;
        if (own.cloudPresent)
            m_cloud.Apply(std::move(own.cloud));
        m_limit = own.limit;
        m_elapsed = own.elapsed;
        m_minutes = own.minutes;
        m_seconds = own.seconds;
        m_darkening = own.darkening;
        m_darkness = own.darkness;
        m_evidenceStarted = own.evidenceStarted;
        m_reserved = own.reserved;
        m_clueFound = own.clues;
        m_firstHintGiven = own.firstHint;
        m_puzzleStarted = own.puzzleStarted;
        // The two blocks lie one behind the other, so they must be read in the order SaveSelf
        // wrote them: hiss, then breaking glass.
        aByteReader sounds(own.sounds.data(), own.sounds.size());
        LoadSoundState(sounds, m_hiss);
        LoadSoundState(sounds, m_breakSound);
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, kMotelCrimeSceneOwner, { read, apply });
}
