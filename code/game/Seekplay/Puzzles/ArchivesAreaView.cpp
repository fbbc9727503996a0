// The rover game's camera, floating texts, stop sound, save block and drawing.
#include "Seekplay/Puzzles/ArchivesArea.h"

#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_font.h"
#include "gfx/a_gdi.h"
#include "util/a_bytestream.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

// A floating text lives this long, rises this fast and fades out over its last seconds but one.
constexpr float kTextLife = 3.f;
// Over a life of 3 seconds a text rises about 45 pixels.
constexpr float kTextRise = 15.f; // pixels per second
// Alpha falls by 1 per second from then on, so a text that was opaque is gone after one second,
// with about one second of its life left.
constexpr float kTextFadeFrom = 2.f; // seconds left
// Where a text starts: above the rover on a row track, else beside it, but never past the middle
// of the bookcase it reads: on smaller tiles these would put it over the next bookcase.
constexpr float kTextAbove = 70.f;
constexpr float kTextBesideX = 80.f;
constexpr float kTextBesideY = 2.f;
// Fonts drawn centred both ways on whole pixels.
constexpr uint32_t kTextFlags = aFont::kCenterX | aFont::kCenterY | aFont::kSnap;

// Bytes of the shortest records: a platform without route steps, a step, a floating text with an
// empty text.
constexpr size_t kPlatformBytes = 1 + 4 * 3 + 4 + 4 + 4 + 4;
// The direction and two coordinates, 12 bytes. These sizes follow what the Save methods write and
// must change with them.
constexpr size_t kStepBytes = 4 + 4 + 4;
// Two coordinates, 2 bytes for the empty text, the timer and the packed colour, 18 bytes in all.
constexpr size_t kTextBytes = 4 + 4 + 2 + 4 + 4;

// From a main line to the middle line after it; no limit without one.
float HalfTile(const std::vector<SArchivesTrackLine>& lines)
{
    // The largest float leaves the fixed distance in force when the caller takes the smaller of
    // the two. Lines at 0 and 50 give 50.
    return lines.size() < 2 ? std::numeric_limits<float>::max()
                            : lines[1].coordinate - lines[0].coordinate;
}

// 1 or more: 255; 0 or less: 0; else 0.5 + 255 x value, truncated.
uint32_t ColorByte(float value)
{
    if (value >= 1.f)
        return 255;
    // Written as a negated test so that a NaN gives 0 as well and does not reach the cast.
    if (!(value > 0.f))
        return 0;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, and a value just below 1 still fits
    // in 255.
    return static_cast<uint32_t>(0.5f + 255.f * value);
}

int32_t TruncView16(double value)
{
    // Screen positions are computed in double and brought into the 16-bit range here, just before
    // drawing.
    return a_saturate<int16_t>(value);
}

// The saved fields of a platform into another; its items and anchors stay.
void TakeSaved(SArchivesPlatform& platform, SArchivesPlatform&& saved)
{
    platform.isPlayer = saved.isPlayer;
    platform.speed = saved.speed;
    platform.x = saved.x;
    platform.y = saved.y;
    platform.facing = saved.facing;
    platform.direction = saved.direction;
    platform.stopTimer = saved.stopTimer;
    // The route is moved, not copied, so the saved record must not be used for it afterwards.
    platform.route = std::move(saved.route);
}

// Every float of the block is a number, so that the block always loads: a speed the settings
// did not give (the game then stays empty) or a time out of the float range is saved as 0.
void WriteNumber(aByteWriter& out, float value)
{
    out.writeF32(std::isfinite(value) ? value : 0.f);
}

} // namespace

// ---- Records ------------------------------------------------------------------------------------

void SArchivesPlatform::Save(aByteWriter& out) const
{
    // The order and the widths of these fields are the save format, and Read takes them in the
    // same order. Items and anchors are not written, since DressPlatform gets them from the room.
    out.writeU8(isPlayer ? 1 : 0);
    WriteNumber(out, speed);
    WriteNumber(out, x);
    WriteNumber(out, y);
    out.writeI32(facing);
    out.writeI32(direction);
    WriteNumber(out, stopTimer);
    // The count comes before the steps, so that Read knows how many to take.
    out.writeI32(static_cast<int32_t>(route.size()));
    for (const SArchivesRouteStep& step : route) {
        out.writeI32(step.direction);
        WriteNumber(out, step.x);
        WriteNumber(out, step.y);
    }
}

