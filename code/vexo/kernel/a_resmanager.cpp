#include "kernel/a_resmanager.h"

#include "gfx/a_advanim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "kernel/a_file.h"
#include "kernel/a_locale.h"
#include "platform/clock.h"
#include "sound/a_musicmanager.h"
#include "sound/a_soundmanager.h"

#include <algorithm>
#include <utility>

namespace {

struct ExtensionWeight {
    const char* extension;
    float weight;
};

// Measured load times per byte of each registry's file kinds; every file counts as at least
// kMinimumCostSize bytes, so that tiny files still cost their opening.
constexpr int32_t kMinimumCostSize = 1024;
constexpr ExtensionWeight kImageWeights[] = {
    { "png", 15.230181f },
    { "jpg", 40.593037f },
    { "jng", 126.943245f },
    { "bmp", 17.62885f },
};
constexpr ExtensionWeight kSoundWeights[] = {
    { "ogg", 90.618645f },
    { "mp3", 38.64535f },
    { "wav", 2.711985f },
};
constexpr ExtensionWeight kMusicWeights[] = {
    { "ogg", 8.430028f },
    { "mp3", 1.0f },
    { "wav", 2.622646f },
};
constexpr ExtensionWeight kParticleWeights[] = {
    { "psys", 1.0f },
};

template <size_t N>
void setWeights(aBaseManager& manager, const ExtensionWeight (&weights)[N])
{
    for (const ExtensionWeight& w : weights)
        manager.SetExtensionWeight(w.extension, w.weight, kMinimumCostSize);
}

// A registry whose time slices read the resource manager's clock, so that a scripted clock
// governs the whole slice, start tick and task ends alike.
template <class Manager>
class Clocked final : public Manager {
public:
    template <class... Args>
    explicit Clocked(const CResManager& owner, Args&&... args)
        : Manager(std::forward<Args>(args)...)
        , m_owner(owner)
    {
    }

protected:
    uint32_t GetTickCountMs() const override { return m_owner.GetTickCountMs(); }

private:
    const CResManager& m_owner;
};

} // namespace

CResManager::CResManager()
    : m_images(std::make_unique<Clocked<aImageManager>>(*this))
    , m_sounds(std::make_unique<Clocked<aSoundManager>>(*this))
    , m_locale(std::make_unique<aLocaleServer>())
    , m_music(std::make_unique<Clocked<aMusicManager>>(*this, true))
    , m_particles(std::make_unique<CParticleManager>())
    , m_anims(std::make_unique<CAnimManager>())
    , m_advAnims(std::make_unique<aAdvAnimManager>())
    , m_whitePixel(1, 1)
    , m_tick(&platform::clock::tickCountMs)
{
    aImage::LockInfo lock;
    if (m_whitePixel.lock(lock, nullptr, false)) {
        lock.SetColorAt(0, 0, 0xFFFFFFFF);
        m_whitePixel.unlock();
    }

    m_particles->SetImageManager(m_images.get(), "particles");
    m_anims->SetImageManager(m_images.get());
    m_advAnims->SetImageManager(m_images.get());

    setWeights(*m_images, kImageWeights);
    setWeights(*m_sounds, kSoundWeights);
    setWeights(*m_music, kMusicWeights);
    setWeights(*m_particles, kParticleWeights);

    m_images->SetProgressCallback(&CResManager::ProgressCallback);
    m_sounds->SetProgressCallback(&CResManager::ProgressCallback);
    m_music->SetProgressCallback(&CResManager::ProgressCallback);
    m_particles->SetProgressCallback(&CResManager::ProgressCallback);
}

CResManager::~CResManager()
{
    // The animation and particle registries hold the image manager; they go before it.
    m_particles.reset();
    m_anims.reset();
    m_advAnims.reset();
    m_images.reset();
    m_music.reset();
    m_sounds.reset();
    m_locale.reset();
}

void CResManager::SetTickFunction(TickFunction tick)
{
    m_tick = tick ? tick : &platform::clock::tickCountMs;
}

void CResManager::ProgressCallback(const std::string& name)
{
    const CResManager* self = getSingleton();
    if (self && self->m_progressFunction)
        self->m_progressFunction(name);
}

std::wstring CResManager::GetString(const std::string& key, const std::string& group) const
{
    return m_locale->GetString(key, group);
}

aParticleSystem* CResManager::GetParticleSystem(const std::string& name,
    const std::string& group) const
{
    return m_particles->GetParticle(name, group);
}

void CResManager::DrawRect(float x, float y, float width, float height, uint32_t color,
    float angle, const float* center) const
{
    const float scale[2] = { width, height };
    m_whitePixel.draw(x, y, color, scale, angle, center);
}

void CResManager::ClearTasks()
{
    m_images->ClearTasks();
    m_sounds->ClearTasks();
    m_music->ClearTasks();
    m_particles->ClearTasks();
    m_anims->ClearQueue();
    m_advAnims->ClearTasks();
}

void CResManager::PrepareLoading()
{
    m_loadedCost = 0.f;
    m_done = false;
    m_costs.clear();
    m_music->CollectTaskCosts(m_costs);
    m_images->CollectTaskCosts(m_costs);
    m_sounds->CollectTaskCosts(m_costs);
    m_totalCost = 0.f;
    for (const float cost : m_costs)
        m_totalCost += cost;
}

void CResManager::BeginLoading()
{
    const aLoadPhase phase;
    PrepareLoading();
    m_music->RewindTasks();
    m_images->RewindTasks();
    m_sounds->RewindTasks();
}

void CResManager::LoadStep()
{
    const aLoadPhase phase;
    aBaseManager::StepRecord step;
    step.startTick = GetTickCountMs();
    step.loadedCost = 0.f;
    step.budgetMs = kStepBudgetMs;

    // Each registry that runs takes at least one task, so a slice in which one queue ends goes
    // on with the next while the prediction allows.
    if (!m_music->IsTaskQueueDone())
        m_music->RunTasks(m_costs, step);
    const bool musicDone = m_music->IsTaskQueueDone();
    if (musicDone && !m_images->IsTaskQueueDone())
        m_images->RunTasks(m_costs, step);
    const bool imagesDone = musicDone && m_images->IsTaskQueueDone();
    if (imagesDone && !m_sounds->IsTaskQueueDone())
        m_sounds->RunTasks(m_costs, step);
    if (imagesDone && m_sounds->IsTaskQueueDone()) {
        m_particles->FlushTasks();
        m_advAnims->FlushTasks();
        m_anims->LoadQueuedFiles();
        m_done = true;
    }
    m_loadedCost += step.loadedCost;
}

float CResManager::GetProgress() const
{
    if (m_totalCost <= 0.f)
        return 1.f;
    // The slices add the same costs in another grouping than the total; rounding must not
    // carry the bar past its end.
    return std::min(m_loadedCost / m_totalCost, 1.f);
}
