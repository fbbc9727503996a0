/*
 * Loads particle systems from list lines into an ordered map and hands out pointers to them.
 * LoadFile stores nothing until SetImageManager has supplied an image manager, then keeps one
 * system per key. Lookup, loading and unloading all go through Find, which remembers the last hit
 * in m_last, so removing an entry must also keep that iterator from dangling.
 */
#include "gfx/a_particlemanager.h"

#include "util/a_log.h"

CParticleManager::CParticleManager() : m_last(m_particles.end()) {}

CParticleManager::~CParticleManager()
{
    m_particles.clear();
    m_last = m_particles.end();
}

void CParticleManager::SetImageManager(aImageManager* images, const std::string& group)
{
    m_images = images;
    m_imageGroup = group;
}

std::string CParticleManager::MakeKey(const std::string& name, const std::string& group)
{
    return group.empty() ? name : name + ":" + group;
}

CParticleManager::ParticleMap::iterator CParticleManager::Find(const std::string& key)
{
    // m_last may be end(), which must not be dereferenced, so that test comes first. Inserting
    // into a map leaves its iterators valid, so a load need not reset m_last.
    if (m_last != m_particles.end() && m_last->first == key)
        return m_last;
    const auto found = m_particles.find(key);
    if (found != m_particles.end())
        m_last = found;
    return found;
}

aParticleSystem* CParticleManager::GetParticle(const std::string& name, const std::string& group)
{
    const auto found = Find(MakeKey(name, group));
    if (found != m_particles.end())
        return found->second.get();
    const std::string shown = group.empty() ? name : name + " : " + group;
    a_log("CParticleManager. Cannot find particle: %s", shown.c_str());
    return nullptr;
}

bool CParticleManager::UnloadEntry(const std::string& line, const std::string& group)
{
    const auto found = Find(MakeKey(line.substr(0, line.find_first_of(" \t")), group));
    if (found == m_particles.end())
        return false;
    // Find has just cached this entry, so the cache is cleared before erase invalidates the
    // iterator.
    if (m_last == found)
        m_last = m_particles.end();
    m_particles.erase(found);
    return true;
}

std::string CParticleManager::GetFileFromLine(const std::string& line) { return line; }

void CParticleManager::LoadFile(
    const std::string& folder, const std::string& line, const std::string& group)
{
    if (!m_images) {
        a_log("CParticleManager. Class Not Initialized!");
        return;
    }
    const std::string key = MakeKey(line, group);
    if (Find(key) != m_particles.end()) {
        a_log("CParticleManager. Particle with name \"%s\" already loaded!", key.c_str());
        return;
    }
    auto system = std::make_shared<aParticleSystem>(folder + line + ".psys", m_images, m_imageGroup);
    system->killAll();
    m_particles.emplace(key, std::move(system));
}
