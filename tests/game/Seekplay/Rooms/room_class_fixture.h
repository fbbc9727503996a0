// Suites of one room class: the room built alone through the game's path by the room-class
// builder (support/room_class_builder.h), with the engine log captured from before the build.
#pragma once

#include "Seekplay/Dialogs/DialogMessage.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "support/room_class_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace room_class_test {

using vexo_test::RoomFiles;

// A 10 x 10 compound animation that hovers on one spot (two frames of the picture "dot"): the
// main object of a fly item.
inline const char* const kHoveringFly
    = "[_General_]\nWidth=10\nHeight=10\nNLoops=0\n[_Play_]\nrun=(Fps=10)\n[run]\n"
      "Texture=dot\nFrame=(Rect=0 0 10 10)(Disp=0 0)\nFrame=(Rect=0 0 10 10)(Disp=0 0)\n";

class RoomClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_log = std::make_unique<vexo_test::LogCapture>();
        m_builder = std::make_unique<vexo_test::RoomClassBuilder>(GameRoot());
    }
    void TearDown() override
    {
        m_builder.reset();
        m_log.reset();
    }

    // The game folder around the room; "" is the demo's.
    virtual std::string GameRoot() const { return std::string(); }

    // A room of the game folder; the test stops when it cannot be built.
    CRoomBase& FromGame(const std::string& room)
    {
        CRoomBase* built = m_builder->BuildFromGame(room);
        if (!built)
            throw std::runtime_error("room " + room + " was not built");
        return *built;
    }

    vexo_test::RoomClassBuilder& B() { return *m_builder; }

    // The items the current personage still has to find in the room.
    int TasksLeft(const std::string& room)
    {
        const CPersonage* personage = B().Personages().GetCurrentPersonage();
        const CPersonage::CRoomInfo* info = personage ? personage->GetRoomInfo(room) : nullptr;
        int left = 0;
        if (info)
            for (const CFindItemsGroup& group : info->roomTaskGroups)
                left += group.GetRemaining();
        return left;
    }

    bool Visible(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        return found && found->IsVisible();
    }
    // Whether the sound has been played since the build.
    bool Played(const std::string& sound) const
    {
        const std::vector<std::string> played = m_builder->SoundsPlayed();
        return std::find(played.begin(), played.end(), sound) != played.end();
    }
    // The room's picked item, once it has been handed over, put into the inventory as the
    // game's hand-over does.
    void HandOver(const std::string& picked)
    {
        CRoomBase& room = B().Room();
        for (int frame = 0; frame < 100 && room.GetState() != CRoomBase::kItemPicked; ++frame)
            B().Frame();
        ASSERT_EQ(room.GetState(), CRoomBase::kItemPicked);
        ASSERT_EQ(room.GetPickedItem(), B().Item(picked));
        room.PutPickedItemToInventory();
    }
    // The message closed and faded out whole, then one frame for the room.
    void CloseMessage()
    {
        CDialogMessage& message = B().Dialogs().GetMessageDialog();
        message.Hide();
        for (int frame = 0; frame < 50 && message.IsVisible(); ++frame)
            B().Frame();
        B().Frame();
    }

    std::unique_ptr<vexo_test::LogCapture> m_log;
    std::unique_ptr<vexo_test::RoomClassBuilder> m_builder;
};

} // namespace room_class_test
