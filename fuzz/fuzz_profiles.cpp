// The profiles file from arbitrary bytes. An even first byte hands the rest to the save
// container as the whole file; an odd one wraps the rest as the "<profiles>" record of a correct
// container of kind 2, so the payload reader is reached on every input. A refused file must
// leave the list and the current profile exactly as they were; an accepted one must hold only
// volumes in 0..1, a selection inside the list, names that encode to one path component, and
// save bytes that load back to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_profiles writes genuine and damaged files and exits.
#include "fuzz_seeds.h"
#include "App/PlayerProfile.h"
#include "App/ProfilesManager.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kKind = 2;

// A container of kind 2 holding the bytes as the "<profiles>" record.
Bytes wrapPayload(const uint8_t* payload, size_t size)
{
    aByteWriter file;
    file.writeI32(kKind);
    file.writeU32(1);
    file.writeString("<profiles>");
    file.writeU32(static_cast<uint32_t>(size));
    file.writeBytes(payload, size);
    file.writeU32(SaveLoadSystem::Checksum(file.data(), file.size()));
    SaveLoadSystem::Scramble(file.data(), file.size());
    return Bytes(file.data(), file.data() + file.size());
}

Bytes payloadOf(ProfilesManager& manager)
{
    aByteWriter out;
    SaveLoadSystem unused;
    manager.SaveSelf(unused, out);
    return Bytes(out.data(), out.data() + out.size());
}

bool loadFile(ProfilesManager& manager, const Bytes& file)
{
    SaveLoadSystem system;
    const bool ok = system.LoadFromMemory(file.data(), file.size(), kKind, "fuzz_profiles.dat")
        && system.LoadEntity(manager);
    system.Finish();
    return ok;
}

bool isSound(const PlayerProfile& p)
{
    for (const float v : { p.m_soundVolume, p.m_musicVolume, p.m_ambientVolume })
        if (!(v >= 0.f && v <= 1.f))
            return false;
    for (const char c : PlayerProfile::EncodeName(p.m_name)) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
            || (c >= 'a' && c <= 'z') || c == '_' || c == '+' || c == '%' || c == ' ';
        if (!allowed)
            return false;
    }
    return true;
}

PlayerProfile profile(const std::string& name, float sound, float music, float ambient)
{
    PlayerProfile p;
    p.m_name = name;
    p.m_soundVolume = sound;
    p.m_musicVolume = music;
    p.m_ambientVolume = ambient;
    return p;
}

void writeSeed(const std::string& folder, const char* name, uint8_t mode, const Bytes& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(mode));
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeSeeds(const std::string& folder)
{
    auto payload = [](const PlayerProfile& current, const std::vector<PlayerProfile>& list) {
        aByteWriter out;
        current.WriteToBuffer(out);
        out.writeI32(static_cast<int32_t>(list.size()));
        for (const PlayerProfile& p : list)
            p.WriteToBuffer(out);
        return Bytes(out.data(), out.data() + out.size());
    };
    const PlayerProfile ann = profile("Ann", 0.25f, 0.75f, 0.5f);
    const Bytes two = payload(ann, { ann, profile("Bo Lee\xE0", 1.f, 0.5f, 1.f) });
    writeSeed(folder, "file_two_profiles", 0, wrapPayload(two.data(), two.size()));
    writeSeed(folder, "payload_two_profiles", 1, two);
    writeSeed(folder, "payload_count_zero", 1, payload(ann, {}));
    Bytes cut = two;
    cut.resize(cut.size() - 7);
    writeSeed(folder, "payload_cut_short", 1, cut);
    writeSeed(folder, "payload_unterminated_name", 1, Bytes { 'A', 'n', 'n' });
    Bytes big = payload(ann, { ann });
    big[23] = 0xFF; // the count's low byte: 255 profiles in the bytes of one
    writeSeed(folder, "payload_count_too_big", 1, big);
    writeSeed(folder, "payload_bad_volumes", 1,
        payload(profile("Ann", -1.f, 5.f, std::numeric_limits<float>::quiet_NaN()),
            { profile("Ann", 2.f, -3.f, 0.5f) }));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Bytes file
        = (data[0] & 1) ? wrapPayload(data + 1, size - 1) : Bytes(data + 1, data + size);

    // A known state that a refused file must leave alone.
    CurrentProfile = profile("Before", 0.5f, 0.5f, 0.5f);
    ProfilesManager manager;
    const Bytes before = payloadOf(manager);

    if (!loadFile(manager, file)) {
        if (payloadOf(manager) != before || CurrentProfile.m_name != "Before")
            std::abort();
        return 0;
    }
    const auto& list = manager.GetProfiles();
    const int selected = manager.GetSelectedIndex();
    if (selected < -1 || selected >= static_cast<int>(list.size()))
        std::abort();
    if (!isSound(CurrentProfile))
        std::abort();
    for (const PlayerProfile& p : list)
        if (!isSound(p))
            std::abort();

    // What is accepted saves to bytes that load back as the same bytes.
    const Bytes saved = payloadOf(manager);
    ProfilesManager again;
    if (!loadFile(again, wrapPayload(saved.data(), saved.size())) || payloadOf(again) != saved)
        std::abort();
    for (const std::string& name : { CurrentProfile.m_name, std::string("ann") })
        (void)manager.FindProfile(name);
    return 0;
}
