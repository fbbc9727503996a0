// aSoundManager: the registry of loaded sounds. It reads sound list files (`_sounds.list`) through
// the base registry's list and task machinery; each line names a file and its playing options:
//
//     Door.ogg {Volume=0.8, StreamPlay=0, Priority=100, SoundGroup=Doors}
//
// registers the sound Door (key "Door", or "Door:group" when loaded under a group). A queued
// task's extra string names the top channel group the sounds go into ("~SFX~" for the game's
// lists). Keys compare exactly. Main thread only.
#pragma once

#include "kernel/a_basemanager.h"
#include "sound/a_sound.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class aSoundManager : public aBaseManager {
public:
    // The options of one list line; the defaults apply to keys the line does not give.
    struct Options {
        float volume = 1.0f;
        bool stream = false;
        uint8_t priority = 128;
        std::string soundGroup;
    };

    aSoundManager();
    // Deletes every stored sound.
    ~aSoundManager() override;

    // The sound stored for name[:group], or null (logged). Owned by the manager; valid until its
    // entry is unloaded. Callers that play it concurrently with others copy it.
    aSound* GetSound(const std::string& name, const std::string& group = std::string());
    bool Exists(const std::string& name, const std::string& group = std::string()) const;

    // Unloads the sound the line names from the group; the key is made as when loading, so names
    // holding dots unload too.
    bool UnloadEntry(const std::string& line, const std::string& group) override;
    // The line up to the first blank after its first '.' (the whole line when no blank follows);
    // empty and logged when the line has no '.'.
    std::string GetFileFromLine(const std::string& line) override;
    // Loads the sound of the line unless its key exists; a file that does not load is skipped.
    void LoadFile(
        const std::string& folder, const std::string& line, const std::string& group) override;

    // The options between the line's braces. Unknown keys are logged with the line and ignored;
    // pieces without '=' are skipped.
    static Options ParseOptions(const std::string& line);

private:
    using SoundMap = std::map<std::string, std::unique_ptr<aSound>>;

    // The key of a list line's sound: the file name up to its last '.', then ":group".
    static std::string KeyOfLine(const std::string& line, const std::string& group);
    SoundMap::const_iterator Find(const std::string& key) const;

    SoundMap m_sounds;
    // The most recent lookup, tried first: callers tend to ask for the same sound repeatedly.
    mutable SoundMap::const_iterator m_last;
};
