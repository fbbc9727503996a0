/*
 * Plays a list of splashes, read from "splash" sections, as a small state machine stepped by
 * Update. A splash passes through fade-in, show and fade-out; their times are counted down in
 * m_current while m_full keeps the full lengths. Update works out m_alpha and the background
 * colour, then Render turns that alpha into a draw colour and lets Place position the picture or
 * video frame. An m_index of -1 means idle: Update answers false and Render draws nothing.
 */
#include "SplashManager.h"

#include "Seekplay/SpyNames.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_theoravideo.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"
#include "kernel/a_options.h"
#include "sound/a_sound.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kSectionName = "splash";
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// The keys that skip a splash.
constexpr int kKeyEscape = aKey::kEscape;
constexpr int kKeySpace = aKey::kSpace;

uint32_t ReadColor(const aOptionsFile& ini, const char* key)
{
    // The digits are taken as hex ARGB and no alpha is added: "ff8000" gives 0x00FF8000. Empty
    // text, or text with no hex digits at its start, gives 0.
    unsigned int color = 0;
    if (std::sscanf(ini.GetString(key).c_str(), "%x", &color) != 1)
        color = 0;
    return color;
}

// A time that is negative or not a number at all would run a fade backwards or poison the
// alpha; it reads as 0, with a log line.
float ReadSplashTime(const aOptionsFile& ini, const char* key, size_t splash)
{
    // atof gives 0 for text that does not start with a number, so such text passes as 0 without a
    // log line; the check below catches negative, infinite and NaN values.
    const std::string text = ini.GetString(key);
    const float value = static_cast<float>(std::atof(text.c_str()));
    if (std::isfinite(value) && value >= 0.f)
        return value;
    a_log("SplashManager. Splash %u: %s \"%s\" read as 0", static_cast<unsigned>(splash), key,
        text.c_str());
    return 0.f;
}

std::string ReadPath(const aOptionsFile& ini, const char* key, const std::string& folder)
{
    // An empty value stays empty instead of becoming the bare folder, because StartItem takes an
    // empty sound path to mean no sound.
    const std::string value = ini.GetString(key);
    return value.empty() ? value : folder + value;
}

bool SkipPressed()
{
    aApplication* app = aApplication::Get();
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    if (!input)
        return false;
    return input->AnyMouseButtonPressed() || input->GetKeyState(kKeySpace) == INPUT_PRESSED
        || input->GetKeyState(kKeyEscape) == INPUT_PRESSED;
}

} // namespace

SplashManager::SplashManager(const std::string& settingsPath)
{
    aApplication* app = aApplication::Get();
    m_graph = app ? app->GetGraphServer() : nullptr;
    Load(settingsPath);
}

// Defaulted here rather than in the header, because the unique_ptr members need the complete media
// types, which the header only forward-declares.
SplashManager::~SplashManager() = default;

void SplashManager::Load(const std::string& settingsPath)
{
    // Keeps the slash, so "a/b/splash.ini" gives "a/b/" and file names can be appended directly; a
    // path without a slash gives an empty folder.
    const size_t slash = settingsPath.find_last_of('/');
    m_folder = slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1);

    aOptionsFile ini(settingsPath);
    for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection()) {
        if (ini.GetSectionName() != kSectionName)
            continue;
        const size_t number = m_items.size();
        SplashItem item;
        item.image = ReadPath(ini, "image", m_folder);
        item.sound = ReadPath(ini, "sound", m_folder);
        item.video = ini.GetInt("video") != 0;
        item.centered = ini.GetInt("centered") != 0;
        item.fadeInColor = ReadColor(ini, "fadeincolor");
        item.fadeOutColor = ReadColor(ini, "fadeoutcolor");
        item.fadeInTime = ReadSplashTime(ini, "fadeintime", number);
        item.fadeOutTime = ReadSplashTime(ini, "fadeouttime", number);
        item.skip = ini.GetInt("skip");
        item.showTime = ReadSplashTime(ini, "showtime", number);
        m_items.push_back(std::move(item));
    }
}

void SplashManager::SetVolume(float volume)
{
    m_volume = volume;
    if (m_sound)
        m_sound->SetVolume(volume);
}

void SplashManager::Start(bool run)
{
    if (run)
        StartItem(0);
    else
        Stop();
}

void SplashManager::Stop()
{
    m_index = -1;
    SetBackground(kOpaqueBlack);
    ReleaseMedia();
}

void SplashManager::ReleaseMedia()
{
    m_image.reset();
    m_video.reset();
    m_sound.reset();
}

void SplashManager::SetBackground(uint32_t argb) const
{
    if (m_graph)
        m_graph->setBackgroundColor(argb);
}

