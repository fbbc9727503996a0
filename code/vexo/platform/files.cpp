#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t nanoseconds(const timespec& t)
{
    return int64_t(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
}

// The tick of the clock the kernel stamps file changes with (a coarse clock, not the precise one).
int64_t stampTick()
{
    static const int64_t tick = [] {
        timespec resolution {};
        if (clock_getres(CLOCK_REALTIME_COARSE, &resolution) != 0 || nanoseconds(resolution) <= 0)
            return int64_t(10000000);
        return nanoseconds(resolution);
    }();
    return tick;
}

// The time granularity of the file system that stored a time: stored times are cut to whole
// multiples of it, so the zeros at the end of the nanoseconds bound it. No fraction at all is
// taken as the coarsest in use, two seconds.
int64_t granularityOf(long storedNanoseconds)
{
    if (storedNanoseconds == 0)
        return 2 * kNanosecondsPerSecond;
    int64_t grain = 1;
    while (storedNanoseconds % (grain * 10) == 0)
        grain *= 10;
    return grain;
}

struct FolderSeen {
    bool stamped = false; // the path named a folder
    bool settled = false; // a later change will give the folder another stamp
    FolderStamp stamp;
};

// A change made after the stat is stamped with a time at most one tick and one granularity step
// before the moment it happens, so when the folder's modification time lies further back than
// that (and a tick more) before the stat, any later change gives it another time. The clock is
// read before the stat so that "before the stat" holds.
FolderSeen seenFrom(const struct stat& st, const timespec& before)
{
    FolderSeen seen;
    seen.stamped = true;
    seen.stamp.device = static_cast<uint64_t>(st.st_dev);
    seen.stamp.inode = static_cast<uint64_t>(st.st_ino);
    seen.stamp.modifiedSeconds = st.st_mtim.tv_sec;
    seen.stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    seen.stamp.changedSeconds = st.st_ctim.tv_sec;
    seen.stamp.changedNanoseconds = st.st_ctim.tv_nsec;
    const int64_t age = nanoseconds(before) - nanoseconds(st.st_mtim);
    seen.settled = age >= granularityOf(st.st_mtim.tv_nsec) + 2 * stampTick();
    return seen;
}

FolderSeen stampFolder(const std::string& path)
{
    timespec before {};
    clock_gettime(CLOCK_REALTIME, &before);
    struct stat st { };
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FolderSeen();
    return seenFrom(st, before);
}

// The name with its ASCII letters in lower case: names that differ only in such letters fold alike.
std::string folded(const char* name)
{
    std::string result(name);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// A folder's names by their folded form, each with the smallest name of that form, so the answer
// does not depend on the folder's order.
struct Listing {
    FolderStamp stamp;
    std::unordered_map<std::string, std::string> byFolded;
};

// Listings of folders whose stamps were settled when listed. Kept on the heap and never freed:
// file functions may run while static objects are destroyed at exit. Used from the music thread
// too, hence the lock (held only around the map, never around a system call).
struct ListingCache {
    static constexpr size_t kMaxFolders = 256;
    std::mutex lock;
    std::unordered_map<std::string, Listing> folders;
};

ListingCache& listingCache()
{
    static ListingCache* cache = new ListingCache;
    return *cache;
}

std::string lookUp(const Listing& listing, const std::string& name)
{
    const auto found = listing.byFolded.find(folded(name.c_str()));
    return found == listing.byFolded.end() ? std::string() : found->second;
}

// The entry of the folder whose name equals the given one without regard to case; the smallest
// such name when several do. Empty when none. `seen` comes in with the folder's stamp when the
// caller took one, and leaves with the stamp the answer holds for.
std::string findCaseless(const std::string& folder, const std::string& name, FolderSeen& seen)
{
    if (!seen.stamped)
        seen = stampFolder(folder);
    if (!seen.stamped)
        return std::string();
    ListingCache& cache = listingCache();
    {
        const std::lock_guard<std::mutex> guard(cache.lock);
        const auto known = cache.folders.find(folder);
        if (known != cache.folders.end() && known->second.stamp == seen.stamp)
            return lookUp(known->second, name);
    }

    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    Listing listing;
    listing.stamp = seen.stamp;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const auto added = listing.byFolded.emplace(folded(entry->d_name), entry->d_name);
        if (!added.second && added.first->second > entry->d_name)
            added.first->second = entry->d_name;
    }
    closedir(dir);
    std::string match = lookUp(listing, name);
    // A change made while listing leaves the folder with a newer stamp than the one kept here.
    if (seen.settled) {
        const std::lock_guard<std::mutex> guard(cache.lock);
        if (cache.folders.size() >= ListingCache::kMaxFolders)
            cache.folders.clear();
        cache.folders[folder] = std::move(listing);
    }
    return match;
}

bool writeAllBytes(int fd, const void* data, size_t length)
{
    const char* at = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(fd, at, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

int createExclusive(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// A rename becomes durable only once the folder holding the entry is flushed too.
void syncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

PathKind pathKind(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::File;
    if (S_ISDIR(st.st_mode))
        return PathKind::Folder;
    return PathKind::Other;
}

MakeFolderResult makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return MakeFolderResult::Created;
    switch (errno) {
    case EEXIST:
        return MakeFolderResult::AlreadyExists;
    case ENOENT:
        return MakeFolderResult::MissingParent;
    default:
        return MakeFolderResult::Failed;
    }
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool removeFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool listFolder(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

ListResult listFolderEntries(
    const std::string& path, std::vector<FolderEntry>& entries, FolderCheck* check)
{
    entries.clear();
    timespec before {};
    if (check)
        clock_gettime(CLOCK_REALTIME, &before);
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir)
        return errno == ENOENT || errno == ENOTDIR ? ListResult::Missing : ListResult::Failed;
    if (check) {
        // Stamped before the entries are read: a change made while listing leaves the folder with
        // a newer stamp than the one answered.
        struct stat st { };
        const FolderSeen seen = ::fstat(dirfd(dir), &st) == 0 ? seenFrom(st, before) : FolderSeen();
        check->stamp = seen.stamp;
        check->settled = seen.stamped && seen.settled;
    }
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        FolderEntry found;
        found.name = entry->d_name;
        switch (entry->d_type) {
        case DT_REG:
            found.kind = PathKind::File;
            break;
        case DT_DIR:
            found.kind = PathKind::Folder;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Links are followed, and some file systems do not report the type while listing.
            struct stat st { };
            found.isLink = entry->d_type == DT_LNK
                || (::fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISLNK(st.st_mode));
            if (::fstatat(dirfd(dir), entry->d_name, &st, 0) == 0)
                found.kind = S_ISREG(st.st_mode) ? PathKind::File
                    : S_ISDIR(st.st_mode)        ? PathKind::Folder
                                                 : PathKind::Other;
            break;
        }
        default:
            found.kind = PathKind::Other;
            break;
        }
        entries.push_back(std::move(found));
    }
    closedir(dir);
    return ListResult::Listed;
}

namespace {

// The digits of a temporary name's part as a number; false when it is empty or holds another
// character.
bool parseNumber(const std::string& text, size_t from, size_t to, unsigned long long& value)
{
    if (from >= to || to - from > 19)
        return false;
    value = 0;
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

// Whether the folder entry is the name writeFileReplacing gives the target's temporary file; with
// the writer's process id.
bool isReplacementTemporary(const std::string& name, const std::string& target, long& pid)
{
    const std::string prefix = target + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const size_t underscore = name.find('_', prefix.size());
    unsigned long long owner = 0;
    unsigned long long counter = 0;
    if (underscore == std::string::npos || !parseNumber(name, prefix.size(), underscore, owner)
        || !parseNumber(name, underscore + 1, name.size(), counter) || owner == 0
        || owner > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max()))
        return false;
    pid = static_cast<long>(owner);
    return true;
}

} // namespace

int removeReplacementLeftovers(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> names;
    if (target.empty() || !listFolder(folder.empty() ? "." : folder, names))
        return 0;
    int removed = 0;
    for (const std::string& name : names) {
        long pid = 0;
        if (!isReplacementTemporary(name, target, pid))
            continue;
        // A writer that still runs (this process included) keeps its file; only one whose
        // process is gone left it behind.
        if (pid == static_cast<long>(::getpid())
            || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        const std::string leftover = folder + name;
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(leftover.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool writeFileReplacing(const std::string& path, const void* data, size_t length)
{
    static std::atomic<unsigned> counter{0};
    removeReplacementLeftovers(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = createExclusive(temporary);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    struct stat old {};
    bool ok = true;
    if (::stat(path.c_str(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && writeAllBytes(fd, data, length) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

int renameToFreeName(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        syncFolderOf(to);
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the flag: a hard link is made only under a free name, and the old
    // name goes once the new one holds the file.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) != 0) {
            const int error = errno;
            ::unlink(to.c_str());
            return error;
        }
        syncFolderOf(to);
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK)
        return errno;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno;
    syncFolderOf(to);
    return 0;
}

CreateResult writeNewFile(const std::string& path, const void* data, size_t length)
{
    const int fd = createExclusive(path);
    if (fd < 0)
        return errno == EEXIST ? CreateResult::AlreadyExists : CreateResult::Failed;
    bool ok = writeAllBytes(fd, data, length);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return CreateResult::Failed;
    }
    return CreateResult::Created;
}

int openRegularFile(const std::string& path, int64_t* size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (size)
        *size = static_cast<int64_t>(st.st_size);
    return fd;
}

int openError(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int folderWriteError(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    // The effective user's rights, as the files would be made with them.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

void closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int64_t descriptorSize(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t readDescriptor(int fd, void* buffer, size_t length)
{
    char* at = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, at + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

namespace {

// Where resolution stopped when a component matched no entry in any case.
struct Stop {
    bool proved = false;
    AbsenceProof proof;
};

std::string resolve(const std::string& path, Stop* stop)
{
    if (path.empty() || pathExists(path))
        return path;
    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    // Every component of a folder that exists as written is kept as written, so the walk below
    // starts after the deepest such folder: on a failed lookup that is usually the parent, one
    // stat away, whose stamp then also validates its listing.
    FolderSeen seen;
    for (size_t slash = path.rfind('/'); slash != std::string::npos && slash >= pos;
         slash = slash == 0 ? std::string::npos : path.rfind('/', slash - 1)) {
        seen = stampFolder(path.substr(0, slash));
        if (seen.stamped) {
            pos = slash + 1;
            result = path.substr(0, pos);
            break;
        }
    }
    bool asWritten = true;
    while (true) {
        size_t end = path.find('/', pos);
        const bool last = end == std::string::npos;
        if (last)
            end = path.size();
        std::string component = path.substr(pos, end - pos);
        if (!component.empty() && component != "." && component != "..") {
            struct stat st {};
            if (::lstat((result + component).c_str(), &st) != 0) {
                std::string match = findCaseless(result, component, seen);
                if (match.empty()) {
                    // Proved only when the folder was reached as written: otherwise the answer
                    // also depends on the folders whose case was resolved on the way.
                    if (stop && asWritten && seen.stamped && seen.settled) {
                        stop->proved = true;
                        stop->proof = AbsenceProof { result, seen.stamp };
                    }
                    return result + path.substr(pos);
                }
                component = std::move(match);
                asWritten = false;
            }
        }
        result += component;
        seen = FolderSeen();
        if (last)
            return result;
        result += '/';
        pos = end + 1;
    }
}

} // namespace

std::string resolveCaseless(const std::string& path)
{
    return resolve(path, nullptr);
}

bool proveAbsent(const std::string& path, AbsenceProof& proof)
{
    Stop stop;
    resolve(path, &stop);
    if (!stop.proved)
        return false;
    proof = std::move(stop.proof);
    return true;
}

bool folderHasStamp(const std::string& path, const FolderStamp& stamp)
{
    const FolderSeen seen = stampFolder(path);
    return seen.stamped && seen.stamp == stamp;
}

bool stillAbsent(const AbsenceProof& proof)
{
    const FolderSeen seen = stampFolder(proof.folder);
    return seen.stamped && seen.stamp == proof.stamp;
}

} // namespace platform
