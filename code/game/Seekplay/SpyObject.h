// CSpyObject: one drawable element of a room (a picture, an animation, a particle effect, a text, a
// video, or a bare rectangle that only serves as a click area) and the concrete class of that bare
// rectangle (class key "object"). Objects carry no game logic: scene items bind them and drive
// them, rooms fetch them by name. Every object belongs to its room's object manager, which creates
// it by class key from the room's object description, keeps the layout's order and saves its state.
//
// The base holds what every kind shares: the transform (position, zoom, angle, pivot), colour and
// alpha, the hit-test threshold and the blend bits, and defines the virtual interface the kinds
// override. It draws nothing.
//
// Save payload (inside the object manager's record, never a record of its own), 38 bytes,
// little-endian; kinds append their own bytes after it:
//   f32 position x, f32 position y, f32 zoom x, f32 zoom y, u32 colour (ARGB), f32 alpha,
//   f32 angle, f32 pivot x, f32 pivot y, u8 in inventory, u8 paused
#pragma once

#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"
#include "kernel/a_types.h"
#include "util/a_bytestream.h"
#include "util/a_saturate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class aGraphServer;
class aSectionView;

class CSpyObject : public SaveLoadEntity {
public:
    A_OBJ_CLASS_KEY("object")

    // Bytes of the base payload.
    static constexpr size_t kPayloadSize = 38;
    // The values the base payload holds, in its own byte layout (numbers little-endian, flags one
    // byte each), so that a save and a load copy them whole.
    struct CurrentValues {
        aVector2 position;
        aVector2 zoom { 1.f, 1.f }; // never negative
        uint32_t color = 0;
        float alpha = 1.f;
        float angle = 0.f;
        aVector2 pivot;
        bool inInventory = false;
        bool paused = false;
    };

    // Zoom 1, 1, alpha 1, angle 0, not in inventory; the rest is set by Init and the first Reset.
    CSpyObject();
    ~CSpyObject() override;
    // Copies go through CopyFrom, which keeps what a copy must not share.
    CSpyObject(const CSpyObject&) = delete;
    CSpyObject& operator=(const CSpyObject&) = delete;

    // Reads back what SaveSelf wrote, without calling any setter. A payload that runs past the
    // input or holds a flag byte neither 0 nor 1 leaves the object as it was (the reader is
    // failed).
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // Steps over one payload of this kind without applying anything; false when it runs past
    // the input or is malformed (a flag byte neither 0 nor 1 among them). The object manager
    // checks a whole record with it first.
    virtual bool SkipPayload(aByteReader& in) const;

    // Copies the settings and current values of the other object (nothing when it is this one);
    // the room folder and the paused flag stay. Kinds also share or copy their resources.
    virtual void CopyFrom(const CSpyObject& other);
    virtual std::string GetClassName() const { return GetClassStaticName(); }
    // Stores the names and reads the keys of the object's section of the room's merged
    // description (the value of a key is that of its first pair). Sets no current value: the
    // owner resets the object.
    virtual void Init(const std::string& name, const std::string& roomName,
        const aSectionView& section, const std::string& roomFolder);
    virtual void Render() {}
    virtual void RenderText() {}
    virtual bool HasIcon() const { return false; }
    // The inventory-icon form.
    virtual void RenderIcon() {}
    // Seconds since the last frame.
    virtual void Update(float dt) { (void)dt; }
    // Screen pixels. The base tests the (rotated) rectangle.
    virtual bool HitTest(int x, int y);
    // Restores the defaults through the virtual setters, so each kind's overrides take part.
    virtual void Reset();
    virtual aVector2 GetPosition() const { return m_current.position; }
    virtual aVector2 GetDefaultPosition() const { return m_defaultPosition; }
    // Top-left corner, screen pixels.
    virtual void SetPosition(float x, float y) { m_current.position = { x, y }; }
    // Radians.
    virtual float GetAngle() const { return m_current.angle; }
    virtual void SetAngle(float angle) { m_current.angle = angle; }
    // Rotation centre relative to the top-left corner, in unscaled pixels.
    virtual aVector2 GetPivot() const { return m_current.pivot; }
    virtual void SetPivot(float x, float y) { m_current.pivot = { x, y }; }
    virtual aVector2 GetZoom() const { return m_current.zoom; }
    virtual aVector2 GetDefaultZoom() const { return m_defaultZoom; }
    // Negative components become 0. With keepCentre the object's centre stays where it was.
    virtual void SetZoom(float zoomX, float zoomY, bool keepCentre);
    // Whether SetPosition and SetZoom only store the values, so that the values a load takes are
    // already the object's place and zoom. A kind whose setters move parts of its own along
    // answers false and is placed through them after a load.
    virtual bool IsPlacedByValuesAlone() const { return true; }
    // ARGB words.
    virtual uint32_t GetColor() const { return m_current.color; }
    virtual uint32_t GetDefaultColor() const { return m_defaultColor; }
    virtual void SetColor(uint32_t argb) { m_current.color = argb; }
    // 0..1; a value outside is logged as a broken invariant and stored all the same.
    virtual void SetAlpha(float alpha);
    virtual float GetAlpha() const { return m_current.alpha; }
    // Zoomed size, pixels.
    virtual float GetWidth() const;
    virtual float GetHeight() const;
    // Position and size biased by 0.55 and truncated (saturating) to 16 bits.
    virtual aRect GetRect() const;
    // The object shows its inventory-icon form.
    virtual void SetInInventory(bool inInventory) { m_current.inInventory = inInventory; }
    virtual bool IsInInventory() const { return m_current.inInventory; }
    virtual void SetText(const std::wstring& text) { (void)text; }
    virtual std::wstring GetText() const { return std::wstring(); }
    virtual void PlayAnim() {}
    // Animation, particle and video kinds stop advancing while paused.
    virtual void PauseAnim(bool pause) { m_current.paused = pause; }
    virtual bool IsAnimPlaying() const { return false; }
    virtual uint8_t GetAlphaClick() const { return m_alphaClick; }

