// CParticleManager: the registry of particle-system templates. It reads the particle list
// (`_particles.list`, one system name per line) through the base registry's list and task
// machinery and loads `<folder><name>.psys` under the key "name", or "name:group" when a group is
// given. Templates are never simulated: callers copy the one they get and run the copy.
// Keys compare exactly. Main thread only.
#pragma once

#include "gfx/a_particles.h"
#include "kernel/a_basemanager.h"

#include <map>
#include <memory>
#include <string>

class aImageManager;

class CParticleManager : public aBaseManager {
public:
    CParticleManager();
    // Releases every stored template.
    ~CParticleManager() override;

    // Where the systems' textures are looked up. The image manager is not owned and must outlive
    // the loads; nothing loads until it is set.
    void SetImageManager(aImageManager* images, const std::string& group);

    // The template stored under name[:group], or null (logged). Owned by the manager; valid until
    // its entry is unloaded.
    aParticleSystem* GetParticle(const std::string& name, const std::string& group);

    // Removes the system the line names (the line up to its first blank) from the group.
    bool UnloadEntry(const std::string& line, const std::string& group) override;
    // The list line is the system name.
    std::string GetFileFromLine(const std::string& line) override;
    // Loads `<folder><line>.psys` unless its key exists; a missing file still stores a system
    // with default settings.
    void LoadFile(
        const std::string& folder, const std::string& line, const std::string& group) override;

private:
    using ParticleMap = std::map<std::string, std::shared_ptr<aParticleSystem>>;

    static std::string MakeKey(const std::string& name, const std::string& group);
    ParticleMap::iterator Find(const std::string& key);

    ParticleMap m_particles;
    // The most recent lookup, tried first: callers tend to ask for the same template repeatedly.
    ParticleMap::iterator m_last;
    aImageManager* m_images = nullptr;
    std::string m_imageGroup;
};
