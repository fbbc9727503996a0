// CInvestigation: one case of the game. So far only its name and folder, which name the rooms'
// own files and the owner of their scripted events.
#pragma once

#include <string>

class CInvestigation {
public:
    // The case <name> of the base folder: its folder is the base folder, the name and "/".
    void Load(const std::string& baseFolder, const std::string& name)
    {
        m_name = name;
        m_folder = baseFolder + name + "/";
    }

    const std::string& GetName() const { return m_name; }
    // Ends with '/'.
    const std::string& GetFolder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_name;
};
