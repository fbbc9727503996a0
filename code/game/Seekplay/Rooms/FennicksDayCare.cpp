/*
 * Two flags drive one sequence: the arrow's click sets the first and asks for the message, and
 * Update reveals the hollow once that message is gone. Skip goes straight to the reveal, and the
 * saved flags let the sequence resume after a load.
 */
#include "Seekplay/Rooms/FennicksDayCare.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/SpyItem.h"

A_OBJ_REGISTER(CRoomBase, CFennicksDayCare);

namespace {

constexpr const char* kArrow = "#N_ARROW";
constexpr const char* kHollow = "#N_HOLLOW";
constexpr const char* kArrowMessage = "ClickArrow";

} // namespace

void CFennicksDayCare::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_revealed = false;
    m_arrowClicked = false;
}

int32_t CFennicksDayCare::Update(float dt, bool paused)
{
    // Without a dialogs manager the message counts as closed, so the reveal cannot get stuck.
    if (!m_revealed && m_arrowClicked && !(m_dialogs && m_dialogs->GetMessageDialog().IsVisible()))
        RevealHollow();
    return CRoomBase::Update(dt, paused);
}

bool CFennicksDayCare::ClickAtFocusedItem()
{
    if (!m_revealed && !m_arrowClicked && m_focusedItem && m_focusedItem->IsName(kArrow)) {
        m_arrowClicked = true;
        ShowMessage(kArrowMessage);
    }
    return CRoomBase::ClickAtFocusedItem();
}

void CFennicksDayCare::Skip()
{
    CRoomBase::Skip();
    RevealHollow();
}

void CFennicksDayCare::RevealHollow()
{
    // Set even when the hollow is not found, so Update does not search for it again in each frame.
    m_revealed = true;
    if (CSpyItem* hollow = FindItem(kHollow))
        hollow->SetVisible(true);
}

void CFennicksDayCare::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool arrowClicked = false;
        bool revealed = false;
    } own;
    const auto read = [&own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        // Arrow first, then reveal, in the order SaveSelf writes them; the members change only in
        // apply.
        return part.readFlag(own.arrowClicked) && part.readFlag(own.revealed);
    };
    const auto apply = [this, &own] {
        m_arrowClicked = own.arrowClicked;
        m_revealed = own.revealed;
    };
    LoadRoomRecord(system, in, "CFennicksDayCare", { read, apply });
}

void CFennicksDayCare::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_arrowClicked ? 1 : 0);
    out.writeU8(m_revealed ? 1 : 0);
}
