// CMotelCrimeScene: a motel room filling with gas (room key "MotelCrimeScene"). Once the scene's
// data shows "START_PUZZLE", a timer runs against its limit while the gas hisses and the cloud
// (CGasCloud) breathes over the room; in the last three seconds the picture darkens, and when the
// time is up "TRYAGAIN" shows, which restarts the attempt when picked. The player smashes the
// window by carrying "TABLE" to "F_WINDOW" ("TUFLI" and "PHONE" are too light and go back where
// they lay); the cloud escapes through it. Once the air is clear the room is an evidence scene:
// the spots "IZOLENTA", "SHEM" and "F_BED_CLUE" yield "CLUE_2", "CLUE_3" and "CLUE_4". The
// panel's Skip breaks the window.
//
// Items: "START_PUZZLE", "TRYAGAIN", "TABLE", "TUFLI", "PHONE", "F_WINDOW", "F_DESK_PAD",
// "F_RADIATOR" (hidden by the break), "BROKGLASS", "ZERKALOBROKEN" (shown by it), "SKATERC" (hidden
// when clicked in the gas), "F_BED", "DEP_ISPY" (shown when the evidence starts), the clue spots
// with their star items (the spot's name and "_F"), the clues, the optional pulse points "WIN1" to
// "WIN7" and "CLEARPOINT" (the cloud's clear point); items of Group "NOTCURSOR" comment on a
// click in the gas. A missing item is logged once and its step left out. Picture "par" (the
// puff); sounds "gas_hiss", "window_break". room_ext.ini: [TIMER] Limit (seconds, default 10);
// a section per "WIN<n>" item with radius, pause, start, speed; [AUTOFRAME] frame ("w h", the
// cell) and count (puffs per cell). Texts: "BREAKWINDOW_TUFLI", "BREAKWINDOW_CLEARED",
// "BREAKWINDOW_ISPY", "BREAKWINDOW_FIRSTHINT", "BREAKWINDOW_SECONDHINT", "BREAKWINDOW_<item>"
// for the NOTCURSOR items, "MCS_EXAM_CLUE_2" to "MCS_EXAM_CLUE_4".
//
// Record: the room's own, then i32 phase (0 gas, 1 clearing, 2 evidence), u8 cloud present; when
// present the cloud's block, f32 limit, f32 elapsed, i32 minutes, i32 seconds, u8 darkening, f32
// darkness; u8 evidence started; when started u8 reserved, u8 clue 2, 3 and 4 found; u8 first
// hint given, u8 puzzle started; the sound states of the hiss and of the break.
#pragma once

#include "Seekplay/Puzzles/GasCloud.h"
#include "Seekplay/Rooms/RoomBase.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class aImage;
class aSoundBase;

class CMotelCrimeScene : public CRoomBase {
public:
    SPY_ROOM_CLASS("MotelCrimeScene")

    enum Phase : int32_t { kGas = 0, kClearing = 1, kEvidence = 2 };

    static constexpr float kDefaultLimit = 10.f; // seconds
    // The overlay starts this long before the time is up, and darkens by this much a second.
    static constexpr float kDarkeningTime = 3.f;
    static constexpr float kDarkeningRate = 0.3f;
    // The area the cloud covers (the room area).
    static constexpr uint16_t kCloudWidth = 845;
    static constexpr uint16_t kCloudHeight = 768;
    static constexpr int32_t kPulsePoints = 7;
    // Seconds shown once the attempt restarts.
    static constexpr int32_t kRestartSeconds = 15;

    CMotelCrimeScene();
    ~CMotelCrimeScene() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds, the limit, the pulse points, the cloud and its clear point.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the gas phase with its timer at 0 and Skip offered (the cloud as it was).
    void Reset() override;
    // The room's; the hiss loops while the gas fills the room.
    void Enter(CSpyItem* entryItem) override;
    void Leave() override;
    // The timer and the phases while "START_PUZZLE" shows; then the room's frame.
    int32_t Update(float dt, bool paused) override;
    // The room's, then the cloud, then the overlay of the last seconds.
    void Render() override;
    // The room's, then the cloud placed anew.
    void SetPosition(const aVector2& position, const aRect* rect) override;
    // "TRYAGAIN" restarts the attempt; any other item is the room's.
    void PutPickedItemToInventory() override;
    // The gas: the window breaks; the evidence: the room's skip.
    void Skip() override;
    void ShowHint() override;
    bool IsHintAvailable() const override;
    void UpdateMouseWithItem(float dt) override;
    void UpdateMouse(float dt) override;
    void UpdateHintTargets() override;

