// Test pictures: small opaque BMP files whose pixels a function of (x, y) gives, written into a
// test's temporary folder so that images load through the ordinary file path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image_codec.h"
#include "support/test_support.h"

namespace vexo_test {

// Writes name.bmp of width x height with the ARGB colour of each pixel (alpha is dropped: the
// picture loads opaque) and answers its path.
inline std::string writeBmp(const TempDir& dir, const std::string& name, uint32_t width,
    uint32_t height, const std::function<uint32_t(uint32_t x, uint32_t y)>& color)
{
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = color(x, y);
    const std::vector<uint8_t> bmp
        = platform::image_codec::encodeBmp(pixels.data(), width, height, width);
    return dir.write(name, std::string(bmp.begin(), bmp.end()));
}

} // namespace vexo_test
