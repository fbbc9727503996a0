// CSpyObjText: a block of wrapped, formatted text (class key "text") laid out by a GUI static
// text widget that the object owns, positions, sizes, updates and draws itself; the widget is
// never part of a GUI window. The text area is the object's Width and Height times the zoom, the
// widget sits inside it less the zoomed borders, and its font size and line spacing follow the
// zoom. The background is an image or an unrotated filled rectangle of the object's colour
// (colour 0 shows the text alone). The puzzle kit's edit boxes read the font and format back.
//
// Save payload: the base 38 bytes, the widget's text as UTF-16 code units ended by a zero unit,
// f32 text area width, f32 text area height, u32 current text colour (ARGB). Loading lays the
// widget out again from them.
#pragma once

#include "Seekplay/SpyObjImage.h"

#include <cstdint>
#include <memory>
#include <string>

class aFont;

namespace GUI {
class StaticText;
}

class CSpyObjText : public CSpyObjImage {
public:
    A_OBJ_CLASS_KEY("text")

    // Bytes after the text: area width, area height, text colour.
    static constexpr size_t kTailSize = 12;

    CSpyObjText();
    ~CSpyObjText() override;

    // A payload that does not fit changes nothing and fails the reader.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    bool SkipPayload(aByteReader& in) const override;

    // The image kind's copy, then the text settings and a widget of its own carrying the other
    // widget's state.
    void CopyFrom(const CSpyObject& other) override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override;
    // The background; nothing at all while the colour is 0.
    void Render() override;
    void RenderText() override;
    void RenderIcon() override { RenderIconImage(); }
    void Update(float dt) override;
    bool HitTest(int x, int y) override { return HitTestBackground(x, y); }
    // The text area, the base reset, the text colour, the widget's font and formatting, then
    // the StringID's text.
    void Reset() override;
    // The widget follows, inside the zoomed borders.
    void SetPosition(float x, float y) override;
    // The text area, the widget's size, font size and line spacing follow the zoom.
    void SetZoom(float zoomX, float zoomY, bool keepCentre) override;
    bool IsPlacedByValuesAlone() const override { return false; }
    // In the inventory with an icon, the icon's size; otherwise the text area's.
    float GetWidth() const override;
    float GetHeight() const override;
    // The widget parses its inline tags and lays the text out at once.
    void SetText(const std::wstring& text) override;
    std::wstring GetText() const override;

    // ARGB; its alpha byte is scaled by the object's alpha when drawn.
    virtual void SetTextColor(uint32_t argb) { m_settings.textColor = argb; }
    virtual uint32_t GetTextColor() const { return m_settings.textColor; }
    // The widget's own font (owned by the GUI server); null when it inherits.
    virtual aFont* GetFont() const;
    // The widget's own font size: FontSize scaled by the zoom.
    virtual float GetFontSize() const;
    // The widget's formatting codes (horizontal 1 left, 0 centre, 2 right, 5 justified; vertical
    // 3 top, 0 centre, 4 bottom) and the unscaled borders.
    virtual void GetFormat(
        int32_t& horzFormat, int32_t& vertFormat, int32_t& horzBorder, int32_t& vertBorder) const;

    // The widget; null before Init.
    GUI::StaticText* GetWidget() const { return m_widget.get(); }

protected:
    // The text area keeps its zoom in the inventory.
    aVector2 MainFormScale() const override { return m_current.zoom; }

private:
    // The widget's width and height: the text area less the zoomed borders.
    void SizeWidget();

    TextSettings m_settings; // no font name: the widget's inherited font
    float m_lineSpacing = 0.f; // extra pixels between lines at zoom 1
    bool m_wordWrap = true;
    std::shared_ptr<GUI::StaticText> m_widget;
    aVector2 m_area; // Width and Height times the zoom, pixels
};
