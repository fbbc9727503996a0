// cLoopScroller: an endlessly wrapping horizontal scroll offset whose speed approaches a target,
// drawn as an image tiled over an item's rectangle (the item names the image and gives the wrap
// width). The owning room embeds it; the item is not owned.
#pragma once

#include <cstdint>
#include <string>

class aByteReader;
class aByteWriter;
class cLoadContext;
class CResManager;
class CRoomBase;
class CSpyItem;

class cLoopScroller {
public:
    // Target speed and speed both become `speed`; the offset stays.
    void Init(bool reverse, float speed, CSpyItem* item, float acceleration);
    void ResetOffset() { m_offset = 0.f; }
    void SetTargetSpeed(float speed) { m_targetSpeed = speed; }
    // Moves the offset, wrapping once past the item's width, and steps the speed towards the
    // target by dt × acceleration. Only the upper wrap exists: going backwards the offset runs
    // below 0.
    void Update(float dt);
    // Draws the image named after the item from the group, tiled over the item's rectangle at the
    // offset (mirrored when reversed) taken within the picture's width, so that a strip running
    // backwards, one exactly at the wrap and one from a damaged save draw whole copies too;
    // nothing without an item or image.
    void Render(CResManager& resources, const std::string& group, uint32_t color) const;

    float GetOffset() const { return m_offset; }
    float GetTargetSpeed() const { return m_targetSpeed; }
    float GetSpeed() const { return m_speed; }
    float GetAcceleration() const { return m_acceleration; }
    bool IsReverse() const { return m_reverse; }
    CSpyItem* GetItem() const { return m_item; }
    // The horizontal offset the image is drawn at.
    float GetDrawOffset() const;
    // An offset as a place inside one picture of the given width: [0, width), 0 for an offset
    // that is no number or infinite. The tiling takes only such places.
    static float WrapOffset(float offset, float width);

    void Save(aByteWriter& out) const;
    // A record that does not fit changes nothing and fails the reader; an item that no longer
    // exists loads as none, which stops the strip.
    void Load(aByteReader& in, const cLoadContext& context);
    void Load(aByteReader& in, const CRoomBase& room);

    // The record, read whole before any of it is applied.
    struct Record {
        float offset = 0.f;
        float targetSpeed = 0.f;
        float speed = 0.f;
        float acceleration = 0.f;
        bool reverse = false;
        CSpyItem* item = nullptr;
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

private:
    float m_offset = 0.f;
    float m_targetSpeed = 0.f;
    float m_speed = 0.f;
    float m_acceleration = 0.f;
    bool m_reverse = false;
    CSpyItem* m_item = nullptr;
};
