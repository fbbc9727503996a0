/*
 * Plays a movie through a platform control and shows it as a textured picture. Loading opens the
 * movie, sizes it and rebuilds a frame buffer, which the control renders into, and a texture,
 * which the frame is copied to. Drawing renders again when the control's frame number has changed
 * and otherwise reuses the texture. Living players register in a shared set so that they can be
 * paused together, and each one counts its own pauses.
 */
#include "gfx/a_flashplayer.h"

#include <algorithm>
#include <cstring>

#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "util/a_log.h"

namespace {

std::set<aFlashPlayer*>& livingPlayers()
{
    // Made on first use, so a player constructed during static initialisation finds a ready set,
    // which also outlives that player.
    static std::set<aFlashPlayer*> players;
    return players;
}

// Refuses zero and negative sides as well, since createBuffers casts them to size_t, where a
// negative one would become huge.
bool bufferSizeOk(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= platform::flash::kMaxFrameSide
        && height <= platform::flash::kMaxFrameSide;
}

} // namespace

aFlashPlayer::aFlashPlayer()
{
    aApplication* app = aApplication::Get();
    if (!app)
        a_log("aFlashPlayer. Error, aApplication object not created!");
    else if (!(m_server = app->GetGraphServer()))
        a_log("aFlashPlayer. Error, aGraphServer object not created!");
    m_control = platform::flash::createControl();
    livingPlayers().insert(this);
}

aFlashPlayer::~aFlashPlayer()
{
    livingPlayers().erase(this);
}

const std::set<aFlashPlayer*>& aFlashPlayer::players() { return livingPlayers(); }

bool aFlashPlayer::load(const std::string& path, int32_t width, int32_t height)
{
    aFileServer* files = aFileServer::Get();
    if (!m_control || !files)
        return false;
    std::string realPath;
    // A path the file server finds here is resolved to its name on disk; otherwise a temporary
    // copy is extracted for the control to open.
    if (files->exists(path, false)) {
        realPath = platform::resolveCaseless(file_mangle(path));
    } else {
        realPath = files->extractToTemp(path);
        if (realPath.empty())
            return false;
    }
    std::vector<std::string> notes;
    const bool opened = m_control->loadMovie(realPath, notes);
    for (const std::string& note : notes)
        a_log("aFlashPlayer. %s", note.c_str());
    // A movie without frames counts as a failure. Returning here leaves the size and buffers as
    // they were.
    if (!opened || m_control->totalFrames() == 0)
        return false;
    m_control->gotoFrame(0);
    setSize(width, height);
    return true;
}

void aFlashPlayer::setSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
    if (m_control)
        m_control->setMovieRect(width, height);
    createBuffers();
}

void aFlashPlayer::play()
{
    if (m_control)
        m_control->play();
    // Drops pauses still outstanding, so later setPause(false) calls for them do nothing.
    m_pauseCounter = 0;
}

void aFlashPlayer::setPause(bool pause)
{
    // Pauses nest: after two setPause(true) calls it takes two setPause(false) calls to start the
    // movie again. A surplus release is ignored.
    if (pause) {
        if (m_pauseCounter++ == 0 && m_control)
            m_control->stopPlay();
    } else if (m_pauseCounter > 0) {
        if (--m_pauseCounter == 0 && m_control)
            m_control->play();
    }
}

void aFlashPlayer::pauseAll(bool pause)
{
    for (aFlashPlayer* player : livingPlayers())
        player->setPause(pause);
}

bool aFlashPlayer::isPlaying() const { return m_control && m_control->isPlaying(); }

void aFlashPlayer::setLoop(bool loop)
{
    if (m_control)
        m_control->setLoop(loop);
}

void aFlashPlayer::playFrom(int32_t frame)
{
    if (!m_control)
        return;
    m_control->gotoFrame(frame);
    m_control->play();
}

int32_t aFlashPlayer::getCurrentFrame() const { return m_control ? m_control->currentFrame() : -1; }

int32_t aFlashPlayer::getTotalFrames() const { return m_control ? m_control->totalFrames() : 0; }

