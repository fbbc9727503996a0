/*
 * Plays frame animations described by an ini file and keeps the loaded ones by name. Each section
 * other than _General_ and _Play_ becomes a block of frames cut from images, and _Play_ lists
 * which blocks run and how. Update hands the elapsed time to the current block, which advances by
 * one frame at most and returns what it did not use; the loop carries that remainder through
 * frames, items and passes until it is spent or the animation ends. A block has to be given its
 * item through Start before it can play, which Play, SetFrame and each item change do.
 */
#include "gfx/a_advanim.h"

#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_texttagparser.h"
#include "kernel/a_options.h"
#include "util/a_log.h"

#include <algorithm>
#include <limits>

namespace {

using TagParser = TextTagParser<char>;

TagParser MakeTagParser()
{
    return TagParser("(", ")", "=");
}

// Totals outside the range stop at its limits: 100000 loops of 50000 frames would be 5000000000
// and become 2147483647.
int32_t SaturateToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(
        value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Frame counters run for as long as an endless animation plays; they wrap rather than overflow.
int32_t WrappingAdd(int32_t value, int32_t step)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step));
}

} // namespace

namespace advAnim {

// --- loading -------------------------------------------------------------------------------------

void aAdvAnimBlock::Load(
    aAdvAnim* owner, aOptionsFile& ini, aImageManager* images, const std::string& group)
{
    // The owner is held only while loading, because AutoFrames takes the cell size from it. It
    // reads the size at that moment, so _General_ has to stand before the block sections that use
    // AutoFrames.
    m_owner = owner;
    aImage* image = nullptr;
    TagParser tags = MakeTagParser();
    for (bool more = ini.FirstKey(); more; more = ini.NextKey()) {
        const std::string key = ini.GetKeyName();
        const std::string value = ini.GetKeyValue();
        if (key == "Texture") {
            // The texture applies to the keys after it, so it has to come first. Without an image
            // a Frame key still adds a frame, which draws nothing, while AutoFrames adds none.
            image = images ? images->GetImage(value, group) : nullptr;
        } else if (key == "AutoFrames") {
            AutoFrames(image, StrToIntSat(value.c_str()), owner && owner->GetPixelIndent());
        } else if (key == "Frame") {
            tags.Parse(value);
            if (tags.IsPlainText())
                continue;
            aRect rect;
            int32_t dx = 0;
            int32_t dy = 0;
            for (bool run = tags.HasRuns(); run; run = tags.NextRun()) {
                if (tags.GetCurrentRun().kind != TagParser::RunKind::Tag)
                    continue;
                const std::string name = tags.GetTagName();
                if (name == "Rect") {
                    rect = StrToRect(tags.GetTagValue());
                } else if (name == "Disp") {
                    const auto disp = StrToPoint(tags.GetTagValue());
                    dx = disp.first;
                    dy = disp.second;
                }
            }
            AddFrame(image, rect, dx, dy);
        }
    }
    m_owner = nullptr;
}

void aAdvAnimBlock::AddFrame(aImage* image, const aRect& rect, int32_t dx, int32_t dy)
{
    m_frames.push_back(aFrame { image, rect, dx, dy });
}

bool aAdvAnimBlock::AutoFrames(aImage* image, int32_t count, bool pixelIndent)
{
    // Cuts cells row by row from the top left corner. When the image runs out of rows the answer
    // is false, but the cells cut so far stay in the block.
    if (count <= 0 || !image || !m_owner)
        return false;
    const int32_t width = m_owner->GetWidth();
    const int32_t height = m_owner->GetHeight();
    const int32_t imageWidth = image->getWidth();
    const int32_t imageHeight = image->getHeight();
    // A cell without area would never reach the image's edge and cut `count` cells of nothing.
    if (width <= 0 || height <= 0 || imageWidth < width || imageHeight < height)
        return false;

    const int32_t gap = pixelIndent ? 1 : 0;
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t i = 0; i < count; ++i) {
        AddFrame(image,
            aRect(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width),
                static_cast<uint16_t>(height)),
            0, 0);
        // Leaves before moving on, since the step after the last cell may run off the image. Six
        // 32 by 32 cells without a gap fill a 96 by 64 image exactly; one more step would set y to
        // 64 and answer false.
        if (i + 1 == count)
            break;
        // Whether the next cell starts inside the image; it may still reach past its edge.
        if (x + gap + width < imageWidth) {
            x += gap + width;
        } else {
            x = 0;
            y += gap + height;
            if (y >= imageHeight)
                return false;
        }
    }
    return true;
}

