// files: the POSIX file operations under the kernel's file layer. Paths are real paths with '/'
// separators; nothing here knows about virtual paths or archives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What a path names, following symbolic links.
enum class PathKind { Missing, File, Folder, Other };
PathKind pathKind(const std::string& path);
inline bool pathExists(const std::string& path) { return pathKind(path) != PathKind::Missing; }
inline bool isFolder(const std::string& path) { return pathKind(path) == PathKind::Folder; }

enum class MakeFolderResult { Created, AlreadyExists, MissingParent, Failed };
// Creates one folder level (mode 0777 less the umask).
MakeFolderResult makeFolder(const std::string& path);
// Removes a file (not a folder).
bool removeFile(const std::string& path);
// Removes a folder; fails unless it is empty.
bool removeFolder(const std::string& path);
// The names in a folder, without "." and "..", in no particular order. False when it cannot be read.
bool listFolder(const std::string& path, std::vector<std::string>& names);

// A folder entry and what it names, links followed (a link to nothing names Missing).
struct FolderEntry {
    std::string name;
    PathKind kind = PathKind::Missing;
    bool isLink = false;
};
enum class ListResult { Listed, Missing, Failed };
struct FolderStamp;
struct FolderCheck;
// The entries of a folder as above. Missing when no folder exists at the path as written (nothing
// there, or a file on the way); Failed when one exists but cannot be read. With a check, a listed
// folder's stamp is answered too, taken before its entries were read.
ListResult listFolderEntries(
    const std::string& path, std::vector<FolderEntry>& entries, FolderCheck* check = nullptr);

// Writes the bytes as the whole new content of the file: the data goes to a new file beside it,
// "<file>.tmp<pid>_<n>", which is flushed to disk and then renamed over the target, so a failed or
// interrupted write leaves the old content in place. An existing target keeps its permission
// bits. False when any step fails (the temporary file is removed again). The leftovers of the
// same file's interrupted writes go first (removeReplacementLeftovers).
bool writeFileReplacing(const std::string& path, const void* data, size_t length);
// Removes the temporary files that interrupted writeFileReplacing calls left beside the file:
// regular files named "<file>.tmp<pid>_<n>" whose writing process no longer runs. Nothing else
// is touched, not even such a file of a process that runs (this one included). Answers how many
// were removed.
int removeReplacementLeftovers(const std::string& path);

// Renames the file to a name that nothing holds yet: an existing entry under `to` is never
// replaced, not even when another process makes it between a check and the rename. Answers 0, or
// the system's error number (EEXIST when `to` is taken). Where the file system lacks the atomic
// forms (RENAME_NOREPLACE, hard links), a plain rename after a check is the last resort.
int renameToFreeName(const std::string& from, const std::string& to);

enum class CreateResult { Created, AlreadyExists, Failed };
// Creates a new file with the bytes. Never opens an existing file or follows a symbolic link in
// the last component (O_CREAT|O_EXCL|O_NOFOLLOW), so nothing planted under the name is used. A
// file that could not be written completely is removed again.
CreateResult writeNewFile(const std::string& path, const void* data, size_t length);

// Opens a regular file for reading; -1 when it does not exist or is not a regular file. The
// descriptor is closed with closeDescriptor. With size, the file's byte count at the open.
int openRegularFile(const std::string& path, int64_t* size = nullptr);
void closeDescriptor(int fd);
// Why the file cannot be opened for reading: the system's error number (ENOENT, EACCES, ...), 0
// when it can.
int openError(const std::string& path);
// Why no new file can be made in the folder: the system's error number (ENOENT when it is
// missing, ENOTDIR, EACCES, EROFS, ...), 0 when files can be made there.
int folderWriteError(const std::string& folder);
// Size in bytes of an open file; -1 on failure.
int64_t descriptorSize(int fd);
// Reads up to length bytes, retrying short reads until the end of the file; the count read, or -1
// on an error.
int64_t readDescriptor(int fd, void* buffer, size_t length);

// The path with each component that does not exist as written replaced by an entry of the same
// folder whose name differs only in ASCII letter case. When a component has no such entry, the
// rest of the path is appended unchanged. An existing path is answered as it is. Folder listings
// are kept between calls (thread-safe) and listed again once the folder's stamp changes.
std::string resolveCaseless(const std::string& path);

// A folder's identity and the times of its last changes. Adding, removing or renaming an entry
// gives the folder a new stamp.
struct FolderStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;
    friend bool operator==(const FolderStamp&, const FolderStamp&) = default;
};

// A folder's stamp as its listing saw it. Settled when any later change gives the folder another
// stamp, so an unchanged stamp proves the listing still true.
struct FolderCheck {
    FolderStamp stamp;
    bool settled = false;
};
// The path, looked up as written, names a folder with this stamp.
bool folderHasStamp(const std::string& path, const FolderStamp& stamp);

// Evidence that a path names nothing, not even without regard to case: resolution reaches `folder`
// as written, and the folder has no entry matching the next component in any case. It holds for
// as long as the folder keeps `stamp`, which lets a caller remember a failed lookup and check it
// again with one stat instead of searching again.
struct AbsenceProof {
    std::string folder;
    FolderStamp stamp;
    friend bool operator==(const AbsenceProof&, const AbsenceProof&) = default;
};
// True, with the proof, when the path names nothing in any case and that can be proved as above.
// False when the path exists or resolves caselessly, and also when its absence cannot be proved
// cheaply: a folder on the way was only found in another case, or the stopping folder changed too
// recently for its stamp to tell a later change apart (a file system stamps every change made
// within one clock tick, or within its own time granularity, with the same time).
bool proveAbsent(const std::string& path, AbsenceProof& proof);
// The proof still holds: its folder, looked up as written, is the same folder with the same stamp.
bool stillAbsent(const AbsenceProof& proof);

} // namespace platform