    // Where the items "WIN1" to "WIN7" stand (room-relative), for those the room has.
    using PulsePlaces = std::array<std::optional<aVector2>, kPulsePoints>;
    // [TIMER] Limit of room_ext.ini: the default without it; a value that is no time is logged.
    static float ReadLimit(aOptionsFile& ext, const std::string& room);
    // A pulse point for each place, with the settings of its section, then the grid of
    // [AUTOFRAME] over the room area. Settings that are no number or out of range are logged
    // (with the room's name) and left out.
    static void SetUpCloud(aOptionsFile& ext, const std::string& room, const PulsePlaces& places,
        aImage* image, CGasCloud& cloud);

    int32_t GetPhase() const { return m_phase; }
    bool IsCloudPresent() const { return m_cloudPresent; }
    float GetLimit() const { return m_limit; }
    float GetElapsed() const { return m_elapsed; }
    int32_t GetMinutes() const { return m_minutes; }
    int32_t GetSeconds() const { return m_seconds; }
    bool IsDarkening() const { return m_darkening; }
    float GetDarkness() const { return m_darkness; }
    bool IsEvidenceStarted() const { return m_evidenceStarted; }
    bool IsClueFound(int32_t clue) const;
    bool IsFirstHintGiven() const { return m_firstHintGiven; }
    bool IsPuzzleStarted() const { return m_puzzleStarted; }
    const CGasCloud& GetCloud() const { return m_cloud; }
    aSoundBase* GetHiss() const { return m_hiss; }
    aSoundBase* GetBreakSound() const { return m_breakSound; }

private:
    // The fixed items, looked up once after the items are made (null when missing).
    struct Items {
        CSpyItem* startPuzzle = nullptr;
        CSpyItem* tryAgain = nullptr;
        CSpyItem* table = nullptr;
        CSpyItem* tufli = nullptr;
        CSpyItem* phone = nullptr;
        CSpyItem* window = nullptr;
        CSpyItem* deskPad = nullptr;
        CSpyItem* radiator = nullptr;
        CSpyItem* brokenGlass = nullptr;
        CSpyItem* brokenMirror = nullptr;
        CSpyItem* skaterc = nullptr;
        CSpyItem* bed = nullptr;
        CSpyItem* depIspy = nullptr;
    };
    // A clue spot of the evidence, its star item and the clue it yields.
    struct ClueSpot {
        const char* spot;
        const char* clue;
        const char* message;
        bool hidesSpot; // the spot goes when used
        CSpyItem* spotItem = nullptr;
        CSpyItem* stars = nullptr;
        CSpyItem* clueItem = nullptr;
    };

    void ReleaseItemRefs() override;
    void FindItems();
    aImage* PuffImage() const;
    bool PuzzleShown() const;
    void UpdateGas(float dt);
    // The glass goes: the window, the desk pad and the radiator hidden, the broken ones shown,
    // the carried items other than the table disabled, "TRYAGAIN" hidden, the clearing started.
    void BreakWindow();
    // Skip no longer offered and the Solve button hidden.
    void EndSkip();
    // The carried item back at its place, shown; the cursor empty.
    void PutBack(CSpyItem* item);
    bool IsCarried(const CSpyItem* item) const;
    void UseClueSpot(ClueSpot& spot, bool& found);
    void RenderOverlay();

    CGasCloud m_cloud;
    int32_t m_phase = kGas;
    bool m_cloudPresent = true;
    float m_limit = kDefaultLimit;
    float m_elapsed = 0.f;
    int32_t m_minutes = 0;
    int32_t m_seconds = kRestartSeconds;
    bool m_darkening = false;
    float m_darkness = 0.f; // 0..1, alpha of the black overlay
    bool m_evidenceStarted = false;
    bool m_reserved = false; // saved, never set
    std::array<bool, 3> m_clueFound {};
    bool m_firstHintGiven = false;
    bool m_puzzleStarted = false;
    aSoundBase* m_hiss = nullptr; // not owned
    aSoundBase* m_breakSound = nullptr; // not owned
    aImage* m_puffImage = nullptr; // "par" of the room's group, not owned

    Items m_fixed;
    std::array<ClueSpot, 3> m_spots;
};