bool SArchivesPlatform::Read(aByteReader& in, SArchivesPlatform& platform)
{
    using record_fields::ReadFloat;
    // The record is read into a local one, so a failure halfway leaves the caller's platform as it
    // was.
    SArchivesPlatform read;
    if (!in.readFlag(read.isPlayer) || !ReadFloat(in, read.speed) || !ReadFloat(in, read.x)
        || !ReadFloat(in, read.y))
        return false;
    read.facing = in.readI32();
    read.direction = in.readI32();
    // Facing is an index into the item and anchor arrays, so a value outside them must not get
    // through. The direction may be standing here, unlike that of a route step.
    if (in.failed() || read.facing < 0 || read.facing >= archives::kFacings
        || read.direction < archives::kStanding || read.direction > archives::kDown
        || !ReadFloat(in, read.stopTimer)) {
        // A value out of range marks the reader as failed, so the caller sees it in the same way
        // as data that ends too early.
        in.fail();
        return false;
    }
    size_t steps = 0;
    if (!record_fields::ReadCount(in, kStepBytes, steps))
        return false;
    // The route is sized from the count first, and the loop then fills the steps in place.
    read.route.resize(steps);
    for (SArchivesRouteStep& step : read.route) {
        step.direction = in.readI32();
        // A waypoint is always reached by moving.
        if (in.failed() || step.direction < archives::kLeft || step.direction > archives::kDown
            || !ReadFloat(in, step.x) || !ReadFloat(in, step.y)) {
            in.fail();
            return false;
        }
    }
    // Takes over the saved fields and nothing else, so a platform that already has its items and
    // anchors keeps them.
    TakeSaved(platform, std::move(read));
    return true;
}

void SArchivesFloatingText::Save(aByteWriter& out) const
{
    WriteNumber(out, x);
    WriteNumber(out, y);
    out.writeUtf16String(text);
    WriteNumber(out, timer);
    // The colour is packed into one number with alpha in the top byte, then red, green and blue.
    // Each part is reduced to 256 steps, so an alpha of 0.5 is saved as 128.
    out.writeU32(
        ColorByte(alpha) << 24 | ColorByte(red) << 16 | ColorByte(green) << 8 | ColorByte(blue));
}

bool SArchivesFloatingText::Read(aByteReader& in, SArchivesFloatingText& text)
{
    using record_fields::ReadFloat;
    SArchivesFloatingText read;
    if (!ReadFloat(in, read.x) || !ReadFloat(in, read.y))
        return false;
    // The text has no fixed length, so the timer and the colour can be found only after it has
    // been read.
    read.text = in.readUtf16String();
    if (in.failed() || !ReadFloat(in, read.timer))
        return false;
    const uint32_t color = in.readU32();
    if (in.failed())
        return false;
    // The reverse of ColorByte: 128 comes back as about 0.502, and saving that gives 128 again, so
    // repeated saves do not drift.
    read.alpha = static_cast<float>(color >> 24) / 255.f;
    read.red = static_cast<float>(color >> 16 & 0xFF) / 255.f;
    read.green = static_cast<float>(color >> 8 & 0xFF) / 255.f;
    read.blue = static_cast<float>(color & 0xFF) / 255.f;
    text = std::move(read);
    return true;
}

// ---- Camera, floating texts and the stop sound --------------------------------------------------

