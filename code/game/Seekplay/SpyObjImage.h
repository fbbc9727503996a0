// CSpyObjImage: the picture object (class key "image"). It draws one image of the room's group
// with the object's colour, zoom, rotation and blend bits, and shows the image named like it with
// "_icon" appended, when the room has one, while it stands in the inventory. It hits where the
// image's pixels are opaque enough at the point or one pixel beside it, so thin strokes are
// still easy to click.
//
// The text kinds ("strline", "text") build on it: they may show an image as their background and
// then follow its icon, hit-test and size rules; the helpers they share live here.
//
// No save bytes beyond the base payload.
#pragma once

#include "Seekplay/SpyObject.h"

#include <cstdint>
#include <string>

class aByteReader;
class aByteWriter;
class aImage;
class aImageManager;

class CSpyObjImage : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("image")

    CSpyObjImage();
    ~CSpyObjImage() override;

    // The settings of the base; the images are shared too when the other is of this same kind.
    void CopyFrom(const CSpyObject& other) override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // The base keys, then `Image` (required): the image and its "_icon" form, when there is one.
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override;
    // Nothing without an image (the image manager has logged its name).
    void Render() override;
    bool HasIcon() const override { return m_icon != nullptr; }
    // The icon unscaled and unrotated; without one, the image unscaled in the object's rotation.
    void RenderIcon() override;
    // The pixel test at the point, then one pixel above, below, left and right of it.
    bool HitTest(int x, int y) override;
    // In the inventory: the icon's (or else the image's) own size; otherwise the image's size
    // times the zoom. 0 without an image.
    float GetWidth() const override;
    float GetHeight() const override;

    // Owned by the image manager; null when it was not found.
    virtual aImage* GetImage() const { return m_image; }

    // While one is alive, Init asks the image manager once per picture name and room: a room
    // shows a few dozen pictures on thousands of objects. Only pictures that were found are
    // kept, so a missing one is still logged by every object that names it. Made by the object
    // manager around one room's build, while no picture is loaded or freed; a scope made
    // inside another leaves the outer one's pictures to it.
    class LookupScope {
    public:
        LookupScope();
        ~LookupScope();
        LookupScope(const LookupScope&) = delete;
        LookupScope& operator=(const LookupScope&) = delete;

    private:
        bool m_outermost = false;
    };

protected:
    // The keys the two text kinds share.
    struct TextKeys {
        std::string stringId; // text-table key ("section:key" allowed); empty: none
        uint32_t textColor = 0xFFFFFFFF; // the default text colour, ARGB
        int32_t horzBorder = 0; // unscaled pixels between the rectangle and the text
        int32_t vertBorder = 0;
        float fontSize = 1.f; // factor on the font's own size
    };
    // What the two text kinds take whole from one another when an object is copied.
    struct TextSettings {
        std::string fontName; // empty: the text kind's default font
        int32_t horzFormat = 0; // the text kind's own formatting codes
        int32_t vertFormat = 0;
        TextKeys keys;
        uint32_t textColor = 0xFFFFFFFF; // the current text colour, ARGB
    };

    // The image manager of the resource manager, or null (logged) when there is none.
    static aImageManager* Images();

    // One probe of the pixel test: the frame (the icon while in the inventory, else the image)
    // under the point, its alpha (the image's scaled by the colour's alpha byte) against
    // AlphaClick. False without a frame.
    bool PixelHit(int px, int py) const;
    // The scale at which the main image is tested and measured.
    virtual aVector2 MainFormScale() const;

    // The text kinds' background: `Image` may be absent or name nothing (no image, no log). With
    // an image, `Width` and `Height` default to its size; without one they are required.
    void InitBackgroundImage(const aSectionView& section);
    // StringID, TextColor, HorzBorders, VertBorders and FontSize.
    void ReadTextKeys(const aSectionView& section, TextKeys& keys) const;
    // With an image, the pixel test; without one, the plain rectangle.
    bool HitTestBackground(int x, int y);
    // The icon unscaled and unrotated; nothing without one.
    void RenderIconImage() const;

    // Steps over a text kind's payload: the image kind's, the text (UTF-16, a zero unit), then
    // `tailBytes` more. False when it runs past the input.
    bool SkipTextPayload(aByteReader& in, size_t tailBytes) const;
    // The text of a StringID from the text tables; the empty text for an empty id.
    static std::wstring LookUpText(const std::string& stringId);

    aImage* m_image = nullptr; // owned by the image manager
    aImage* m_icon = nullptr; // the "_icon" image, or null
};
