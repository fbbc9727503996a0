// A chain of two cases over a copy of the demo game ("Demo", then "Demo2", the same case under a
// second name), and the save file taken apart into its records and put together again, so tests
// can damage one record of a genuine save.
#pragma once

#include "Seekplay/Rooms/InvCards.h"
#include "spymain_fixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gamesave_test {

struct Record {
    std::string name;
    std::vector<uint8_t> payload;
};

struct SaveFile {
    int32_t kind = 0;
    std::vector<Record> records;

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Record& record : records)
            names.push_back(record.name);
        return names;
    }
    Record* Find(const std::string& name)
    {
        for (Record& record : records)
            if (record.name == name)
                return &record;
        return nullptr;
    }
};

// The records of a genuine save file; an empty kind-0 file for anything else.
inline SaveFile ParseSave(const std::string& bytes)
{
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    SaveLoadSystem::Scramble(data.data(), data.size());
    SaveFile file;
    if (data.size() < 12)
        return file;
    aByteReader in(data.data(), data.size() - 4);
    file.kind = in.readI32();
    const uint32_t count = in.readU32();
    for (uint32_t i = 0; i < count && !in.failed(); ++i) {
        Record record;
        record.name = in.readString();
        const uint32_t length = in.readU32();
        const uint8_t* payload = in.take(length);
        if (in.failed())
            break;
        record.payload.assign(payload, payload + length);
        file.records.push_back(std::move(record));
    }
    return file;
}

