/*
 * Draws a resizable frame from nine pieces of one image. EndFillProperties turns the property
 * texts into an image, a fill type for the edges and the interior, and nine source rectangles,
 * given one by one or cut from an even grid. Draw then lays these out in a target rectangle:
 * corners keep their source size, while edges and interior are stretched or tiled over the space
 * between. Fill types must be settled before the rectangles are read, because they decide which
 * rectangles matter.
 */
#include "gui/a_style.h"

#include "gfx/a_image.h"
#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "util/a_log.h"

#include <algorithm>
#include <cctype>

namespace GUI {

namespace {

// Indexed by Part, as are m_propParts and m_rects, so the order must follow the enum; otherwise a
// property would fill another part's rectangle. kEdgeNames depends on its own enum in the same
// way.
constexpr const char* kPartNames[Style::kPartCount] = { "TopLeft", "TopRight", "BottomLeft",
    "BottomRight", "Left", "Top", "Right", "Bottom", "Interior" };
constexpr const char* kEdgeNames[Style::kEdgeCount] = { "EdgeLeft", "EdgeTop", "EdgeRight",
    "EdgeBottom" };

// What a property contributes to this fill: its text when assigned since BeginFillProperties,
// else nothing (an old value from an earlier fill does not count).
std::string assignedText(const PropertySet::Property& property)
{
    return property.assigned ? property.value : std::string();
}

// Ignores case. Checking the length first keeps the loop within both strings.
bool isAll(const std::string& text)
{
    static constexpr char kAll[] = "all";
    if (text.size() != 3)
        return false;
    for (size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kAll[i])
            return false;
    return true;
}

// Narrows to 16 bits, with sizes unsigned: a width of -1 would become 65535, so sizes that may be
// negative have to be checked beforehand.
aRect makeRect(int x, int y, int width, int height)
{
    return aRect(int16_t(x), int16_t(y), uint16_t(width), uint16_t(height));
}

} // namespace

Style::Style()
{
    AddProperty("Image", &m_propImage);
    AddProperty("AutoSlice", &m_propAutoSlice);
    AddProperty("EdgeGlobal", &m_propEdgeGlobal);
    AddProperty("FillType", &m_propFillType);
    for (int part = 0; part < kPartCount; ++part)
        AddProperty(kPartNames[part], &m_propParts[part]);
    for (int edge = 0; edge < kEdgeCount; ++edge)
        AddProperty(kEdgeNames[edge], &m_propEdges[edge]);
}

void Style::EndFillProperties()
{
    PropertySet::EndFillProperties();

    Server* server = Server::Get();
    // Without a server there is no image, and Draw then paints nothing.
    m_image = server ? server->GetImage(assignedText(m_propImage)) : nullptr;

    // A global edge type takes the place of the four single ones, whose properties are then not
    // read at all. In either branch an invalid text is logged and the earlier type stays in force.
    if (m_propEdgeGlobal.assigned) {
        const int type = ParseFillType(m_propEdgeGlobal.value);
        if (type == kFillInvalid)
            a_log("Style::MakeFromScript - invalid EdgeType = '%s'", m_propEdgeGlobal.value.c_str());
        else
            std::fill(std::begin(m_edgeTypes), std::end(m_edgeTypes), type);
    } else {
        for (int edge = 0; edge < kEdgeCount; ++edge) {
            const std::string text = assignedText(m_propEdges[edge]);
            const int type = ParseFillType(text);
            if (type == kFillInvalid)
                a_log("Style::MakeFromScript - invalid %s = '%s'", kEdgeNames[edge], text.c_str());
            else
                m_edgeTypes[edge] = type;
        }
    }

    const std::string fillText = assignedText(m_propFillType);
    const int fill = ParseFillType(fillText);
    if (fill == kFillInvalid)
        a_log("Style::MakeFromScript - invalid FillType = '%s'", fillText.c_str());
    else
        m_fillType = fill;

    if (!m_propAutoSlice.assigned) {
        for (int part = 0; part < kPartCount; ++part) {
            // Corners report kFillNone although Draw always paints them, so the test below has to
            // let them through by name.
            const int type = PartType(Part(part));
            // Parts that are never drawn keep what they had.
            if (part != kTopLeft && part != kTopRight && part != kBottomLeft
                && part != kBottomRight && type == kFillNone)
                continue;
            m_rects[part] = ParseRect(assignedText(m_propParts[part]));
        }
        return;
    }

    aRect area;
    if (isAll(m_propAutoSlice.value)) {
        if (m_image)
            area = makeRect(0, 0, m_image->getWidth(), m_image->getHeight());
    } else {
        area = ParseRect(m_propAutoSlice.value);
    }
    // Integer division drops the remainder: an area 64 wide gives cells of 21, and its last column
    // of pixels is not used.
    const int cellWidth = area.width / 3;
    const int cellHeight = area.height / 3;
    static constexpr Part kGrid[3][3] = { { kTopLeft, kTop, kTopRight },
        { kLeft, kInterior, kRight }, { kBottomLeft, kBottom, kBottomRight } };
    // For a 96 by 96 area at 0, 0, row 1 and column 2 give kRight the rectangle x 64, y 32, 32 by
    // 32.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_rects[kGrid[row][column]] = makeRect(area.x + column * cellWidth,
                area.y + row * cellHeight, cellWidth, cellHeight);
}

