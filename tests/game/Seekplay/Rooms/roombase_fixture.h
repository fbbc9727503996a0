// Rooms for the room-base suites: the scene-item test engine plus an input server whose mouse the
// test places, a personages manager with the current personage "Hero" (whose ".ai" scripts the
// test writes), and a dialog set that records the messages asked for. Rooms are built from small item and object files and brought to
// any state; what the room's loading and frame would set (size, shuffle groups, auto-pick, hints,
// sounds) the test sets directly.
#pragma once

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "kernel/a_inputserver.h"
#include "game/Seekplay/spyitem_fixture.h"
#include "support/entity_payload.h"

#include <cstring>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace roombase_test {

// The item's flash mode, read from its saved state.
inline int32_t FlashMode(CSpyItem& item)
{
    const std::vector<uint8_t> bytes = vexo_test::SavePayload(item);
    int32_t mode = 0;
    std::memcpy(&mode, bytes.data() + 6, sizeof mode);
    return mode;
}

// A plain room whose protected state the tests reach.
class TestRoom : public CRoomBase {
public:
    void ForceState(int32_t state) { m_state = state; }
    void SetRoomSize(float width, float height) { m_roomSize = {width, height}; }
    void SetShuffleGroups(std::vector<std::string> groups) { m_shuffleGroups = std::move(groups); }
    void SetAutoPickItems(std::map<std::string, std::vector<std::string>> items)
    {
        m_autoPickItems = std::move(items);
    }
    void SetTargetRoom(const std::string& room) { m_targetRoom = room; }
    void SetEntrySound(aSoundBase* sound) { m_sounds.entry = sound; }
    void SetHintList(size_t list, std::vector<std::string> names)
    {
        m_hintLists[list] = std::move(names);
    }
    // As a hint starts: the item flashes and its time runs from 0.
    void StartHint(CSpyItem* item)
    {
        item->SetFlashMode(CSpyItem::kFlashRapid);
        m_runningHints[item] = 0.f;
    }
    // Everything Reset empties or clears, set to something else.
    void Dirty(CSpyItem* item, CPersonage* personage)
    {
        m_hintHistory.insert(item->GetName());
        m_runningHints[item] = 1.f;
        m_flyingItems.push_back({item, 0.5f});
        m_badUseMarks.push_back({});
        m_personage = personage;
        m_pickedItem = item;
        m_entryItem = item;
        m_focusedItem = item;
        m_skipCount = 3;
        m_cursorVisibleInRoom = false;
        m_cursorVisibleOutside = false;
        m_alpha = 0.25f;
    }
    void AddBadUseMark() { m_badUseMarks.push_back({}); }

    // The helpers room classes build on.
    using CRoomBase::CompletePuzzle;
    using CRoomBase::FindItem;
    using CRoomBase::Input;
    using CRoomBase::KeyDown;
    using CRoomBase::KeyPressed;
    using CRoomBase::LeftPressed;
    using CRoomBase::LoadRoomRecord;
    using CRoomBase::MayAct;
    using CRoomBase::MousePos;
    using CRoomBase::OwnRecord;
    using CRoomBase::ShowPuzzlePanel;
    using CRoomBase::Slot;
    using CRoomBase::StartPuzzle;

    // Called where a room class drops the item pointers it holds.
    std::function<void()> onReleaseItemRefs;

protected:
    void ReleaseItemRefs() override
    {
        if (onReleaseItemRefs)
            onReleaseItemRefs();
    }
};

class RoomBaseTest : public spyitem_test::ItemRoomTest {
protected:
    void SetUp() override
    {
        ItemRoomTest::SetUp();
        m_input = new aInputServer(); // the application owns it
        m_inputSource = std::make_unique<CInputServerSource>(m_input);
        m_rooms->SetInput(m_inputSource.get());
        m_hero = m_personages.AddPersonage("Hero");
        m_personages.SetCurrentPersonage("Hero");
    }
    void TearDown() override
    {
        // Personages made from a case's settings reach the rooms as they are released.
        m_personages.Clear();
        if (m_rooms)
            m_rooms->SetInput(nullptr);
        m_inputSource.reset();
        m_app->DeleteInputServer();
        m_input = nullptr;
        ItemRoomTest::TearDown();
    }

    // Builds the room from its files (objects.ini, items.ini, items_ext.ini) through the item
    // manager, as its loading does, gives it its size and brings it to the state: 3 items made,
    // 4 reset, 9 entered; 5 to 8 are set on an entered room, 0 to 2 on a room with items.
    TestRoom& MakeRoom(const std::string& name, const std::string& objects,
        const std::string& items, int32_t state = CRoomBase::kPlaying,
        aVector2 size = {800.f, 600.f}, const std::string& ext = std::string())
    {
        const std::string data = m_dir.path() + name + "/";
        m_dir.write(name + "/objects.ini", objects);
        m_dir.write(name + "/items.ini", items);
        m_dir.write(name + "/ext/items_ext.ini", ext);
        auto room = std::make_shared<TestRoom>();
        room->Init(m_rooms.get(), &m_personages, &m_dialogs);
        room->Create(name, "Case", data, data + "ext/", data, aOptionsFile());
        // Whatever Create queued is loaded, as the game shell does before the items are made.
        m_res->BeginLoading();
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        EXPECT_TRUE(m_rooms->AddRoom(room));
        room->GetItemManager().CreateItems(m_rooms.get(), name, data, data + "ext/",
            data + "objects.ini", data + "layouts.list");
        room->ForceState(CRoomBase::kLoaded);
        room->SetRoomSize(size.x, size.y);
        if (state >= CRoomBase::kReset)
            room->Reset();
        if (state > CRoomBase::kReset)
            room->Enter(nullptr);
        if (state != room->GetState())
            room->ForceState(state);
        return *room;
    }

    // The room "Hall" that the item lookups use.
    TestRoom& MakeHall(const std::string& objects, const std::string& items,
        int32_t state = CRoomBase::kPlaying, aVector2 size = {800.f, 600.f},
        const std::string& ext = std::string())
    {
        TestRoom& room = MakeRoom("Hall", objects, items, state, size, ext);
        m_hall = &room;
        return room;
    }

    void Mouse(int32_t x, int32_t y) { m_input->SetMousePos(x, y); }

    // Gives the personage its script file for the room, as a case's loading does, and resets it so
    // that the script's texts are current.
    void Script(CPersonage* personage, const std::string& room, const std::string& ai)
    {
        const std::string folder = "ai/" + room + "/";
        m_dir.write(folder + personage->GetName() + ".ai", ai);
        ASSERT_TRUE(personage->LoadRoomAiData(m_dir.path() + folder, room));
        personage->Reset(false);
    }

    aInputServer* m_input = nullptr;
    // What the rooms read their input through: m_input.
    std::unique_ptr<CInputServerSource> m_inputSource;
    CPersonagesManager m_personages;
    // Owned apart so that suites with a GUI can release the dialogs before it.
    std::unique_ptr<CDialogsManager> m_dialogsOwner = std::make_unique<CDialogsManager>();
    CDialogsManager& m_dialogs = *m_dialogsOwner;
    CPersonage* m_hero = nullptr;
};

} // namespace roombase_test
