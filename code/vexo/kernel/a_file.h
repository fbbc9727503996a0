// File functions over virtual paths. Every function mangles its path through the file server
// (when one exists) and reads through one archive-aware open: a real file wins; otherwise the
// enclosing folders are searched, deepest first, for an archive that stands in for the folder
// (the folder's name + ".zip" or ".pak"), and the file is read as a member of it. Archives stay
// open in a process-wide cache until file_closeArchives or exit. Writing, deleting and folder
// tests work on real files only, except the "anywhere" test.
//
// Real paths use '/': a backslash in a path is taken as a separator. When a path does not exist as
// written, each component is looked up without regard to letter case. The archive search never
// climbs above the folder of the built-in assign (home, temp, the user folders) that holds the
// path, and a path under none of them is not searched for archives. A member is looked up by its
// exact name first, then without regard to case (except by file_getSize). Damaged archives and
// members are refused with a log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class aByteWriter;

// Orders text by ASCII letters without regard to case (the order of assigns, cached archives and
// the resource registries, whose lookups run by the thousand when a room is built: inline).
struct aCaselessLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < common; ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]);
            unsigned char y = static_cast<unsigned char>(b[i]);
            if (x == y)
                continue;
            x = (x >= 'A' && x <= 'Z') ? static_cast<unsigned char>(x - 'A' + 'a') : x;
            y = (y >= 'A' && y <= 'Z') ? static_cast<unsigned char>(y - 'A' + 'a') : y;
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

// The real path of a virtual path, backslashes turned into '/' (otherwise unchanged when no file
// server exists).
std::string file_mangle(const std::string& path);

// The real path exists on disk (file or folder); archives are not searched.
bool file_exists(const std::string& path);
// Writes the bytes as the whole new content of the file. The old content survives a failed or
// interrupted write: the data goes to a temporary file in the same folder, which is flushed and
// then renamed over the target. False when anything fails.
bool file_write(const std::string& path, const void* data, size_t length);
// After removing one trailing separator, the real path is an existing folder.
bool file_dirExists(const std::string& path);
// The real path up to and including its last '\' or '/' (empty when it has none).
std::string file_getDir(const std::string& path);
// The part of the real path after its last '\' or '/' (the whole path when it has none).
std::string file_getName(const std::string& path);
// The text after the last '.' of the file-name part; empty when the name has no dot.
std::string file_getExt(const std::string& path);

// The whole file through the archive-aware open; null and size 0 when it cannot be opened
// (logged), null when it is empty.
std::unique_ptr<uint8_t[]> file_readFullAndMalloc(const std::string& path, uint32_t& size);
// The same whole file appended to the writer's bytes: a writer kept between reads reuses its
// storage instead of faulting in fresh pages. False, logged alike, with the writer as it was when
// the file cannot be read whole.
bool file_readFullInto(const std::string& path, aByteWriter& into);
// The archive-aware open succeeds.
bool file_canOpen(const std::string& path);
// The real file a virtual path names, each component in the letter case found on disk: the name
// to give a user for a file that cannot be read.
std::string file_realPath(const std::string& path);
// Why that real file cannot be opened for reading: the system's error number (ENOENT, EACCES,
// EISDIR for a folder, ...), 0 when it can. Archives are not searched.
int file_openError(const std::string& path);
// False for an empty path; true for a real folder, for a folder packed as an archive, or when an
// archive holds a folder entry of that name.
bool file_dirExistsAnywhere(const std::string& path);
// Size of the opened file (an archive member's uncompressed size); 0 and a log line when it
// cannot be opened. Member names are compared exactly here.
int32_t file_getSize(const std::string& path);
// Closes every cached archive.
void file_closeArchives();

// Inside a load phase, whether files exist, and under which case-blind names, is answered from
// folder listings taken once in the phase (reading and writing still go to the system): a file
// that others add or remove during a phase is seen in the next one, what the program writes
// through these functions at once. Outside a phase every question goes to the system. Phases may
// nest; an inner one shares the listings of the outer one.
void file_beginLoadPhase();
void file_endLoadPhase();
// The program created, replaced, renamed or removed the real path ('/' separators) by other means
// than these functions.
void file_changedOnDisk(const std::string& realPath);
// How many folder listings the file layer has taken.
size_t file_folderListings();

// A load phase for the lifetime of the object.
class aLoadPhase {
public:
    aLoadPhase() { file_beginLoadPhase(); }
    ~aLoadPhase() { file_endLoadPhase(); }
    aLoadPhase(const aLoadPhase&) = delete;
    aLoadPhase& operator=(const aLoadPhase&) = delete;
};

// The whole content of a file, read at construction; empty when it could not be read.
class aFile {
public:
    explicit aFile(const std::string& path);

    const uint8_t* GetData() const { return m_data.get(); }
    uint32_t GetSize() const { return m_size; }
    bool IsValid() const { return m_data != nullptr; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_size = 0;
};
