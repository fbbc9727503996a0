// CResManager: the one owner of the engine's resource registries (images, sounds, the text table,
// music, particle systems, frame animations, compound animations). It sets their load-cost
// weights, runs their queued tasks in time slices under the loading screen with a progress value,
// forwards the common lookups and keeps a primitive drawer and a white pixel for filled
// rectangles. The game makes it after the graphics server and deletes it before; everything else
// reaches it through aSingleton<CResManager>. Main thread only (the music manager runs its own
// worker thread).
#pragma once

#include "gfx/a_gdi.h"
#include "gfx/a_image.h"
#include "kernel/a_basemanager.h"
#include "util/a_critsect.h"
#include "util/a_singleton.h"

#include <cstdint>
#include <memory>
#include <string>

class aAdvAnimManager;
class aImageManager;
class aLocaleServer;
class aMusicManager;
class aParticleSystem;
class aSoundManager;
class CAnimManager;
class CParticleManager;

// The lock is part of the class's interface but loading is main-thread only, so nothing enters it.
class CResManager : public aSingleton<CResManager>, public aCriticalSection {
public:
    // Told the name of each file the image, sound, music and particle registries finish loading.
    using ProgressFunction = aBaseManager::ProgressCallback;
    // Milliseconds of a wrapping 32-bit tick count; only differences are used.
    using TickFunction = uint32_t (*)();

    // The budget of one LoadStep, in milliseconds.
    static constexpr uint32_t kStepBudgetMs = 100;

    // Needs the application's graphics server: the white pixel becomes a texture at once.
    CResManager();
    // Deletes the registries (stopping the music thread) and the text table.
    ~CResManager();

    // Owned; they live as long as the resource manager.
    aImageManager* GetImageManager() const { return m_images.get(); }
    aSoundManager* GetSoundManager() const { return m_sounds.get(); }
    aLocaleServer* GetLocaleServer() const { return m_locale.get(); }
    aMusicManager* GetMusicManager() const { return m_music.get(); }
    CParticleManager* GetParticleManager() const { return m_particles.get(); }
    CAnimManager* GetAnimManager() const { return m_anims.get(); }
    aAdvAnimManager* GetAdvAnimManager() const { return m_advAnims.get(); }
    aGDI& GetGDI() { return m_gdi; }

    // The text table's text of the key; empty (logged) when missing.
    std::wstring GetString(const std::string& key, const std::string& group = std::string()) const;
    // The particle manager's template, or null (logged). Owned by the particle manager; callers
    // copy it to run it.
    aParticleSystem* GetParticleSystem(const std::string& name,
        const std::string& group = std::string()) const;

    // A filled rectangle of the ARGB colour at (x, y), width × height back-buffer pixels,
    // rotated by `angle` radians about `center`, given in the unscaled white pixel's own
    // coordinates (null: the rectangle's middle).
    void DrawRect(float x, float y, float width, float height, uint32_t color, float angle = 0.f,
        const float* center = nullptr) const;

    // Empties every registry's load queue without loading anything.
    void ClearTasks();

    // Gathers the predicted costs of the music, image and sound queues, in the order LoadStep
    // runs them, and starts the progress afresh.
    void PrepareLoading();
    // PrepareLoading, then every timed queue starts again from its first task.
    void BeginLoading();
    // One time slice of about kStepBudgetMs: music, then images, then sounds; once those are all
    // done, the particle, compound-animation and frame-animation queues load at once and the
    // loading is done.
    void LoadStep();
    // Share of the predicted cost loaded so far, 0..1; 1 when nothing was queued.
    float GetProgress() const;
    // Set by the LoadStep that finished every queue.
    bool IsLoadingDone() const { return m_done; }

    // Called after each file the registries load, until changed; null: none.
    void SetProgressFunction(ProgressFunction function) { m_progressFunction = function; }
    // The clock of the time slices; null restores the system tick count. Lets a test script time.
    void SetTickFunction(TickFunction tick);
    uint32_t GetTickCountMs() const { return m_tick(); }

private:
    // Given to the registries; forwards to the singleton's progress function.
    static void ProgressCallback(const std::string& name);

    std::unique_ptr<aImageManager> m_images;
    std::unique_ptr<aSoundManager> m_sounds;
    std::unique_ptr<aLocaleServer> m_locale;
    std::unique_ptr<aMusicManager> m_music;
    std::unique_ptr<CParticleManager> m_particles;
    std::unique_ptr<CAnimManager> m_anims;
    std::unique_ptr<aAdvAnimManager> m_advAnims;
    aGDI m_gdi;
    aImage m_whitePixel;

    float m_totalCost = 0.f;
    float m_loadedCost = 0.f;
    bool m_done = false;
    // Costs of the tasks still to run, consumed by the timed queues in LoadStep's order.
    aBaseManager::CostList m_costs;

    ProgressFunction m_progressFunction = nullptr;
    TickFunction m_tick;
};
