// Sound list files through the sound manager: line parsing and options, direct and queued loading
// of the named sounds (two small WAV files sit beside the list), lookups, playing and unloading.
#include "fuzz_scratch.h"
#include "sound/a_soundmanager.h"

#include "../tests/vexo/sound/mgr_fixtures.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A scratch folder holding the sounds and the list, made once per process and removed at exit.
class Harness {
public:
    Harness()
    {
        // Only when the user chose no audio driver: the fuzzer needs no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        write("a.wav", vexo_test::makeWav(64));
        write("b.c.wav", vexo_test::makeWav(32));
        list = m_dir.path("_sounds.list");
    }
    void write(const std::string& name, const std::string& content) const
    {
        m_dir.write(name, content);
    }

    std::string list;

private:
    vexo_fuzz::ScratchFolder m_dir{"vexo-fuzz-sounds-list-"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    const std::string text(reinterpret_cast<const char*>(data), size);
    harness.write("_sounds.list", text);

    aSoundManager::ParseOptions(text);
    aSoundManager manager;
    manager.LoadList(harness.list, "");
    manager.AddListToTask(harness.list, "g", "~SFX~");
    manager.FlushTasks();
    for (const char* name : { "a", "b.c", "b" }) {
        if (manager.Exists(name, "g")) {
            aSound* sound = manager.GetSound(name, "g");
            sound->Play(false, false);
            sound->Stop();
        }
    }
    manager.UnloadList(harness.list, "g");
    manager.UnloadList(harness.list, "");
    return 0;
}
