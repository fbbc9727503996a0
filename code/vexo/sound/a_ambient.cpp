/*
 * Drives each system through its states, with the current state gating the calls: one made in the
 * wrong state returns without effect. Listing parses the settings and queues files, creation
 * copies the loaded sounds and raises a count per file, and Play, Update and Stop then work on
 * timers kept in the entries. Each entry has one clock, measured against one limit whose meaning
 * changes between waiting and running. Clear lowers the counts but unloads nothing;
 * UnloadUnusedSounds does that later, for files whose count has reached zero.
 */
#include "sound/a_ambient.h"

#include "kernel/a_file.h"
#include "kernel/a_options.h"
#include "kernel/a_stringlist.h"
#include "sound/a_sound.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Sound file name -> number of ambient entries holding a sound made from it, over all systems.
std::map<std::string, int32_t>& UseCounts()
{
    static std::map<std::string, int32_t> counts;
    return counts;
}

// The file name of the list line that describes the sound `name`: the line's text before its
// first '.' must be the name, and a blank must follow that '.'; the file ends at that blank.
// Empty when the line does not describe it.
std::string MatchListLine(const std::string& line, const std::string& name)
{
    // For the name "rain", the line "rain.ogg 1 x" has its dot at 4 and its blank at 8 and gives
    // "rain.ogg"; "rain2.ogg 1" fails the comparison. A name that itself contains a dot can never
    // match, since the first dot ends the compared text.
    const size_t dot = line.find('.');
    if (dot == std::string::npos || line.compare(0, dot, name) != 0 || dot != name.size())
        return {};
    const size_t blank = line.find(' ', dot);
    if (blank == std::string::npos)
        return {};
    return line.substr(0, blank);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void aAmbientSoundSystem::ValueRange::Parse(const std::vector<std::string>& items, float defaultValue)
{
    def = defaultValue;
    ranges.clear();
    for (const std::string& item : items) {
        float lo = 0.f;
        float hi = 0.f;
        // "0.2/0.8" reads two numbers and "3" reads one, giving 3..3. Text after the first number
        // that does not fit the pattern is ignored, so "0.5-0.9" becomes 0.5..0.5.
        const int read = std::sscanf(item.c_str(), "%f/%f", &lo, &hi);
        if (read == 1)
            hi = lo;
        // A NaN or infinite bound would spread into volumes and timers and never compare sanely.
        if (read < 1 || !std::isfinite(lo) || !std::isfinite(hi)) {
            a_log("aAmbientSoundSystem::ValueRange::Parse(). Bad range '%s'!", item.c_str());
            continue;
        }
        ranges.emplace_back(lo, hi);
    }
}

float aAmbientSoundSystem::ValueRange::Random() const
{
    // Without ranges no random number is drawn, so absent keys do not advance the random sequence.
    if (ranges.empty())
        return def;
    // Two separate statements: the index draw must come before the value draw.
    const size_t index = static_cast<size_t>(a_rand()) % ranges.size();
    const int r = a_rand();
    const auto& [lo, hi] = ranges[index];
    // Reversed bounds work too: 6/2 with r at half of A_RAND_MAX gives 6 + 0.5 * (2 - 6) = 4.
    return lo + static_cast<float>(r) * (hi - lo) / static_cast<float>(A_RAND_MAX);
}

// ---------------------------------------------------------------------------------------------

aAmbientSoundSystem::AmbientSound::AmbientSound() = default;
// These members are defined here because the header only forward-declares aSound, and destroying
// the unique_ptr needs the complete type.
aAmbientSoundSystem::AmbientSound::AmbientSound(AmbientSound&&) noexcept = default;
aAmbientSoundSystem::AmbientSound& aAmbientSoundSystem::AmbientSound::operator=(
    AmbientSound&&) noexcept = default;
aAmbientSoundSystem::AmbientSound::~AmbientSound() = default;

aAmbientSoundSystem::~aAmbientSoundSystem() { Clear(); }

void aAmbientSoundSystem::CreateResLoadingLists(
    const std::string& iniPath, const std::string& soundListPath, aSoundManager& manager)
{
    if (m_state != kEmpty)
        return;
    m_manager = &manager;
    const std::string folder = file_getDir(soundListPath);

    aOptionsFile ini(iniPath);
    const aStringList list(soundListPath);

    for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection()) {
        AmbientSound entry;
        entry.name = ini.GetSectionName();
        const std::string* line = nullptr;
        for (const std::string& candidate : list.GetLines()) {
            entry.file = MatchListLine(candidate, entry.name);
            if (!entry.file.empty()) {
                line = &candidate;
                break;
            }
        }
        if (!line) {
            a_log("aAmbientSoundSystem::CreateResLoadingLists(). Sound '%s' not exist!",
                entry.name.c_str());
            continue;
        }
        // The entry is kept even when nothing has to be queued, which is how several systems come
        // to share one loaded file. The manager gets the whole list line, not just the file name.
        if (!manager.Exists(entry.name, kGroup) && !manager.IsFileInTasks(folder + entry.file))
            manager.AddFileToTask(folder, *line, kGroup, kGroup);
        // ReadEntry is given no section name; it reads the section the loop stands on, so it must
        // run before NextSection.
        ReadEntry(entry, ini);
        m_sounds.push_back(std::move(entry));
    }
    m_state = kListed;
}

