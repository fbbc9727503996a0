#include "kernel/a_file.h"

#include "kernel/a_fileserver.h"
#include "kernel/a_folderindex.h"
#include "platform/files.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <zzip/zzip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Longest real path that may be looked for inside an archive.
constexpr size_t kMaxArchivePath = 259;
constexpr const char* kArchiveExtensions[] = {".zip", ".pak"};
// Deflate cannot expand data more than about 1032 times; a member claiming more is damaged or
// hostile, and trusting its size would allocate without bound.
constexpr int64_t kMaxDeflateRatio = 1033;

struct Archive {
    ZZIP_DIR* dir = nullptr;
    int64_t size = 0; // bytes of the archive file
};

// Kept on the heap and never freed, so a file function called while static objects are destroyed
// at exit still finds a valid (emptied) cache.
struct ArchiveCache {
    // One archive directory shares one descriptor among its members, so opening and reading a
    // member is done under this lock from start to end.
    std::mutex lock;
    std::map<std::string, Archive, aCaselessLess> archives;
    // Folders known to have no archive standing in for them, with the proof to check again: a
    // failed test of an optional file walks every level up to the root, and most levels have none.
    std::unordered_map<std::string, platform::AbsenceProof> misses;
    static constexpr size_t kMaxMisses = 4096;
    // Kept under the same lock. Inside a load phase most questions are answered from it without a
    // system call; outside one it is not used.
    aFolderIndex index;
    int phases = 0; // load phases begun and not yet ended
    // The archive roots the index's marks were made under: inside a phase the index marks the
    // folders for which no archive stands in, neither for them nor for any folder between them and
    // their archive root, and a mark says nothing under other roots.
    std::vector<std::string> markedRoots;

    aFolderIndex* activeIndex() { return phases > 0 ? &index : nullptr; }
    // Every listing is checked again, and so is every folder found unpacked.
    void beginPhase();

    void closeAll()
    {
        for (auto& entry : archives)
            zzip_dir_close(entry.second.dir);
        archives.clear();
        misses.clear();
        index.clear();
    }
};

ArchiveCache& archiveCache()
{
    static ArchiveCache* cache = [] {
        std::atexit([] { file_closeArchives(); });
        return new ArchiveCache;
    }();
    return *cache;
}

// An open real file or archive member; closed when it goes out of scope.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        platform::closeDescriptor(m_fd);
        if (m_member)
            zzip_file_close(m_member);
    }

    // Opens the real file, or the member of the archive that stands in for one of its folders.
    // standsForFolder is set when the path (ending with '/') names a folder packed as an archive.
    // A probe only tells whether it would open: a real file the folder index knows is not opened.
    bool open(const std::string& real, bool caseless, bool* standsForFolder = nullptr,
        bool probe = false);

    // Reads the whole content (null for an empty file). False when it cannot be read completely,
    // logged with the reason.
    bool readAll(const std::string& real, std::unique_ptr<uint8_t[]>& data, uint32_t& size);
    // The same read into the storage place(length) answers (null: out of memory), which is not
    // asked for an empty file; `size` is the length read.
    template <class Place> bool readAllInto(const std::string& real, Place place, uint32_t& size);
    // The byte count of a real file, or the uncompressed size of a member; -1 when unknown.
    int64_t size() const;

private:
    bool openMember(const std::string& real, bool caseless, bool* standsForFolder);

    int m_fd = -1;
    int64_t m_fileSize = -1; // of the real file, as it was opened
    ZZIP_FILE* m_member = nullptr;
    int64_t m_archiveSize = 0;
};

// The real folders that bound the archive search; fallback holds them when no file server exists.
const std::vector<std::string>& archiveRoots(std::vector<std::string>& fallback)
{
    if (const aFileServer* server = aFileServer::Get())
        return server->archiveRoots();
    fallback = aFileServer::builtinRoots(file_getExeFolder());
    return fallback;
}

void ArchiveCache::beginPhase()
{
    index.beginPhase();
    std::vector<std::string> fallback;
    const std::vector<std::string>& roots = archiveRoots(fallback);
    if (roots != markedRoots) {
        index.unmarkAll();
        markedRoots = roots;
    }
}

// Length of the deepest archive root holding the real path; npos when none does.
size_t archiveRootLength(const std::string& real)
{
    std::vector<std::string> fallback;
    const std::vector<std::string>& roots = archiveRoots(fallback);
    size_t best = std::string::npos;
    for (const std::string& root : roots) {
        if (!root.empty() && real.compare(0, root.size(), root) == 0
            && (best == std::string::npos || root.size() > best))
            best = root.size();
    }
    return best;
}