// --- playing -------------------------------------------------------------------------------------

int32_t aAdvAnimBlock::Start(const aPlayItem& item, float speed, bool animBackward)
{
    // Begins the item from scratch and returns the frames in one run, or 0 for an empty block,
    // which counts as finished at once so that the play list moves past it.
    m_fps = item.fps;
    m_loops = item.loops;
    m_reverse = item.reverse;
    m_pingPong = item.pingPong;
    m_speed = speed;
    m_animBackward = animBackward;
    if (m_frames.empty()) {
        m_playing = false;
        return 0;
    }
    m_playing = true;
    m_backward = animBackward || item.reverse;
    // A rate that is not positive holds the frame instead of stepping by a negative time.
    m_frameTime
        = m_fps > 0 ? 1.f / static_cast<float>(m_fps) : std::numeric_limits<float>::infinity();
    // Backward play begins on the last frame with a full frame time and counts it down to 0, where
    // forward play counts up from 0 to m_frameTime.
    m_frame = m_backward ? static_cast<uint32_t>(m_frames.size() - 1) : 0;
    m_runs = 0;
    m_time = m_backward ? m_frameTime : 0.f;
    return static_cast<int32_t>(m_frames.size());
}

float aAdvAnimBlock::Update(float dt)
{
    if (!m_playing)
        return dt;
    const float t = dt * m_speed;
    // A frame whose time already stands at its end (the direction was turned right at a frame
    // change) steps without using any of dt.
    const bool atFrameEnd = m_backward ? m_time <= 0.f : m_time >= m_frameTime;
    float left = 0.f;
    bool runEnded = false;
    if (m_backward) {
        m_time -= t;
        if (m_time > 0.f)
            return 0.f;
        left = m_time == 0.f ? 0.f : -m_time / m_speed;
        if (m_frame > 0) {
            --m_frame;
            m_time = m_frameTime;
        } else {
            runEnded = true;
        }
    } else {
        m_time += t;
        if (m_time < m_frameTime)
            return 0.f;
        // Divided by the speed again, because callers count in unscaled time. At 10 fps, speed 2
        // and dt 0.08 a new frame's time reaches 0.16, which is 0.06 too far and leaves 0.03. An
        // exact hit skips the division, which at speed 0 would be 0 by 0.
        left = m_time == m_frameTime ? 0.f : (m_time - m_frameTime) / m_speed;
        if (m_frame + 1 < m_frames.size()) {
            ++m_frame;
            m_time = 0.f;
        } else {
            runEnded = true;
        }
    }
    // Any other step uses up some of the time given. When rounding (huge speeds or rates) or
    // unusable numbers say otherwise, the step takes all of it, so callers that loop on the
    // leftover come to an end; the step from a frame's end leaves the block inside its new frame,
    // so it cannot repeat.
    if (!(left < dt))
        left = atFrameEnd ? dt : 0.f;
    if (!runEnded)
        return left;

    // 0 loops means endless. With 3 loops the third run ends while m_runs is 2, and 2 + 1 stops
    // the block; it stays on the frame it ended on, so a stopped animation can still be drawn.
    if (m_loops != 0 && static_cast<int64_t>(m_runs) + 1 >= m_loops) {
        m_playing = false;
        return left;
    }
    ++m_runs;
    // Turning happens between runs and the end frame opens the next one, so three frames play as
    // 0, 1, 2, 2, 1, 0.
    if (m_pingPong)
        m_backward = !m_backward;
    m_frame = m_backward ? static_cast<uint32_t>(m_frames.size() - 1) : 0;
    m_time = m_backward ? m_frameTime : 0.f;
    return left;
}

