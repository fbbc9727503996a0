// Placeholder bodies so the game links while the scene item is written; replaced whole.
#include "Seekplay/SpyItem.h"

#include "Seekplay/SpyObject.h"
#include "gfx/a_particles.h"
#include "kernel/a_options.h"

CSpyItem::CSpyItem() = default;
CSpyItem::~CSpyItem() = default;
void CSpyItem::LoadSelf(SaveLoadSystem&, aByteReader&) {}
void CSpyItem::SaveSelf(SaveLoadSystem&, aByteWriter&) {}
void CSpyItem::Init(const SItemFullId& id, CRoomsManager* rooms, CSpyItemManager* items, CSpyObjManager* objects)
{
    m_id = id;
    m_rooms = rooms;
    m_items = items;
    m_objects = objects;
}
void CSpyItem::OneTimeInit(aOptionsFile&) {}
void CSpyItem::LinkObjects() {}
void CSpyItem::Reset() {}
void CSpyItem::TryUnlock() {}
void CSpyItem::Update(float) {}
void CSpyItem::UpdateObject(float) {}
void CSpyItem::SuspendSounds() {}
void CSpyItem::Render() {}
bool CSpyItem::HasIcon() const { return false; }
void CSpyItem::RenderIcon() {}
bool CSpyItem::SetInInventory(bool) { return false; }
bool CSpyItem::HitTest(int, int) { return false; }
bool CSpyItem::ClickUse() { return false; }
void CSpyItem::SetVisible(bool visible) { m_visible = visible; }
aVector2 CSpyItem::GetPosition() const { return m_mainObject ? m_mainObject->GetPosition() : aVector2(); }
aVector2 CSpyItem::GetHalfSize() const { return {}; }
aVector2 CSpyItem::GetDefaultPosition() const { return {}; }
void CSpyItem::SetPositionInt(int16_t, int16_t, bool) {}
void CSpyItem::SetPosition(const aVector2&, bool) {}
float CSpyItem::GetAngle() const { return 0.f; }
void CSpyItem::SetAngle(float, bool) {}
aVector2 CSpyItem::GetPivot() const { return {}; }
void CSpyItem::SetPivot(float, float, bool) {}
aVector2 CSpyItem::GetZoom() const { return {}; }
aVector2 CSpyItem::GetDefaultZoom() const { return {}; }
void CSpyItem::SetZoom(const aVector2&, bool, bool) {}
bool CSpyItem::GoesToInventory() const { return false; }
bool CSpyItem::GoesToCursor() const { return false; }
bool CSpyItem::ApplyItem(const std::string&) { return false; }
void CSpyItem::Unlock(bool) {}
void CSpyItem::Lock() {}
bool CSpyItem::IsAccessible() { return false; }
void CSpyItem::SetMagicStars(bool) {}
float CSpyItem::GetWidth() const { return 0.f; }
uint16_t CSpyItem::GetWidthInt() const { return 0; }
float CSpyItem::GetHeight() const { return 0.f; }
uint16_t CSpyItem::GetHeightInt() const { return 0; }
uint32_t CSpyItem::GetColor() const { return 0; }
uint32_t CSpyItem::GetDefaultColor() const { return 0; }
void CSpyItem::SetColor(uint32_t, bool) {}
void CSpyItem::SetText(const std::wstring&) {}
std::wstring CSpyItem::GetText() const { return {}; }
void CSpyItem::PlayAnim(bool) {}
bool CSpyItem::IsAnimPlaying() const { return false; }
void CSpyItem::PauseAnim(bool, bool) {}
bool CSpyItem::CanAutoPick() const { return false; }
void CSpyItem::CopyFrom(const CSpyItem&) {}
aRect CSpyItem::GetRect() const { return {}; }
float CSpyItem::GetAlpha() const { return 0.f; }
void CSpyItem::SetAlpha(float, bool) {}
void CSpyItem::SetShadowVisible(bool) {}
void CSpyItem::SetMainObject(CSpyObject* object, const std::string& objectName)
{
    m_mainObject = object;
    m_objectName = objectName;
}
bool CSpyItem::CheckPayload(aByteReader&) { return false; }
CSpyObject* CSpyItem::GetShownObject() const { return m_mainObject; }
CSpyItem* CSpyItem::ResolveItemRef(const std::string&) const { return nullptr; }
