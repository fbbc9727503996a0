/*
 * Plays music tracks and fades them from a worker thread. For a faded change, Play, Stop and Pause
 * set only the track's state and starting level; UpdateFades then moves the level a step per tick
 * until the state settles. One index marks the current track, but a track fading to a stop is no
 * longer current and is still ticked, which lets two tracks overlap during a switch. The manager
 * itself is the lock for its tracks, and methods call each other while holding it, so it has to be
 * recursive.
 */
#include "sound/a_musicmanager.h"

#include "sound/a_soundengine.h"
#include "util/a_log.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace {

// Written by the main thread, read by the worker.
std::atomic<bool> g_applicationPaused { false };

// The managers whose worker runs. A process can end through exit() with a manager still alive
// (the display library exits when its connection breaks): the static sound engine would then be
// destroyed under a running worker. So the first worker registers a handler that stops every
// worker before any static made earlier, the engine among them, goes.
struct LiveWorkers {
    std::mutex mutex;
    std::set<aMusicManager*> managers;
};

LiveWorkers& Workers()
{
    static LiveWorkers workers;
    return workers;
}

void StopWorkersAtExit()
{
    LiveWorkers& workers = Workers();
    std::lock_guard<std::mutex> lock(workers.mutex);
    // Joining with the registry locked cannot deadlock, since the worker never takes this lock.
    for (aMusicManager* manager : workers.managers)
        manager->StopWorker();
    workers.managers.clear();
}

// The file-name part of a path, without folders.
std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file-name part of a path without folders and extension: the name of its track.
std::string TrackNameOf(const std::string& path)
{
    const std::string file = FileNamePart(path);
    // "music/cave.theme.ogg" gives "cave.theme". A name without a dot is kept whole, and dots in
    // folder names do not matter because the folders are cut first.
    return file.substr(0, file.rfind('.'));
}

bool IsFadingDown(int32_t state)
{
    return state == aMusicManager::kFadingToStop || state == aMusicManager::kFadingToPause;
}

} // namespace

aMusicManager::aMusicManager(bool startWorker)
{
    // Without a worker, fades advance only when someone calls Tick or UpdateFades.
    if (!startWorker)
        return;
    // The engine and the registry are made before the handler is registered, so that the handler
    // runs before either is destroyed.
    aFModEngine::Get();
    LiveWorkers& workers = Workers();
    // The static makes the registration happen once per process, however many managers are made.
    static const bool registered = std::atexit(StopWorkersAtExit) == 0;
    (void)registered;
    std::lock_guard<std::mutex> lock(workers.mutex);
    workers.managers.insert(this);
    m_worker = std::thread([this] { WorkerLoop(); });
}

aMusicManager::~aMusicManager()
{
    {
        LiveWorkers& workers = Workers();
        std::lock_guard<std::mutex> lock(workers.mutex);
        // The manager leaves the registry before it is torn down, so the exit handler cannot reach
        // it any more. The lock is released before the join below.
        workers.managers.erase(this);
    }
    // The worker is always joined before the tracks go: it may be inside a tick right now.
    StopWorker();
    std::lock_guard<aCriticalSection> lock(*this);
    while (!m_tracks.empty())
        m_tracks.pop_back();
}

void aMusicManager::SetApplicationPaused(bool paused) { g_applicationPaused = paused; }

bool aMusicManager::IsApplicationPaused() { return g_applicationPaused; }

void aMusicManager::StopWorker()
{
    m_stop = true;
    // A thread cannot join itself, hence the id test. Calling this again is harmless: once joined,
    // the thread is no longer joinable.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void aMusicManager::WorkerLoop()
{
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The flag is tested again because a stop may have been requested during the sleep.
        if (!m_stop)
            Tick();
    }
}

void aMusicManager::Tick()
{
    // The pause flag is shared by all managers and freezes fades at their present level. The step
    // is fixed per tick, not measured from the clock: a step of 0.02 would need about 50 ticks, a
    // second or slightly more, for a full fade.
    if (!g_applicationPaused)
        UpdateFades(kTickStep);
}

void aMusicManager::AddFileToTask(const std::string& folder, const std::string& line,
    const std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    aBaseManager::AddFileToTask(folder, line, group, std::string());
}