int openRegularCaseless(const std::string& real, int64_t* size = nullptr)
{
    int fd = platform::openRegularFile(real, size);
    if (fd < 0) {
        const std::string resolved = platform::resolveCaseless(real);
        if (resolved != real)
            fd = platform::openRegularFile(resolved, size);
    }
    return fd;
}

// The cached archive for a folder, opened on first use. Null when no archive stands in for the
// folder; refused is set when one exists but is not a valid archive, and indexed when the folder
// index's listings alone show that none exists.
Archive* findArchive(const std::string& folder, bool& refused, bool& indexed)
{
    ArchiveCache& cache = archiveCache();
    const auto found = cache.archives.find(folder);
    if (found != cache.archives.end())
        return &found->second;
    if (aFolderIndex* index = cache.activeIndex()) {
        if (!index->mayBeFile(folder, kArchiveExtensions)) {
            indexed = true;
            return nullptr;
        }
    }
    const auto missed = cache.misses.find(folder);
    if (missed != cache.misses.end()) {
        if (platform::stillAbsent(missed->second))
            return nullptr;
        cache.misses.erase(missed);
    }

    // Every name is looked for in the same folder, so one unchanged proof covers them all.
    platform::AbsenceProof proofs[std::size(kArchiveExtensions)];
    bool proved = true;
    for (size_t i = 0; i < std::size(kArchiveExtensions); ++i) {
        const std::string name = folder + kArchiveExtensions[i];
        if (platform::proveAbsent(name, proofs[i]))
            continue;
        proved = false;
        const int fd = openRegularCaseless(name);
        if (fd < 0)
            continue;
        Archive archive;
        archive.size = platform::descriptorSize(fd);
        zzip_error_t error = ZZIP_NO_ERROR;
        // The directory takes the descriptor over and closes it, on failure too.
        archive.dir = zzip_dir_fdopen(fd, &error);
        if (!archive.dir) {
            a_log("file_openArchive. Not a valid archive: %s (%s)", name.c_str(), zzip_strerror(error));
            refused = true;
            return nullptr;
        }
        return &cache.archives.emplace(folder, archive).first->second;
    }
    if (proved
        && std::all_of(std::begin(proofs), std::end(proofs),
            [&](const platform::AbsenceProof& proof) { return proof == proofs[0]; })) {
        if (cache.misses.size() >= ArchiveCache::kMaxMisses)
            cache.misses.clear();
        cache.misses.emplace(folder, std::move(proofs[0]));
    }
    return nullptr;
}

bool OpenFile::open(const std::string& real, bool caseless, bool* standsForFolder, bool probe)
{
    aFolderIndex* index = archiveCache().activeIndex();
    // A probe of a file the index knows opens nothing, so needs no real path.
    const aFolderIndex::Found found = index ? index->find(real, !probe) : aFolderIndex::Found();
    switch (found.kind) {
    case aFolderIndex::Kind::File:
        if (probe)
            return true;
        m_fd = platform::openRegularFile(found.real, &m_fileSize);
        // Changed by others since the folder was listed: the system is asked as without an index.
        if (m_fd < 0)
            m_fd = openRegularCaseless(real, &m_fileSize);
        break;
    case aFolderIndex::Kind::Unknown:
        m_fd = openRegularCaseless(real, &m_fileSize);
        break;
    case aFolderIndex::Kind::Missing:
    case aFolderIndex::Kind::Folder:
    case aFolderIndex::Kind::Other:
        break;
    }
    if (m_fd >= 0)
        return true;
    return openMember(real, caseless, standsForFolder);
}

bool OpenFile::openMember(const std::string& real, bool caseless, bool* standsForFolder)
{
    if (real.size() > kMaxArchivePath)
        return false;
    aFolderIndex* index = archiveCache().activeIndex();
    // The walk below would stop at once on its first folder: found unpacked, or lying above the
    // root when the roots changed since (then the walk does not begin).
    const size_t deepest = real.rfind('/');
    if (index && deepest != std::string::npos
        && index->marked(std::string_view(real).substr(0, deepest)))
        return false;
    const size_t root = archiveRootLength(real);
    if (root == std::string::npos)
        return false;
    // Separators of the folders found unpacked, deepest first, with whether the index proved it.
    std::vector<std::pair<size_t, bool>> walked;
    bool top = true; // the walk reached the root rather than a folder found unpacked before

    // Deepest folder first; a separator inside the root (its own trailing one included) would name
    // the root's parent or above.
    for (size_t slash = real.rfind('/'); slash != std::string::npos && slash >= root;
         slash = slash == 0 ? std::string::npos : real.rfind('/', slash - 1)) {
        if (index && index->marked(std::string_view(real).substr(0, slash))) {
            top = false;
            break;
        }
        const std::string folder = real.substr(0, slash);
        bool refused = false;
        bool indexed = false;
        Archive* archive = findArchive(folder, refused, indexed);
        if (refused)
            return false;
        if (!archive) {
            if (index)
                walked.emplace_back(slash, indexed);
            continue;
        }
        // The first archive found decides: a member it lacks is not looked for further up.
        const std::string member = real.substr(slash + 1);
        if (member.empty()) {
            if (standsForFolder)
                *standsForFolder = true;
            return false;
        }
        // The exact name first: an archive may hold names that differ only in case, and the
        // case-blind search answers the first of them in directory order.
        m_member = zzip_file_open(archive->dir, member.c_str(), 0);
        if (!m_member && caseless)
            m_member = zzip_file_open(archive->dir, member.c_str(), ZZIP_CASELESS);
        m_archiveSize = archive->size;
        return m_member != nullptr;
    }
    for (size_t i = 0; i < walked.size(); ++i) {
        index->mark(std::string_view(real).substr(0, walked[i].first), walked[i].second,
            top && i + 1 == walked.size());
    }
    return false;
}