// Corners have no fill type of their own and fall to the default, so DrawPart would draw nothing
// for them; Draw paints them directly.
int Style::PartType(Part part) const
{
    switch (part) {
    case kLeft:
        return m_edgeTypes[kEdgeLeft];
    case kTop:
        return m_edgeTypes[kEdgeTop];
    case kRight:
        return m_edgeTypes[kEdgeRight];
    case kBottom:
        return m_edgeTypes[kEdgeBottom];
    case kInterior:
        return m_fillType;
    default:
        return kFillNone;
    }
}

void Style::DrawPart(Part part, int x, int y, int width, int height, uint32_t color) const
{
    // A frame smaller than its borders leaves no room for the part; a negative size would
    // mirror it outside the frame.
    if (width <= 0 || height <= 0)
        return;
    const aRect dest = makeRect(x, y, width, height);
    switch (PartType(part)) {
    case kFillStretch:
        DrawImageRect(m_image, m_rects[part], dest, color);
        break;
    case kFillTile:
        TileImage(m_image, m_rects[part], dest, color);
        break;
    default:
        break;
    }
}

void Style::Draw(const aRect& target, uint32_t color) const
{
    // A tint with zero alpha would leave nothing visible, so all the draw calls are skipped.
    if (!m_image || (color >> 24) == 0)
        return;
    const int x = target.x;
    const int y = target.y;
    const int w = target.width;
    const int h = target.height;
    const aRect& topLeft = m_rects[kTopLeft];
    const aRect& topRight = m_rects[kTopRight];
    const aRect& bottomLeft = m_rects[kBottomLeft];
    const aRect& bottomRight = m_rects[kBottomRight];
    const aRect& left = m_rects[kLeft];
    const aRect& top = m_rects[kTop];
    const aRect& right = m_rects[kRight];
    const aRect& bottom = m_rects[kBottom];

    // Goes first, so edges and corners land on top of it. Its inset comes from the edge pieces,
    // not the corners: a 100 by 60 target at 10, 20 with edges 8 thick gives an interior at 18, 28
    // of 84 by 44.
    DrawPart(kInterior, x + left.width, y + top.height, w - left.width - right.width,
        h - top.height - bottom.height, color);

    // An edge spans the room between its two corners, and keeps its own source thickness. When the
    // corners already fill that side, the edge is left out.
    const int topSpan = w - topLeft.width - topRight.width;
    if (topSpan > 0)
        DrawPart(kTop, x + topLeft.width, y, topSpan, top.height, color);
    // Bottom and right pieces are anchored to the far side by their own size, so they stay flush
    // with the target even if their thickness differs from the corners'.
    const int bottomSpan = w - bottomLeft.width - bottomRight.width;
    if (bottomSpan > 0)
        DrawPart(kBottom, x + bottomLeft.width, y + h - bottom.height, bottomSpan, bottom.height,
            color);
    const int leftSpan = h - topLeft.height - bottomLeft.height;
    if (leftSpan > 0)
        DrawPart(kLeft, x, y + topLeft.height, left.width, leftSpan, color);
    const int rightSpan = h - topRight.height - bottomRight.height;
    if (rightSpan > 0)
        DrawPart(kRight, x + w - right.width, y + topRight.height, right.width, rightSpan, color);

    // Source and destination sizes are equal, so corners are not scaled. In a target smaller than
    // GetMinWidth or GetMinHeight they overlap.
    DrawImageRect(m_image, topLeft, makeRect(x, y, topLeft.width, topLeft.height), color);
    DrawImageRect(m_image, topRight,
        makeRect(x + w - topRight.width, y, topRight.width, topRight.height), color);
    DrawImageRect(m_image, bottomLeft,
        makeRect(x, y + h - bottomLeft.height, bottomLeft.width, bottomLeft.height), color);
    DrawImageRect(m_image, bottomRight,
        makeRect(x + w - bottomRight.width, y + h - bottomRight.height, bottomRight.width,
            bottomRight.height),
        color);
}

// The wider of the two corner rows: 8 + 8 above and 10 + 8 below give 18. Edge and interior pieces
// do not count, as they can shrink to nothing. GetMinHeight does the same for the two corner
// columns.
int Style::GetMinWidth() const
{
    return std::max(m_rects[kTopLeft].width + m_rects[kTopRight].width,
        m_rects[kBottomLeft].width + m_rects[kBottomRight].width);
}

int Style::GetMinHeight() const
{
    return std::max(m_rects[kTopLeft].height + m_rects[kBottomLeft].height,
        m_rects[kTopRight].height + m_rects[kBottomRight].height);
}

} // namespace GUI
