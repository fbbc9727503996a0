// aFlashPlayer: a Flash movie shown inside the scene. The movie control (platform/flash.h) paints
// each new frame into a frame buffer of the movie's size; the player copies it into a texture
// and draws that like an image. Every living player belongs to one process-wide set, so that the
// application can pause and resume them all when it loses and regains activation.
//
// Main thread only; the control may run threads of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kernel/a_types.h"
#include "platform/flash.h"

class aGraphServer;
class aImage;

class aFlashPlayer {
public:
    // Takes the graphics server from the application (logged when either is missing) and a
    // control from platform::flash::createControl, and joins the set of players.
    aFlashPlayer();
    ~aFlashPlayer();
    aFlashPlayer(const aFlashPlayer&) = delete;
    aFlashPlayer& operator=(const aFlashPlayer&) = delete;

    // Opens the movie at a virtual path (copied out of an archive when it is not a real file) and
    // shows it at width x height pixels, stopped at frame 0. False when the file cannot be had or
    // the control cannot play it.
    bool load(const std::string& path, int32_t width, int32_t height);
    // The movie's size in pixels; remakes the frame buffer and, when it no longer fits, the
    // texture.
    void setSize(int32_t width, int32_t height);
    // Starts playing and lifts every pause.
    void play();
    // Pauses nest: each pause needs its own resume before the movie plays again.
    void setPause(bool pause);
    // setPause on every living player.
    static void pauseAll(bool pause);
    bool isPlaying() const;
    void setLoop(bool loop);
    void playFrom(int32_t frame);
    // -1 without a control.
    int32_t getCurrentFrame() const;
    // 0 without a control.
    int32_t getTotalFrames() const;

    // Draws the source rectangle of the movie at (x, y), the ARGB colour modulated by the
    // graphics server's colour; scale (two floats, null for 1, 1); rotation in radians about the
    // centre (two floats in source pixels, null for the source's middle). The texture is
    // refreshed from the control only when the movie's frame has changed since this player last
    // drew.
    void draw(float x, float y, const aRect& source, uint32_t color, const float* scale,
        float rotation, const float* center);

    // Remakes the frame buffer for the movie size and the texture when it is not larger than the
    // movie in both directions.
    void createBuffers();

    // The frame buffer's depth and the texture's allocated size (0 without a texture).
    bool is32Bit() const { return m_32bit; }
    int32_t getTextureWidth() const { return m_textureWidth; }
    int32_t getTextureHeight() const { return m_textureHeight; }

    // The living players.
    static const std::set<aFlashPlayer*>& players();

private:
    // Paints the current frame and copies its rows into the texture, bottom row last.
    void refreshTexture();
    int32_t bytesPerPixel() const { return m_32bit ? 4 : 2; }

    aGraphServer* m_server = nullptr; // not owned
    std::unique_ptr<platform::flash::Control> m_control;
    std::vector<uint8_t> m_frameBuffer; // rows bottom-up, width x bytes per pixel each
    bool m_32bit = true;
    std::unique_ptr<aImage> m_texture;
    int32_t m_width = 0;  // movie size in pixels
    int32_t m_height = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_pauseCounter = 0;
    // Each player keeps its own: a shared value would keep a second player at the same frame
    // number from ever refreshing its picture.
    int32_t m_lastDrawnFrame = -1;
};