int64_t OpenFile::size() const
{
    if (m_fd >= 0)
        return m_fileSize;
    if (!m_member)
        return -1;
    ZZIP_STAT st{};
    if (zzip_file_stat(m_member, &st) != 0 || st.st_size < 0)
        return -1;
    return st.st_size;
}

bool OpenFile::readAll(const std::string& real, std::unique_ptr<uint8_t[]>& data, uint32_t& size)
{
    data.reset();
    std::unique_ptr<uint8_t[]> buffer;
    const bool read = readAllInto(
        real,
        [&buffer](size_t length) {
            buffer.reset(new (std::nothrow) uint8_t[length]);
            return buffer.get();
        },
        size);
    if (read)
        data = std::move(buffer);
    return read;
}

template <class Place>
bool OpenFile::readAllInto(const std::string& real, Place place, uint32_t& size)
{
    size = 0;
    int64_t length = 0;
    if (m_fd >= 0) {
        length = m_fileSize;
    } else {
        ZZIP_STAT st{};
        if (!m_member || zzip_file_stat(m_member, &st) != 0)
            return false;
        length = st.st_size;
        const int64_t packed = st.d_csize;
        const bool plausible = length >= 0 && packed >= 0 && packed <= m_archiveSize
            && (st.d_compr == 0 ? packed == length : length <= packed * kMaxDeflateRatio + 1024);
        if (!plausible) {
            a_log("file_readMember. Implausible size: %s", real.c_str());
            return false;
        }
    }
    if (length < 0 || length > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
        a_log("file_read. File too large: %s", real.c_str());
        return false;
    }
    if (length == 0)
        return true;

    uint8_t* const buffer = place(static_cast<size_t>(length));
    if (!buffer) {
        a_log("file_read. Out of memory: %s", real.c_str());
        return false;
    }
    int64_t done = 0;
    if (m_fd >= 0) {
        done = platform::readDescriptor(m_fd, buffer, static_cast<size_t>(length));
    } else {
        while (done < length) {
            const zzip_ssize_t n =
                zzip_file_read(m_member, buffer + done, static_cast<zzip_size_t>(length - done));
            if (n <= 0)
                break;
            done += n;
        }
    }
    if (done != length) {
        a_log("file_read. Damaged or truncated file: %s", real.c_str());
        return false;
    }
    size = static_cast<uint32_t>(length);
    return true;
}

void mangleInto(const std::string& path, std::string& real)
{
    if (const aFileServer* server = aFileServer::Get()) {
        server->mangleInto(path, real);
        return;
    }
    real.assign(path);
    std::replace(real.begin(), real.end(), '\\', '/');
}

// What the real path names, from the folder index inside a load phase; Unknown outside one, or
// when the index cannot tell.
aFolderIndex::Kind indexedKind(const std::string& real)
{
    ArchiveCache& cache = archiveCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    aFolderIndex* index = cache.activeIndex();
    return index ? index->find(real, false).kind : aFolderIndex::Kind::Unknown;
}

} // namespace

std::string file_mangle(const std::string& path)
{
    std::string real;
    mangleInto(path, real);
    return real;
}

bool file_exists(const std::string& path)
{
    const std::string real = file_mangle(path);
    switch (indexedKind(real)) {
    case aFolderIndex::Kind::Unknown:
        break;
    case aFolderIndex::Kind::Missing:
        return false;
    case aFolderIndex::Kind::File:
    case aFolderIndex::Kind::Folder:
    case aFolderIndex::Kind::Other:
        return true;
    }
    return platform::pathExists(platform::resolveCaseless(real));
}

