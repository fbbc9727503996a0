// SplashManager: the splash screens shown before loading starts. Each splash is a still picture
// or a Theora video, with an optional sound, faded in from a colour, held, and faded out to a
// colour; a splash may let a click or a key cut it short, or end the whole sequence. The
// sequence is described by a settings file beside the program ("splash" sections in file order)
// so that it can change per distribution. The game shell makes one, steps and draws it until its
// current index becomes -1, then releases it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aGraphServer;
class aImage;
class aSound;
class aTheoraVideo;

struct SplashItem {
    std::string image; // the settings file's folder + the value; empty: none
    std::string sound; // likewise; empty: no sound
    bool video = false; // the image path names a Theora video
    bool centered = false; // own size in the middle; otherwise stretched over the screen
    uint32_t fadeInColor = 0; // ARGB background while fading in and while shown
    uint32_t fadeOutColor = 0; // ARGB background while fading out
    float fadeInTime = 0.f; // seconds
    float fadeOutTime = 0.f; // seconds
    int skip = 0; // 0 no, 1 a click or key ends this splash, 2 ends the sequence
    float showTime = 0.f; // seconds at full opacity
};

class SplashManager {
public:
    // Values of SplashItem::skip.
    static constexpr int kSkipNone = 0;
    static constexpr int kSkipThis = 1;
    static constexpr int kSkipAll = 2;

    // Reads the settings file (a virtual path); nothing runs yet.
    explicit SplashManager(const std::string& settingsPath);
    virtual ~SplashManager();
    SplashManager(const SplashManager&) = delete;
    SplashManager& operator=(const SplashManager&) = delete;

    // Stored, and applied to the sound of the splash running now.
    void SetVolume(float volume);
    // true: starts the first splash, when there is one. false: stops the sequence (index -1,
    // opaque black background, media released).
    void Start(bool run);
    // Starts splash i; an index outside the list changes nothing.
    void StartItem(int index);
    // false once the sequence is over.
    bool Update(float dt);
    void Render();

    // The splash running now; -1 when none (the sequence is over, or never started).
    int GetCurrentIndex() const { return m_index; }
    const std::vector<SplashItem>& GetItems() const { return m_items; }
    float GetAlpha() const { return m_alpha; }
    float GetVolume() const { return m_volume; }
    // The sound of the splash running now, or null.
    aSound* GetSound() const { return m_sound.get(); }

private:
    void Load(const std::string& settingsPath);
    void Stop();
    void ReleaseMedia();
    void SetBackground(uint32_t argb) const;
    // Draws a picture of the size by the splash's placement; draw(x, y, scale or null).
    template <class Draw> void Place(uint32_t width, uint32_t height, const Draw& draw) const;

    aGraphServer* m_graph = nullptr;
    int m_index = -1;
    SplashItem m_current; // the running splash; its three times are counted down
    SplashItem m_full; // the running splash as read, for the fades' full lengths
    std::string m_folder;
    std::unique_ptr<aImage> m_image;
    std::unique_ptr<aTheoraVideo> m_video;
    std::unique_ptr<aSound> m_sound;
    float m_alpha = 0.f;
    float m_volume = 1.f;
    std::vector<SplashItem> m_items;
};
