// UC::Block: a vertical or horizontal group of credits elements that one trajectory moves and
// fades as a whole. The server fills a block line by line from the script and, when the block is
// closed, hands it the settings and a clone of the trajectory in force.
//
// Life of a block: inactive -> started (waits out its start time, not drawn) -> moving (drawn)
// -> finished (its trajectory reported 4; no longer updated or drawn) -> inactive again only by
// Clear. Main thread only.
#pragma once

#include "App/UCElements.h"
#include "App/UCTrajectories.h"

#include <memory>
#include <vector>

class aGraphServer;

namespace UC {

// Alignment codes of AlignH and AlignV.
enum Alignment : int {
    kAlignLeft = 0,
    kAlignRight = 1,
    kAlignTop = 2,
    kAlignBottom = 3,
    kAlignCentre = 4
};

// Bits of what Block::Update answers (1, 2 and 4 as the trajectory reports them).
enum BlockFlags : int {
    kBlockRunning = 1, // moving, or waiting out its start time
    kBlockNextMayStart = 2,
    kBlockFinished = 4, // finished in this step
    kBlockInactive = 8, // never started, or finished before
    kBlockDelayOver = 16, // the start time ran out in this step
};

// The settings a block takes from the script when it is closed.
struct BlockSettings {
    bool horizontal = false;
    int alignV = kAlignCentre;
    int alignH = kAlignCentre;
    bool intervalAsPix = false;
    // A multiple of each element's extent along the block (1 packs them edge to edge), or pixels
    // between elements.
    float interval = 1.f;
    // Seconds; negative: the block starts when the one before it says there is room.
    float startTime = -1.f;
    // A later block that starts together with this one, or -1.
    int startLink = -1;
    // The graphics server's blend word for the block's elements.
    int blendMode = 0;
};

class Block {
public:
    // Takes the application's graphics server (logged when there is none: nothing is drawn).
    Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    void AddElement(std::unique_ptr<ElementBase> element);
    bool IsEmpty() const { return m_elements.empty(); }
    void SetSettings(const BlockSettings& settings) { m_settings = settings; }
    void SetStartLink(int index) { m_settings.startLink = index; }
    // The block's own copy.
    void SetTrajectory(std::unique_ptr<TrajectoryBase> trajectory);

    // Unless active or finished: the start time becomes the delay, the elements and the
    // trajectory start over.
    void Start();
    // Inactive and not finished, so that it can start again.
    void Clear();
    // Answers BlockFlags.
    int Update(float dt);
    // While moving, once laid out: the elements from the last to the first in the block's blend
    // mode (the caller restores the server's).
    void Render();
    // Width and height from the elements and the interval.
    void ComputeSize();

    const BlockSettings& GetSettings() const { return m_settings; }
    size_t GetElementCount() const { return m_elements.size(); }
    const ElementBase& GetElement(size_t index) const { return *m_elements[index]; }
    const TrajectoryBase* GetTrajectory() const { return m_trajectory.get(); }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    bool IsActive() const { return m_active; }
    bool IsFinished() const { return m_finished; }
    float GetDelay() const { return m_delay; }

private:
    // Space after an element of that extent along the block.
    float Gap(float extent) const;
    void Layout();

    std::vector<std::unique_ptr<ElementBase>> m_elements;
    std::unique_ptr<TrajectoryBase> m_trajectory;
    BlockSettings m_settings;
    aGraphServer* m_graph = nullptr; // not owned
    float m_width = 0.f;
    float m_height = 0.f;
    bool m_active = false;
    bool m_finished = false;
    float m_delay = -1.f;
    // Whether the elements have their places since the start: until then they are not drawn.
    bool m_laidOut = false;
};

} // namespace UC
