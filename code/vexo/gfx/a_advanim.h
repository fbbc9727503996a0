// aAdvAnim: a compound animation read from an ini file: named blocks of frames cut from one or
// more images (each frame with its own displacement), played in the order of a play list that
// gives every item its frame rate, loop count, direction and ping-pong. aAdvAnimManager registers
// one animation per list line; users copy the registered animation and play the copy. Frames point
// to images owned by the image manager, so the image group must outlive the animations that use
// it. Main thread only.
#pragma once

#include "kernel/a_basemanager.h"
#include "kernel/a_file.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class aAdvAnim;
class aImage;
class aImageManager;
class aOptionsFile;

namespace advAnim {

// One entry of the play list: which block plays, how fast, how often and which way.
struct aPlayItem {
    std::string block;
    int32_t fps = 30;
    int32_t loops = 1; // 0 = endless
    bool reverse = false;
    bool pingPong = false;
};

// One cell of a block.
struct aFrame {
    aImage* image = nullptr; // owned by the image manager; may be null (missing texture)
    aRect rect; // source rectangle in the image
    int32_t dx = 0; // top-left of the frame relative to the animation's position
    int32_t dy = 0;
};

class aAdvAnimBlock {
public:
    aAdvAnimBlock() = default;
    aAdvAnimBlock(const aAdvAnimBlock&) = default;
    aAdvAnimBlock& operator=(const aAdvAnimBlock&) = default;
    virtual ~aAdvAnimBlock() = default;

    // Reads the current section of the open ini: Texture, AutoFrames and Frame lines in order.
    // `owner` supplies the cell size and pixel indent for AutoFrames.
    void Load(aAdvAnim* owner, aOptionsFile& ini, aImageManager* images, const std::string& group);
    void AddFrame(aImage* image, const aRect& rect, int32_t dx, int32_t dy);
    // Cuts `count` cells of the owner's Width x Height from the image, row by row. False when
    // nothing could be cut or the image ran out of rows first (the cells cut so far stay).
    bool AutoFrames(aImage* image, int32_t count, bool pixelIndent);

    // Starts a run of the item; the frame count, 0 (and not playing) for a block without frames.
    int32_t Start(const aPlayItem& item, float speed, bool animBackward);
    // Advances by dt seconds; the seconds left over once the block stopped or moved to another
    // frame (0 while the current frame still runs). Not playing: dt unchanged.
    float Update(float dt);
    void Draw(float x, float y, uint32_t color, const float* scale) const;
    void SetReverse(bool animBackward);
    // The playback speed factor of the run in progress.
    void SetSpeed(float speed) { m_speed = speed; }
    // Positions the running item on its n-th played frame; false when not playing, endless, or
    // n is past the item's frames.
    bool SetFrame(int32_t n);

    // Frames the item plays in all its loops; -1 for an endless item.
    int32_t GetTotalFrames(const aPlayItem& item) const;
    // Frames played in the current run so far, counting completed runs.
    int64_t GetPlayedFrames() const;
    // ARGB of the current frame at (x, y) relative to the animation's position; 0 outside.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // Its alpha alone (aImage::getAlpha), for hit tests.
    uint32_t GetAlpha(int32_t x, int32_t y) const;
    // The current frame's displacement as x, y and its source size; false without a frame.
    bool GetFrameRect(aRect& out) const;

    const std::vector<aFrame>& GetFrames() const { return m_frames; }
    bool IsPlaying() const { return m_playing; }
    bool IsBackward() const { return m_backward; }
    uint32_t GetCurrentFrame() const { return m_frame; }
    // Seconds spent in the current frame (counting down when backward).
    float GetTime() const { return m_time; }
    uint32_t GetRunsDone() const { return m_runs; }

private:
    const aFrame* CurrentFrame() const;
    // `read` of the current frame's image at the point; 0 outside the frame.
    uint32_t ReadFrame(int32_t x, int32_t y, uint32_t (aImage::*read)(int, int) const) const;

    std::vector<aFrame> m_frames;
    aAdvAnim* m_owner = nullptr; // set while loading only

    int32_t m_fps = 30;
    int32_t m_loops = 1;
    bool m_reverse = false;
    bool m_pingPong = false;
    float m_speed = 1.f;

    bool m_animBackward = false;
    bool m_playing = false;
    bool m_backward = false;

    uint32_t m_frame = 0;
    float m_time = 0.f; // seconds within the current frame
    float m_frameTime = 0.f; // 1 / fps; infinite for a rate that is not positive
    uint32_t m_runs = 0;
};

} // namespace advAnim