void aAdvAnimBlock::SetReverse(bool animBackward)
{
    // Frame and elapsed time are kept: turned backward 0.03 into a frame, the block has 0.03 left
    // to run back. The comparison keeps a repeated call from turning it twice.
    if (m_playing && animBackward != m_animBackward)
        m_backward = !m_backward;
    m_animBackward = animBackward;
}

bool aAdvAnimBlock::SetFrame(int32_t n)
{
    const int64_t count = static_cast<int64_t>(m_frames.size());
    // Frames of an endless item cannot be numbered, so loops must be positive. An empty block is
    // refused too, its limit being 0, so count is never 0 in the divisions below.
    if (!m_playing || m_loops <= 0 || n < 0 || n >= static_cast<int64_t>(m_loops) * count)
        return false;
    // The frames this item has played when the animation stands on n: an animation running
    // backward entered the item from its end.
    const int64_t played = m_animBackward ? static_cast<int64_t>(m_loops) * count - 1 - n : n;
    m_runs = static_cast<uint32_t>(played / count);
    const bool base = m_animBackward || m_reverse;
    // Odd runs of a ping-pong item go against the base direction. With 4 frames, 3 loops and n = 6
    // going forward, played is 6, the run is 1 and inRun is 2, so the frame is 4 - 1 - 2 = 1.
    m_backward = (m_pingPong && (m_runs % 2 == 1)) ? !base : base;
    const int64_t inRun = played % count;
    m_frame = static_cast<uint32_t>(m_backward ? count - 1 - inRun : inRun);
    m_time = m_backward ? m_frameTime : 0.f;
    return true;
}

// --- queries -------------------------------------------------------------------------------------

int32_t aAdvAnimBlock::GetTotalFrames(const aPlayItem& item) const
{
    if (item.loops == 0)
        return -1;
    return SaturateToInt32(
        static_cast<int64_t>(item.loops) * static_cast<int64_t>(m_frames.size()));
}

int64_t aAdvAnimBlock::GetPlayedFrames() const
{
    // Counts frames in playing order, not by index, so it grows with each step in either
    // direction. Frame 3 of 5, running backward in the third run, gives 5 * 2 + 1 = 11.
    // aAdvAnim::Update compares it around a step and so notices even a one-frame block starting
    // its next run.
    const int64_t count = static_cast<int64_t>(m_frames.size());
    const int64_t inRun = m_backward ? count - static_cast<int64_t>(m_frame) - 1 : m_frame;
    return count * m_runs + inRun;
}

const aFrame* aAdvAnimBlock::CurrentFrame() const
{
    return m_frame < m_frames.size() ? &m_frames[m_frame] : nullptr;
}

void aAdvAnimBlock::Draw(float x, float y, uint32_t color, const float* scale) const
{
    const aFrame* frame = CurrentFrame();
    if (!frame || !frame->image)
        return;
    const float sx = scale ? scale[0] : 1.f;
    const float sy = scale ? scale[1] : 1.f;
    frame->image->draw(x + static_cast<float>(frame->dx) * sx,
        y + static_cast<float>(frame->dy) * sy, frame->rect, color, scale, 0.f, nullptr, true);
}

uint32_t aAdvAnimBlock::GetPixel(int32_t x, int32_t y) const
{
    return ReadFrame(x, y, &aImage::getPixel);
}

uint32_t aAdvAnimBlock::GetAlpha(int32_t x, int32_t y) const
{
    return ReadFrame(x, y, &aImage::getAlpha);
}

uint32_t aAdvAnimBlock::ReadFrame(
    int32_t x, int32_t y, uint32_t (aImage::*read)(int, int) const) const
{
    // x and y count from the animation's origin, without scale. With dx 10 and a source rectangle
    // starting at 64, x 12 reads image column 64 + 12 - 10 = 66; points outside the frame give 0.
    const aFrame* frame = CurrentFrame();
    if (!frame || !frame->image)
        return 0;
    const aRect area(static_cast<int16_t>(frame->dx), static_cast<int16_t>(frame->dy),
        frame->rect.width, frame->rect.height);
    if (!area.Contains(x, y))
        return 0;
    // The test above is 16-bit while the displacement is not: a far-off displacement puts the
    // source pixel outside any image instead of overflowing the sum.
    const int64_t px = int64_t(frame->rect.x) + x - frame->dx;
    const int64_t py = int64_t(frame->rect.y) + y - frame->dy;
    if (px < 0 || py < 0 || px > std::numeric_limits<int>::max()
        || py > std::numeric_limits<int>::max())
        return 0;
    return ((*frame->image).*read)(static_cast<int>(px), static_cast<int>(py));
}

