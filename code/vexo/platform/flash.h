// flash: the movie control the Flash host drives. The engine asks it to open a movie file, steer
// playback (frames, play, stop, loop) and paint the current frame into a pixel buffer the host
// owns. No movie player exists on this system: the control made here checks the movie's header,
// reports what it found and then declines the movie, so the host's `load` fails and the caller
// takes its own way round. Tests put a scripted control in its place through setControlFactory.
//
// The platform layer writes no log of its own: what the control has to say comes back as lines
// for the caller's log. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::flash {

// --- Movie header ---------------------------------------------------------------------------------

// What the first bytes of a movie file say about it.
struct MovieHeader {
    bool compressed = false;  // "CWS": everything after the first 8 bytes is a zlib stream
    uint8_t version = 0;
    uint32_t fileLength = 0;  // the declared length of the whole movie, uncompressed
    // The frame rectangle in twips (1/20 pixel).
    int32_t xMin = 0;
    int32_t xMax = 0;
    int32_t yMin = 0;
    int32_t yMax = 0;
    uint16_t frameRate = 0;   // 8.8 fixed point, frames per second
    uint16_t frameCount = 0;

    int32_t widthPixels() const { return (xMax - xMin) / 20; }
    int32_t heightPixels() const { return (yMax - yMin) / 20; }
    float framesPerSecond() const { return float(frameRate) / 256.f; }
};

struct HeaderResult {
    bool ok = false;
    MovieHeader header; // valid when ok
    std::string error;  // a short reason for the log when not ok, e.g. "truncated header"
};

// How many leading bytes of a file parseMovieHeader looks at; more are ignored. A compressed
// movie's body is inflated only this far, never to its declared length.
constexpr size_t kHeaderProbeBytes = 512;
// The largest frame side taken for a real movie, in pixels.
constexpr int32_t kMaxFrameSide = 16384;

// Reads and checks the header from the first bytes of a movie file (the whole file is not
// needed). Refuses a signature other than "FWS"/"CWS", version 0, a declared length shorter than
// the header, an empty or over-large frame, damaged compressed data and too few bytes.
HeaderResult parseMovieHeader(const uint8_t* data, size_t size);

// --- The control ----------------------------------------------------------------------------------

// The caller's frame buffer: rows run bottom-up (the first row in memory is the picture's
// bottom row), `pitchBytes` apart. 32 bits per pixel: ARGB words (bytes B, G, R, A in memory);
// 16 bits per pixel: X1R5G5B5 words. The control paints over what is there and never writes
// outside width x height.
struct FrameBuffer {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitchBytes = 0;
    int32_t bitsPerPixel = 32; // 32 or 16
};

class Control {
public:
    virtual ~Control() = default;

    // Opens the movie at a real file path, replacing the current one. Lines for the caller's log
    // are appended to `notes`. False when the movie cannot be played; totalFrames() is then 0.
    virtual bool loadMovie(const std::string& realPath, std::vector<std::string>& notes) = 0;
    // Frames of the current movie; 0 without one.
    virtual int32_t totalFrames() const = 0;
    // The frame on show, from 0; -1 without a movie.
    virtual int32_t currentFrame() const = 0;
    virtual void gotoFrame(int32_t frame) = 0;
    virtual void play() = 0;
    virtual void stopPlay() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setLoop(bool loop) = 0;
    // The movie is shown at (0, 0) with this size in pixels and clipped to it.
    virtual void setMovieRect(int32_t width, int32_t height) = 0;
    // Paints the current frame into the buffer.
    virtual void renderFrame(const FrameBuffer& target) = 0;
};

using ControlFactory = std::function<std::unique_ptr<Control>()>;

// A control from the factory in place, else this system's own. May answer null when no control
// can be made (a factory may do so); the host then has no movie to show.
std::unique_ptr<Control> createControl();
// Puts a factory in place for every later createControl; an empty one restores the system's.
void setControlFactory(ControlFactory factory);
// This system's control, whatever factory is in place.
std::unique_ptr<Control> createSystemControl();

// The line the system's control adds once per process, at its first movie.
extern const char* const kUnavailableNote;
// Lets the next movie add kUnavailableNote again; for tests.
void resetUnavailableNoteForTesting();

} // namespace platform::flash
