/*
 * Turns the lines of image lists into pictures held in one map and finds them again by name and
 * group. Loading splits a line, translates its two format codes, builds a lower-case key and adds
 * the entry, then reports progress. Lookups and unloading build their keys through the same
 * AppendKey, so names match whatever their ASCII case. Idle groups can have their textures
 * released while their entries stay in the map.
 */
#include "gfx/a_imagemanager.h"

#include "util/a_log.h"

#include <array>
#include <utility>

namespace {

using Format = aImage::Format;

struct FormatCode {
    const char* code;
    Format format;
};

// Codes are compared exactly, so "dxt1" in lower case is unknown.
constexpr std::array<FormatCode, 10> kFormatCodes { {
    { "1555", Format::A1R5G5B5 },
    { "4444", Format::A4R4G4B4 },
    { "0565", Format::R5G6B5 },
    { "8888", Format::A8R8G8B8 },
    { "0888", Format::R8G8B8 },
    { "DXT1", Format::DXT1 },
    { "DXT2", Format::DXT2 },
    { "DXT3", Format::DXT3 },
    { "DXT4", Format::DXT4 },
    { "DXT5", Format::DXT5 },
} };

// The parts of a list line: "<name>.<ext> <code16> <code32>[ anything]".
struct ListLine {
    std::string name; // before the last '.'
    std::string file; // up to the first space after that dot
    std::string code16;
    std::string code32;
};

// The file part of the line; false when the line has no dot or no space after it.
bool SplitFile(const std::string& line, ListLine& out)
{
    // The last dot of the whole line counts, and spaces before it belong to the name: "big
    // door.v2.png 4444 8888" gives the name "big door.v2" and the file "big door.v2.png".
    const size_t dot = line.rfind('.');
    if (dot == std::string::npos)
        return false;
    const size_t space = line.find(' ', dot);
    if (space == std::string::npos)
        return false;
    out.name = line.substr(0, dot);
    out.file = line.substr(0, space);
    return true;
}

// The next run of non-space characters from `pos`, moving `pos` past it; empty at the end.
std::string NextToken(const std::string& line, size_t& pos)
{
    const size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string::npos) {
        pos = line.size();
        return std::string();
    }
    // Only the space character separates tokens. A token that runs to the end leaves pos at
    // line.size(), so the next call answers empty.
    const size_t end = line.find(' ', start);
    pos = end == std::string::npos ? line.size() : end;
    return line.substr(start, pos - start);
}

// Reading starts at the space that ended the file part, and text after the second code is ignored.
// On false, out may be partly filled.
bool SplitLine(const std::string& line, ListLine& out)
{
    if (!SplitFile(line, out))
        return false;
    size_t pos = out.file.size();
    out.code16 = NextToken(line, pos);
    out.code32 = NextToken(line, pos);
    return !out.code16.empty() && !out.code32.empty();
}

void LogErrorLine(const std::string& line)
{
    a_log("aImageManager: Error in line: %s", line.c_str());
}

} // namespace

aImageManager::aImageManager() = default;

aImageManager::~aImageManager() { m_images.clear(); }

// An unknown code leaves format as it was; LoadFile relies on this by setting Unknown beforehand.
bool aImageManager::FormatFromCode(const std::string& code, aImage::Format& format)
{
    for (const FormatCode& entry : kFormatCodes) {
        if (code == entry.code) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

std::string aImageManager::MakeKey(const std::string& name, const std::string& group)
{
    std::string key;
    AppendKey(key, name, group);
    return key;
}

// "Door" in group "Hall" appends "door:hall"; without a group there is no colon. Only the appended
// part is lowered, and only the letters A to Z.
void aImageManager::AppendKey(std::string& key, const std::string& name, const std::string& group)
{
    const size_t start = key.size();
    key.append(name);
    if (!group.empty())
        key.append(1, ':').append(group);
    for (size_t i = start; i < key.size(); ++i)
        if (key[i] >= 'A' && key[i] <= 'Z')
            key[i] = static_cast<char>(key[i] - 'A' + 'a');
}

// Builds the key in a member string so that lookups can reuse its storage. The next call
// overwrites the returned reference, so it must not be kept.
const std::string& aImageManager::LookupKey(const std::string& name, const std::string& group) const
{
    m_lookupKey.clear();
    AppendKey(m_lookupKey, name, group);
    return m_lookupKey;
}

aImageManager::ImageMap::const_iterator aImageManager::Find(const std::string& key) const
{
    return m_images.find(key);
}

// The pointer leads to the image inside the map, so it must not be used after UnloadEntry removed
// that entry.
aImage* aImageManager::GetImage(const std::string& name, const std::string& group)
{
    const auto found = Find(LookupKey(name, group));
    if (found == m_images.end()) {
        a_log("aImageManager. Cannot find image: %s%s%s", name.c_str(), group.empty() ? "" : " : ",
            group.c_str());
        return nullptr;
    }
    // The map's values are owned here; the lookup iterator is const only to serve Exists too.
    return const_cast<aImage*>(&found->second.image);
}

bool aImageManager::Exists(const std::string& name, const std::string& group) const
{
    return Find(LookupKey(name, group)) != m_images.end();
}

// The format codes are not checked, so a line that LoadFile refuses can still give its file here.
std::string aImageManager::GetFileFromLine(const std::string& line)
{
    ListLine parts;
    if (!SplitFile(line, parts)) {
        LogErrorLine(line);
        return std::string();
    }
    return parts.file;
}

void aImageManager::LoadFile(const std::string& folder, const std::string& line,
    const std::string& group)
{
    ListLine parts;
    if (!SplitLine(line, parts)) {
        LogErrorLine(line);
        return;
    }
    const std::string key = MakeKey(parts.name, group);

    // An unknown code leaves the texture in the file's own format in that display mode.
    Format format16 = Format::Unknown;
    Format format32 = Format::Unknown;
    const bool known16 = FormatFromCode(parts.code16, format16);
    const bool known32 = FormatFromCode(parts.code32, format32);
    if (!known16 || !known32)
        a_log("aImageManager. Unknown image format: %s", line.c_str());

    // The first entry wins, and no progress is reported for the second. The key has no extension,
    // so "door.png" and "door.jpg" in one group collide.
    if (Find(key) != m_images.end()) {
        a_log("aImageManager. Image with name \"%s\" already loaded!", parts.file.c_str());
        return;
    }
    m_images.try_emplace(key, folder + parts.file, format16, format32, group);
    CallProgress(parts.file);
}

bool aImageManager::UnloadEntry(const std::string& line, const std::string& group)
{
    // No space is needed after the dot, unlike in SplitFile, and without a dot substr takes the
    // whole line: "door", "door.png" and a full list line all name the same entry.
    const size_t dot = line.rfind('.');
    const auto found = Find(MakeKey(line.substr(0, dot), group));
    if (found == m_images.end())
        return false;
    m_images.erase(found);
    return true;
}

// Images without a group are skipped before idle is asked. The callback runs once for each grouped
// image, not once per group, so it should be cheap. Only images that really let textures go are
// counted.
size_t aImageManager::ReleaseIdleTextures(const std::function<bool(const std::string& group)>& idle)
{
    size_t released = 0;
    for (auto& [key, entry] : m_images)
        if (!entry.group.empty() && idle(entry.group) && entry.image.releaseIdle())
            ++released;
    return released;
}