void SplashManager::StartItem(int index)
{
    // With an empty list Start(true) returns here and m_index stays as it was, so a fresh manager
    // remains idle at -1.
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return;
    m_index = index;
    // Both are copies, so counting down leaves m_items untouched and the same splash can be
    // started again.
    m_current = m_items[static_cast<size_t>(index)];
    m_full = m_current;
    SetBackground(m_current.fadeInColor);

    if (m_current.video) {
        if (!m_video)
            m_video = std::make_unique<aTheoraVideo>();
        m_video->open(m_current.image, true);
    } else {
        if (!m_image)
            m_image = std::make_unique<aImage>();
        m_image->load(m_current.image, aImage::Format::A4R4G4B4, aImage::Format::A8R8G8B8);
    }

    // The previous splash's sound is dropped even when the new one has none, so it does not run on
    // into the next picture.
    m_sound.reset();
    if (!m_current.sound.empty()) {
        m_sound = std::make_unique<aSound>();
        m_sound->Load(m_current.sound, SpyNames::kSfxGroup, true);
        m_sound->SetVolume(m_volume);
        m_sound->Play(false, false);
    }
    // Nothing is visible until the first Update. A splash whose three times are all 0 stays at
    // this alpha and is passed over by that Update.
    m_alpha = 0.f;
}

bool SplashManager::Update(float dt)
{
    if (m_index == -1)
        return false;
    if (m_current.video && m_video)
        m_video->update(dt);

    // A fade-in that runs out within the frame hands the rest of the frame to the show phase.
    if (m_current.fadeInTime > 0.f) {
        m_current.fadeInTime -= dt;
        if (m_current.fadeInTime >= 0.f) {
            // With a full length of 2 s and 1.5 s left, alpha is 1 - 1.5 / 2 = 0.25. The division
            // needs no guard, since this branch is entered only with a positive fade-in time.
            m_alpha = 1.f - m_current.fadeInTime / m_full.fadeInTime;
            SetBackground(m_current.fadeInColor);
            return true;
        }
    }

    if (m_current.showTime > 0.f) {
        m_current.showTime -= dt;
        m_alpha = 1.f;
        SetBackground(m_current.fadeInColor);
        // Keys and clicks are looked at only in this phase, so a fade cannot be cut short. Zeroing
        // showTime makes the next Update go on to the fade-out.
        if (m_current.skip != kSkipNone && SkipPressed()) {
            m_current.showTime = 0.f;
            m_current.fadeInTime = 0.f;
            // Only the index jumps to the last splash; m_current is still the one on screen. Its
            // own fade-out therefore plays, and the last-splash test below then ends the sequence.
            if (m_current.skip == kSkipAll)
                m_index = static_cast<int>(m_items.size()) - 1;
        }
        return true;
    }

    if (m_current.fadeOutTime > 0.f) {
        m_current.fadeOutTime -= dt;
        if (m_current.fadeOutTime >= 0.f) {
            // Falls from 1 to 0: with 0.5 s left of 2 s, alpha is 0.25. When the time drops below
            // 0, the code falls through to the next splash in the same call.
            m_alpha = m_current.fadeOutTime / m_full.fadeOutTime;
            SetBackground(m_current.fadeOutColor);
            return true;
        }
    }

    if (m_index == static_cast<int>(m_items.size()) - 1) {
        Stop();
        return false;
    }
    StartItem(m_index + 1);
    return true;
}

template <class Draw>
void SplashManager::Place(uint32_t width, uint32_t height, const Draw& draw) const
{
    // A picture that did not load has no size: nothing to place, nothing to stretch.
    if (!m_graph || width == 0 || height == 0)
        return;
    const int screenWidth = m_graph->getBackBufferWidth();
    const int screenHeight = m_graph->getBackBufferHeight();
    if (m_current.centered) {
        // Integer division keeps the picture on whole pixels. On an 800 pixel wide screen a 600
        // pixel picture starts at x = 100, and a 1000 pixel one at -100, overhanging both sides
        // equally.
        const int x = (screenWidth - static_cast<int>(width)) / 2;
        const int y = (screenHeight - static_cast<int>(height)) / 2;
        draw(static_cast<float>(x), static_cast<float>(y), nullptr);
    } else {
        // The axes scale separately, so the picture fills the screen without keeping its
        // proportions: 512x512 on 1024x768 gets 2 and 1.5.
        const float scale[2] = { static_cast<float>(screenWidth) / static_cast<float>(width),
            static_cast<float>(screenHeight) / static_cast<float>(height) };
        draw(0.f, 0.f, scale);
    }
}

void SplashManager::Render()
{
    if (m_index == -1)
        return;
    // Adding 0.5 before lround pushes the result upwards, so any positive alpha gives at least 1:
    // 0.5 becomes 127.5 + 0.5 = 128. The min keeps the value within one byte before it is shifted
    // into the top bits.
    uint32_t alphaByte = 0;
    if (m_alpha >= 1.f)
        alphaByte = 255;
    else if (m_alpha > 0.f)
        alphaByte = static_cast<uint32_t>(std::min(std::lround(m_alpha * 255.f + 0.5f), 255L));
    const uint32_t color = alphaByte << 24 | 0x00FFFFFF;

    if (m_current.video) {
        if (m_video && m_video->isOpen())
            Place(m_video->getWidth(), m_video->getHeight(),
                [&](float x, float y, const float* scale) {
                    m_video->draw(x, y, color, nullptr, scale);
                });
    } else if (m_image) {
        Place(m_image->getWidth(), m_image->getHeight(),
            [&](float x, float y, const float* scale) { m_image->draw(x, y, color, scale); });
    }
}