bool aAdvAnimBlock::GetFrameRect(aRect& out) const
{
    const aFrame* frame = CurrentFrame();
    if (!frame)
        return false;
    out = aRect(static_cast<int16_t>(frame->dx), static_cast<int16_t>(frame->dy), frame->rect.width,
        frame->rect.height);
    return true;
}

} // namespace advAnim

// === aAdvAnim ====================================================================================

bool aAdvAnim::Load(const std::string& path, aImageManager* images, const std::string& group)
{
    if (!file_canOpen(path)) {
        a_log("aAdvAnim::Load(). File '%s' not exist!", path.c_str());
        return false;
    }
    const size_t slash = path.find_last_of("/\\:");
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    m_name = m_name.substr(0, m_name.rfind('.'));

    aOptionsFile ini(path);
    bool autoStart = false;
    for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection()) {
        const std::string section = ini.GetSectionName();
        if (section == "_General_") {
            ReadGeneral(ini);
            autoStart = ini.GetBoolDef("AutoStart", false);
        } else if (section == "_Play_") {
            ReadPlayList(ini);
        } else {
            m_blocks[section].Load(this, ini, images, group);
        }
    }

    // Summed only after the whole file is read, as _Play_ may stand before the blocks it names.
    // Indexing the map also creates an empty block for a name without a section, which Update then
    // passes over.
    int64_t total = 0;
    for (const advAnim::aPlayItem& item : m_playList)
        total += m_blocks[item.block].GetTotalFrames(item);
    m_totalFrames = SaturateToInt32(total);

    // Play runs even without AutoStart, so that the first frame is set up and can be queried, or
    // drawn if stopped animations are shown. It sets m_playing, so the real value has to be
    // assigned after it.
    Play();
    m_playing = autoStart;
    paused = false;
    return true;
}

void aAdvAnim::ReadGeneral(const aOptionsFile& ini)
{
    m_width = ini.GetIntDef("Width", 0);
    m_height = ini.GetIntDef("Height", 0);
    m_speed = ini.GetFloatDef("Speed", 1.f);
    m_reverse = ini.GetBoolDef("Reverse", false);
    m_pingPong = ini.GetBoolDef("PingPong", false);
    m_loops = ini.GetIntDef("NLoops", 1);
    m_pixelIndent = ini.GetBoolDef("PixelIndent", false);
    m_showStopped = ini.GetBoolDef("ShowStoped", false);
}

void aAdvAnim::ReadPlayList(aOptionsFile& ini)
{
    TagParser tags = MakeTagParser();
    for (bool more = ini.FirstKey(); more; more = ini.NextKey()) {
        // Each key is one item, named after the block it plays. The tag values are read as
        // numbers, so Reverse and PingPong need a value other than 0.
        advAnim::aPlayItem item;
        item.block = ini.GetKeyName();
        tags.Parse(ini.GetKeyValue());
        for (bool run = tags.HasRuns(); run; run = tags.NextRun()) {
            if (tags.GetCurrentRun().kind != TagParser::RunKind::Tag)
                continue;
            const std::string name = tags.GetTagName();
            const int32_t value = StrToIntSat(tags.GetTagValue().c_str());
            if (name == "Fps")
                item.fps = value;
            else if (name == "NLoops")
                item.loops = value;
            else if (name == "Reverse")
                item.reverse = value != 0;
            else if (name == "PingPong")
                item.pingPong = value != 0;
        }
        m_playList.push_back(item);
    }
}

