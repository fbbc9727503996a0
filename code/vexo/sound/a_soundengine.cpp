/*
 * Creates, starts and closes the platform sound system and passes the application's volume, pause
 * and stop requests on to it. Init makes the system and starts it; the other operations first test
 * m_system, so they may be called before Init. Results go through Check, which logs a failure and
 * lets the caller carry on.
 */
#include "sound/a_soundengine.h"

#include "util/a_log.h"

using platform::audio::Result;

aFModEngine& aFModEngine::Get()
{
    static aFModEngine engine;
    return engine;
}

bool aFModEngine::Check(Result result, const char* operation)
{
    if (result == Result::Ok)
        return true;
    a_log("aFModEngine: %s(). Error code: %d, %s", operation, static_cast<int>(result),
        platform::audio::resultText(result));
    return false;
}

aFModEngine::~aFModEngine()
{
    if (m_system)
        m_system->close();
    m_system.reset();
}

void aFModEngine::Init()
{
    static const char* const kOperation = "aSound::aFModEngine::Init";
    if (!m_system)
        m_system = std::make_unique<platform::audio::System>();
    // A running system is not initialised twice, while a call after a failed start tries again on
    // the same object.
    if (m_system->isInitialized())
        return;
    const Result result = m_system->init(kMaxChannels, platform::audio::Output::Device);
    // Check logs the first failure. Only ErrOutputInit leads to the silent retry below; another
    // error ends Init with the system object kept but not started.
    if (Check(result, kOperation) || result != Result::ErrOutputInit)
        return;
    a_log("aFModEngine. Initialization failed, forcing no sound!");
    Check(m_system->init(kMaxChannels, platform::audio::Output::NoSound), kOperation);
}

void aFModEngine::Update()
{
    if (m_system)
        Check(m_system->update(), "aSound::aFModEngine::Update");
}

// The master group stands for the whole output: its volume scales every sound.
void aFModEngine::SetMasterVolume(float volume)
{
    if (m_system)
        Check(m_system->setGroupVolume(m_system->masterGroup(), volume),
            "aSound::aFModEngine::SetMasterVolume");
}

float aFModEngine::GetMasterVolume()
{
    float volume = 0.f;
    // A failed query sets volume back to 0, so an answer of 0 may mean silence, no system or an
    // error.
    if (m_system
        && !Check(m_system->getGroupVolume(m_system->masterGroup(), volume),
            "aSound::aFModEngine::GetMasterVolume"))
        volume = 0.f;
    return volume;
}

void aFModEngine::SetGlobalPause(bool paused)
{
    if (m_system)
        Check(m_system->setGlobalPause(paused), "aSound::aFModEngine::SetGlobalPause");
}

bool aFModEngine::GetGlobalPause()
{
    bool paused = false;
    // The music's fade thread asks every step, also before the engine is started or after it
    // closed: nothing is paused then, and that is no error to log.
    if (m_system && m_system->isInitialized()
        && !Check(m_system->getGlobalPause(paused), "aSound::aFModEngine::GetGlobalPause"))
        paused = false;
    return paused;
}

void aFModEngine::Stop()
{
    if (m_system)
        Check(m_system->stopGroup(m_system->masterGroup()), "aSound::aFModEngine::Stop");
}
