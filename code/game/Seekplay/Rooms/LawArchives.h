// CLawArchives: the law archives (room key "LawArchives"). The player drives a rover between the
// archive's bookcases (the rover game CArchivesArea, with its settings in room.ini section
// "ArchivesArea") to find the bookcases of the room's target texts; the rover reads the bookcase
// it stands beside. Each target found is struck off; when none is left the room is finished. A
// collision with another rover shows "#N_WARNING"; clicking it starts the game over. Skip lets the
// rover drive itself from target to target, through the other rovers; the hint draws the way to
// the nearest target.
//
// Items: "FIRST_INSET" (shown once the game starts; clicking it closes it with "firstMessage"),
// "#N_WARNING", "YEAR1972_FOUND" and "YEAR1987_FOUND" (shown when "1972" and "1987" are found),
// plus those of the rover game. room.ini [ArchivesArea] PlatformSpeedSolving: the rover's speed
// while it drives itself (0, or missing: its own speed). Texts: "TargetYears" (the targets,
// separated by blanks), "Cells1", "Cells2", ... (the texts of bookcase row 1, 2, ... in column
// order), "Hint" (the tip), "firstMessage", and "task1", "task2", ... (the task line once the
// target at that place in "TargetYears" is found). Sound: "rover_found_needed".
//
// Record: the room's own, then i32 count and the targets still to find (UTF-16, each ending in a
// 0 unit), the task key (narrow, 0-terminated), the text under the rover (UTF-16), u8 first inset
// shown, u8 finished, u8 solving, then the rover game's block.
#pragma once

#include "Seekplay/Puzzles/ArchivesArea.h"
#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aSoundBase;

class CLawArchives : public CRoomBase, public IArchivesAreaRoom {
public:
    SPY_ROOM_CLASS("LawArchives")

    // Where the hint's tip shows.
    static constexpr int32_t kHintX = 160;
    static constexpr int32_t kHintY = 60;
    static constexpr int32_t kHintOption = 1;

    CLawArchives();
    ~CLawArchives() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the bookcase texts, the found sound, the solving speed and the items.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then a new rover game and the targets of "TargetYears"; Skip offered.
    void Reset() override;
    // The rover game runs while no dialog covers it and the game is not paused.
    int32_t Update(float dt, bool paused) override;
    void Render() override;
    // "#N_WARNING" starts the game over, "FIRST_INSET" closes with its message; any other item
    // is the room's.
    void PutPickedItemToInventory() override;
    // The rover drives itself to the targets left, ignoring the other rovers.
    void Skip() override;
    // The tip, and the way from the rover to the nearest target.
    void ShowHint() override;
    bool IsHintAvailable() const override;

    // The text of the bookcase beside the rover.
    std::wstring GetCellText() override;
    // The bookcase's text; empty outside the texts.
    std::wstring GetTextAt(int32_t row, int32_t column) const;
    // The first bookcase (rows, then columns, in order) holding exactly the text; (-1, -1) for
    // none.
    archives::Cell FindCellOfText(const std::wstring& text) const;
    bool NoTargetsLeft() const { return m_targets.empty(); }

    CArchivesArea* GetArea() const { return m_area.get(); }
    const std::vector<std::vector<std::wstring>>& GetCells() const { return m_cells; }
    const std::vector<std::wstring>& GetTargets() const { return m_targets; }
    const std::string& GetTaskKey() const { return m_taskKey; }
    const std::wstring& GetCurrentCellText() const { return m_cellText; }
    float GetSolvingSpeed() const { return m_solvingSpeed; }
    bool IsFirstInsetShown() const { return m_firstInsetShown; }
    bool IsSolving() const { return m_solving; }
    bool IsFinished() const { return m_finished; }
    aSoundBase* GetFoundSound() const { return m_foundSound; }

private:
    void ReleaseItemRefs() override;
    void LoadCells();
    // Strikes the text under the rover off the targets when it is one.
    void CheckTarget();
    // The skip drive heads for the first target left whose bookcase is in the grid; the room is
    // finished when there is none to reach.
    void DriveOn();
    void Finish();
    // Skip no longer offered and the Solve button hidden.
    void EndSkip();
    // No dialog covers the game and the case's completion is not showing.
    bool GameShown() const;
    // The hint or the case's completion covers the game.
    bool HintOrSplashShown() const;
    // The key request of the first arrow key (Left, Right, Up, Down) held, or pressed in this
    // frame; none without.
    int32_t Arrow(bool pressedNow) const;
    void TakeArrowOverMessage();

    std::unique_ptr<CArchivesArea> m_area;
    std::vector<std::vector<std::wstring>> m_cells; // by row, then column
    std::vector<std::wstring> m_targets;
    std::string m_taskKey = "task";
    std::wstring m_cellText;
    float m_solvingSpeed = 0.f;
    bool m_firstInsetShown = false;
    bool m_solving = false;
    bool m_finished = false;
    // An arrow key pressed over a message, for the rover's first frame after it (not saved).
    int32_t m_arrowOverMessage = 0;
    aSoundBase* m_foundSound = nullptr; // not owned

    // Looked up once after the items are made (null when missing).
    CSpyItem* m_firstInset = nullptr;
    CSpyItem* m_warning = nullptr;
    CSpyItem* m_found1972 = nullptr;
    CSpyItem* m_found1987 = nullptr;
};