void aFlashPlayer::createBuffers()
{
    m_frameBuffer.clear();
    m_frameBuffer.shrink_to_fit();
    // Whatever the texture showed belongs to the old size: the next draw paints afresh.
    m_lastDrawnFrame = -1;
    // The back buffer here is always 32-bit, so the colour depth alone decides.
    m_32bit = !m_server || m_server->isHiColor();

    const bool sizeOk = bufferSizeOk(m_width, m_height);
    if (sizeOk)
        m_frameBuffer.assign(size_t(m_width) * size_t(m_height) * size_t(bytesPerPixel()), 0);
    else
        a_log("Flashplayer:Failed create bitmap buffer %ix%i", m_width, m_height);

    // A size that got no frame buffer gets no texture either: the old picture must not stay
    // on show.
    if (sizeOk && m_texture && m_textureWidth > m_width && m_textureHeight > m_height)
        return;
    // Reached unless the present texture is strictly larger than the movie on both sides: 1024 x
    // 512 is kept for 800 x 500 but replaced for 800 x 512.
    m_texture.reset();
    m_textureWidth = 0;
    m_textureHeight = 0;
    if (sizeOk) {
        // A 16-bit movie frame is widened to ARGB words on its way into the texture.
        auto texture = std::make_unique<aImage>(uint32_t(m_width), uint32_t(m_height));
        // An image that failed to load is not adopted, which leaves m_texture null, and draw then
        // paints nothing.
        if (texture->isLoaded()) {
            m_textureWidth = texture->getTextureWidth();
            m_textureHeight = texture->getTextureHeight();
            m_texture = std::move(texture);
            return;
        }
    }
    a_log("Flashplayer:Failed create empty texture %ix%i", m_width, m_height);
}

void aFlashPlayer::refreshTexture()
{
    // A filled buffer also means that m_width and m_height have passed bufferSizeOk.
    if (m_frameBuffer.empty() || !m_control)
        return;
    const size_t pitch = size_t(m_width) * size_t(bytesPerPixel());
    // Cleared first so that nothing of the previous frame remains where the control paints
    // nothing.
    std::fill(m_frameBuffer.begin(), m_frameBuffer.end(), uint8_t(0));
    platform::flash::FrameBuffer target;
    target.pixels = m_frameBuffer.data();
    target.width = m_width;
    target.height = m_height;
    target.pitchBytes = int32_t(pitch);
    target.bitsPerPixel = bytesPerPixel() * 8;
    m_control->renderFrame(target);

    if (!m_texture)
        return;
    // A reused texture is larger than the movie, so just the movie's rectangle is locked.
    const aRect movieRect(0, 0, uint16_t(m_width), uint16_t(m_height));
    aImage::LockInfo info;
    if (!m_texture->lock(info, &movieRect, false))
        return;
    // The frame buffer runs bottom-up, the texture top-down.
    for (int32_t y = 0; y < m_height; ++y) {
        // With a height of 100, texture row 0 comes from buffer row 99. Here pitch counts bytes,
        // while info.pitch counts 32-bit words.
        const uint8_t* src = m_frameBuffer.data() + size_t(m_height - 1 - y) * pitch;
        uint32_t* dst = info.pixels + size_t(y) * size_t(info.pitch);
        if (m_32bit) {
            std::memcpy(dst, src, pitch);
            continue;
        }
        for (int32_t x = 0; x < m_width; ++x) {
            uint16_t word = 0;
            std::memcpy(&word, src + size_t(x) * 2, 2);
            // The top bit of X1R5G5B5 is unused: the picture is opaque.
            dst[x] = platform::image_codec::a1r5g5b5ToArgb(uint16_t(word | 0x8000));
        }
    }
    m_texture->unlock();
}

void aFlashPlayer::draw(float x, float y, const aRect& source, uint32_t color, const float* scale,
    float rotation, const float* center)
{
    if (m_control) {
        const int32_t frame = m_control->currentFrame();
        // Repeated draws of one frame, as in a paused movie, need no rendering. The -1 set by
        // createBuffers forces one after a change of size.
        if (frame != m_lastDrawnFrame) {
            m_lastDrawnFrame = frame;
            refreshTexture();
        }
    }
    if (m_texture)
        m_texture->draw(x, y, source, color, scale, rotation, center, false);
}
