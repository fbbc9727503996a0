#include "Seekplay/SpyObjManager.h"

#include "util/a_log.h"

CSpyObjManager::CSpyObjManager() = default;
CSpyObjManager::~CSpyObjManager() = default;

void CSpyObjManager::Append(std::shared_ptr<CSpyObject> object)
{
    m_byName[object->GetName()].push_back(object.get());
    m_objects.push_back(std::move(object));
}

CSpyObject* CSpyObjManager::GetObject(const std::string& name)
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end() || found->second.empty()) {
        a_log("CSpyObjManager::GetObject(). Cannot find object: %s", name.c_str());
        return nullptr;
    }
    return found->second.front();
}

bool CSpyObjManager::HasObject(const std::string& name) const
{
    const auto found = m_byName.find(name);
    return found != m_byName.end() && !found->second.empty();
}

CSpyObject* CSpyObjManager::CreateEmptyObject(const std::string& name, const std::string& roomName,
    const aVector2& defaultPosition, uint32_t width, uint32_t height)
{
    auto object = std::make_shared<CSpyObject>();
    object->InitRect(name, roomName, defaultPosition, width, height);
    CSpyObject* result = object.get();
    Append(std::move(object));
    return result;
}

// CreateObjects, CloneObject, SaveSelf and LoadSelf: the object description files and the record.

// Placeholder bodies so the game links while the description files and the record are written.
void CSpyObjManager::LoadSelf(SaveLoadSystem&, aByteReader&) {}
void CSpyObjManager::SaveSelf(SaveLoadSystem&, aByteWriter&) {}
void CSpyObjManager::CreateObjects(const std::string&, const std::string&, const std::string&,
    const std::string&)
{
}
CSpyObject* CSpyObjManager::CloneObject(const std::string&, const std::string&, const aVector2*,
    const uint32_t*)
{
    return nullptr;
}