bool file_write(const std::string& path, const void* data, size_t length)
{
    const std::string real = platform::resolveCaseless(file_mangle(path));
    const bool written = platform::writeFileReplacing(real, data, length);
    // Also after a failure: a temporary file may have come and gone.
    file_changedOnDisk(real);
    return written;
}

std::string file_realPath(const std::string& path)
{
    return platform::resolveCaseless(file_mangle(path));
}

int file_openError(const std::string& path)
{
    const std::string real = file_realPath(path);
    const int error = platform::openError(real);
    // A folder opens as a file does, and holds no data.
    return error == 0 && platform::isFolder(real) ? EISDIR : error;
}

bool file_dirExists(const std::string& path)
{
    std::string real = file_mangle(path);
    if (!real.empty() && real.back() == '/')
        real.pop_back();
    const aFolderIndex::Kind kind = indexedKind(real);
    if (kind != aFolderIndex::Kind::Unknown)
        return kind == aFolderIndex::Kind::Folder;
    return platform::isFolder(platform::resolveCaseless(real));
}

std::string file_getDir(const std::string& path)
{
    const std::string real = file_mangle(path);
    const size_t at = real.rfind('/');
    return at == std::string::npos ? std::string() : real.substr(0, at + 1);
}

std::string file_getName(const std::string& path)
{
    const std::string real = file_mangle(path);
    const size_t at = real.rfind('/');
    return at == std::string::npos ? real : real.substr(at + 1);
}

std::string file_getExt(const std::string& path)
{
    const std::string name = file_getName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::unique_ptr<uint8_t[]> file_readFullAndMalloc(const std::string& path, uint32_t& size)
{
    size = 0;
    const std::string real = file_mangle(path);
    const std::lock_guard<std::mutex> guard(archiveCache().lock);
    OpenFile file;
    std::unique_ptr<uint8_t[]> data;
    // A file that cannot be read whole counts as one that does not open: no caller gets part of it.
    if (!file.open(real, true) || !file.readAll(real, data, size)) {
        a_log("file_readFullAndMalloc. Error open file: %s", path.c_str());
        return nullptr;
    }
    return data;
}

bool file_readFullInto(const std::string& path, aByteWriter& into)
{
    const size_t before = into.size();
    const std::string real = file_mangle(path);
    const std::lock_guard<std::mutex> guard(archiveCache().lock);
    OpenFile file;
    uint32_t size = 0;
    const auto place = [&into](size_t length) -> uint8_t* {
        try {
            return into.grow(length);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    };
    if (!file.open(real, true) || !file.readAllInto(real, place, size)) {
        into.truncate(before);
        a_log("file_readFullAndMalloc. Error open file: %s", path.c_str());
        return false;
    }
    return true;
}

bool file_canOpen(const std::string& path)
{
    // Reused by every check the thread makes: a load asks for many paths. Nothing below calls
    // back into this function.
    thread_local std::string real;
    mangleInto(path, real);
    const std::lock_guard<std::mutex> guard(archiveCache().lock);
    OpenFile file;
    return file.open(real, true, nullptr, true);
}

bool file_dirExistsAnywhere(const std::string& path)
{
    if (path.empty())
        return false;
    if (file_dirExists(path))
        return true;
    std::string real = file_mangle(path);
    // An assign may mangle to an empty real path.
    if (real.empty() || real.back() != '/')
        real += '/';
    const std::lock_guard<std::mutex> guard(archiveCache().lock);
    OpenFile file;
    bool standsForFolder = false;
    return file.open(real, true, &standsForFolder) || standsForFolder;
}

int32_t file_getSize(const std::string& path)
{
    const std::string real = file_mangle(path);
    const std::lock_guard<std::mutex> guard(archiveCache().lock);
    OpenFile file;
    const int64_t size = file.open(real, false) ? file.size() : -1;
    if (size < 0) {
        a_log("file_getSize. Error open file: %s", path.c_str());
        return 0;
    }
    return static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}

void file_beginLoadPhase()
{
    ArchiveCache& cache = archiveCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    // A phase begun inside another shares its listings.
    if (cache.phases++ == 0)
        cache.beginPhase();
}

void file_endLoadPhase()
{
    ArchiveCache& cache = archiveCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.phases > 0 && --cache.phases == 0)
        cache.beginPhase();
}

void file_changedOnDisk(const std::string& realPath)
{
    ArchiveCache& cache = archiveCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    cache.index.changed(realPath);
}

size_t file_folderListings()
{
    ArchiveCache& cache = archiveCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    return cache.index.listings();
}

void file_closeArchives()
{
    ArchiveCache& cache = archiveCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    cache.closeAll();
}

// Assigned in the body: m_size is declared after m_data, so an initializer would reset it to 0.
aFile::aFile(const std::string& path) { m_data = file_readFullAndMalloc(path, m_size); }
