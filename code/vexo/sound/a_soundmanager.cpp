/*
 * Turns list lines such as "door.wav {Volume=0.5}" into loaded sounds and finds them again by key.
 * FileOfLine takes the file part of a line, KeyOfLine builds the map key from it and ParseOptions
 * reads the settings in braces; LoadFile then creates and stores the sound. m_last remembers the
 * last entry found and must never refer to an erased one.
 */
#include "sound/a_soundmanager.h"

#include "util/a_log.h"
#include "util/a_string.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The file part of a list line without logging; empty when the line has no '.'.
std::string FileOfLine(const std::string& line)
{
    // The space is searched for only after the first '.', so spaces in the name survive: "big
    // door.wav {Volume=1}" has its dot at 8 and the next space at 12, giving "big door.wav". With
    // no such space the whole line is taken.
    const size_t dot = line.find('.');
    if (dot == std::string::npos)
        return std::string();
    return line.substr(0, line.find(' ', dot));
}

std::string Trim(const std::string& text)
{
    const char* const blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string MakeKey(const std::string& name, const std::string& group)
{
    return group.empty() ? name : name + ":" + group;
}

} // namespace

aSoundManager::aSoundManager()
    : m_last(m_sounds.end())
{
}

aSoundManager::~aSoundManager()
{
    m_last = m_sounds.end();
    m_sounds.clear();
}

std::string aSoundManager::KeyOfLine(const std::string& line, const std::string& group)
{
    const std::string file = FileOfLine(line);
    // Only the last extension goes: "door.open.wav" in group "hall" becomes "door.open:hall".
    // GetSound and Exists therefore need the name without its extension.
    return MakeKey(file.substr(0, file.rfind('.')), group);
}

aSoundManager::SoundMap::const_iterator aSoundManager::Find(const std::string& key) const
{
    // Repeated lookups of one sound skip the map search. The end() test comes first because end()
    // must not be dereferenced.
    if (m_last != m_sounds.end() && m_last->first == key)
        return m_last;
    const auto found = m_sounds.find(key);
    if (found != m_sounds.end())
        m_last = found;
    return found;
}

aSound* aSoundManager::GetSound(const std::string& name, const std::string& group)
{
    const std::string key = MakeKey(name, group);
    const auto found = Find(key);
    if (found == m_sounds.end()) {
        a_log("aSoundManager. Cannot find sound \"%s\"", key.c_str());
        return nullptr;
    }
    // The map keeps ownership, so the pointer holds only until UnloadEntry removes the entry or
    // the manager is destroyed.
    return found->second.get();
}

bool aSoundManager::Exists(const std::string& name, const std::string& group) const
{
    return Find(MakeKey(name, group)) != m_sounds.end();
}

std::string aSoundManager::GetFileFromLine(const std::string& line)
{
    std::string file = FileOfLine(line);
    if (file.empty())
        a_log("aSoundManager: Error in line: %s", line.c_str());
    return file;
}

aSoundManager::Options aSoundManager::ParseOptions(const std::string& line)
{
    Options options;
    const size_t open = line.find('{');
    if (open == std::string::npos)
        return options;
    const size_t close = line.find('}', open + 1);
    if (close == std::string::npos)
        return options;

    std::vector<std::string> pieces;
    // "{Volume=0.5, Priority=300}" gives two pieces; Trim drops the blank before "Priority", and
    // 300 & 0xFF stores 44. A piece without '=' is skipped silently, an unknown key is logged, and
    // the other pieces still count.
    StrSplit(line.substr(open + 1, close - open - 1), pieces, ",");
    for (const std::string& piece : pieces) {
        const size_t equals = piece.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = Trim(piece.substr(0, equals));
        const std::string value = Trim(piece.substr(equals + 1));
        if (key == "Volume")
            options.volume = StrToFloat(value);
        else if (key == "StreamPlay")
            options.stream = std::strtol(value.c_str(), nullptr, 10) != 0;
        else if (key == "Priority")
            options.priority = static_cast<uint8_t>(StrToULong(value) & 0xFF);
        else if (key == "SoundGroup")
            options.soundGroup = value;
        else
            a_log("aSoundManager. Error in line: %s", line.c_str());
    }
    return options;
}

void aSoundManager::LoadFile(
    const std::string& folder, const std::string& line, const std::string& group)
{
    const std::string file = GetFileFromLine(line);
    if (file.empty()) {
        // A line naming no file is still one finished task for the loading screen.
        CallProgress(file);
        return;
    }
    const std::string key = KeyOfLine(line, group);
    const Options options = ParseOptions(line);

    if (m_sounds.count(key) != 0) {
        a_log("aSoundManager. Sound with name \"%s\" already loaded!", file.c_str());
        return;
    }

    const Task* task = GetCurrentTask();
    const std::string topGroup = task ? task->extra : std::string();
    auto sound = std::make_unique<aSound>();
    // A file that fails to load is not stored, so its key stays free for a later line, yet the
    // progress call below still counts the task.
    if (sound->Load(folder + file, topGroup, options.stream)) {
        sound->SetVolume(options.volume);
        sound->SetPriority(options.priority);
        sound->SetGroup(options.soundGroup);
        m_sounds.emplace(key, std::move(sound));
    }
    CallProgress(file);
}

bool aSoundManager::UnloadEntry(const std::string& line, const std::string& group)
{
    const auto found = m_sounds.find(KeyOfLine(line, group));
    if (found == m_sounds.end())
        return false;
    // Erasing invalidates the iterator, so m_last is reset first; otherwise the next Find would
    // read a destroyed entry.
    if (m_last == found)
        m_last = m_sounds.end();
    m_sounds.erase(found);
    return true;
}
