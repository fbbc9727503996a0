// CSpyObjStrLine: a single line of text drawn straight with one of the GUI server's fonts (class
// key "strline"), anchored left, centre or right and top, centre or bottom inside the object's
// rectangle less its borders, over a background image or a filled rectangle of the object's
// colour (colour 0 shows the text alone). The text comes from the text tables by StringID at
// every Reset, or from SetText; a text that does not fit is logged and drawn all the same.
//
// Save payload: the base 38 bytes, the text as UTF-16 code units ended by a zero unit, then the
// u32 current text colour (ARGB).
#pragma once

#include "Seekplay/SpyObjImage.h"

#include <cstdint>
#include <string>

class aFont;

class CSpyObjStrLine : public CSpyObjImage {
public:
    A_OBJ_CLASS_KEY("strline")

    // Bytes after the text: the text colour.
    static constexpr size_t kTailSize = 4;

    // drawString alignment flags, as HorzFormat and VertFormat select them.
    static constexpr int32_t kFormatLeft = 0;
    static constexpr int32_t kFormatCenterX = 1;
    static constexpr int32_t kFormatRight = 2;
    static constexpr int32_t kFormatTop = 0;
    static constexpr int32_t kFormatCenterY = 4;
    static constexpr int32_t kFormatBottom = 8;

    CSpyObjStrLine();
    ~CSpyObjStrLine() override;

    // A payload that does not fit changes nothing and fails the reader.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    bool SkipPayload(aByteReader& in) const override;

    // The image kind's copy, then, from another text line, its font, format, text settings, text
    // and text colour.
    void CopyFrom(const CSpyObject& other) override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override;
    // The background; nothing at all while the colour is 0.
    void Render() override;
    void RenderText() override;
    void RenderIcon() override { RenderIconImage(); }
    bool HitTest(int x, int y) override { return HitTestBackground(x, y); }
    // The base reset, the default text colour, then the StringID's text.
    void Reset() override;
    // In the inventory with an icon, the icon's size; otherwise the image's size (or Width and
    // Height without one) times the zoom.
    float GetWidth() const override;
    float GetHeight() const override;
    // Stores the text and, with a font, measures it against the rectangle less the borders.
    void SetText(const std::wstring& text) override;
    std::wstring GetText() const override { return m_text; }

    // ARGB; its alpha byte is scaled by the object's alpha when drawn.
    virtual void SetTextColor(uint32_t argb) { m_settings.textColor = argb; }
    virtual uint32_t GetTextColor() const { return m_settings.textColor; }
    // Shared with every user of the GUI server's font: set size, angle and colour before use.
    virtual aFont* GetFont() const { return m_font; }

protected:
    // The line keeps its zoom in the inventory.
    aVector2 MainFormScale() const override { return m_current.zoom; }

private:
    TextSettings m_settings; // formats kFormatLeft and kFormatTop
    aFont* m_font = nullptr; // owned by the GUI server; null when it has no such font
    std::wstring m_text;
};
