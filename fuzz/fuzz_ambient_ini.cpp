// Ambient INI files and ambient sound lists from arbitrary bytes: the first file (up to the first
// zero byte) is the ambient INI, the second the sound list, beside two short playable sounds
// ("s.wav", "t.wav") and one that does not decode ("bad.wav"). Every input runs a whole ambient
// life: listing, loading, creating, playing through many steps with stops, clearing and
// unloading; afterwards no sound may be held or left loaded.
#include "sound/a_ambient.h"
#include "sound/a_soundmanager.h"
#include "util/a_random.h"

#include "two_files.h"
// The sound tests' WAV maker: short PCM files made in memory.
#include "../tests/vexo/sound/mgr_fixtures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The harness plays into no real device unless its user chose one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // List lines are paths relative to the list's folder; keep the harness inside its folder.
    if (input.find('/') != std::string::npos || input.find('\\') != std::string::npos)
        return 0;
    const auto [ini, list] = fuzzWriteTwoFiles(data, size, "vexo-fuzz-ambient", ".txt");
    static const bool sounds = [] {
        const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / "vexo-fuzz-ambient";
        std::ofstream((folder / "s.wav").string(), std::ios::binary | std::ios::trunc)
            << vexo_test::makeWav(2205);
        std::ofstream((folder / "t.wav").string(), std::ios::binary | std::ios::trunc)
            << vexo_test::makeWav(441);
        std::ofstream((folder / "bad.wav").string(), std::ios::binary | std::ios::trunc)
            << "RIFF....WAVE";
        return true;
    }();
    (void)sounds;

    aSoundManager manager;
    {
        aAmbientSoundSystem first;
        aAmbientSoundSystem second;
        first.CreateResLoadingLists(ini, list, manager);
        second.CreateResLoadingLists(ini, list, manager);
        manager.FlushTasks();
        first.CreateSounds();
        second.CreateSounds();
        a_srand(static_cast<uint32_t>(size));
        first.Play();
        second.Play();
        for (int i = 0; i < 200; ++i) {
            first.Update(0.04f);
            second.Update(1.f);
            if (i == 120) {
                first.Stop();
                first.Play();
            }
        }
        first.Clear();
        aAmbientSoundSystem::UnloadUnusedSounds(manager);
        // Only the second system's entries hold sounds now, one count each.
        for (const auto& entry : second.GetSounds()) {
            int32_t held = 0;
            for (const auto& other : second.GetSounds())
                held += other.sound && other.file == entry.file ? 1 : 0;
            if (entry.sound && aAmbientSoundSystem::GetUseCount(entry.file) != held)
                std::abort();
        }
    }
    aAmbientSoundSystem::UnloadUnusedSounds(manager);
    for (const char* name : { "s", "t", "bad" })
        if (manager.Exists(name, aAmbientSoundSystem::kGroup)
            || aAmbientSoundSystem::GetUseCount(std::string(name) + ".wav") != 0)
            std::abort();
    return 0;
}
