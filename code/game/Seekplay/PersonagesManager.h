// CPersonagesManager: the personages of the running case and the one being played. Until the
// case's settings are read the personages are added directly.
#pragma once

#include "Seekplay/Personage.h"

#include <memory>
#include <string>
#include <vector>

class CPersonagesManager {
public:
    using PersonageList = std::vector<std::shared_ptr<CPersonage>>;

    // The first personage of that name, or null.
    CPersonage* GetPersonage(const std::string& name) const
    {
        for (const auto& personage : m_personages)
            if (personage->GetName() == name)
                return personage.get();
        return nullptr;
    }
    const PersonageList& GetPersonages() const { return m_personages; }

    // The personage being played, or null.
    CPersonage* GetCurrentPersonage() const { return m_current; }
    // A personage of that name becomes current; any other name changes nothing.
    void SetCurrentPersonage(const std::string& name)
    {
        if (CPersonage* personage = GetPersonage(name))
            m_current = personage;
    }

    CPersonage* AddPersonage(const std::string& name)
    {
        m_personages.push_back(std::make_shared<CPersonage>(name));
        m_personages.back()->SetOwner(this);
        return m_personages.back().get();
    }

    // Every personage released, none current.
    void Clear()
    {
        m_current = nullptr;
        m_personages.clear();
    }

private:
    PersonageList m_personages;
    CPersonage* m_current = nullptr;
};