class aAdvAnim {
public:
    aAdvAnim() = default;
    aAdvAnim(const aAdvAnim&) = default;
    aAdvAnim& operator=(const aAdvAnim&) = default;
    virtual ~aAdvAnim() = default;

    // Reads the ini (virtual path); images come from the manager under the group. False (logged)
    // when the file cannot be opened. Afterwards positioned on the first frame, playing only with
    // AutoStart.
    bool Load(const std::string& path, aImageManager* images, const std::string& group);
    // Starts from the first item (the last when reversed); the first block's frame count.
    int32_t Play();
    void Update(float dt);
    // Drawn only while playing or with ShowStoped. `scale` is two floats or null.
    void Draw(float x, float y, uint32_t color, const float* scale) const;
    // Moves to a global frame; false when not playing, past the end, or behind an endless item.
    bool SetFrame(int32_t n);
    void SetReverse(bool reverse);
    // The playback speed factor, for the block running now and every block started later.
    void SetSpeed(float speed);
    // The play list's ping-pong setting, as a saved state restores it.
    void SetPingPong(bool pingPong) { m_pingPong = pingPong; }
    // Ends playback where it stands (the frame stays, drawn only with ShowStoped).
    void Stop() { m_playing = false; }
    // ARGB at (x, y) relative to the animation's position (scale ignored); 0 outside.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // Its alpha alone, for hit tests.
    uint32_t GetAlpha(int32_t x, int32_t y) const;
    bool GetFrameRect(aRect& out) const;
    // The block of the current play item, or null.
    advAnim::aAdvAnimBlock* GetCurrentBlock();
    const advAnim::aAdvAnimBlock* GetCurrentBlock() const;

    const std::string& GetName() const { return m_name; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool GetPixelIndent() const { return m_pixelIndent; }
    int32_t GetTotalFrames() const { return m_totalFrames; }
    int32_t GetCurrentFrame() const { return m_frame; }
    int32_t GetCurrentPlayItem() const { return m_item; }
    bool IsPlaying() const { return m_playing; }
    bool IsReverse() const { return m_reverse; }
    bool IsPingPong() const { return m_pingPong; }
    bool IsShowStopped() const { return m_showStopped; }
    float GetSpeed() const { return m_speed; }
    const std::vector<advAnim::aPlayItem>& GetPlayList() const { return m_playList; }
    const std::map<std::string, advAnim::aAdvAnimBlock>& GetBlocks() const { return m_blocks; }

    // A paused animation does not advance but is still drawn.
    bool paused = false;

protected:
    // Extension points called by Update.
    virtual void OnFrameChanged() { }
    virtual void OnPlayItemChanged() { }
    virtual void OnCycleEnd() { }

private:
    void ReadGeneral(const aOptionsFile& ini);
    void ReadPlayList(aOptionsFile& ini);
    int32_t StartItem();
    void EnterItem();
    void StepFrame(bool backward);

    std::string m_name;
    float m_speed = 1.f;
    int32_t m_loops = 1; // passes through the play list; 0 = endless
    bool m_reverse = false;
    bool m_pingPong = false;
    bool m_pixelIndent = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_playing = false;
    bool m_showStopped = false;
    int32_t m_totalFrames = 0;
    int32_t m_frame = 0; // global frame number
    int32_t m_item = 0; // current play item
    int32_t m_passes = 0;
    bool m_direction = false; // true = backward through the play list
    std::map<std::string, advAnim::aAdvAnimBlock> m_blocks;
    std::vector<advAnim::aPlayItem> m_playList;
};

// The registry of compound animations: one per list line, read from "<folder><line>.ini", under
// the key "line" or "line:group". Keys compare without regard to letter case.
class aAdvAnimManager : public aBaseManager {
public:
    aAdvAnimManager() = default;
    ~aAdvAnimManager() override = default;

    // Not owned; must outlive the loads. Nothing loads until it is set.
    void SetImageManager(aImageManager* images) { m_images = images; }

    // The registered animation (copy it to play it), or null (logged).
    aAdvAnim* GetAnimation(const std::string& name, const std::string& group = std::string());
    bool Exists(const std::string& name, const std::string& group = std::string()) const;

    bool UnloadEntry(const std::string& line, const std::string& group) override;
    // The whole line.
    std::string GetFileFromLine(const std::string& line) override;
    void LoadFile(
        const std::string& folder, const std::string& line, const std::string& group) override;

private:
    static std::string MakeKey(const std::string& name, const std::string& group);

    std::map<std::string, std::shared_ptr<aAdvAnim>, aCaselessLess> m_anims;
    aImageManager* m_images = nullptr;
};