void CArchivesArea::UpdateView(float dt)
{
    // The camera chooses its target first, so that a scroll can begin in the same frame, and the
    // background gets the offset that results.
    UpdateCamera();
    ScrollStep(dt);
    if (m_background)
        m_background->SetOffset(m_viewX, m_viewY);

    for (SArchivesFloatingText& text : m_floatingTexts) {
        // A timer of exactly 0 marks a text as finished, and the removal below looks for that
        // value. Without this clamp the timer would jump past 0 and the text would stay.
        if (text.timer - dt < 0.f) {
            text.timer = 0.f;
            continue;
        }
        text.timer -= dt;
        text.y -= kTextRise * dt;
        // The subtraction stops at 0, so alpha does not become negative.
        if (text.timer <= kTextFadeFrom)
            text.alpha = text.alpha < dt ? 0.f : text.alpha - dt;
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate the
    // iteration.
    std::erase_if(
        m_floatingTexts, [](const SArchivesFloatingText& text) { return text.timer == 0.f; });

    if (m_platforms.empty())
        return;
    const SArchivesPlatform& rover = m_platforms.front();
    if (m_stopSound) {
        // It plays while the rover stands at a reading position.
        const bool playing = m_stopSound->IsPlaying();
        // Leaving the cell or starting to move ends the sound. While the rover keeps standing, a
        // sound that has run out is started again.
        if (GetCellAt(rover).IsNone() || rover.speed != 0.f) {
            if (playing)
                m_stopSound->Stop();
        } else if (!playing) {
            PlayOnce(m_stopSound);
        }
    }

    if (!m_roomInterface)
        return;
    const std::wstring text = m_roomInterface->GetCellText();
    // A text is not shown twice at once, and a rover that stands still does not repeat its last
    // one. After a move the same text may float again, and m_roverMoved is still true in the frame
    // in which the rover arrives.
    if (text.empty() || IsTextFloating(text) || (text == m_lastFloatedText && !m_roverMoved))
        return;
    SArchivesFloatingText floating;
    if (IsOnRowTrack(rover)) {
        floating.x = rover.x;
        // With a half tile of 50 the text starts 50 pixels above the rover and not 70. The
        // position is in background coordinates, so the text scrolls along with the shelves.
        floating.y = rover.y - std::min(kTextAbove, HalfTile(m_rowLines));
    } else {
        floating.x = rover.x + std::min(kTextBesideX, HalfTile(m_columnLines));
        floating.y = rover.y + kTextBesideY;
    }
    floating.text = text;
    floating.timer = kTextLife;
    m_floatingTexts.push_back(std::move(floating));
    // Kept after the text has faded, so that a standing rover does not bring it up again.
    m_lastFloatedText = text;
}

// Looks whether the rover's box has come into the outer quarter of the display on some side, and
// if so sets a target a third of the display further on. ScrollStep then carries the view there.
// While a scroll runs nothing is chosen, so its target stays fixed.
void CArchivesArea::UpdateCamera()
{
    if (m_platforms.empty() || !m_background || m_scrollSpeed != 0.f)
        return;
    const SArchivesPlatform& p = m_platforms.front();
    const aVector2& anchor = p.GetAnchor();
    const CSpyItem* body = p.GetBodyItem();
    const float w = body ? static_cast<float>(body->GetWidthInt()) : 0.f;
    const float h = body ? static_cast<float>(body->GetHeightInt()) : 0.f;
    // The rover's place on the screen as it would be with the view at its target.
    const float left = p.x + static_cast<float>(m_display.x) + m_targetX - anchor.x;
    const float top = p.y + static_cast<float>(m_display.y) + m_targetY - anchor.y;
    const int32_t width = m_display.width;
    const int32_t height = m_display.height;
    const float backgroundWidth = static_cast<float>(m_background->GetWidth());
    const float backgroundHeight = static_cast<float>(m_background->GetHeight());
    // The lowest offset, at which the right edge of the background meets that of the display: a
    // background of 2000 in a display of 900 gives -1100. The same is done for the height below.
    const float minX = backgroundWidth > static_cast<float>(width)
        ? static_cast<float>(width) - backgroundWidth
        : 0.f;
    const float minY = backgroundHeight > static_cast<float>(height)
        ? static_cast<float>(height) - backgroundHeight
        : 0.f;
    const float x = static_cast<float>(m_display.x);
    const float y = static_cast<float>(m_display.y);
    // The second test of an axis wins over the first.
    if (x + static_cast<float>(width / 4) >= left)
        m_targetX = std::min(m_viewX + static_cast<float>(width / 3), 0.f);
    // In a display 900 wide, a rover whose right edge is at 675 or beyond moves the target 300 to
    // the left of the view, but not below minX.
    if (x + static_cast<float>(width - width / 4) <= left + w)
        m_targetX = std::max(m_viewX - static_cast<float>(width / 3), minX);
    if (y + static_cast<float>(height / 4) >= top)
        m_targetY = std::min(m_viewY + static_cast<float>(height / 3), 0.f);
    if (y + static_cast<float>(height - height / 4) <= top + h)
        m_targetY = std::max(m_viewY - static_cast<float>(height / 3), minY);
    // A target cut back by its limit may equal the view, and then no scroll begins.
    if (m_targetX != m_viewX || m_targetY != m_viewY)
        m_scrollSpeed = m_cameraBaseSpeed;
}

void CArchivesArea::ScrollStep(float dt)
{
    if (!(m_scrollSpeed > 0.f))
        return;
    const float d = m_scrollSpeed * dt;
    // An axis that is already at its target takes neither branch of toward, so it does not end the
    // scroll of the other axis.
    bool arrived = false;
    const auto toward = [d, &arrived](float& value, float target) {
        if (value < target) {
            value += d;
            // The step is cut at the target. Without this the view would pass it and swing back
            // and forth around it.
            if (value >= target) {
                value = target;
                arrived = true;
            }
        } else if (value > target) {
            value -= d;
            if (value <= target) {
                value = target;
                arrived = true;
            }
        }
    };
    toward(m_viewX, m_targetX);
    toward(m_viewY, m_targetY);
    // One axis at its target ends the scroll; the next camera update starts it again while the
    // other still differs.
    if (arrived)
        m_scrollSpeed = 0.f;
}

bool CArchivesArea::IsTextFloating(const std::wstring& text) const
{
    return std::any_of(m_floatingTexts.begin(), m_floatingTexts.end(),
        [&text](const SArchivesFloatingText& floating) { return floating.text == text; });
}

// ---- Save block ---------------------------------------------------------------------------------

void CArchivesArea::Save(aByteWriter& out) const
{
    // ReadRecord takes these fields in the same order, so a change here needs the same change
    // there. The key request, the route hint and the last floated text are not part of the block.
    WriteNumber(out, m_scrollSpeed);
    WriteNumber(out, m_viewX);
    WriteNumber(out, m_viewY);
    WriteNumber(out, m_targetX);
    WriteNumber(out, m_targetY);
    out.writeU8(m_parametersLoaded ? 1 : 0);
    out.writeU8(m_stopped ? 1 : 0);
    out.writeU8(m_collision ? 1 : 0);
    out.writeU8(m_solving ? 1 : 0);
    WriteNumber(out, m_platformSpeed);
    WriteNumber(out, m_cameraBaseSpeed);
    // Each list is written as its count followed by its records.
    out.writeI32(static_cast<int32_t>(m_platforms.size()));
    for (const SArchivesPlatform& platform : m_platforms)
        platform.Save(out);
    out.writeI32(static_cast<int32_t>(m_floatingTexts.size()));
    for (const SArchivesFloatingText& text : m_floatingTexts)
        text.Save(out);
}

bool CArchivesArea::ReadRecord(aByteReader& in, Record& record)
{
    using record_fields::ReadFloat;
    // Filled completely before it is handed over, so a false return leaves the caller's record
    // untouched.
    Record read;
    if (!ReadFloat(in, read.scrollSpeed) || !ReadFloat(in, read.viewX) || !ReadFloat(in, read.viewY)
        || !ReadFloat(in, read.targetX) || !ReadFloat(in, read.targetY)
        || !in.readFlag(read.parametersLoaded) || !in.readFlag(read.stopped)
        || !in.readFlag(read.collision) || !in.readFlag(read.solving)
        || !ReadFloat(in, read.platformSpeed) || !ReadFloat(in, read.cameraBaseSpeed))
        return false;
    size_t count = 0;
    // The smallest size of a platform goes with the count, so that it can be held against the
    // bytes that remain.
    if (!record_fields::ReadCount(in, kPlatformBytes, count))
        return false;
    read.platforms.resize(count);
    for (SArchivesPlatform& platform : read.platforms)
        if (!SArchivesPlatform::Read(in, platform))
            return false;
    // The count variable is used again here, since the platforms are complete by now.
    if (!record_fields::ReadCount(in, kTextBytes, count))
        return false;
    read.floatingTexts.resize(count);
    for (SArchivesFloatingText& text : read.floatingTexts)
        if (!SArchivesFloatingText::Read(in, text))
            return false;
    record = std::move(read);
    return true;
}

void CArchivesArea::ApplyRecord(Record&& record)
{
    m_scrollSpeed = record.scrollSpeed;
    m_viewX = record.viewX;
    m_viewY = record.viewY;
    m_targetX = record.targetX;
    m_targetY = record.targetY;
    m_parametersLoaded = record.parametersLoaded;
    m_stopped = record.stopped;
    m_collision = record.collision;
    m_solving = record.solving;
    // The saved speeds replace those set through SetPlatformSpeed, for the rover and for the
    // camera.
    m_platformSpeed = record.platformSpeed;
    m_cameraBaseSpeed = record.cameraBaseSpeed;
    // Items and anchors stay those of the room's data; a save made with another number of
    // platforms keeps the platforms as Start made them.
    if (!record.platforms.empty() && record.platforms.size() == m_platforms.size())
        for (size_t i = 0; i < m_platforms.size(); ++i)
            TakeSaved(m_platforms[i], std::move(record.platforms[i]));
    // The texts, the view and the flags are taken over even if the platforms were not.
    m_floatingTexts = std::move(record.floatingTexts);
    // Passed on at once, because a game that was saved while stopped does not get to UpdateView.
    if (m_background)
        m_background->SetOffset(m_viewX, m_viewY);
}

bool CArchivesArea::Load(aByteReader& in)
{
    // Reading and applying are separate steps, so a block that breaks off halfway changes nothing
    // in the running game.
    Record record;
    if (!ReadRecord(in, record))
        return false;
    ApplyRecord(std::move(record));
    return true;
}

// ---- Drawing ------------------------------------------------------------------------------------

CSpyItem* CArchivesArea::RouteItem(const char* name) const
{
    if (!m_room)
        return nullptr;
    CSpyItemManager& items = m_room->GetItemManager();
    // The manager is asked first, so a room without this picture gets null and the hint is left
    // out.
    return items.HasItem(name) ? items.GetItem(name) : nullptr;
}

void CArchivesArea::Render(aGDI& painter) const
{
    // Remembered and put back at the end, so the caller finds the painter's colour as it was.
    const uint32_t painterColor = painter.color;
    // The layers go from back to front: the base of the background, the route hint, the platforms,
    // the overlay and the texts. Another order would put platforms over parts that should cover
    // them.
    if (m_background)
        m_background->DrawBase();
    const uint32_t color = m_room ? archives::RoomColor(*m_room) : 0xFFFFFFFFu;
    // The display corner plus the view offset turns background coordinates into screen ones, the
    // reverse of what OnClick does.
    const double originX = static_cast<double>(m_display.x) + m_viewX;
    const double originY = static_cast<double>(m_display.y) + m_viewY;

    // The route hint: dots every 14 pixels, an arrow at the end pointing the way.
    CSpyItem* dot = m_routeVisualiser.empty() ? nullptr : RouteItem("#N_ROUTE_VISUALIZER");
    // Without the dot's picture the whole hint is skipped, the arrow included.
    if (dot && archives::PictureOf(*dot)) {
        const auto drawCentred = [&](const CSpyItem& item, const aVector2& at) {
            const int32_t w = item.GetWidthInt();
            const int32_t h = item.GetHeightInt();
            archives::DrawClipped(item, TruncView16(originX + at.x - w / 2),
                TruncView16(originY + at.y - h / 2), w, h, m_display, color);
        };
        // The list cannot be empty here, because dot is null in that case, so the subtraction does
        // not wrap.
        const size_t last = m_routeVisualiser.size() - 1;
        for (size_t i = 0; i < last; ++i)
            drawCentred(*dot, m_routeVisualiser[i]);
        const aVector2& end = m_routeVisualiser[last];
        // A single point has no direction, so it is drawn as a dot.
        if (last == 0) {
            drawCentred(*dot, end);
        } else {
            const aVector2& before = m_routeVisualiser[last - 1];
            // The last two points give the direction, and x is tested before y. From (100, 50) to
            // (114, 50) the arrow points right. Two equal points give no arrow, and then nothing
            // is drawn at the end.
            const char* arrow = before.x < end.x ? "#N_ROUTE_RIGHT_ARROW"
                : before.x > end.x               ? "#N_ROUTE_LEFT_ARROW"
                : before.y < end.y               ? "#N_ROUTE_DOWN_ARROW"
                : before.y > end.y               ? "#N_ROUTE_UP_ARROW"
                                                 : nullptr;
            if (const CSpyItem* item = arrow ? RouteItem(arrow) : nullptr)
                drawCentred(*item, end);
        }
    }

    if (!m_platforms.empty() && m_background) {
        // The platform nearest the bottom-left corner is drawn last; equal distances keep their
        // order.
        const double height = static_cast<double>(m_background->GetHeight());
        // The squared distance is enough for an order, so no root is taken. With a height of 600,
        // a platform at (0, 600) has distance 0 and is drawn over the others.
        const auto distance = [height](const SArchivesPlatform& p) {
            const double dx = p.x;
            const double dy = height - p.y;
            return dx * dx + dy * dy;
        };
        // The indices are sorted and not the platforms, because the rover has to stay at the front
        // of m_platforms.
        std::vector<size_t> order(m_platforms.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return distance(m_platforms[a]) > distance(m_platforms[b]);
        });
        for (size_t index : order) {
            const SArchivesPlatform& p = m_platforms[index];
            const CSpyItem* view = p.GetViewItem();
            // A facing without a picture is skipped, and the other platforms are still drawn.
            if (!view)
                continue;
            const CSpyItem* body = p.GetBodyItem();
            // The picture keeps the offset it has from the body item in the room's layout.
            const aVector2 shift = body ? body->GetPosition() - view->GetPosition() : aVector2();
            const aVector2& anchor = p.GetAnchor();
            // The position less the anchor is the corner of the body, and taking off the shift
            // leads to the corner of the picture. A body at 10 and a view at 4 in the layout give
            // a shift of 6, so the picture starts 6 pixels left of the body.
            archives::DrawClipped(*view, TruncView16(originX + p.x - anchor.x - shift.x),
                TruncView16(originY + p.y - anchor.y - shift.y), view->GetWidthInt(),
                view->GetHeightInt(), m_display, color);
        }
    }

    // Drawn after the platforms, so that its parts cover them.
    if (m_background)
        m_background->DrawOverlay();

    if (m_font) {
        // The texts fade with the room.
        const float roomAlpha = static_cast<float>(color >> 24) / 255.f;
        for (const SArchivesFloatingText& text : m_floatingTexts) {
            m_font->setSize(1.f);
            m_font->setAngle(0.f);
            // The alpha missing from the room is subtracted, not multiplied: a room at 0.6 takes a
            // text from 0.7 to 0.3. Texts that are already faint reach 0 before the room does.
            const float alpha = std::max(text.alpha - (1.f - roomAlpha), 0.f);
            m_font->color = ColorByte(alpha) << 24 | ColorByte(text.red) << 16
                | ColorByte(text.green) << 8 | ColorByte(text.blue);
            // The text is centred on this point, in the same coordinates as the platforms.
            m_font->drawString(static_cast<float>(originX + text.x),
                static_cast<float>(originY + text.y), text.text, kTextFlags);
        }
    }
    painter.color = painterColor;
}
