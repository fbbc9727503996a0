// The room settings of every registered room class from arbitrary bytes: the first byte picks the
// class (fuzz_room_class.h), the second a section of the room.ini its room is built from (in file
// order; one past the last adds a section named after the class), and the rest stands in for that
// section's lines. [Room] keeps its Class line, so that the room is still made. The room is then
// built afresh through the game's path (AfterLoadInit, Reset, Enter) and plays 12 frames
// of clicks, drags and keys that the input places; the runner's timeout catches a room that
// never ends a frame.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_room_class_settings writes, for each class, every
// section of its room.ini as it stands and an empty new section, and exits.
// The builder stands the front end's assigns around the room.
#include "App/Main.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "fuzz_room_class.h"
#include "fuzz_seeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Half a second of play: a few clicks or a drag and what they start. The settings are what this
// target varies; thirty frames were a third of an input's time.
constexpr int kFrames = 12;

// A room.ini cut into its sections: the text before the first, then each header with its lines.
struct Sections {
    std::string head;
    std::vector<std::pair<std::string, std::string>> sections; // name, lines after the header

    explicit Sections(const std::string& text)
    {
        size_t at = 0;
        std::string* body = &head;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(at, end - at);
            const size_t close = line.find(']');
            if (!line.empty() && line.front() == '[' && close != std::string::npos) {
                sections.emplace_back(line.substr(1, close - 1), std::string());
                body = &sections.back().second;
            } else {
                *body += line;
            }
            at = end;
        }
    }

    std::string Text() const
    {
        std::string text = head;
        for (const auto& [name, body] : sections)
            text += "[" + name + "]\n" + body;
        return text;
    }
};

// Never destroyed: the game's objects outlive the statics they register with at exit.
vexo_fuzz::RoomClasses& classes()
{
    static vexo_fuzz::RoomClasses* made = new vexo_fuzz::RoomClasses();
    return *made;
}

// The room.ini of the class with the section replaced by the lines.
std::string Replaced(size_t index, uint8_t section, const std::string& lines)
{
    Sections ini(classes().RoomIni(index));
    const size_t which = section % (ini.sections.size() + 1);
    if (which == ini.sections.size())
        ini.sections.emplace_back(classes().keys[index], std::string());
    auto& [name, body] = ini.sections[which];
    body = (name == "Room" ? "Class=" + classes().keys[index] + "\n" : std::string()) + lines;
    if (!body.empty() && body.back() != '\n')
        body += '\n';
    return ini.Text();
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::Seeds seeds;
    for (size_t index = 0; index < classes().keys.size(); ++index) {
        const Sections ini(classes().RoomIni(index));
        for (size_t section = 0; section <= ini.sections.size(); ++section) {
            std::vector<uint8_t> bytes { uint8_t(index), uint8_t(section) };
            if (section < ini.sections.size()) {
                std::string body = ini.sections[section].second;
                if (ini.sections[section].first == "Room") {
                    // Its Class line is kept by the target itself.
                    const size_t at = body.find("Class=");
                    if (at != std::string::npos)
                        body.erase(at, body.find('\n', at) - at + 1);
                }
                bytes.insert(bytes.end(), body.begin(), body.end());
            }
            seeds.emplace_back(classes().keys[index] + "_" + std::to_string(section), bytes);
        }
    }
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
    vexo_fuzz::DefaultFlags(argc, argv);
    classes().Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t index = classes().Pick(data[0]);
    const std::string ini
        = Replaced(index, data[1], std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    if (!classes().Build(index, &ini))
        return 0;
    classes().Play(data + 2, size - 2, kFrames);
    // Each input leaves what it found: what it made goes, so that its allocations are all freed.
    classes().builder.Drop();
    classes().EndInput();
    return 0;
}
