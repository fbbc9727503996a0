// GUI::Region: a hit mask loaded from a 1-bit Windows bitmap. It gives a widget an irregular
// clickable shape; the widget scales its own coordinates to the mask's size before asking.
// Regions are named resources of layout files, owned by the GUI server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GUI {

class Region {
public:
    // Empty: no mask, nothing is inside.
    Region() = default;
    virtual ~Region() = default;

    // Reads the whole file (virtual path) and builds the mask. A file that is not a complete
    // uncompressed 1-bit bottom-up bitmap is logged and keeps the previous mask.
    bool LoadFromBitmap(const std::string& path);
    // The same over bytes already in memory; `path` only names the file in the log line.
    bool LoadFromMemory(const uint8_t* data, size_t size, const std::string& path);

    // Pixels; 0 without a mask.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool HasMask() const { return m_hasMask; }
    // Inside the mask; negative coordinates and points past the mask are outside.
    bool Contains(int x, int y) const;

private:
    int m_width = 0;
    int m_height = 0;
    bool m_hasMask = false;
    std::vector<uint8_t> m_mask; // width x height bytes, rows top first; non-zero = inside
};

} // namespace GUI
