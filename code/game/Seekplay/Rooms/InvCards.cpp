/*
 * Runs a room whose items are card thumbnails and page switches. OpenNewCard marks a thumbnail as
 * collected by writing an investigation's name into its UserData; ShowCard tests that string
 * before it makes a page's items visible, and ResetCards empties it to take the cards back. Clicks
 * reach ShowCard through UpdateMouse. Three flags record what is new since the last visit or reset
 * and are saved after the room's own record, in the order LoadSelf reads them.
 */
#include "Seekplay/Rooms/InvCards.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "util/a_log.h"
#include "util/a_string.h"

A_OBJ_REGISTER(CRoomBase, CInvCards);

namespace {

constexpr const char* kThumbnailPrefix = "ICO_";
constexpr const char* kOpenedSuffix = "_OPENED";
constexpr const char* kCloserPrefix = "CLOSE";
constexpr const char* kBigImagesFolder = "BigImages/";
constexpr const char* kBigImageExtensions[] = { "jng", "jpg", "png" };

bool CanOpenCardsFile(const std::string& path)
{
    // Without a file server the path is tried directly, so the lookup still works when no server
    // is set up.
    const aFileServer* files = aFileServer::Get();
    return files ? files->exists(path, true) : file_canOpen(path);
}

std::string FolderOf(const std::string& path)
{
    // The slash stays on the result, so a subfolder can be appended directly:
    // "data/cards/list.ini" gives "data/cards/". A path with no slash gives an empty string, which
    // leaves the appended folder relative.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

CInvCards::CInvCards()
{
    m_propertys.m_inventoryUsable = false;
}

CInvCards::~CInvCards() = default;

void CInvCards::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // The flags are read into locals and reach the members only in the second function, so a
    // record that breaks off after one flag leaves the board as it was.
    bool flags[3] = {};
    LoadRoomRecord(system, in, "CInvCards",
        { [&flags](aByteReader& part, const cLoadContext&) {
             return part.readFlag(flags[0]) && part.readFlag(flags[1]) && part.readFlag(flags[2]);
         },
            [this, &flags] {
                m_newCard = flags[0];
                m_freshReset = flags[1];
                m_cardsSinceReset = flags[2];
            } });
}

void CInvCards::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_newCard ? 1 : 0);
    out.writeU8(m_freshReset ? 1 : 0);
    out.writeU8(m_cardsSinceReset ? 1 : 0);
}

void CInvCards::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    if (m_dialogs) {
        CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
        panel.SetCluesEnabled(false);
        panel.SetBackVisible(true);
    }
    SetPanelNewCard(false);
    m_newCard = false;
}

void CInvCards::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    CRoomBase::Leave();
    if (m_dialogs)
        m_dialogs->GetPanel().SetCluesEnabled(true);
    // Cleared on leaving and not on entering, so IsFreshReset still answers true during the first
    // visit after a full reset.
    m_freshReset = false;
}

void CInvCards::PutPickedItemToInventory()
{
    if (m_state == kItemPicked)
        m_state = kPlaying;
}

void CInvCards::UpdateMouse(float dt)
{
    CSpyItem* item = m_focusedItem;
    if (item && LeftPressed() && !item->IsLocked()) {
        if (item->GoesToInventory()) {
            // A pick that does not succeed falls through to the room's own mouse handling below.
            if (PickItem(item, false))
                return;
        } else if (item->ClickUse()) {
            // A search from position 0 finds the prefix only at the very start: "CLOSE_P1" gives 0
            // and hides the page, while "P1_CLOSE" gives npos and shows it.
            ShowCard(item->GetUserData(), item->GetName().rfind(kCloserPrefix, 0) != 0);
            UpdatePersonageInfo();
            return;
        }
    }
    CRoomBase::UpdateMouse(dt);
}

void CInvCards::ResetCards(bool flag, const std::string& investigationName)
{
    if (!MayAct(Slot::Reset))
        return;
    m_newCard = false;
    if (flag) {
        // Only the UserData is emptied here. The return below skips the room's reset, so the
        // fresh-reset and cards-since-reset flags keep their values.
        for (const auto& owned : m_items.GetItems())
            if (owned->GoesToInventory() && owned->GetUserData() == investigationName)
                owned->SetUserData(std::string());
        return;
    }
    CRoomBase::Reset();
    m_freshReset = true;
    m_cardsSinceReset = false;
}

bool CInvCards::OpenNewCard(const std::string& card, const std::string& investigationName)
{
    if (!MayAct(Slot::Enter))
        return false;
    CSpyItem* thumbnail = GetCardItem(card);
    if (!thumbnail) {
        a_log("%s Not find thumbnail for card with name '%s'.", "CInvCards::OpenNewCard().",
            card.c_str());
        return false;
    }
    thumbnail->SetUserData(investigationName);
    // The thumbnail's group is its page, so group "P1" is open while "P1_OPENED" is visible. On a
    // closed page the thumbnail stays as it is until ShowCard runs for that page.
    const CSpyItem* opened = m_items.GetItem(thumbnail->GetGroup() + kOpenedSuffix);
    if (opened && opened->IsVisible())
        thumbnail->SetVisible(true);
    SetPanelNewCard(true);
    m_newCard = true;
    m_cardsSinceReset = true;
    return true;
}

CSpyItem* CInvCards::GetCardItem(const std::string& card)
{
    return FindItem(kThumbnailPrefix + card);
}

std::shared_ptr<aImage> CInvCards::GetBigImage(const std::string& card)
{
    if (!MayAct(Slot::Enter))
        return nullptr;
    std::string name = card;
    // At least one character must follow the prefix: "ICO_A" becomes "A", while a bare "ICO_" is
    // kept whole instead of turning into an empty name.
    if (name.size() >= 5 && name.rfind(kThumbnailPrefix, 0) == 0)
        name.erase(0, 4);
    // Card names come from the case's files: a picture is only ever looked up inside the board's
    // folders.
    if (!StrIsOnePathComponent(name))
        return nullptr;
    if (!m_bigImageFoldersSet) {
        m_bigImageFolders[0] = FolderOf(m_paths.imageList) + kBigImagesFolder;
        m_bigImageFolders[1] = FolderOf(m_paths.localImageList) + kBigImagesFolder;
        m_bigImageFoldersSet = true;
    }
    for (const char* extension : kBigImageExtensions) {
        for (const std::string& folder : m_bigImageFolders) {
            const std::string path = folder + name + "." + extension;
            if (!CanOpenCardsFile(path))
                continue;
            auto image = std::make_shared<aImage>(
                path, aImage::Format::A4R4G4B4, aImage::Format::A8R8G8B8);
            // A file that opens but does not decode shows no card rather than an empty one.
            return image->isLoaded() ? image : nullptr;
        }
    }
    return nullptr;
}

void CInvCards::ShowCard(const std::string& page, bool show)
{
    if (page.empty())
        return;
    // Showing and hiding share this loop: with show off, collected items are hidden as well.
    for (const auto& owned : m_items.GetItems())
        if (owned->GetGroup() == page)
            owned->SetVisible(show && !owned->GetUserData().empty());
}

void CInvCards::SetPanelNewCard(bool on)
{
    if (m_dialogs)
        m_dialogs->GetPanel().SetNewCard(on);
}
