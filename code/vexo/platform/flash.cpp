#include "platform/flash.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <fstream>

namespace platform::flash {

const char* const kUnavailableNote = "Flash playback is not available on this system";

namespace {

constexpr size_t kSignatureBytes = 8; // signature (3), version (1), declared length (4)
// The largest header body: a rectangle of 5 + 4 x 31 bits, then frame rate and frame count.
constexpr size_t kMaxBodyBytes = (5 + 4 * 31 + 7) / 8 + 4;

// Bits of the header rectangle, most significant first, never past the end.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_bits(size * 8) {}

    bool read(unsigned count, uint32_t& out)
    {
        out = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (m_pos >= m_bits)
                return false;
            out = out << 1 | ((m_data[m_pos / 8] >> (7 - m_pos % 8)) & 1u);
            ++m_pos;
        }
        return true;
    }
    bool readSigned(unsigned count, int32_t& out)
    {
        uint32_t value = 0;
        if (!read(count, value))
            return false;
        if (count > 0 && count < 32 && (value >> (count - 1)) & 1u)
            value |= ~0u << count;
        out = int32_t(value);
        return true;
    }
    // Whole bytes taken so far; the rectangle is padded to a byte.
    size_t bytesUsed() const { return (m_pos + 7) / 8; }

private:
    const uint8_t* m_data;
    size_t m_bits;
    size_t m_pos = 0;
};

HeaderResult refuse(std::string reason)
{
    HeaderResult result;
    result.error = std::move(reason);
    return result;
}

// Inflates the start of a compressed body into `out`; answers the bytes made, or -1 for data
// zlib refuses. Only the bytes given are read and at most out.size() are made.
long inflatePrefix(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return -1;
    stream.next_in = in;
    stream.avail_in = uInt(inSize);
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int rc = inflate(&stream, Z_SYNC_FLUSH);
    const long made = long(out.size() - stream.avail_out);
    inflateEnd(&stream);
    // Z_BUF_ERROR: the input ran out before the output was full, which is a short body.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        return -1;
    return made;
}

std::atomic<bool> g_unavailableNoted { false };

ControlFactory& factorySlot()
{
    static ControlFactory factory;
    return factory;
}

// No movie player exists here: the movie's header is checked so that a damaged file is named
// in the log, and then the movie is declined.
class SystemControl final : public Control {
public:
    bool loadMovie(const std::string& realPath, std::vector<std::string>& notes) override
    {
        std::ifstream in(realPath, std::ios::binary);
        if (!in) {
            notes.push_back("cannot open movie " + realPath);
        } else {
            std::vector<uint8_t> head(kHeaderProbeBytes);
            in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
            const HeaderResult parsed = parseMovieHeader(head.data(), size_t(in.gcount()));
            if (!parsed.ok)
                notes.push_back("damaged movie header in " + realPath + ": " + parsed.error);
        }
        if (!g_unavailableNoted.exchange(true))
            notes.emplace_back(kUnavailableNote);
        return false;
    }
    int32_t totalFrames() const override { return 0; }
    int32_t currentFrame() const override { return -1; }
    void gotoFrame(int32_t) override {}
    void play() override {}
    void stopPlay() override {}
    bool isPlaying() const override { return false; }
    void setLoop(bool) override {}
    void setMovieRect(int32_t, int32_t) override {}
    void renderFrame(const FrameBuffer&) override {}
};

} // namespace

HeaderResult parseMovieHeader(const uint8_t* data, size_t size)
{
    if (!data || size < kSignatureBytes)
        return refuse("truncated header");
    size = std::min(size, kHeaderProbeBytes);
    const bool compressed = data[0] == 'C';
    if ((data[0] != 'F' && data[0] != 'C') || data[1] != 'W' || data[2] != 'S')
        return refuse("unknown signature");

    MovieHeader header;
    header.compressed = compressed;
    header.version = data[3];
    header.fileLength = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16
        | uint32_t(data[7]) << 24;
    if (header.version == 0)
        return refuse("bad version 0");

    std::vector<uint8_t> body;
    if (compressed) {
        body.resize(kMaxBodyBytes);
        const long made = inflatePrefix(data + kSignatureBytes, size - kSignatureBytes, body);
        if (made < 0)
            return refuse("damaged compressed data");
        body.resize(size_t(made));
    } else {
        body.assign(data + kSignatureBytes, data + std::min(size, kSignatureBytes + kMaxBodyBytes));
    }

    BitReader bits(body.data(), body.size());
    uint32_t fieldBits = 0;
    if (!bits.read(5, fieldBits) || !bits.readSigned(fieldBits, header.xMin)
        || !bits.readSigned(fieldBits, header.xMax) || !bits.readSigned(fieldBits, header.yMin)
        || !bits.readSigned(fieldBits, header.yMax))
        return refuse("truncated header");
    const size_t at = bits.bytesUsed();
    if (body.size() < at + 4)
        return refuse("truncated header");
    header.frameRate = uint16_t(body[at] | body[at + 1] << 8);
    header.frameCount = uint16_t(body[at + 2] | body[at + 3] << 8);

    if (header.fileLength < kSignatureBytes + at + 4)
        return refuse("declared length " + std::to_string(header.fileLength)
            + " is shorter than the header");
    const int32_t width = header.widthPixels();
    const int32_t height = header.heightPixels();
    if (width < 1 || height < 1)
        return refuse("empty frame");
    if (width > kMaxFrameSide || height > kMaxFrameSide)
        return refuse("frame " + std::to_string(width) + "x" + std::to_string(height)
            + " is too large");

    HeaderResult result;
    result.ok = true;
    result.header = header;
    return result;
}

std::unique_ptr<Control> createControl()
{
    if (factorySlot())
        return factorySlot()();
    return createSystemControl();
}

void setControlFactory(ControlFactory factory) { factorySlot() = std::move(factory); }

std::unique_ptr<Control> createSystemControl() { return std::make_unique<SystemControl>(); }

void resetUnavailableNoteForTesting() { g_unavailableNoted = false; }

} // namespace platform::flash
