// CAnimManager: the registry of simple frame animations described in ini files (a room's
// animations.ini). Each section cuts one animation from a texture of the image manager; the
// animation is registered under the section name, or "section:group" when a group is given.
// Keys compare without regard to letter case. Callers copy the animations they get to have
// their own frame position and timing. Main thread only.
#pragma once

#include "gfx/a_anim.h"
#include "kernel/a_file.h"
#include "kernel/a_options.h"

#include <list>
#include <map>
#include <string>
#include <utility>

class aImageManager;

class CAnimManager {
public:
    CAnimManager();
    CAnimManager(const CAnimManager&) = delete;
    CAnimManager& operator=(const CAnimManager&) = delete;
    ~CAnimManager();

    // Not owned; must outlive the loads. Nothing loads until it is set.
    void SetImageManager(aImageManager* images) { m_images = images; }

    void AddFileToQueue(const std::string& file, const std::string& group);
    // Loads the queued files in order and empties the queue.
    void LoadQueuedFiles();
    // Empties the queue without loading.
    void ClearQueue() { m_queue.clear(); }
    // Registers one animation per section of the file. Problems are logged and the section is
    // skipped; a key registered already is left as it is.
    void LoadFile(const std::string& file, const std::string& group);
    // Removes the keys of the file's sections in that group.
    void UnloadFile(const std::string& file, const std::string& group);

    // The registered animation (owned by the manager, valid until unloaded) or null, logged.
    aAnim* GetAnim(const std::string& name, const std::string& group = std::string());
    bool Exists(const std::string& name, const std::string& group = std::string()) const;
    // The animation under the key, a new default one when missing.
    aAnim& GetOrCreate(const std::string& key);
    // Reads the ini unless it is the file read last.
    void OpenFile(const std::string& file);

private:
    using AnimMap = std::map<std::string, aAnim, aCaselessLess>;

    // One section of the open file, the current one. False when the section is skipped.
    bool BuildAnim(const std::string& key, const std::string& group, aAnim& anim);

    AnimMap m_anims;
    aImageManager* m_images = nullptr;
    aOptionsFile m_ini;
    std::string m_iniName;
    bool m_iniOpen = false;
    std::list<std::pair<std::string, std::string>> m_queue;
};
