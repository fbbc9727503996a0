// Names and texts in the scene records, written as aByteWriter::writeString writes them: the
// bytes up to the first zero byte, then a zero byte. A save writes tens of thousands of these,
// nearly all a few bytes long, so the scan is an inline loop rather than a library call.
#pragma once

#include "util/a_bytestream.h"

#include <cstring>
#include <string_view>

namespace spy_record {

inline void WriteText(aByteWriter& out, std::string_view text)
{
    size_t length = 0;
    while (length < text.size() && text[length] != '\0')
        ++length;
    uint8_t* at = out.grow(length + 1);
    std::memcpy(at, text.data(), length);
    at[length] = 0;
}

} // namespace spy_record
