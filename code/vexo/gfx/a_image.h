// aImage: the engine's picture. A handle onto shared image data that is loaded from an image file
// (through the virtual file system) or made empty at a given size. Copies of a handle share the
// data by reference count and never copy pixels.
//
// The renderer's texture is the one full copy of a file's picture; files of the same bytes in the
// same format share it until one is written, and it leaves out transparent borders. The CPU keeps
// only what readers need: the alpha of each pixel for hit tests (nothing when all are opaque),
// made on the first hit test. The first lock or colour read decodes the file again and keeps the
// pixels from then on, so that rooms that write pictures every frame pay for it once. Empty
// pictures made at a size keep their pixels from the start: they are made to be written.
//
// Every live image data is kept in one global list so that the graphics server can reload the
// file-backed ones after the colour depth changed. The same reload brings back a file picture
// whose textures were let go while it was idle (a room not being played): the next draw, texture
// request, colour read, lock or effect recreates them from the file. Main thread only.
#pragma once

#include "kernel/a_types.h"
#include "platform/image_codec.h"
#include "platform/render.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class aImage {
public:
    // Texture format numbers as the image lists name them (0 = the file's own format).
    using Format = platform::image_codec::PixelFormat;

    // One texture of an image data: its GPU copy and, while held, its CPU pixels.
    struct TextureHolder {
        platform::TextureId texture = 0; // the renderer's copy; 0 when none
        uint16_t imageWidth = 0;         // the picture's own size
        uint16_t imageHeight = 0;
        uint16_t textureWidth = 0;       // the allocated size (DXT: whole 4x4 blocks)
        uint16_t textureHeight = 0;
        platform::image_codec::Picture pixels; // format Unknown while there are none
        // Nonzero while the texture is shared with the pictures of other files of the same
        // bytes: the key of its entry in the table of shared textures.
        uint64_t shareKey = 0;
        // The part of the picture the texture holds, when it was cut to the picture's visible
        // pixels and a transparent rim of one pixel; width 0 when it holds the whole picture.
        aRect crop;

        // True once a picture was set, whether or not its pixels are still held.
        bool present() const { return imageWidth != 0; }
        bool hasPixels() const;
        // Takes the picture and sets the sizes from it; the texture is not touched.
        void setPicture(platform::image_codec::Picture picture);
        // Uploads the pixels as a new texture (releasing the old one). False when none was made.
        bool upload();
        // The same, but cut to the visible part of the picture when it has transparent borders.
        bool uploadCropped();
        // Takes the texture already made from a file of the same bytes, else uploads the pixels
        // and offers the new texture to the next such file. False when none was had.
        bool uploadShared(const std::string& fileName, const uint8_t* bytes, size_t size);
        // Uploads the rectangle of the pixels into the existing texture; a shared texture is
        // first replaced by one of its own, so that the other pictures stay as they are.
        void uploadRect(const aRect& rect);
        void releaseTexture();
        // Releases the texture and forgets the pixels and sizes.
        void clear();
        // Frees the CPU pixels; the texture and the sizes stay.
        void dropPixels();
    };

    // The shared data behind the handles. Public for the graphics server, which walks the
    // global list to release and reload textures; other code goes through aImage.
    class ImageData {
    public:
        enum class ReleaseMode {
            DeviceReset, // only file-backed data: the renderer's textures go, the pixels stay
            Destroy,     // everything goes
        };

        // Blank data: no file, no formats, nothing created.
        ImageData();
        // Data for the file, loaded at once.
        ImageData(const std::string& fileName, Format format16, Format format32);
        // An empty A8R8G8B8 picture of the size, created at once.
        ImageData(uint32_t width, uint32_t height);
        ~ImageData();
        ImageData(const ImageData&) = delete;
        ImageData& operator=(const ImageData&) = delete;

        // (Re)creates the main texture from the file or the requested size, then re-applies the
        // effect list. Blank data and already created empty data do nothing.
        void reload();
        void releaseTextures(ReleaseMode mode);
        // Lets a file picture's textures go until it is used again (see wake). Pictures whose
        // pixels are kept (read or written since the load) and locked ones keep theirs: the file
        // would not give back what was written. True when textures were released.
        bool releaseIdle();
        // Recreates the textures releaseIdle let go, through reload; nothing when none were.
        void wake();
        bool idle() const { return m_idle; }
        // Builds the blur picture of the main picture enlarged by the radius on each side.
        void blur(int32_t radius);
        // Grey = (R + G + B) / 3, alpha kept; into the main picture or into the grayscale one.
        void grayscale(bool inPlace);

        // The format the current colour depth asks for (0 = the file's own).
        Format activeFormat() const;
        const std::string& fileName() const { return m_fileName; }

    private:
        friend class aImage;

        struct BlurParams {
            int32_t radius = 0;
            float glowIntensity = 0.f;
        };

        // Decodes the file as the main picture and gives it its texture.
        bool loadFromFile(Format format, std::string& reason);
        // The file decoded and converted as the main picture was made, in-place effects applied.
        bool decodeFile(
            Format format, platform::image_codec::Picture& out, std::string& reason) const;
        // The same for a file's bytes already read.
        bool decodeBytes(const uint8_t* bytes, size_t size, Format format,
            platform::image_codec::Picture& out, std::string& reason) const;
        // Gives the main picture its pixels again when they were dropped; false when it has none.
        bool restorePixels();
        // Lets the CPU copies go where no reader needs them: the effects' pictures always, the
        // main picture's unless they are kept, leaving its alpha behind.
        void dropPixels();
        // restorePixels, then keeps them for good: a reader of colours or a lock needs them again.
        bool keepPixels();
        // Gives the main picture a texture of the whole picture again, for callers that draw
        // with the texture themselves.
        void uncrop();
        // Grey = (R + G + B) / 3, alpha kept, of every pixel of `source` into `target` (which may
        // be the source itself) of the same size.
        static void grayPicture(
            const platform::image_codec::Picture& source, platform::image_codec::Picture& target);
        // The main picture's alpha at a point inside it.
        uint8_t alphaAt(uint32_t x, uint32_t y) const;
        // Keeps the alpha of the picture's pixels for hit tests: nothing when all are opaque.
        void keepAlpha(const platform::image_codec::Picture& picture) const;
        // The alpha of a picture whose pixels were dropped, from the file decoded once more.
        void buildAlpha() const;
        // The stored format of a picture made for effects: the requested one, else the main
        // picture's own.
        Format effectFormat() const;

        std::vector<int32_t> m_effects; // 1 or 2 blur, 3 grayscale, applied in order
        TextureHolder m_main;
        TextureHolder m_blur;
        TextureHolder m_gray;
        // The main picture's alpha, one byte a pixel, while its pixels are dropped; empty when
        // every pixel is opaque (m_opaque) or the picture has no readable pixels. Made on the
        // first hit test rather than at the load: most pictures of a case are never under the
        // mouse, and their alpha would be held for nothing.
        mutable std::vector<uint8_t> m_alpha;
        mutable bool m_opaque = false;
        mutable bool m_alphaKnown = false;
        bool m_keepPixels = false; // created pictures, and file pictures once locked or read
        bool m_idle = false; // textures released by releaseIdle, not yet recreated
        std::unique_ptr<BlurParams> m_blurParams; // slot 2
        std::unique_ptr<bool> m_grayInPlace;      // slot 3
        Format m_format16 = Format::Unknown;
        Format m_format32 = Format::Unknown;
        // Wider than a 16-bit count: a sprite sheet of many frames holds one share per frame.
        int32_t m_refCount = 1;
        std::string m_fileName;
        uint32_t m_requestedWidth = 0;
        uint32_t m_requestedHeight = 0;
        bool m_created = false;
        bool m_locked = false;
        bool m_lockReadOnly = true;
        aRect m_lockRect;
    };

    // A view of locked A8R8G8B8 pixels; coordinates are relative to the locked rectangle.
    struct LockInfo {
        uint32_t* pixels = nullptr; // the locked rectangle's top-left pixel
        int32_t pitch = 0;          // pixels from one row to the next
        aRect rect;

        // Out-of-rectangle coordinates and an unset pointer raise the engine assertion.
        uint32_t GetColorAt(int x, int y) const;
        void SetColorAt(int x, int y, uint32_t argb);
    };

    // Draw modes.
    static constexpr int32_t kDrawNormal = 0;
    static constexpr int32_t kDrawGlow = 2;

    aImage();
    aImage(const std::string& fileName, Format format16, Format format32);
    aImage(uint32_t width, uint32_t height);
    aImage(const aImage& other);
    aImage& operator=(const aImage& other);
    ~aImage();

    // Drops this handle's share; the last share destroys the data. The handle is left with
    // fresh blank data of its own, so that it stays usable.
    void release();
    // When the picture exists or other handles share the data, takes fresh blank data, so that a
    // later load never changes what the others see.
    void reset();
    void load(const std::string& fileName, Format format16, Format format32);
    void createEmpty(uint32_t width, uint32_t height);

    // Full form: the source rectangle of the current texture at the position, the colour
    // modulated by the graphics server's colour, scale (two floats or null for 1, 1), rotation
    // in radians about the centre (two floats in source pixels, or null for the middle),
    // counter-clockwise on the screen for a positive angle.
    // `subRect` tells the glow mode whether a part of the picture is drawn.
    void draw(float x, float y, const aRect& source, uint32_t color, const float* scale,
        float rotation, const float* center, bool subRect) const;
    // The whole picture.
    void draw(int16_t x, int16_t y, uint32_t color = 0xFFFFFFFF, const float* scale = nullptr,
        float rotation = 0.f, const float* center = nullptr) const;
    void draw(float x, float y, uint32_t color = 0xFFFFFFFF, const float* scale = nullptr,
        float rotation = 0.f, const float* center = nullptr) const;
    // A part of the picture.
    void draw(int16_t x, int16_t y, const aRect& source, uint32_t color = 0xFFFFFFFF,
        const float* scale = nullptr, float rotation = 0.f, const float* center = nullptr) const;

    // ARGB of the main picture's pixel; 0 without a picture, outside it, or when the current
    // colour depth asks for a format other than A8R8G8B8, R5G6B5, A1R5G5B5 and A4R4G4B4 (the
    // file's own, 24-bit or compressed): such textures have no readable pixels.
    // The first call on a file picture decodes it again and keeps its pixels; hit tests, which
    // need the alpha alone, ask getAlpha.
    uint32_t getPixel(int x, int y) const;
    // The alpha byte of getPixel's answer, from the alpha kept for hit tests: nothing decoded.
    uint32_t getAlpha(int x, int y) const;
    // Only A8R8G8B8 images lock. `rect` null locks the whole picture. The first lock of a file
    // picture decodes it again and keeps its pixels. A writable lock uploads the
    // rectangle again at unlock.
    bool lock(LockInfo& info, const aRect* rect, bool readOnly);
    void unlock();

    // Effects, recorded on the data and re-applied whenever its texture is recreated.
    void applyBlur(int32_t radius, float glowIntensity);
    void applyGrayscale(bool inPlace);
    // kDrawNormal or kDrawGlow (the glow needs a blur).
    void setDrawMode(int32_t mode) { m_drawMode = mode; }
    int32_t getDrawMode() const { return m_drawMode; }

    // Of the current texture.
    uint16_t getWidth() const;
    uint16_t getHeight() const;
    uint16_t getTextureWidth() const;
    uint16_t getTextureHeight() const;
    // The renderer's copy of the main picture, for callers that batch their own quads (0: none).
    platform::TextureId getTexture() const;
    const std::string& getFileName() const;
    // True when the main picture was loaded or created.
    bool isLoaded() const;
    // True while the CPU holds the main picture's pixels beside its texture.
    bool holdsPixels() const;
    // Lets the data's textures go until it is next used (ImageData::releaseIdle); true when they
    // went. True from then until a use recreated them.
    bool releaseIdle() { return m_data->releaseIdle(); }
    bool isIdle() const { return m_data->idle(); }

    // The global list of live image data, in creation order.
    static std::list<ImageData*>& imageList();

    // Decodes the first frame of a JNG file held in memory into A8R8G8B8 pixels; logs and
    // answers false for damaged data or a picture over the codec's limits.
    static bool decodeJng(const uint8_t* data, size_t size, platform::image_codec::Picture& out);

private:
    void take(ImageData* data);
    void drop();
    void drawHolder(const TextureHolder& holder, float x, float y, const aRect& source,
        uint32_t color, const float* scale, float rotation, const float* center) const;

    ImageData* m_data = nullptr;        // never null for a constructed handle
    TextureHolder* m_holder = nullptr;  // the data's main holder
    int32_t m_drawMode = kDrawNormal;
};
