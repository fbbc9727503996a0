// Loads arbitrary bytes as a save file. An odd first byte wraps the rest behind a correct kind,
// checksum and scramble, so the record walk and the entities' payload readers are reached too;
// an even one hands the bytes to the container as they are.
#include "kernel/a_saveload.h"
#include "util/a_rle.h"

#include <cstddef>
#include <cstdint>

namespace {

// Reads a payload shaped like the game's: a name, numbers, a packed block, bits.
class ProbeEntity : public SaveLoadEntity {
public:
    explicit ProbeEntity(const char* name) : SaveLoadEntity(name) {}

    void SaveSelf(SaveLoadSystem&, aByteWriter&) override {}
    void LoadSelf(SaveLoadSystem&, aByteReader& in) override
    {
        const std::string text = in.readString();
        const uint32_t n = in.readU32();
        const float f = in.readF32();
        const std::vector<uint8_t> block = RleDecompress(in);
        uint8_t bits[16];
        UnpackBits(in, bits, 16, 1 + n % 8);
        sink = text.size() + block.size() + bits[15] + static_cast<size_t>(f == f);
    }
    void LoadChildren(SaveLoadSystem& system) override
    {
        if (child)
            system.LoadEntity(*child);
    }

    ProbeEntity* child = nullptr;
    size_t sink = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SaveLoadSystem system;
    if (data[0] & 1) {
        aByteWriter file;
        file.writeI32(255);
        file.writeBytes(data + 1, size - 1);
        file.writeU32(SaveLoadSystem::Checksum(file.data(), file.size()));
        SaveLoadSystem::Scramble(file.data(), file.size());
        system.LoadFromMemory(file.data(), file.size(), 255, "fuzz.sav");
    } else {
        system.LoadFromMemory(data + 1, size - 1, -1, "fuzz.sav");
    }
    ProbeEntity child("a");
    ProbeEntity parent("");
    parent.child = &child;
    system.LoadEntity(parent);
    ProbeEntity other("b");
    system.LoadEntity(other);
    system.Finish();
    return 0;
}
