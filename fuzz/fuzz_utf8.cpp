// The UTF-8 decoders and the Windows-1251 table from arbitrary bytes: no read past the input, the
// engine decoder yields only 16-bit units, and the 8-bit conversions round-trip.
#include "util/a_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool hasSurrogate(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read past the end is caught by the sanitizer.
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::wstring engine = StrUtf8ToWide(bytes.data(), bytes.size());
    if (engine.size() > bytes.size())
        std::abort();
    for (wchar_t c : engine)
        if (static_cast<uint32_t>(c) > 0xFFFF)
            std::abort();
    // Every engine-decoded text without surrogates survives the strict codec.
    if (!hasSurrogate(engine) && StrToWide(StrToNarrow(engine, kCodePageUtf8), kCodePageUtf8) != engine)
        std::abort();

    const std::wstring strict = StrToWide(bytes, kCodePageUtf8);
    if (StrToWide(StrToNarrow(strict, kCodePageUtf8), kCodePageUtf8) != strict)
        std::abort();

    const std::wstring cp1251 = StrCp1251ToWide(bytes);
    if (StrWideToCp1251(cp1251) != bytes || StrToNarrow(cp1251, kCodePage1251) != bytes)
        std::abort();
    // Wide text from the decoder maps to 8 bits one unit per byte.
    if (StrWideToCp1251(engine).size() != engine.size())
        std::abort();
    return 0;
}