std::string aMusicManager::GetFileFromLine(const std::string& line)
{
    std::lock_guard<aCriticalSection> lock(*this);
    // The line is cut only at its folders, so blanks in a music file name survive.
    return FileNamePart(line);
}

void aMusicManager::LoadFile(const std::string& folder, const std::string& line,
    const std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    AddTrack(folder + line, group);
    // Progress is reported even when the track failed to load, so a bad file still counts as
    // handled.
    CallProgress(line);
}

bool aMusicManager::AddTrack(const std::string& path, const std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    auto sound = std::make_unique<aSound>();
    if (!sound->Load(path, "~Music~", true)) {
        a_log("aMusicManager. Music with name \"%s\" is invalid!", path.c_str());
        return false;
    }
    sound->SetVolume(m_defaultVolume);
    sound->SetPriority(255);
    Track track;
    track.sound = std::move(sound);
    track.name = TrackNameOf(path);
    track.group = group;
    track.volume = m_defaultVolume;
    m_tracks.push_back(std::move(track));
    return true;
}

// The index holds only while the caller keeps the lock, since UnloadEntry shifts later tracks
// down. Of two tracks with the same name and group, the first is found.
int aMusicManager::FindTrack(const std::string& name, const std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    for (size_t i = 0; i < m_tracks.size(); ++i)
        if (m_tracks[i].group == group && m_tracks[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool aMusicManager::UnloadEntry(const std::string& line, const std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    const int index = FindTrack(TrackNameOf(line), group);
    if (index < 0)
        return false;
    m_tracks.erase(m_tracks.begin() + index);
    // Keeps the current index on the same track: with track 3 current, erasing track 1 makes it 2,
    // and erasing track 3 itself leaves none current.
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    return true;
}

void aMusicManager::ApplyFade(Track& track)
{
    track.sound->SetVolume(track.volume * track.fadeLevel);
}

bool aMusicManager::Play(const std::string& name, const std::string& group, bool fadeIn,
    bool loop)
{
    std::lock_guard<aCriticalSection> lock(*this);
    const int index = FindTrack(name, group);
    if (index < 0)
        return false;
    Track& track = m_tracks[index];
    // A track that is already running is not restarted, and the fade and loop arguments are then
    // ignored.
    if (track.state == kPlaying || track.state == kFadingIn)
        return true;

    // A track caught while fading down keeps its level and turns around: at 0.4 it rises again
    // from 0.4 without a jump. Stopped and paused tracks begin a fade-in at silence.
    if (!fadeIn) {
        track.sound->SetVolume(track.volume);
    } else if (!IsFadingDown(track.state)) {
        track.fadeLevel = 0.0f;
        track.sound->SetVolume(0.0f);
    }
    // A track that was fading down is still sounding, so it needs neither call. The loop argument
    // counts only for a start from the stopped state.
    if (track.state == kStopped)
        track.sound->Play(loop, false);
    else if (track.state == kPaused)
        track.sound->SetPaused(false);
    track.state = fadeIn ? kFadingIn : kPlaying;
    m_current = static_cast<int16_t>(index);
    return true;
}

bool aMusicManager::Stop(bool fade)
{
    std::lock_guard<aCriticalSection> lock(*this);
    if (m_current < 0)
        return false;
    Track& track = m_tracks[m_current];
    // The track stops being current at once, even if its fade still has to run.
    m_current = -1;
    if (fade && track.state == kFadingToStop)
        return true;
    // A paused track has nothing audible to fade and is stopped directly.
    if (fade && track.state != kPaused) {
        // Play without a fade leaves the old level in place, so a fade from full volume must begin
        // by setting it to 1. Tracks caught in another fade go on from where they are.
        if (track.state == kPlaying)
            track.fadeLevel = 1.0f;
        track.state = kFadingToStop;
    } else {
        track.state = kStopped;
        track.sound->Stop();
    }
    return true;
}

bool aMusicManager::Pause(bool fade)
{
    std::lock_guard<aCriticalSection> lock(*this);
    if (m_current < 0)
        return false;
    Track& track = m_tracks[m_current];
    if (track.state == kFadingToStop || track.state == kPaused)
        return true;
    // A pause without fade passes this test and cuts a running fade short. Unlike Stop, Pause
    // leaves the track current.
    if (fade && track.state == kFadingToPause)
        return true;
    if (fade) {
        if (track.state == kPlaying)
            track.fadeLevel = 1.0f;
        track.state = kFadingToPause;
    } else {
        track.state = kPaused;
        track.sound->SetPaused(true);
    }
    return true;
}

void aMusicManager::SwitchTrack(const std::string& name, float volume, bool fadeOut, bool fadeIn,
    const std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    // If the track is current already, nothing changes, not even its volume.
    if (m_current >= 0 && m_tracks[m_current].name == name && m_tracks[m_current].group == group)
        return;
    // Stop acts on the current track, so it must come before Play replaces that index. If the new
    // name is unknown, the old music still stops and nothing follows.
    if (m_current >= 0)
        Stop(fadeOut);
    // Set before Play, because a start without fade takes its volume from the track.
    SetTrackVolume(name, volume, group);
    // Music loops: a switched-to track plays until the next switch.
    Play(name, group, fadeIn, true);
}

bool aMusicManager::SetTrackVolume(const std::string& name, float volume,
    const std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    const int index = FindTrack(name, group);
    if (index < 0)
        return false;
    Track& track = m_tracks[index];
    const float old = track.volume;
    track.volume = volume;
    // At level 0.5, lowering the volume from 0.8 to 0.4 while fading in sets the sound to 0.2 at
    // once.
    switch (track.state) {
    case kFadingIn:
    case kFadingToStop:
        // A raised volume would jump ahead of the fade; the fade carries it instead.
        if (volume < old)
            ApplyFade(track);
        break;
    case kFadingToPause:
        ApplyFade(track);
        break;
    default:
        // Outside a fade the level may be left over from an earlier one, so it is not applied.
        track.sound->SetVolume(volume);
        break;
    }
    return true;
}

void aMusicManager::SetVolume(float volume)
{
    std::lock_guard<aCriticalSection> lock(*this);
    // This reaches the tracks loaded now; those added later start from m_defaultVolume, which
    // stays unchanged.
    for (const Track& track : m_tracks)
        SetTrackVolume(track.name, volume, track.group);
}

std::string aMusicManager::GetCurrentTrack(std::string& group)
{
    std::lock_guard<aCriticalSection> lock(*this);
    if (m_current < 0) {
        group.clear();
        return std::string();
    }
    group = m_tracks[m_current].group;
    // A paused track, or one that ended by itself, is still reported as current.
    return m_tracks[m_current].name;
}

void aMusicManager::UpdateFades(float step)
{
    std::lock_guard<aCriticalSection> lock(*this);
    if (aFModEngine::Get().GetGlobalPause())
        return;
    for (Track& track : m_tracks) {
        switch (track.state) {
        case kFadingToStop:
            track.fadeLevel -= step;
            if (track.fadeLevel <= 0.0f) {
                // The level is clamped: from 0.01, a step of 0.02 would give -0.01 and so a
                // negative volume.
                track.fadeLevel = 0.0f;
                track.state = kStopped;
                track.sound->Stop();
            }
            ApplyFade(track);
            break;
        case kFadingToPause:
            track.fadeLevel -= step;
            if (track.fadeLevel <= 0.0f) {
                track.fadeLevel = 0.0f;
                track.state = kPaused;
                track.sound->SetPaused(true);
            }
            ApplyFade(track);
            break;
        case kPlaying:
            // Notices a track that played to its end. The second test keeps a sound that is merely
            // paused from being taken for a finished one.
            if (!track.sound->IsPlaying() && !track.sound->GetPaused())
                track.state = kStopped;
            break;
        case kFadingIn:
            track.fadeLevel += step;
            if (track.fadeLevel >= 1.0f) {
                track.fadeLevel = 1.0f;
                track.state = kPlaying;
            }
            ApplyFade(track);
            break;
        default:
            break;
        }
    }
}

bool aMusicManager::GetTrackStatus(const std::string& name, const std::string& group,
    TrackStatus& out)
{
    std::lock_guard<aCriticalSection> lock(*this);
    const int index = FindTrack(name, group);
    if (index < 0)
        return false;
    const Track& track = m_tracks[index];
    // All values are read under one lock, so they belong to the same moment. During a fade the
    // sound's own volume is the track volume times the fade level. On failure the output is left
    // untouched.
    out.state = track.state;
    out.volume = track.volume;
    out.fadeLevel = track.fadeLevel;
    out.soundVolume = track.sound->GetVolume();
    return true;
}
