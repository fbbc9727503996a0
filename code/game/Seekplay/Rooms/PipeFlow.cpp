/*
 * Runs a pipe puzzle in which liquid spreads in whole steps from "N_START" through sections and
 * valves to "N_END". RestartFlow sets up the board; Update turns elapsed time into storage steps
 * and watches for the end point and for a stalled run, which is restarted after its message.
 * Clicks turn valves until the puzzle is won or being solved, and Skip opens the listed valves and
 * lets the same frame loop finish. The storage holds a plain pointer to the locks, so it must be
 * detached or destroyed before they are.
 */
#include "Seekplay/Rooms/PipeFlow.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Puzzles/PipeFlowItemStorage.h"
#include "Seekplay/Puzzles/PipeLocks.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_saturate.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CPipeFlow);

namespace {

constexpr const char* kPipeFlowPuzzleData = "PuzzleData";
constexpr const char* kPipeFlowStart = "N_START";
constexpr const char* kEnd = "N_END";
constexpr const char* kResetYellow = "#N_RESET_BUTTON_YELLOW";
constexpr const char* kResetRed = "#N_RESET_BUTTON_RED";
constexpr const char* kSlushAnim = "SLUSH_ANIM";
// The tip balloon of the hint.
constexpr int32_t kPipeFlowHintX = 160;
constexpr int32_t kPipeFlowHintY = 60;
constexpr int32_t kPipeFlowHintAlignment = 1;

// Stalled frames in a row, one count however many pipe rooms there are; never saved.
uint8_t g_stalledFrames = 0;

} // namespace

CPipeFlow::CPipeFlow() = default;
CPipeFlow::~CPipeFlow() = default;

uint8_t CPipeFlow::GetStallCount()
{
    return g_stalledFrames;
}

// ---- Loading and starting -----------------------------------------------------------------------

float CPipeFlow::ReadSpeed(const char* key)
{
    m_roomIni.SelectSection(kPipeFlowPuzzleData);
    const float speed = m_roomIni.GetFloatDef(key, 0.f);
    // Zero, negative and non-finite values all end as 0: Update then never gathers a step, and
    // IsEndUnreachable answers true.
    if (std::isfinite(speed) && speed > 0.f)
        return speed;
    a_log("%s: %s is 0", m_name.c_str(), key);
    return 0.f;
}

void CPipeFlow::ReadUnlockToSolve()
{
    // Cleared before the section test, so a room without the section has an empty list instead of
    // an old one.
    m_unlockToSolve.clear();
    if (!m_roomIni.SelectSection(kPipeFlowPuzzleData))
        return;
    StrSplitWhitespace(m_roomIni.GetStringDef("UnlockToSolve", std::string()), m_unlockToSolve);
}

void CPipeFlow::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    if (m_roomIni.SelectSection(kPipeFlowPuzzleData))
        m_flowSpeedSolving = ReadSpeed("FlowSpeedSolving");
    ReadUnlockToSolve();
    m_liquidSound = GetSound("pipe_liquid_move");
    m_valveSound = GetSound("pipe_valve_turn");
    m_doneSound = GetSound("pipe_done");
    m_corruptedSound = GetSound("pipe_corrupted");
    // The old storage is destroyed before the new one is built; the assignment alone would
    // construct the second while the first still existed.
    m_storage.reset();
    m_storage = std::make_unique<CPipeFlowItemStorage>(*this);
}

void CPipeFlow::ReleaseItemRefs()
{
    // The storage goes before the locks because it was given a plain pointer to them.
    m_storage.reset();
    m_locks.reset();
    m_liquidSound = nullptr;
    m_valveSound = nullptr;
    m_doneSound = nullptr;
    m_corruptedSound = nullptr;
}

void CPipeFlow::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // Read anew for each game because AutoSolve overwrites m_flowSpeed with the solving speed.
    if (m_roomIni.SelectSection(kPipeFlowPuzzleData))
        m_flowSpeed = ReadSpeed("FlowSpeed");
    m_won = false;
    m_solving = false;
    m_hintShown = false;
    // A failed run of the game before is not this game's.
    m_restartPending = false;
    m_winTimer = 0.f;
    StartPuzzle();
    RestartFlow(false);
}

void CPipeFlow::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    if (m_dialogs)
        m_dialogs->GetPanel().SetBackVisible(false);
}