    const std::string& GetName() const { return m_name; }
    const std::string& GetRoomName() const { return m_roomName; }

    // A plain rectangle without a description: default zoom 1, 1, colour FFFFFFFF, AlphaClick 1,
    // blend bits 0. For rectangles made at run time.
    void InitRect(const std::string& name, const std::string& roomName,
        const aVector2& defaultPosition, uint32_t width, uint32_t height);
    // For copies made at run time (the object manager's CloneObject).
    void SetName(const std::string& name) { m_name = name; }
    void SetDefaultPosition(const aVector2& position) { m_defaultPosition = position; }
    void SetDefaultColor(uint32_t argb) { m_defaultColor = argb; }

    bool IsPaused() const { return m_current.paused; }

    int32_t GetBlendMode() const { return m_blendMode; }

protected:
    // While alive, the graphics server's blend word has the object's blend bits OR-ed in; the
    // word it had is restored at the end. Without a graphics server it does nothing.
    class BlendScope {
    public:
        explicit BlendScope(int32_t blendBits);
        ~BlendScope();
        BlendScope(const BlendScope&) = delete;
        BlendScope& operator=(const BlendScope&) = delete;

    private:
        aGraphServer* m_server = nullptr;
        uint32_t m_saved = 0;
    };

    // Rotates a screen point about the rotation centre on screen (r's corner + pivot × zoom) by
    // the object's angle, truncating toward zero; at angle 0 the point is unchanged.
    void TransformPoint(const aRect& r, int px, int py, int& x, int& y) const;
    // The pixel test of the kinds that hit by their pixels, at one screen point: the point,
    // turned by the rotation, must lie in GetRect (left and top inclusive); AlphaClick 0 then
    // hits, 255 never. Otherwise the tested form's pixel at (point − corner) ÷ scale, truncated,
    // is read through alphaAt(x, y) (the pixel's alpha); for the main form it is first scaled by the
    // colour's alpha byte ÷ 255 (the object's colour, not its alpha factor). It hits when the
    // alpha reaches AlphaClick.
    template <class AlphaAt>
    bool PixelTest(int x, int y, const aVector2& scale, bool mainForm, AlphaAt&& alphaAt) const
    {
        if (m_alphaClick == 255)
            return false;
        const aRect r = GetRect();
        int tx = 0;
        int ty = 0;
        TransformPoint(r, x, y, tx, ty);
        if (!r.Contains(tx, ty))
            return false;
        if (m_alphaClick == 0)
            return true;
        const int px = a_saturate<int32_t>(static_cast<float>(tx - r.x) / scale.x);
        const int py = a_saturate<int32_t>(static_cast<float>(ty - r.y) / scale.y);
        int alpha = static_cast<int>(alphaAt(px, py));
        if (mainForm)
            alpha = a_saturate<int32_t>(
                static_cast<float>(m_current.color >> 24) / 255.f
                * static_cast<float>(alpha));
        return alpha >= m_alphaClick;
    }
    // The scale a form with an inventory icon is drawn and tested at: its own size while in the
    // inventory, the zoom otherwise.
    aVector2 GetFormScale() const
    {
        return m_current.inInventory ? aVector2 { 1.f, 1.f } : m_current.zoom;
    }
    // Steps over a payload of `bytes` (base included) whose last byte, a flag, says whether
    // `iconBytes` more follow. False when it runs past the input or is malformed.
    bool SkipIconPayload(aByteReader& in, size_t bytes, size_t iconBytes) const;
    // The colour with its alpha byte scaled by the object's alpha.
    uint32_t GetDrawColor() const;
    // A key holding a whole decimal number: true with the value, false when absent; a present
    // value that is not a number is logged (naming the object and key) and `value` is kept.
    bool ReadWholeFloat(const aSectionView& section, const char* key, float& value) const;
    // The same for a value already found (null: the key is absent).
    bool ReadWholeFloat(const std::string_view* text, const char* key, float& value) const;

    CurrentValues m_current;
    std::string m_name;
    std::string m_roomName;   // the resource group of the object's images and animations
    aVector2 m_defaultPosition;
    uint32_t m_width = 0; // unscaled, pixels
    uint32_t m_height = 0;
    aVector2 m_defaultZoom{1.f, 1.f};
    uint32_t m_defaultColor = 0xFFFFFFFF;
    // 0: the whole rectangle hits; 255: never hits; between: the least pixel alpha that hits.
    uint8_t m_alphaClick = 1;
    // OR-ed into the graphics server's blend word while the object draws.
    int32_t m_blendMode = 0;
};
