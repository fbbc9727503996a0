/*
 * Fits a window around an item's picture and an optional text. Init finds the nested widgets and
 * copies their areas into m_layout; ArrangeForItem works out its sizes from those copies and not
 * from an earlier fit, so repeated calls do not add up. Growth passes outward from the item box to
 * the text window, the panel and the window. If a part is missing, nothing is resized and just the
 * text is set.
 */
#include "Seekplay/Dialogs/DialogPickEvidence.h"

#include "gui/a_statictext.h"
#include "gui/a_widget.h"

#include <algorithm>

namespace {

constexpr const char* kDialogPickEvidenceOwner = "CDialogPickEvidence::Init()";

// Layout areas are 16-bit; a fit never wraps a size round.
uint16_t Size16(int32_t value)
{
    // A plain cast would turn 70000 into 4464; here it becomes 65535, and a negative size becomes
    // 0.
    return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, 0xFFFF));
}

} // namespace

CDialogPickEvidence::CDialogPickEvidence()
{
    m_closeCode = 3;
}

CDialogPickEvidence::~CDialogPickEvidence()
{
    // The layout outlives the dialog: its widgets get their own areas back.
    for (size_t i = 0; i < kPartCount; ++i)
        if (m_parts[i])
            m_parts[i]->SetArea(m_layout[i]);
}

void CDialogPickEvidence::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("PickEvidence", kDialogPickEvidenceOwner)) {
        BindButton("Continue", 3, kDialogPickEvidenceOwner);
        m_parts[kWindow] = m_window;
        GUI::Widget* panel = FindWidget(m_window, "panel", true, kDialogPickEvidenceOwner);
        m_parts[kPanel] = panel;
        if (panel) {
            m_parts[kItemBox] = FindWidget(panel, "item_box", true, kDialogPickEvidenceOwner);
            m_parts[kOverStyle] = FindWidget(panel, "over_style", true, kDialogPickEvidenceOwner);
            m_parts[kTextWindow] = FindWidget(panel, "text_window", true, kDialogPickEvidenceOwner);
        }
        if (GUI::Widget* textWindow = m_parts[kTextWindow]) {
            m_parts[kTextWindowOverStyle]
                = FindWidget(textWindow, "text_window_over_style", true, kDialogPickEvidenceOwner);
            m_parts[kText] = FindWidget(textWindow, "text", true, kDialogPickEvidenceOwner);
        }
        m_complete = true;
        for (size_t i = 0; i < kPartCount; ++i) {
            // The text and its overlay are searched inside the text window, so a missing text
            // window leaves all three null and m_complete false.
            if (m_parts[i])
                m_layout[i] = m_parts[i]->GetArea();
            else
                m_complete = false;
        }
    }
    CDialogBase::Init();
}

aRect CDialogPickEvidence::GetItemBoxRect() const
{
    // Reads the current areas, not the layout's, so call it after ArrangeForItem to get the fitted
    // box.
    const GUI::Widget* box = m_parts[kItemBox];
    if (!box || !m_window)
        return aRect();
    const aRect& own = box->GetArea();
    const aRect& window = m_window->GetArea();
    return aRect(static_cast<int16_t>(own.x + window.x), static_cast<int16_t>(own.y + window.y),
        own.width, own.height);
}

void CDialogPickEvidence::Apply(Part part, int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_parts[part]->SetArea(
        aRect(static_cast<int16_t>(x), static_cast<int16_t>(y), Size16(width), Size16(height)));
}

void CDialogPickEvidence::ArrangeForItem(int32_t width, int32_t height, const std::wstring& text)
{
    if (!m_complete) {
        if (m_parts[kText])
            SetTextNow(m_parts[kText], text);
        return;
    }
    const aRect& window = m_layout[kWindow];
    const aRect& box = m_layout[kItemBox];
    const aRect& panel = m_layout[kPanel];
    const aRect& textWindow = m_layout[kTextWindow];
    const aRect& textArea = m_layout[kText];

    // The box grows but never shrinks below its layout size. With a layout width of 100, an item
    // 160 wide gives 160 and a growth of 60, while one 80 wide leaves 100 and a growth of 0.
    const int32_t boxWidth = std::max<int32_t>(box.width, Size16(width));
    const int32_t boxHeight = std::max<int32_t>(box.height, Size16(height));
    const int32_t grownWidth = boxWidth - box.width;
    const int32_t grownHeight = boxHeight - box.height;
    Apply(kItemBox, box.x, box.y, boxWidth, boxHeight);

    GUI::Widget* textWidget = m_parts[kText];
    textWidget->SetText(text);
    m_parts[kTextWindow]->SetVisible(!text.empty());

    const int32_t panelWidth = panel.width + grownWidth;
    const int32_t textWindowWidth = textWindow.width + grownWidth;
    const int32_t textWidth = textArea.width + grownWidth;

    int32_t textHeight = 0;
    int32_t textWindowHeight = 0;
    if (!text.empty()) {
        // Laid out in a tall area first, so the height read is the whole text's.
        Apply(kText, textArea.x, textArea.y, textWidth, 1000);
        // Set again once the new width is in place, because the height depends on where the lines
        // break at that width.
        textWidget->SetText(text);
        textWidget->Update(0.f);
        auto* statics = dynamic_cast<GUI::StaticText*>(textWidget);
        textHeight = statics ? static_cast<int32_t>(statics->GetTextHeight() + 0.5f) : 0;
        // Keeps the layout's margins around the text: a window of 150 around an area of 110
        // becomes 110 high for a text of 70.
        textWindowHeight = textWindow.height - textArea.height + textHeight;
    }

    // Moved down by as much as the box grew, which keeps the gap between them.
    Apply(kTextWindow, textWindow.x, textWindow.y + grownHeight, textWindowWidth, textWindowHeight);
    // The overlay keeps its own place and takes the text window's full size; the panel's overlay
    // is treated the same way below.
    const aRect& overText = m_parts[kTextWindowOverStyle]->GetArea();
    Apply(kTextWindowOverStyle, overText.x, overText.y, textWindowWidth, textWindowHeight);
    Apply(kText, textArea.x, textArea.y, textWidth, textHeight);

    // Without text the margin that lay below the text window now follows the box.
    const int32_t panelHeight = Size16(text.empty()
            ? box.y + boxHeight + panel.height - textWindow.y - textWindow.height
            : panel.height + grownHeight + (textWindowHeight - textWindow.height));
    // Take a panel 300 high, a box at y 20 and 100 high, and a text window at y 130 and 150 high:
    // the bottom margin is 20. Without text the panel becomes 20 + 100 + 20 = 140 high; with a
    // text window of 110 it becomes 300 - 40 = 260.
    Apply(kPanel, panel.x, panel.y, panelWidth, panelHeight);
    const aRect& overPanel = m_parts[kOverStyle]->GetArea();
    Apply(kOverStyle, overPanel.x, overPanel.y, panelWidth, panelHeight);

    const int32_t windowWidth = window.width + (panelWidth - panel.width);
    const int32_t windowHeight = window.height + (panelHeight - panel.height);
    // Moving by half the change keeps the window's centre in place: at x 200 and 400 wide, growing
    // to 460 moves it to x 170. A window that shrinks moves right or down instead.
    Apply(kWindow, window.x - (windowWidth - window.width) / 2,
        window.y - (windowHeight - window.height) / 2, windowWidth, windowHeight);
}