// With keepValves the valves stay as the player left them, except that the start valve is closed
// again; otherwise the locks are built anew from the room's ini. Without "N_END" it returns before
// touching the locks.
void CPipeFlow::RestartFlow(bool keepValves)
{
    if (!m_storage)
        return;
    if (CSpyItem* start = FindItem(kPipeFlowStart))
        m_storage->Start(pipeflow::RoomPoint(*start));
    CSpyItem* end = FindItem(kEnd);
    if (!end)
        return;
    m_endPoint = pipeflow::RoomPoint(*end);
    if (keepValves && m_locks) {
        m_locks->UpdateStateItems();
        if (CPipeLock* first = m_locks->GetLock(1))
            first->Close(pipeflow::kUp);
    } else {
        // Detached first, since the assignment below destroys the old locks while the storage
        // would still point at them.
        m_storage->SetLocks(nullptr);
        m_locks = std::make_unique<CPipeLocks>(*this, m_roomIni);
    }
    m_storage->SetLocks(m_locks.get());
}

// ---- Frames -------------------------------------------------------------------------------------

bool CPipeFlow::MessageShown()
{
    return m_dialogs && m_dialogs->GetMessageDialog().IsVisible();
}

void CPipeFlow::StopLiquidSound()
{
    if (m_liquidSound && m_liquidSound->IsPlaying())
        m_liquidSound->Stop();
}

int32_t CPipeFlow::Update(float dt, bool paused)
{
    if (!IsActive())
        return CRoomBase::Update(dt, paused);
    const bool message = MessageShown();
    if (paused || message || (m_dialogs && m_dialogs->GetYesNo().IsVisible()))
        StopLiquidSound();

    // Once won, the liquid no longer moves and only the delay counts, held while a message is
    // open. Nothing here resets the timer, so after it has run out this step is entered again in
    // later frames and has to bear repetition.
    if (m_won) {
        if (!message) {
            m_winTimer -= dt;
            if (m_winTimer <= 0.f) {
                // A room loaded complete shows its win item without counting the puzzle again.
                if (!m_propertys.m_puzzleComplete)
                    CompletePuzzle(SpyNames::kWinPuzzle, m_solving);
                else if (CSpyItem* win = FindItem(SpyNames::kWinPuzzle))
                    win->SetVisible(true);
            }
        }
        return CRoomBase::Update(dt, paused);
    }
    // A restart that is pending waits behind this return until the failure message is closed.
    if (paused || message)
        return CRoomBase::Update(dt, paused);

    // The button is hidden while the mouse is over it, except during solving. The test uses the
    // item's position and size, not the focus, so it also works while the button is hidden.
    if (CSpyItem* red = FindItem(kResetRed)) {
        int32_t x = 0;
        int32_t y = 0;
        const bool mouse = MousePos(x, y);
        const aVector2 position = red->GetPosition();
        const aRect rect(a_saturate<int16_t>(static_cast<double>(position.x)),
            a_saturate<int16_t>(static_cast<double>(position.y)), red->GetWidthInt(),
            red->GetHeightInt());
        red->SetVisible(!(mouse && rect.Contains(x, y) && !m_solving));
    }

    if (m_restartPending) {
        RestartFlow(true);
        m_restartPending = false;
        return CRoomBase::Update(dt, paused);
    }

    // The fraction is carried between frames. At speed 30 and dt 0.05 each frame adds 1.5: from
    // 0.3 the sum is 1.8, giving one step and leaving 0.8; the next sum is 2.3, giving two steps
    // and leaving 0.3. A sum of exactly 1 waits for the next frame.
    m_accumulator += m_flowSpeed * dt;
    if (m_accumulator > 1.f) {
        const float whole = std::trunc(m_accumulator);
        // Bounded before the cast, because converting a non-finite or too large float to an
        // integer is undefined. Steps above the limit are dropped, not postponed, as the whole
        // part is subtracted below.
        const int32_t steps = std::isfinite(whole) && whole < float(kMaxStepsPerFrame)
            ? static_cast<int32_t>(whole)
            : kMaxStepsPerFrame;
        m_accumulator = std::isfinite(whole) ? m_accumulator - whole : 0.f;
        for (int32_t i = 0; i < steps && !m_won && m_storage; ++i) {
            const bool changed = m_storage->Step();
            if (changed) {
                if (m_liquidSound && !m_liquidSound->IsPlaying())
                    m_liquidSound->Play(false, false);
            } else {
                StopLiquidSound();
            }
            // Checked after every single step, so the flow stops at the step that reaches the end,
            // even in the middle of a frame's batch.
            if (m_storage->IsEndReached(m_endPoint))
                Win();
            // With every front empty no later step of the frame could change a thing.
            if (!changed && m_storage->IsStill())
                break;
        }
    }

    if (m_storage && !m_won) {
        // A single frame that is not stalled starts the count over, so only an unbroken stall
        // fails the run. While solving, a stall never fails: the storage is seeded again instead.
        if (!m_storage->IsStalled()) {
            g_stalledFrames = 0;
        } else if (m_solving) {
            m_storage->SeedRandom();
        } else if (++g_stalledFrames == kStallFrames) {
            // Only noted here; the board stays as it is under the message, and a later Update
            // restarts it with the valves kept.
            m_restartPending = true;
            ShowMessage("DidntWork");
            PlayOnce(m_corruptedSound);
        }
    }
    return CRoomBase::Update(dt, paused);
}

