// folders: where the program's per-user and shared files live on this system. The Windows shell
// folder kinds the engine names map to XDG base directories; temporary files go to a private
// folder of this process. Answers are real paths ending with '/'.
#pragma once

#include <string>

namespace platform::folders {

enum class Kind {
    Profile,         // the user profile
    Documents,
    Music,
    Video,
    Desktop,
    StartMenu,
    Programs,
    AppData,         // per-user application data
    CommonDocuments, // the "all users" kinds
    CommonMusic,
    CommonVideo,
    CommonStartMenu,
    CommonPrograms,
    CommonAppData,
};

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty when neither is
// known. The profile and the per-user application data are this folder itself, so nothing the
// program writes lands in $HOME or in the program's folder.
std::string dataHome();
// The folder of a kind: the data home, or a sub-folder of it named after the kind. Empty when the
// data home is unknown. Nothing is created.
std::string path(Kind kind);
// Where the user profile's "Saved Games" folder of an application ("<company>/<name>/") lies:
// "Saves/" inside the application's own data folder, beside its other files, rather than a folder
// of its own in the data home. Empty when the data home is unknown.
std::string savedGames(const std::string& applicationFolder);
// Where the all-users application data of an application ("<company>/<name>/") lies: "Common
// AppData/" inside the application's own data folder. A single-user system has no shared folder
// worth a tree of its own in the data home. Empty when the data home is unknown.
std::string commonAppData(const std::string& applicationFolder);

enum class MoveResult {
    NothingToMove, // no folder at `from`, or an empty one (which is removed)
    Moved,
    TargetInUse,   // `to` already holds something: both are left as they are
    Failed,        // `from` is left whole
};
// Moves the folder `from` to `to` when `to` is missing or empty, making the folders above `to`:
// one rename on the same file system, else a copy after which `from` is removed. Then removes the
// folders above `from` that became empty, up to (not including) `stopAt`.
MoveResult moveFolder(const std::string& from, const std::string& to, const std::string& stopAt);

// The folder holding the running executable (from /proc/self/exe); computed once per process.
std::string exeFolder();
// $TMPDIR when set, else /tmp.
std::string systemTemp();
// A folder only this process uses, made under the system temporary folder with mkdtemp on first
// use; empty when it cannot be made. Removed at exit when empty.
std::string privateTemp();
// Removes the private folder when it is empty; the next privateTemp() then makes a fresh one.
void removePrivateTempIfEmpty();

} // namespace platform::folders
