// The flickering lamp from arbitrary bytes. The first byte chooses: even, the rest is a room's
// room_ext.ini text read by the lamp's settings reader; odd, the rest is the lamp's record,
// loaded (or refused). Either way the lamp then runs a few hundred frames and shortens its pauses
// as the repair steps do; what it saves must load back and save the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_flicker_lamp writes a few settings texts (the demo's
// flicker, curves before and after FLATSETUP, lists without numbers, bad speeds and limits, no
// curve) and a few records (a genuine one mid-walk, one without curves, and damaged copies), and
// exits.
#include "Seekplay/Puzzles/FlickerLamp.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

vexo_fuzz::ScratchFolder& folder()
{
    static vexo_fuzz::ScratchFolder made("vexo-fuzz-flicker-");
    return made;
}

Bytes save(const CFlickerLamp& lamp)
{
    aByteWriter out;
    lamp.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

bool load(CFlickerLamp& lamp, const uint8_t* data, size_t size)
{
    aByteReader in(data, size);
    CFlickerLamp::Record record;
    if (!lamp.ReadRecord(in, record))
        return false;
    lamp.Apply(record);
    return true;
}

Bytes withMode(uint8_t mode, const Bytes& body)
{
    Bytes bytes { mode };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes textBytes(const char* text)
{
    const std::string s(text);
    return Bytes(s.begin(), s.end());
}

void writeSeeds(const std::filesystem::path& target)
{
    const std::array<const char*, 6> texts { {
        "[FLATSETUP]\nspeed = 4\nstep = 1\npauseMIN = 1.4\npauseMAX = 2.8\n[FLAT]\n"
        "ampl = 0.3, 0.9, 0.5, 1.0\n[FLAT]\nampl = 0.7, 0.2, 0.8\n[FLAT]\nampl = 1.0, 0.4, 1.02\n",
        "[FLAT]\nampl = 1\n[FLATSETUP]\nspeed = 2\nstep = -1\n[Other]\nx = 1\n[FLAT]\nampl = 0.5 "
        "1\n",
        "[FLATSETUP]\nspeed = 1\n[FLAT]\nampl = a, b\n[FLAT]\nampl = 1, x, 0.5\n",
        "[FLATSETUP]\nspeed = -3\nstep = nan\npauseMIN = inf\npauseMAX = -1\n[FLAT]\nampl = 1e40\n",
        "[FLATSETUP]\nspeed = 1e30\nstep = 1e30\n[FLAT]\nampl = 0, 0, 0\n",
        "[Room]\nRoomSize = 10 10\n",
    } };
    vexo_fuzz::Seeds seeds;
    for (size_t i = 0; i < texts.size(); ++i)
        seeds.emplace_back("settings_" + std::to_string(i), withMode(0, textBytes(texts[i])));

    CFlickerLamp lamp;
    CFlickerLamp::SCurve curve;
    curve.amplitudes = { 0.8f, 0.3f, 1.02f };
    curve.pause = 0.5f;
    lamp.SetCurves(curve);
    curve.amplitudes = { 0.4f };
    curve.pause = 1.5f;
    lamp.SetCurves(curve);
    lamp.SetSpeed(3.f);
    lamp.SetStep(1.f);
    lamp.SetPauseLimits(0.5f, 1.5f);
    lamp.Start();
    for (int i = 0; i < 30; ++i)
        lamp.Update(0.04f);
    const Bytes genuine = save(lamp);
    seeds.emplace_back("record", withMode(1, genuine));
    seeds.emplace_back("record_empty", withMode(1, save(CFlickerLamp())));
    vexo_fuzz::Seeds damaged;
    vexo_fuzz::addDamagedSeeds(damaged, genuine);
    for (auto& [name, bytes] : damaged)
        seeds.emplace_back("record_" + name, withMode(1, bytes));
    vexo_fuzz::writeSeedFiles(target, seeds);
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
    CFlickerLamp lamp;
    if (data[0] % 2 == 0) {
        folder().write(
            "room_ext.ini", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        aOptionsFile ini(folder().path("room_ext.ini"));
        lamp.ReadSettings(ini, "Fuzz");
        // What the reader let in is usable: no curve without values, no value that is no number.
        for (const CFlickerLamp::SCurve& curve : lamp.GetCurves()) {
            if (curve.amplitudes.empty() || !std::isfinite(curve.pause) || curve.pause < 0.f)
                std::abort();
            for (const float amplitude : curve.amplitudes)
                if (!std::isfinite(amplitude))
                    std::abort();
        }
        if (!std::isfinite(lamp.GetSpeed()) || lamp.GetSpeed() < 0.f
            || !std::isfinite(lamp.GetStep()) || lamp.GetPauseMin() < 0.f
            || lamp.GetPauseMax() < 0.f)
            std::abort();
    } else if (!load(lamp, data + 1, size - 1)) {
        return 0;
    }

    const float steps[] = { 0.04f, 0.016f, 0.1f, 0.f };
    for (int i = 0; i < 300; ++i) {
        (void)CFlickerLamp::ToAlpha(lamp.Update(steps[i % 4]), 0.5f);
        if (i % 100 == 99)
            lamp.ShortenPauses(0.9f);
    }

    // What it saves loads back and saves the same bytes.
    const Bytes saved = save(lamp);
    CFlickerLamp again;
    if (!load(again, saved.data(), saved.size()) || save(again) != saved)
        std::abort();
    return 0;
}