// The file the save container writes for these records.
inline std::string BuildSave(const SaveFile& file)
{
    aByteWriter out;
    out.writeI32(file.kind);
    out.writeU32(static_cast<uint32_t>(file.records.size()));
    for (const Record& record : file.records) {
        out.writeString(record.name);
        out.writeU32(static_cast<uint32_t>(record.payload.size()));
        out.writeBytes(record.payload.data(), record.payload.size());
    }
    out.writeU32(SaveLoadSystem::Checksum(out.data(), out.size()));
    SaveLoadSystem::Scramble(out.data(), out.size());
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

class TwoCaseTest : public spymain_test::SpyMainTest {
protected:
    TwoCaseTest()
    {
        namespace fs = std::filesystem;
        const fs::path root(m_game.path());
        fs::copy(VEXO_STORY_DEMO_DIR, root, fs::copy_options::recursive);
        const fs::path cases = root / "GameData" / "_Investigations";
        // The demo's own second case gives way to the copy.
        fs::remove_all(cases / "Demo2");
        fs::copy(cases / "Demo", cases / "Demo2", fs::copy_options::recursive);
        m_game.write("GameData/_Investigations/_investigations.list", "Demo\nDemo2\n");
    }
    std::string Root() const override { return m_game.path(); }

    std::string SaveBytes() const { return vexo_test::readFile(m_host.saveFile); }

    // From the main menu into play.
    void Play()
    {
        m_spy->ContinuePlay();
        ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    }
    // Menu, exit, yes, as the player does it; the flow after the answer.
    int SaveAndExit()
    {
        Click("SeekplayInterface", "Menu");
        RunUntil(CSpyMain::kFlowMenu, 5);
        Frame();
        Click("InGameMenu", "exit");
        Frame();
        return Click("ConfirmSaveExit", "btn_yes");
    }
    // A new program: the controller and the GUI made again.
    void Restart()
    {
        m_spy.reset();
        m_gui.reset();
        Boot();
    }

    using SpyMainTest::ClickItem;
    // A left click on the scene item of the room.
    void ClickItem(const std::string& room, const std::string& name)
    {
        CSpyItem* item = m_spy->GetRoomsManager().GetRoom(room)->GetItem(name);
        ASSERT_NE(item, nullptr) << room << ":" << name;
        SpyMainTest::ClickItem(item);
    }
    bool RunUntilState(int32_t state, int maxFrames = 200)
    {
        for (int i = 0; i < maxFrames && m_spy->GetInvestigation().GetState() != state; ++i)
            Frame();
        return m_spy->GetInvestigation().GetState() == state;
    }
    // The personage's help panel and the tip balloons the first play frames open, each closed
    // as the player closes it; the number closed.
    int CloseHelpAndTips()
    {
        int closed = 0;
        for (int quiet = 0, i = 0; quiet < 3 && i < 100; ++i) {
            const int32_t state = m_spy->GetInvestigation().GetState();
            if (state == CInvestigation::kPersonageHelp) {
                Click("PersonagesHelp", "Continue");
                ++closed;
                quiet = 0;
            } else if (state == CInvestigation::kTip
                && m_spy->GetDialogs().GetTipManager().GetTimer() >= 0.f) {
                Click("ToolTip", "close");
                ++closed;
                quiet = 0;
            } else {
                Frame();
                ++quiet;
            }
        }
        return closed;
    }

    // With tips on, from the main menu into the first case: the help panel and tips closed,
    // the drawer opened and the letter taken (its event shows a message and adds score), a card
    // collected on the board, the painting's close-up opened, score and hints changed.
    void PlayAStory()
    {
        m_tipsSetting = true;
        Play();
        EXPECT_GE(CloseHelpAndTips(), 2);
        ClickItem("DemoStudy", "Drawer");
        Frame();
        ClickItem("DemoStudy", "Letter");
        ASSERT_TRUE(RunUntilState(CInvestigation::kPickItem));
        Click("PickItem", "Continue");
        ASSERT_TRUE(RunUntilState(CInvestigation::kPlayRoom, 20));
        Frame();
        CInvestigation& investigation = m_spy->GetInvestigation();
        auto* cards = dynamic_cast<CInvCards*>(investigation.GetCardsRoom());
        ASSERT_NE(cards, nullptr);
        ASSERT_TRUE(cards->OpenNewCard("Letter", investigation.GetName()));
        ASSERT_TRUE(investigation.JumpToRoom("DemoPortrait", true));
        ASSERT_TRUE(RunUntilState(CInvestigation::kPlayRoom, 20));
        m_spy->GetDialogs().GetPanel().SetHintsCount(3);
    }

    // What a game keeps that a player would miss, written out so that two games compare
    // line by line.
    std::string Marks()
    {
        CInvestigation& investigation = m_spy->GetInvestigation();
        std::string out = "case " + investigation.GetName();
        out += "\nroom "
            + (investigation.GetCurrentRoom() ? investigation.GetCurrentRoom()->GetName() : "-");
        out += "\nback";
        for (const std::string& room : investigation.GetBackHistory())
            out += " " + room;
        CDialogSeekplayPanel& panel = m_spy->GetDialogs().GetPanel();
        out += "\nscore " + std::to_string(panel.GetScore()) + " hints "
            + std::to_string(panel.GetHintsCount());
        out += "\nmarkers";
        out += panel.IsNewEvidence() ? " new-evidence" : "";
        out += panel.IsNewCard() ? " new-card" : "";
        out += "\nevents";
        for (const auto& event : investigation.GetEvents().GetEvents())
            out += " " + event->GetName() + (event->IsDone() ? "+" : "-");
        CPersonage* personage = m_spy->GetPersonagesManager().GetCurrentPersonage();
        out += "\ninventory";
        if (personage)
            for (const CSpyItem* item : personage->GetInventory().GetItems())
                out += " " + item->GetName();
        if (auto* cards = dynamic_cast<CInvCards*>(investigation.GetCardsRoom())) {
            out += "\ncards";
            for (const char* card : { "Letter", "Signature" })
                if (CSpyItem* item = cards->GetCardItem(card))
                    out += std::string(" ") + card + "=" + item->GetUserData();
            out += cards->IsNewCard() ? " new" : "";
            out += cards->HasCardsSinceReset() ? " since-reset" : "";
        }
        out += "\ntips";
        for (const auto& [name, tip] : m_spy->GetDialogs().GetTipManager().GetTips())
            out += " " + name + ":" + (tip.enabled ? "on" : "off") + "/"
                + std::to_string(tip.timesLeft) + "/" + std::to_string(tip.levelsLeft);
        out += "\nhelp";
        for (size_t i = 0; i < CTipEvents::kPersonages.size(); ++i)
            out += investigation.GetTipEvents().IsHelpShown(i) ? " 1" : " 0";
        CDialogMessage& message = m_spy->GetDialogs().GetMessageDialog();
        out += "\nmessage " + message.GetKey() + (message.IsVisible() ? " shown" : "");
        return out;
    }

    vexo_test::TempDir m_game;
};

} // namespace gamesave_test
