// CSpyObjAdvAnim: a scene object that plays a compound animation (class key "adv_animation"). It
// owns a copy of the compound-animation manager's animation named like the object in the room's
// group, and of the one named like it followed by "_icon" when that exists (the inventory form).
// An animation whose file did not ask for AutoStart stands paused on its starting frame after
// every Reset. Compound animations are never rotated. A missing animation is logged by the
// manager; the object then draws and hits nothing and measures 0.
//
// Save payload after the base 38 bytes, little-endian:
//   per animation: u8 running (playing and not paused), u8 paused, u8 ping-pong, u8 reverse,
//                  i32 global frame
//   the main animation's eight bytes, u8 icon present (0 or 1), when present the icon's eight
#pragma once

#include "Seekplay/SpyObject.h"

#include <cstdint>
#include <memory>
#include <string>

class aAdvAnim;

class CSpyObjAdvAnim : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("adv_animation")

    // Bytes of one animation's state, and of this kind's payload (base included) without and
    // with the icon's state.
    static constexpr size_t kAnimStateSize = 8;
    static constexpr size_t kPayloadSize = CSpyObject::kPayloadSize + kAnimStateSize + 1;
    static constexpr size_t kPayloadSizeWithIcon = kPayloadSize + kAnimStateSize;

    CSpyObjAdvAnim();
    ~CSpyObjAdvAnim() override;

    // A payload that does not fit (or a flag byte of which is neither 0 nor 1) changes nothing
    // and fails the reader. The icon's bytes are skipped when the object has no icon animation.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    bool SkipPayload(aByteReader& in) const override;

    // Copies of the other object's animations with their playback state, and its autoplay flag.
    void CopyFrom(const CSpyObject& other) override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override;
    // The base reset, then the object stays paused unless the animation starts by itself.
    void Reset() override;
    void Update(float dt) override;
    void Render() override;
    bool HasIcon() const override { return m_icon != nullptr; }
    void RenderIcon() override;
    bool HitTest(int x, int y) override;
    float GetWidth() const override;
    float GetHeight() const override;
    // Never rotated.
    void SetAngle(float angle) override { (void)angle; }
    // Unpauses the object and restarts both animations.
    void PlayAnim() override;
    bool IsAnimPlaying() const override;

    int32_t GetFrameCount() const;
    // Global frame number of the main animation's play list.
    void SetFrame(int32_t frame);

    // The animation file asked for AutoStart.
    bool IsAutoPlay() const { return m_autoPlay; }
    // Null when missing.
    const aAdvAnim* GetAnim() const { return m_anim.get(); }
    aAdvAnim* GetAnim() { return m_anim.get(); }
    const aAdvAnim* GetIconAnim() const { return m_icon.get(); }

private:
    // The icon animation while in inventory, when there is one.
    const aAdvAnim* CurrentForm() const;

    bool m_autoPlay = false;
    std::shared_ptr<aAdvAnim> m_anim;
    std::shared_ptr<aAdvAnim> m_icon;
};
