// GUI::Style: a resizable frame drawn from one image cut into nine parts. The four corners are
// drawn as they are; the four edges and the interior are stretched, tiled or left out to fill
// any rectangle. Styles come from "style" sections of layout files and are owned by the GUI
// server; windows and buttons keep plain pointers to them. The image belongs to the image
// manager. Main thread only.
#pragma once

#include <cstdint>

#include "gui/a_guievents.h"
#include "gui/a_guiformat.h"
#include "kernel/a_types.h"

class aImage;

namespace GUI {

class Style : public PropertySet {
public:
    // The nine source rectangles, in the order the style keeps them.
    enum Part : int {
        kTopLeft,
        kTopRight,
        kBottomLeft,
        kBottomRight,
        kLeft,
        kTop,
        kRight,
        kBottom,
        kInterior,
        kPartCount
    };
    enum Edge : int { kEdgeLeft, kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeCount };

    // No image, all rectangles 0, every fill and edge type kFillNone.
    Style();

    // Applies the properties: the image (looked up even when not assigned), the edge and fill
    // types (invalid words are logged and change nothing), then the nine rectangles, given one
    // by one or cut as a 3 x 3 grid by AutoSlice.
    void EndFillProperties() override;

    // Draws the frame into the target (back-buffer pixels), every part tinted by the ARGB
    // colour. Nothing without an image or with alpha byte 0.
    void Draw(const aRect& target, uint32_t color) const;

    // The smallest size at which the corners do not overlap.
    int GetMinWidth() const;
    int GetMinHeight() const;

    aImage* GetImage() const { return m_image; }
    const aRect& GetRect(Part part) const { return m_rects[part]; }
    int GetFillType() const { return m_fillType; }
    int GetEdgeType(Edge edge) const { return m_edgeTypes[edge]; }

private:
    // kFillNone / kFillStretch / kFillTile for an edge or the interior; corners are never
    // stretched.
    int PartType(Part part) const;
    void DrawPart(Part part, int x, int y, int width, int height, uint32_t color) const;

    aImage* m_image = nullptr; // owned by the image manager
    aRect m_rects[kPartCount];
    int m_fillType = kFillNone;
    int m_edgeTypes[kEdgeCount] = { kFillNone, kFillNone, kFillNone, kFillNone };

    Property m_propImage;
    Property m_propAutoSlice;
    Property m_propEdgeGlobal;
    Property m_propFillType;
    Property m_propParts[kPartCount];
    Property m_propEdges[kEdgeCount];
};

} // namespace GUI