// Ends the flow but does not complete the puzzle: Update does that once kWinDelay has run out.
// Both a reached end point and an AutoSolve that cannot get there come through here.
void CPipeFlow::Win()
{
    m_won = true;
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
    StopLiquidSound();
    PlayOnce(m_doneSound);
    if (CSpyItem* anim = FindItem(kSlushAnim)) {
        anim->SetVisible(true);
        anim->PlayAnim(false);
    }
    m_winTimer = kWinDelay;
}

// ---- The player ---------------------------------------------------------------------------------

bool CPipeFlow::ClickAtFocusedItem()
{
    CSpyItem* item = m_focusedItem;
    // Valves and the yellow button are dead once the puzzle is won or being solved, but the click
    // still goes on to the room below.
    if (item && !m_won && !m_solving) {
        if (item->IsName(kResetYellow)) {
            RestartFlow(false);
        } else if (CPipeLock* lock = m_locks ? m_locks->FindByStateItem(item) : nullptr) {
            // A valve the liquid has reached stays as it is, silently.
            if (m_storage && !m_storage->IsValveBusy(*lock)) {
                // Stopped first so that quick clicks start the sound over.
                if (m_valveSound && m_valveSound->IsPlaying())
                    m_valveSound->Stop();
                PlayOnce(m_valveSound);
                lock->Toggle();
            }
        }
    }
    return CRoomBase::ClickAtFocusedItem();
}

void CPipeFlow::Skip()
{
    // A second Skip must not seed and open everything again; the room's own skip runs either way.
    if (!m_solving && !m_won)
        AutoSolve();
    CRoomBase::Skip();
}

// Looks only for plain obstacles: no speed, no storage, a closed valve at the end point, or no
// section picture under it. False therefore does not prove that the liquid will arrive.
bool CPipeFlow::IsEndUnreachable() const
{
    if (m_flowSpeed <= 0.f || !m_storage)
        return true;
    if (m_locks && m_locks->FindClosedAt(m_endPoint))
        return true;
    // The end point must lie on a section's picture: elsewhere nothing ever flows.
    pipeflow::PixelLocks locks;
    for (const auto& item : m_storage->GetItems()) {
        const CSlushItem::View view = item->Lock(locks);
        // The bounds are tested before Inside, so the pixel coordinates passed to it lie within
        // the picture.
        if (view.hiderPixels && pipeflow::Contains(view.hider, m_endPoint)
            && view.hiderPixels->Inside(
                pipeflow::PixelX(view.hider, m_endPoint), pipeflow::PixelY(view.hider, m_endPoint)))
            return false;
    }
    return true;
}

