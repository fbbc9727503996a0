// INI files from arbitrary bytes: parsing with includes (of the file itself or of a second file),
// every query and the shared value parsers must never read past a line or recurse without end.
// The input is two files split at the first zero byte; "@A" and "@B" in it stand for their paths.
#include "kernel/a_options.h"

#include "two_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string a = fuzzWriteTwoFiles(data, size, "vexo-fuzz-ini", ".ini").first;

    aOptionsFile ini(a);
    std::vector<std::string> names;
    for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection()) {
        names.push_back(ini.GetSectionName());
        for (bool more = ini.FirstKey(); more; more = ini.NextKey()) {
            const std::string key = ini.GetKeyName();
            const std::string value = ini.GetKeyValue();
            if (!ini.HasKey(key) || !ini.HasKey(names.back(), key))
                std::abort();
            std::vector<std::string> list;
            std::vector<int32_t> ints;
            ini.GetList(key, list);
            ini.GetIntList(names.back(), key, ints);
            (void)ini.GetIntDef(key, 0);
            (void)ini.GetUIntDef(key, 0);
            (void)ini.GetFloatDef(key, 0);
            (void)ini.GetBoolDef(names.back(), key, false);
            (void)ini.GetVector2Def(key, 0, 0);
            (void)ini.GetStringDef(names.back(), key, "");
            (void)StrToPoint(value);
            (void)StrToRect(value);
            (void)StrToVector2(value);
        }
    }

    // A copy walks the same sections and keeps its own position.
    ini.FirstSection();
    ini.NextSection();
    aOptionsFile copy;
    copy = ini;
    if (copy.GetSectionName() != ini.GetSectionName() || copy.IsEnd() != ini.IsEnd())
        std::abort();
    size_t count = 0;
    for (copy.FirstSection(); !copy.IsEnd(); copy.NextSection())
        if (copy.GetSectionName() != names[count++])
            std::abort();
    if (count != names.size())
        std::abort();

    copy.SetString("k", "v");
    copy.AddSection("added");
    copy.SetString("added", "k", "v");
    if (copy.GetString("added", "k") != "v")
        std::abort();
    return 0;
}
