// aFileServer: the virtual file system. Resolves virtual paths ("assign:rest of path") to real
// paths through a table of assigns, answers whether files and folders exist (on disk, or also
// inside archives), creates and deletes on disk, and copies archive members out to real files for
// the components that need one. The application embeds one; the file functions of a_file.h mangle
// through it while it exists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kernel/a_file.h"

class aFileServer {
public:
    // The home assign is the executable's folder.
    aFileServer();
    // The home assign is the given real folder (a '/' is added when missing); for tests and tools.
    explicit aFileServer(const std::string& homeFolder);
    // Deletes every copy extractToTemp made and the private temporary folder when it is empty.
    ~aFileServer();
    aFileServer(const aFileServer&) = delete;
    aFileServer& operator=(const aFileServer&) = delete;

    // The server the file functions mangle through: the one constructed last, null once it is gone.
    static aFileServer* Get();

    // The real path of a virtual path; a path without an assign (no colon, or a drive-letter colon
    // at index 1) is answered unchanged, an unknown assign is logged and answered unchanged.
    // Backslashes of a mangled path become '/'.
    std::string manglePath(const std::string& path) const;
    // manglePath with backslashes turned into '/' also in a path without an assign, written into
    // real so that a caller asking for many paths reuses its storage.
    void mangleInto(const std::string& path, std::string& real) const;
    // Stores the mangled path under the name (case ignored). Names shorter than 2 characters and a
    // second "home" are refused with a log line. Values should end with '/'.
    void setAssign(const std::string& name, const std::string& path);
    // Sends the paths inside a virtual folder ("assign:folder/") to a real folder of their own
    // instead of where the assign leads (case ignored, a backslash read as '/'): where this system
    // keeps a folder elsewhere than Windows does, the game's virtual paths stay as they are.
    void redirectFolder(const std::string& virtualFolder, const std::string& realFolder);

    // With inArchives: the path opens as a real file or an archive member; without: it exists on disk.
    bool exists(const std::string& path, bool inArchives) const;
    // With inArchives: the folder exists on disk or inside an archive; without: on disk.
    bool dirExists(const std::string& path, bool inArchives) const;
    // Creates every missing level of the folder; false (logged) when it does not exist afterwards.
    bool makeDir(const std::string& path) const;
    // Removes a file on disk; false (logged) when that fails.
    bool deleteFile(const std::string& path) const;
    // A real file with the content of the virtual path, read through archives when needed; empty
    // when the file cannot be read or copied. Each virtual path is copied once into the process's
    // private temporary folder under a name of its own that keeps the file's extension; later calls
    // answer the same copy.
    std::string extractToTemp(const std::string& path);

    // The real folders (ending with '/') that bound the archive search: a folder packed as an
    // archive is looked for only below the deepest of them that holds the path. Longest first.
    const std::vector<std::string>& archiveRoots() const { return m_roots; }
    // The roots a server with the given home folder has; the file functions use them with the
    // executable's folder when no server exists.
    static std::vector<std::string> builtinRoots(const std::string& homeFolder);

private:
    void addBuiltinAssigns(const std::string& homeFolder);
    // The real path of a path with a known assign or inside a redirected folder, into real; false
    // (real untouched) for a path answered unchanged.
    bool mangled(const std::string& path, std::string& real) const;
    // manglePath with backslashes turned into '/' also in a path without an assign.
    std::string realPath(const std::string& path) const;

    std::map<std::string, std::string, aCaselessLess> m_assigns;
    // virtual folder ('/'-separated, ending with '/') -> real folder, the longest folder first
    std::vector<std::pair<std::string, std::string>> m_redirects;
    // virtual path -> real path of the copy this server made
    std::map<std::string, std::string, aCaselessLess> m_extracted;
    std::vector<std::string> m_roots;
};

// The folder of the running executable, ending with '/'.
std::string file_getExeFolder();
// The system temporary folder, ending with '/'.
std::string file_getTempFolder();
