// The score text from an arbitrary template: the template is data, so no field of it may reach a
// formatting function except the one integer field the score fills. The input is read as UTF-16
// code units (the text tables' form), the score from its first four bytes. Whatever the template,
// the text is built; literal text passes through unchanged and no "%" field other than the score
// is expanded.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_score_template writes a few templates and exits.
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "fuzz_seeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> seed(int32_t score, const std::u16string& text)
{
    std::vector<uint8_t> bytes(4 + text.size() * 2);
    std::memcpy(bytes.data(), &score, 4);
    std::memcpy(bytes.data() + 4, text.data(), text.size() * 2);
    return bytes;
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeSeedFiles(folder,
        { { "plain", seed(120, u"Score: %d") }, { "padded", seed(-7, u"%+08i pts") },
            { "percent", seed(3, u"100%% %u") }, { "hostile", seed(1, u"%s%n%ls%x %99999d %d") },
            { "trailing", seed(5, u"%") }, { "empty", seed(0, u"") } });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    int32_t score = 0;
    std::memcpy(&score, data, 4);
    std::wstring pattern;
    for (size_t i = 4; i + 1 < size; i += 2)
        pattern += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    const std::wstring text = FormatScoreText(pattern, score);
    // Without a "%" the template is the text.
    if (pattern.find(L'%') == std::wstring::npos && text != pattern)
        std::abort();
    // The score adds at most a sign, 10 digits and a 3-digit width of padding per template.
    if (text.size() > pattern.size() + 1000)
        std::abort();
    return 0;
}