advAnim::aAdvAnimBlock* aAdvAnim::GetCurrentBlock()
{
    if (m_item < 0 || static_cast<size_t>(m_item) >= m_playList.size())
        return nullptr;
    const auto found = m_blocks.find(m_playList[m_item].block);
    return found == m_blocks.end() ? nullptr : &found->second;
}

const advAnim::aAdvAnimBlock* aAdvAnim::GetCurrentBlock() const
{
    return const_cast<aAdvAnim*>(this)->GetCurrentBlock();
}

int32_t aAdvAnim::StartItem()
{
    advAnim::aAdvAnimBlock* block = GetCurrentBlock();
    return block ? block->Start(m_playList[m_item], m_speed, m_direction) : 0;
}

// The entered item starts at once, so that a switch at the end of an update shows the new item's
// first frame rather than whatever its block last stood on.
void aAdvAnim::EnterItem()
{
    StartItem();
    OnPlayItemChanged();
}

void aAdvAnim::StepFrame(bool backward)
{
    m_frame = WrappingAdd(m_frame, backward ? -1 : 1);
}

int32_t aAdvAnim::Play()
{
    if (m_playList.empty())
        return 0;
    m_direction = m_reverse;
    m_item = m_direction ? static_cast<int32_t>(m_playList.size() - 1) : 0;
    m_frame = m_direction ? WrappingAdd(m_totalFrames, -1) : 0;
    m_passes = 0;
    const int32_t frames = StartItem();
    if (GetCurrentBlock())
        m_playing = true;
    return frames;
}

void aAdvAnim::Update(float dt)
{
    if (!m_playing || paused || dt == 0.f)
        return;
    const int32_t lastItem = static_cast<int32_t>(m_playList.size()) - 1;
    // Whether a whole pass through the play list ran within this call, and whether anything moved
    // since it began: a pass in which no block takes any time would repeat without end.
    bool wholePass = false;
    bool moved = false;
    while (advAnim::aAdvAnimBlock* block = GetCurrentBlock()) {
        const int64_t before = block->GetPlayedFrames();
        const float left = block->Update(dt);
        const bool stepped = block->GetPlayedFrames() != before;
        if (stepped || left != dt)
            moved = true;
        dt = left;
        if (stepped) {
            StepFrame(m_direction);
            OnFrameChanged();
        }
        if (!block->IsPlaying()) {
            if (!m_direction && m_item < lastItem) {
                // The block's last step does not change its played count, so the move to the next
                // item is counted here: after an item with frames 0 to 2, the next one opens with
                // 3. OnFrameChanged still sees the old item; OnPlayItemChanged comes once the new
                // one has started.
                StepFrame(false);
                OnFrameChanged();
                ++m_item;
                EnterItem();
            } else if (m_direction && m_item > 0) {
                StepFrame(true);
                OnFrameChanged();
                --m_item;
                EnterItem();
            } else {
                OnCycleEnd();
                if (m_loops != 0 && static_cast<int64_t>(m_passes) + 1 >= m_loops)
                    break;
                // The first pass end in a call proves nothing, since the call may have begun in
                // the middle of the list. With endless loops over empty blocks, the second end
                // finds nothing moved and stops the animation.
                if (wholePass && !moved)
                    break;
                if (m_passes < std::numeric_limits<int32_t>::max())
                    ++m_passes;
                if (m_pingPong)
                    m_direction = !m_direction;
                m_frame = m_direction ? WrappingAdd(m_totalFrames, -1) : 0;
                m_item = m_direction ? lastItem : 0;
                EnterItem();
                wholePass = true;
                moved = false;
            }
        }
        if (dt == 0.f)
            return;
    }
    // Reached when no block is current, the last pass is over or nothing moves; running out of
    // time returns above and keeps the animation playing.
    m_playing = false;
}

void aAdvAnim::Draw(float x, float y, uint32_t color, const float* scale) const
{
    if (!m_playing && !m_showStopped)
        return;
    if (const advAnim::aAdvAnimBlock* block = GetCurrentBlock())
        block->Draw(x, y, color, scale);
}

