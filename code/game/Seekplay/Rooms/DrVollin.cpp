/*
 * Adds items that fade when clicked on top of a fly room. A press goes to the flies first, then to
 * the brambles, and last to the base mouse handling, while UpdateOwn advances the fades. The fader
 * is handed pointers to room items, so it is emptied on a reset and before the base lets go of its
 * item references.
 */
#include "Seekplay/Rooms/DrVollin.h"

#include "Seekplay/SpyItem.h"

#include <vector>

A_OBJ_REGISTER(CRoomBase, CDrVollin);

namespace {

constexpr const char* kBrambles = "BRAMBLES";

bool IsBramble(const CSpyItem& item)
{
    return item.GetISpyGroup() == kBrambles;
}

} // namespace

CDrVollin::CDrVollin()
{
    m_fader.SetDefaultRate(1.f);
    m_fader.SetDefaultFadeOut(true);
}

CDrVollin::~CDrVollin() = default;

void CDrVollin::ReleaseItemRefs()
{
    m_fader.Clear();
    CFlyRoom::ReleaseItemRefs();
}

void CDrVollin::ResetOwn()
{
    m_fader.Clear();
}

void CDrVollin::UpdateOwn(float dt)
{
    m_fader.Update(dt);
}

void CDrVollin::UpdateMouse(float dt)
{
    if (!m_focusedItem)
        return;
    if (LeftPressed()) {
        const bool caught = m_flies.OnClick(m_focusedItem, Input());
        // The focus is tested again after OnClick, so nothing below relies on the item outlasting
        // the fly's click.
        if (!caught && m_focusedItem && IsBramble(*m_focusedItem)) {
            if (m_fader.IsFading(m_focusedItem))
                return;
            m_fader.AddItem(m_focusedItem);
        }
    }
    if (m_focusedItem)
        CRoomBase::UpdateMouse(dt);
}

void CDrVollin::Skip()
{
    CRoomBase::Skip();
    // By index: starting a fade touches no item list, but the walk stays safe if it ever does.
    const auto& items = m_items.GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        CSpyItem* item = items[i].get();
        if (item->IsVisible() && !m_fader.IsFading(item) && IsBramble(*item))
            m_fader.AddItem(item);
    }
    m_flies.CatchAll();
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

void CDrVollin::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        cItemsFader::Record fader;
        FlyManager::Record flies;
    } own;
    // Both parts are read into locals, and the live fader and flies change only in the second
    // callback. The fader comes before the flies here, as SaveSelf writes them.
    LoadRoomRecord(system, in, "CDrVollin",
        { [this, &own](aByteReader& part, const cLoadContext& context) {
             return m_fader.ReadRecord(part, context, own.fader)
                 && m_flies.ReadRecord(part, context, own.flies);
         },
            [this, &own] {
                m_fader.Apply(own.fader);
                m_flies.Apply(own.flies);
            } });
}

void CDrVollin::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_fader.Save(out);
    m_flies.Save(out);
}