void CPipeFlow::AutoSolve()
{
    // Set before IsEndUnreachable is asked, which tests this speed: a solving speed of 0 wins at
    // once.
    m_flowSpeed = m_flowSpeedSolving;
    m_solving = true;
    // A failed run's restart would close the start valve again, and nothing then reopens it.
    m_restartPending = false;
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();

    int32_t direction = pipeflow::kUp;
    bool seeded = false;
    // Each token is a lock number, an underscore and a direction: in "12_" plus a name, the
    // underscore is at index 2, so the number is 12 and the name starts at index 3. A token
    // without an underscore ends the list, while an unknown lock is only passed over.
    for (const std::string& token : m_unlockToSolve) {
        const size_t underscore = token.find('_');
        if (underscore == std::string::npos)
            break;
        const auto number = static_cast<int32_t>(StrToULong(token.substr(0, underscore)));
        const int32_t named = pipeflow::DirectionOf(token.substr(underscore + 1));
        // A direction that is not recognised keeps the one of the token before, or kUp for the
        // first.
        if (named >= 0)
            direction = named;
        CPipeLock* lock = m_locks ? m_locks->GetLock(number) : nullptr;
        if (!lock)
            continue;
        lock->Open(direction);
        // Liquid is seeded at the first opened lock whose arrow accepts it; later locks are only
        // opened. Opening comes before seeding.
        if (!seeded && m_storage)
            seeded = m_storage->SeedAtRect(lock->GetArrowRect(direction));
    }

    if (IsEndUnreachable()) {
        a_log("CPipeFlow : room '%s', no liquid can reach the end point: solved at once",
            m_name.c_str());
        Win();
    }
}

void CPipeFlow::ShowHint()
{
    // Emptied before the room's ShowHint, so that it has no listed items to work from and the tip
    // below serves as the hint.
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    if (!m_dialogs)
        return;
    const std::wstring text = m_resources ? m_resources->GetString("Hint", m_name) : std::wstring();
    m_dialogs->GetTipManager().ShowUserTip(
        text, kPipeFlowHintX, kPipeFlowHintY, -1, -1, kPipeFlowHintAlignment);
    if (m_hintShown) {
        // The Hints button took one; only the first hint in the room costs it.
        CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
        // With 3 hints left, the button makes it 2 and this makes it 3 again.
        panel.SetHintsCount(panel.GetHintsCount() + 1);
    } else {
        m_hintShown = true;
    }
}

// The room's answer is discarded, because the tip does not depend on its hint lists.
bool CPipeFlow::IsHintAvailable() const
{
    (void)CRoomBase::IsHintAvailable();
    return !m_solving && !m_won;
}

// ---- Record -------------------------------------------------------------------------------------

void CPipeFlow::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_solving ? 1 : 0);
    out.writeU8(m_won ? 1 : 0);
    out.writeF32(m_flowSpeed);
    out.writeU8(m_hintShown ? 1 : 0);
    // No flag records whether these two blocks were written. LoadSelf expects each one exactly
    // when its own room has that object, so the order and the conditions must match there.
    if (m_storage)
        m_storage->Save(out);
    if (m_locks)
        m_locks->Save(out);
}

void CPipeFlow::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Everything is read into this local first, so a record refused halfway has changed none of
    // the puzzle's fields.
    struct Own {
        bool solving = false;
        bool won = false;
        float speed = 0.f;
        bool hintShown = false;
        CPipeFlowItemStorage::Record storage;
        std::vector<CPipeLock::Record> locks;
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        part.readFlag(own.solving);
        part.readFlag(own.won);
        own.speed = part.readF32();
        part.readFlag(own.hintShown);
        // A speed of 0 is accepted, since ReadSpeed can produce it and SaveSelf writes it.
        if (part.failed() || !std::isfinite(own.speed) || own.speed < 0.f)
            return false;
        if (m_storage && !m_storage->ReadRecord(part, own.storage))
            return false;
        if (m_locks && !m_locks->ReadRecord(part, own.locks))
            return false;
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_solving = own.solving;
        m_won = own.won;
        m_flowSpeed = own.speed;
        m_hintShown = own.hintShown;
        // Applied before the restart test below, which asks the loaded storage whether it is
        // stalled.
        if (m_storage)
            m_storage->Apply(std::move(own.storage));
        if (m_locks)
            m_locks->Apply(own.locks);
        // Not saved, so taken from what was: a run that can only go on through valves the liquid
        // has reached had failed (or was failing) when it was saved, and starts again once the
        // message is closed; any other run goes on from here. A won room shows its win item at
        // once.
        m_restartPending = !m_won && !m_solving && m_storage && m_locks && m_storage->IsStalled();
        // This count is shared by all pipe rooms, so frames counted before loading must not
        // shorten the loaded run's wait.
        g_stalledFrames = 0;
        m_accumulator = 0.f;
        m_winTimer = 0.f;
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CPipeFlow", { read, apply });
}
