// A minimal zip writer for tests, benchmarks and fuzz seeds: stored or deflated members, no
// extras, no zip64. Builds the archive in memory so a test can also damage the bytes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vexo_test {

// Collects named members in memory and serialises them as one zip archive. Adding a member
// computes its checksum, sizes and final data at once and returns the writer, so calls can be
// chained. Serialising only reads the collected entries, so it can be repeated, or done again
// after further additions. Members appear in the order they were added, and duplicate names are
// kept.
class ZipWriter {
public:
    enum Method : uint16_t { Stored = 0, Deflated = 8 };

    // A member; a name ending with '/' is a folder entry.
    ZipWriter& add(const std::string& name, const std::string& content, Method method = Deflated)
    {
        Entry e;
        e.name = name;
        // The empty test must come first, as back() needs a non-empty string. Folder entries are
        // stored whatever method was asked for.
        e.method = name.empty() || name.back() == '/' ? Stored : method;
        // Checksum and size describe the original content, not the deflated bytes.
        e.crc = static_cast<uint32_t>(::crc32(
            0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
        e.size = static_cast<uint32_t>(content.size());
        e.data = e.method == Deflated ? deflateRaw(content) : content;
        m_entries.push_back(e);
        return *this;
    }

    std::string bytes() const
    {
        std::string out;
        std::string central;
        for (const Entry& e : m_entries) {
            // Taken before the local header is written, since the central entry must point at that
            // header. With a stored first member "a" holding "hi", the second one's offset is 30 +
            // 1 + 2 = 33.
            const uint32_t offset = static_cast<uint32_t>(out.size());
            put32(out, 0x04034b50);
            put16(out, 20);
            putShared(out, e);
            out += e.name;
            out += e.data;

            put32(central, 0x02014b50);
            put16(central, 20);
            put16(central, 20);
            putShared(central, e);
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            // 0x10 is the DOS directory attribute.
            put32(central, !e.name.empty() && e.name.back() == '/' ? 0x10 : 0);
            put32(central, offset);
            central += e.name;
        }
        // Must be read before the central directory is appended, as it marks where that begins.
        const uint32_t centralOffset = static_cast<uint32_t>(out.size());
        out += central;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        // The entry count goes in twice: for this disk, then for the whole archive.
        put16(out, static_cast<uint16_t>(m_entries.size()));
        put16(out, static_cast<uint16_t>(m_entries.size()));
        put32(out, static_cast<uint32_t>(central.size()));
        put32(out, centralOffset);
        put16(out, 0);
        return out;
    }

private:
    struct Entry {
        std::string name;
        Method method = Stored;
        uint32_t crc = 0;
        uint32_t size = 0;
        std::string data;
    };

    // Low byte first whatever the host's byte order, so 0x04034b50 comes out as 50 4B 03 04.
    static void put16(std::string& out, uint16_t v)
    {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    static void put32(std::string& out, uint32_t v)
    {
        put16(out, static_cast<uint16_t>(v & 0xFFFF));
        put16(out, static_cast<uint16_t>(v >> 16));
    }

    // The fields the local header and the central directory entry have in common: flags, method,
    // time, date, checksum, sizes, name length and (no) extra field.
    static void putShared(std::string& out, const Entry& e)
    {
        put16(out, 0);
        put16(out, e.method);
        put16(out, 0);
        // DOS date with year 0, month 1, day 1: 1 January 1980. A fixed date keeps the output
        // independent of the clock.
        put16(out, 0x21);
        put32(out, e.crc);
        put32(out, static_cast<uint32_t>(e.data.size()));
        put32(out, e.size);
        put16(out, static_cast<uint16_t>(e.name.size()));
        put16(out, 0);
    }

    static std::string deflateRaw(const std::string& content)
    {
        z_stream z{};
        // Negative window bits give raw deflate, without the zlib header and trailer, as zip
        // members require.
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            std::abort();
        // deflateBound gives room for the worst case, so a single Z_FINISH call can complete the
        // stream.
        std::string out(deflateBound(&z, static_cast<uLong>(content.size())), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        z.avail_in = static_cast<uInt>(content.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            std::abort();
        // Drops the unused tail of the buffer, as the string's size becomes the compressed size in
        // the headers.
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    std::vector<Entry> m_entries;
};

} // namespace vexo_test
