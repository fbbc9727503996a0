// CDialogPickEvidence: presents a picked piece of evidence with its description, closed with
// "Continue" (code 3). The investigation draws the item in "item_box"; the dialog fits itself
// around the item and the text, growing about its centre. Every fit starts from the layout's own
// areas, kept at Init and given back when the dialog goes, so fits never accumulate.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "kernel/a_types.h"

#include <array>
#include <cstdint>
#include <string>

class CDialogPickEvidence : public CDialogBase {
public:
    CDialogPickEvidence();
    ~CDialogPickEvidence();

    // Once, after the layouts are loaded: the window "PickEvidence", its "Continue" and the
    // widgets it fits, with their layout areas.
    void Init() override;

    // "item_box" offset by the window's own position (not the panel's), with its own size; zero
    // without it.
    aRect GetItemBoxRect() const;
    // Fits the dialog to an item of width x height pixels and the text: the box grows to hold the
    // item, the text window below it to hold the text (hidden without text), the panel and the
    // window with them. Without all of its widgets only the text is set.
    void ArrangeForItem(int32_t width, int32_t height, const std::wstring& text);

private:
    enum Part {
        kWindow,
        kItemBox,
        kPanel,
        kOverStyle,
        kTextWindow,
        kTextWindowOverStyle,
        kText,
        kPartCount
    };

    void Apply(Part part, int32_t x, int32_t y, int32_t width, int32_t height);

    std::array<GUI::Widget*, kPartCount> m_parts {}; // not owned; null when missing
    std::array<aRect, kPartCount> m_layout {}; // the areas at Init
    bool m_complete = false; // every part found
};