bool aAdvAnim::SetFrame(int32_t n)
{
    if (n < 0 || n >= m_totalFrames || !m_playing)
        return false;
    // n counts from the first item in list order, whichever way the animation runs. With items of
    // 6 and 4 frames, n = 7 leaves 1 after the first item and lands on frame 1 of the second. An
    // endless item has no total, so frames in or behind it cannot be reached.
    int64_t rest = n;
    for (size_t i = 0; i < m_playList.size(); ++i) {
        const advAnim::aPlayItem& item = m_playList[i];
        const auto found = m_blocks.find(item.block);
        if (found == m_blocks.end())
            return false;
        const int32_t itemTotal = found->second.GetTotalFrames(item);
        if (itemTotal < 0)
            return false;
        if (rest < itemTotal) {
            m_frame = n;
            m_item = static_cast<int32_t>(i);
            // Start has to come first: the block's SetFrame needs it playing and works with the
            // item's loops and direction.
            found->second.Start(item, m_speed, m_direction);
            return found->second.SetFrame(static_cast<int32_t>(rest));
        }
        rest -= itemTotal;
    }
    return false;
}

void aAdvAnim::SetReverse(bool reverse)
{
    m_reverse = reverse;
    m_direction = reverse;
    if (m_playing) {
        if (advAnim::aAdvAnimBlock* block = GetCurrentBlock())
            block->SetReverse(reverse);
    }
}

void aAdvAnim::SetSpeed(float speed)
{
    // Later items get the speed from StartItem; the one already running has to be told directly.
    m_speed = speed;
    if (advAnim::aAdvAnimBlock* block = GetCurrentBlock())
        block->SetSpeed(speed);
}

uint32_t aAdvAnim::GetPixel(int32_t x, int32_t y) const
{
    const advAnim::aAdvAnimBlock* block = GetCurrentBlock();
    return block ? block->GetPixel(x, y) : 0;
}

uint32_t aAdvAnim::GetAlpha(int32_t x, int32_t y) const
{
    const advAnim::aAdvAnimBlock* block = GetCurrentBlock();
    return block ? block->GetAlpha(x, y) : 0;
}

bool aAdvAnim::GetFrameRect(aRect& out) const
{
    const advAnim::aAdvAnimBlock* block = GetCurrentBlock();
    return block && block->GetFrameRect(out);
}

// === aAdvAnimManager =============================================================================

std::string aAdvAnimManager::MakeKey(const std::string& name, const std::string& group)
{
    // The group is part of the key, so fire in group menu is fire:menu and may stand beside a
    // plain fire. Loading, lookup and unloading must name the same group.
    return group.empty() ? name : name + ":" + group;
}

aAdvAnim* aAdvAnimManager::GetAnimation(const std::string& name, const std::string& group)
{
    const auto found = m_anims.find(MakeKey(name, group));
    if (found == m_anims.end()) {
        a_log("aAdvAnimManager. Cannot find animation: %s", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

bool aAdvAnimManager::Exists(const std::string& name, const std::string& group) const
{
    return m_anims.count(MakeKey(name, group)) != 0;
}

bool aAdvAnimManager::UnloadEntry(const std::string& line, const std::string& group)
{
    return m_anims.erase(MakeKey(line, group)) != 0;
}

std::string aAdvAnimManager::GetFileFromLine(const std::string& line)
{
    return line;
}

void aAdvAnimManager::LoadFile(
    const std::string& folder, const std::string& line, const std::string& group)
{
    if (!m_images) {
        a_log("aAdvAnimManager::LoadFile(). Class Not Initialized!");
        return;
    }
    const std::string key = MakeKey(line, group);
    if (m_anims.count(key) != 0) {
        a_log(
            "aAdvAnimManager::LoadFile(). Animation with name \"%s\" already loaded!", key.c_str());
        return;
    }
    auto anim = std::make_shared<aAdvAnim>();
    // The folder is joined as it stands, so it must bring its own trailing separator. A file that
    // fails to load is not stored, but progress is still reported.
    if (anim->Load(folder + line + ".ini", m_images, group))
        m_anims.emplace(key, std::move(anim));
    CallProgress(line);
}
