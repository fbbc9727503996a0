// A chain of two cases over a copy of the demo game ("Demo", then "Demo2", the same case under a
// second name), and the save file taken apart into its records and put together again, so tests
// can damage one record of a genuine save.
#pragma once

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
        fs::copy(VEXO_DEMO_DIR, root, fs::copy_options::recursive);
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

    vexo_test::TempDir m_game;
};

} // namespace gamesave_test
