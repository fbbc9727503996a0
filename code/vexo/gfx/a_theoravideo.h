// aTheoraVideo: plays the video stream of an Ogg Theora file into a texture image that is drawn
// like any other image. The owner calls update with the frame time every frame (at most one frame
// is decoded per call, at the video's own rate; a slow game skips frames in time rather than
// queueing them) and draw when rendering. Frames are converted from YUV (4:2:0, 4:2:2 or 4:4:4) to
// BGRA in software, cropped to the stream's picture. Main thread only.
#pragma once

#include "gfx/a_image.h"
#include "kernel/a_types.h"
#include "util/a_critsect.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class aTheoraVideo : public aCriticalSection {
public:
    // One decoded frame: a luma plane and two chroma planes, halved across and down as the
    // pixel format says.
    struct YuvPlanes {
        const uint8_t* y = nullptr;
        const uint8_t* u = nullptr;
        const uint8_t* v = nullptr;
        int yWidth = 0;
        int yHeight = 0;
        int yStride = 0; // bytes from one luma row to the next (negative for bottom-up planes)
        int uvWidth = 0;
        int uvHeight = 0;
        int uvStride = 0; // bytes from one chroma row to the next (both chroma planes)
        // Luma samples per chroma sample as a power of two: 1 (two samples) across and down for
        // 4:2:0, across only for 4:2:2, 0 for 4:4:4.
        int chromaShiftX = 1;
        int chromaShiftY = 1;
    };

    // Pictures larger than this on either side are refused, whatever the renderer allows.
    static constexpr uint32_t kMaxPictureSide = 4096;

    aTheoraVideo();
    ~aTheoraVideo() override;
    aTheoraVideo(const aTheoraVideo&) = delete;
    aTheoraVideo& operator=(const aTheoraVideo&) = delete;

    // Opens a video (a real file, or a copy extracted once from an archive) and reads its headers.
    // A file that cannot be opened, whose headers cannot be read, or whose picture size or frame
    // rate is unusable is logged and refused (false; nothing stays open).
    bool open(const std::string& path, bool loop);
    // Advances the playing time by dt seconds; decodes and shows the next frame when a frame's
    // time has passed. The first call after open always shows the first frame.
    void update(float dt);
    // The current frame (the last one after a video ended). Without a source rectangle the whole
    // picture; scale and centre are two floats each, or null.
    void draw(float x, float y, uint32_t color = 0xFFFFFFFF, const aRect* source = nullptr,
        const float* scale = nullptr, float rotation = 0.f, const float* center = nullptr) const;

    // The stream's picture size (0 before the first successful open).
    uint32_t getWidth() const;
    uint32_t getHeight() const;
    // Closes the file and frees the decoder (the last frame's picture stays); open starts again.
    void close();
    // True while a file is open: false after a non-looping video has ended.
    bool isOpen() const { return m_file != nullptr; }
    // The picture the frames are copied into.
    const aImage& getImage() const { return *m_image; }

    // Converts an area of the planes to BGRA bytes (width × height pixels, rows outPitch bytes
    // apart) by the fixed-point tables; luma is taken as is and every channel saturates at 0 and
    // 255. A luma sample takes the chroma sample its position falls in. False (nothing written)
    // when the area is not inside the luma plane, the chroma planes are too small for it, or the
    // rows are too short for their width.
    static bool convertToBgra(
        const YuvPlanes& planes, const aRect& area, uint8_t* out, size_t outPitch);
    // The whole luma plane.
    static bool convertToBgra(const YuvPlanes& planes, uint8_t* out, size_t outPitch);

private:
    struct DecoderState;

    // Logs why it refuses a file, naming it.
    bool readHeaders();
    // Reads one block of the file into the sync buffer; the number of bytes read.
    size_t readBlock();
    // Decodes the next packet into the decoder's YUV planes; false when no new picture came (the
    // video ended or the decoder gave nothing).
    bool decodeFrame();
    // Frees the decoder's memory and zeroes its state; the file is left alone.
    void closeDecoder();
    void closeFile();

    std::unique_ptr<DecoderState> m_state;
    std::FILE* m_file = nullptr;
    std::string m_path; // the real file played, for the log
    bool m_loop = false;
    bool m_cutLogged = false; // a looping file that is cut short is logged once per open
    std::unique_ptr<aImage> m_image;
    // The stream's picture size (not its coded frame's, which pads it to whole blocks), kept
    // after the video ends so the last frame keeps its size.
    uint32_t m_pictureWidth = 0;
    uint32_t m_pictureHeight = 0;
    float m_frameTime = 0.f; // seconds per frame
    float m_elapsed = 0.f;   // seconds since the last frame shown
};
