// CSpyObjAnimation: a scene object that plays a frame animation (class key "animation"). It owns a
// copy of the animation manager's animation named like the object in the room's group, and of
// the one named like it followed by "_icon" when that exists, which is the object's inventory
// form. A missing animation is logged by the manager; the object then draws and hits nothing and
// measures 0.
//
// Save payload after the base 38 bytes, little-endian:
//   u16 main frame, u32 main initial mode flags, u8 icon present (0 or 1),
//   when present: u16 icon frame, u32 icon initial mode flags
#pragma once

#include "Seekplay/SpyObject.h"

#include <cstdint>
#include <memory>
#include <string>

class aAnim;

class CSpyObjAnimation : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("animation")

    // Bytes of this kind's payload, base included, without and with the icon's bytes.
    static constexpr size_t kPayloadSize = CSpyObject::kPayloadSize + 7;
    static constexpr size_t kPayloadSizeWithIcon = kPayloadSize + 6;

    CSpyObjAnimation();
    ~CSpyObjAnimation() override;

    // A payload that does not fit (or a flag byte of which is neither 0 nor 1) changes nothing
    // and fails the reader. Icon bytes are skipped when the object has no icon animation.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    bool SkipPayload(aByteReader& in) const override;

    // Copies of the other object's animations (frames shared, timing and frame position copied).
    void CopyFrom(const CSpyObject& other) override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override;
    void Update(float dt) override;
    void Render() override;
    bool HasIcon() const override { return m_icon != nullptr; }
    void RenderIcon() override;
    bool HitTest(int x, int y) override;
    float GetWidth() const override;
    float GetHeight() const override;
    // Rewinds both animations (to their last frames when the main one's initial mode runs in
    // reverse) and plays them from their initial modes.
    void PlayAnim() override;
    bool IsAnimPlaying() const override;

    uint16_t GetFrameCount() const;
    // The main animation jumps to the frame, with the frame's own delay.
    void SetFrame(uint16_t index);
    // Initial mode flags of both animations (aAnim::kLoop, kReverse, kPingPong); they take effect
    // at the next play.
    void SetAnimFlags(uint32_t mode);

    // Null when missing.
    const aAnim* GetAnim() const { return m_anim.get(); }
    const aAnim* GetIconAnim() const { return m_icon.get(); }

private:
    // The form drawn and tested now: the icon animation while in inventory, when there is one.
    const aAnim* CurrentForm() const;

    std::shared_ptr<aAnim> m_anim;
    std::shared_ptr<aAnim> m_icon;
};