void aAmbientSoundSystem::ReadEntry(AmbientSound& entry, const aOptionsFile& ini)
{
    // Absent keys keep their defaults without the reader's missing-key log line.
    const auto list = [&ini](const char* key) {
        std::vector<std::string> items;
        if (ini.HasKey(key))
            ini.GetList(key, items);
        return items;
    };
    // With no keys at all, an entry plays once at full volume in the centre, starts on the first
    // update after Play and starts again on the update after it ended.
    entry.volume.Parse(list("volume"), 1.f);
    entry.pan.Parse(list("pan"), 0.f);
    entry.pause.Parse(list("pause"), 0.f);
    entry.delay.Parse(list("delay"), 0.f);
    entry.playtime.Parse(list("playtime"), -1.f);
    entry.loop = ini.GetIntDef("loop", 0) != 0;
    entry.fade = ini.GetFloatDef("fade", 0.1f);
}

void aAmbientSoundSystem::CreateSounds()
{
    if (m_state != kListed)
        return;
    for (AmbientSound& entry : m_sounds) {
        // An entry whose sound is missing stays in the list with a null sound; it is not counted
        // here, and Update and Clear skip it for the same reason.
        if (aSound* found = m_manager->GetSound(entry.name, kGroup)) {
            entry.sound = std::make_unique<aSound>(*found);
            ++UseCounts()[entry.file];
        }
    }
    m_state = kCreated;
}

void aAmbientSoundSystem::Play()
{
    if (m_state != kCreated)
        return;
    Silence();
    for (AmbientSound& entry : m_sounds) {
        // Until the first run starts, the limit holds the delay, drawn afresh for each Play.
        entry.limit = entry.delay.Random();
        entry.elapsed = 0.f;
    }
    m_state = kPlaying;
}

void aAmbientSoundSystem::Stop()
{
    if (m_state != kPlaying)
        return;
    Silence();
    m_state = kCreated;
}

void aAmbientSoundSystem::Silence()
{
    for (AmbientSound& entry : m_sounds) {
        if (entry.sound)
            entry.sound->Stop();
        entry.playing = false;
    }
}

void aAmbientSoundSystem::Update(float dt)
{
    if (m_state != kPlaying)
        return;
    for (AmbientSound& entry : m_sounds)
        if (entry.sound)
            UpdateEntry(entry, dt);
}

void aAmbientSoundSystem::StartRun(AmbientSound& entry)
{
    entry.playing = true;
    entry.currentVolume = entry.volume.Random();
    // Volume and pan are set before the sound starts. The drawn volume is also kept, because the
    // fades scale it anew on each update.
    entry.sound->SetVolume(entry.currentVolume);
    entry.sound->SetPan(entry.pan.Random());
    if (entry.loop) {
        entry.sound->Play(true, false);
        // For a looped run the limit turns from waiting time into playtime and the clock restarts.
        // A one-shot run needs neither, as it ends when its sound does.
        entry.limit = entry.playtime.Random();
        entry.elapsed = 0.f;
    } else {
        entry.sound->Play(false, false);
    }
}

void aAmbientSoundSystem::UpdateEntry(AmbientSound& entry, float dt)
{
    entry.elapsed += dt;
    if (!entry.playing && entry.elapsed >= entry.limit)
        StartRun(entry);

    // A run that has just started gets its fade-in volume at once, so a looped sound never
    // sounds at full volume for its first frame.
    if (entry.playing && entry.loop) {
        // With playtime 10 and fade 2 the volume rises until 2, stays full until 12 and falls
        // until 14, where the sound stops; at 13 it is (10 + 4 - 13) / 2 = half. A fade of 0 never
        // reaches a division, because the stop test catches the end first.
        const float fade = entry.fade;
        const float playtime = entry.limit;
        const float t = entry.elapsed;
        if (playtime >= 0.f && t >= playtime + 2.f * fade)
            entry.sound->Stop();
        else if (t < fade)
            entry.sound->SetVolume(entry.currentVolume * t / fade);
        else if (playtime < 0.f)
            entry.sound->SetVolume(entry.currentVolume);
        else if (t >= playtime + fade)
            entry.sound->SetVolume(entry.currentVolume * (playtime + 2.f * fade - t) / fade);
        else
            entry.sound->SetVolume(entry.currentVolume);
    }

    // One-shot and looped runs both end here, and the limit becomes the pause before the next
    // start. A sound that did not start at all is also retried after that pause.
    if (entry.playing && !entry.sound->IsPlaying()) {
        entry.playing = false;
        entry.limit = entry.pause.Random();
        entry.elapsed = 0.f;
    }
}

void aAmbientSoundSystem::Clear()
{
    if (m_state == kPlaying)
        Stop();
    // Stop has just turned a playing system into a created one, so this test lets both through.
    if (m_state != kCreated)
        return;
    auto& counts = UseCounts();
    for (AmbientSound& entry : m_sounds) {
        if (!entry.sound)
            continue;
        entry.sound.reset();
        --counts[entry.file];
    }
    m_sounds.clear();
    m_state = kEmpty;
}

// ---------------------------------------------------------------------------------------------

void aAmbientSoundSystem::SetVolume(float volume)
{
    // Without the group the value is dropped, not remembered for later.
    if (aFmodChannelsGroup* group = aSound::GetChannelsGroup(kGroup))
        group->SetVolume(volume);
}

void aAmbientSoundSystem::UnloadUnusedSounds(aSoundManager& manager)
{
    auto& counts = UseCounts();
    for (auto it = counts.begin(); it != counts.end();) {
        // Only created systems are counted. A listed system may rely on a file it found loaded at
        // count zero, so call this before listing or after CreateSounds, not in between.
        if (it->second == 0) {
            manager.UnloadEntry(it->first, kGroup);
            it = counts.erase(it);
        } else {
            ++it;
        }
    }
}

int32_t aAmbientSoundSystem::GetUseCount(const std::string& file)
{
    const auto& counts = UseCounts();
    // A lookup with operator[] would insert a zero count, and the next UnloadUnusedSounds would
    // then unload that file.
    const auto found = counts.find(file);
    return found == counts.end() ? 0 : found->second;
}
