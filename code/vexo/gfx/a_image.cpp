#include "gfx/a_image.h"

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "util/a_assert.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace codec = platform::image_codec;
using Format = aImage::Format;

namespace {

aGraphServer* imageGraphServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

platform::Renderer* renderer()
{
    const aGraphServer* server = imageGraphServer();
    return server ? server->getRenderer() : nullptr;
}

bool isUncompressed(Format format) { return codec::bytesPerPixel(format) != 0; }

// Keeps a picture in the format asked for. What cannot be converted here (a compressed picture,
// or a request for compression or for the file's own format) stays as decoded.
void convertForRequest(codec::Picture& picture, Format requested)
{
    if (requested == Format::Unknown || codec::isCompressed(requested))
        return;
    codec::convert(picture, requested);
}

std::optional<platform::CompressedFormat> compressedKind(Format format)
{
    switch (format) {
    case Format::DXT1:
        return platform::CompressedFormat::DXT1;
    case Format::DXT2:
    case Format::DXT3:
        return platform::CompressedFormat::DXT3;
    case Format::DXT4:
    case Format::DXT5:
        return platform::CompressedFormat::DXT5;
    default:
        return std::nullopt;
    }
}

// The ARGB words of a rectangle of an uncompressed picture, row after row.
std::vector<uint32_t> argbRows(const codec::Picture& picture, const aRect& rect)
{
    std::vector<uint32_t> out;
    out.reserve(size_t(rect.width) * rect.height);
    const uint32_t bpp = codec::bytesPerPixel(picture.format);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const uint8_t* row = picture.pixels.data() + size_t(y) * picture.pitch();
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            out.push_back(codec::toArgb(picture.format, row + size_t(x) * bpp));
    }
    return out;
}

uint32_t modulate(uint32_t color, const aGraphServer& server)
{
    const auto channel = [&](int shift, int32_t m) {
        return uint32_t((((color >> shift) & 0xFF) * uint32_t(std::clamp(m, 0, 255))) / 255) << shift;
    };
    return channel(24, server.getColorAlpha()) | channel(16, server.getColorRed())
        | channel(8, server.getColorGreen()) | channel(0, server.getColorBlue());
}

// A texture made from a file's bytes, shared by every picture loaded from a file of the same
// bytes in the same format.
struct SharedTexture {
    platform::TextureId texture = 0;
    int32_t holders = 0;
    std::string fileName; // a file of those bytes, to tell a true match from a clash of keys
    Format format = Format::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
    aRect crop;
};

// The smallest rectangle around the pixels with alpha, widened by a transparent pixel on each
// side where the picture has one: a filtered draw of the border then samples the same texels as
// a draw of the whole picture. Width 0 when that rectangle is the whole picture.
aRect visibleRect(const codec::Picture& picture)
{
    const uint32_t bpp = codec::bytesPerPixel(picture.format);
    if (bpp == 0 || picture.pixels.empty())
        return aRect();
    const bool argb = picture.format == Format::A8R8G8B8;
    const auto visibleAt = [&picture, bpp, argb](const uint8_t* row, uint32_t x) {
        if (argb) {
            uint32_t word;
            std::memcpy(&word, row + size_t(x) * 4, 4);
            return (word >> 24) != 0;
        }
        return (codec::toArgb(picture.format, row + size_t(x) * bpp) >> 24) != 0;
    };
    uint32_t left = picture.width;
    uint32_t top = picture.height;
    uint32_t right = 0;
    uint32_t bottom = 0;
    // Each row is read from both ends only as far as its first visible pixel: an opaque picture
    // costs two pixels a row, not a walk over every pixel.
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = picture.pixels.data() + size_t(y) * picture.pitch();
        uint32_t first = 0;
        while (first < picture.width && !visibleAt(row, first))
            ++first;
        if (first == picture.width)
            continue;
        uint32_t last = picture.width - 1;
        while (!visibleAt(row, last))
            --last;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (right == 0) // nothing visible: one transparent pixel stands for the picture
        return aRect(0, 0, 1, 1);
    left = left > 0 ? left - 1 : 0;
    top = top > 0 ? top - 1 : 0;
    right = std::min(right + 1, picture.width);
    bottom = std::min(bottom + 1, picture.height);
    if (left == 0 && top == 0 && right == picture.width && bottom == picture.height)
        return aRect();
    return aRect(int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top));
}

std::unordered_map<uint64_t, SharedTexture>& sharedTextures()
{
    // Never destroyed: a picture released while statics are torn down still finds it.
    static auto* table = new std::unordered_map<uint64_t, SharedTexture>();
    return *table;
}

uint64_t shareKeyOf(const uint8_t* bytes, size_t size, Format format)
{
    const uint64_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes), size));
    const uint64_t key
        = hash ^ (uint64_t(format) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2));
    // 0 means "not shared".
    return key != 0 ? key : 1;
}

bool sameBytes(const std::string& fileName, const uint8_t* bytes, size_t size)
{
    const aFile file(fileName);
    return file.IsValid() && file.GetSize() == size
        && std::memcmp(file.GetData(), bytes, size) == 0;
}

} // namespace

// --- Texture holder ------------------------------------------------------------------------------

bool aImage::TextureHolder::hasPixels() const
{
    return pixels.format != Format::Unknown && !pixels.pixels.empty();
}

bool aImage::TextureHolder::uploadCropped()
{
    releaseTexture();
    platform::Renderer* device = renderer();
    if (!device || !hasPixels())
        return false;
    const aRect visible = visibleRect(pixels);
    if (visible.width == 0)
        return upload();
    if (pixels.format == Format::A8R8G8B8) {
        const uint32_t* words = reinterpret_cast<const uint32_t*>(pixels.pixels.data());
        texture = device->createTexture(visible.width, visible.height,
            words + size_t(visible.y) * pixels.width + visible.x, int(pixels.width));
    } else {
        const std::vector<uint32_t> argb = argbRows(pixels, visible);
        texture = device->createTexture(visible.width, visible.height, argb.data(), visible.width);
    }
    if (texture != 0)
        crop = visible;
    return texture != 0;
}

bool aImage::TextureHolder::upload()
{
    releaseTexture();
    platform::Renderer* device = renderer();
    if (!device || !hasPixels())
        return false;
    const int w = int(pixels.width);
    const int h = int(pixels.height);
    if (const auto kind = compressedKind(pixels.format)) {
        texture = device->createCompressedTexture(*kind, w, h, pixels.pixels.data(),
            pixels.pixels.size());
    } else if (pixels.format == Format::A8R8G8B8) {
        texture = device->createTexture(w, h,
            reinterpret_cast<const uint32_t*>(pixels.pixels.data()), w);
    } else {
        const std::vector<uint32_t> argb = argbRows(pixels, aRect(0, 0, uint16_t(w), uint16_t(h)));
        texture = device->createTexture(w, h, argb.data(), w);
    }
    return texture != 0;
}

bool aImage::TextureHolder::uploadShared(
    const std::string& fileName, const uint8_t* bytes, size_t size)
{
    releaseTexture();
    if (!renderer() || !hasPixels())
        return false;
    const uint64_t key = shareKeyOf(bytes, size, pixels.format);
    auto& table = sharedTextures();
    const auto found = table.find(key);
    if (found != table.end()) {
        SharedTexture& shared = found->second;
        if (shared.format == pixels.format && shared.width == pixels.width
            && shared.height == pixels.height
            && (shared.fileName == fileName || sameBytes(shared.fileName, bytes, size))) {
            texture = shared.texture;
            crop = shared.crop;
            shareKey = key;
            ++shared.holders;
            return true;
        }
        // Another content under the same key: this picture keeps a texture of its own.
        return uploadCropped();
    }
    if (!uploadCropped())
        return false;
    table.emplace(key, SharedTexture { texture, 1, fileName, pixels.format, pixels.width,
                           pixels.height, crop });
    shareKey = key;
    return true;
}

void aImage::TextureHolder::uploadRect(const aRect& rect)
{
    platform::Renderer* device = renderer();
    if (!device || !texture || !hasPixels() || rect.width == 0 || rect.height == 0)
        return;
    if (shareKey != 0) {
        // The last holder keeps the texture as its own; later files of those bytes make theirs.
        auto& table = sharedTextures();
        const auto found = table.find(shareKey);
        if (found == table.end() || found->second.holders <= 1) {
            if (found != table.end())
                table.erase(found);
            shareKey = 0;
        }
    }
    if (shareKey != 0 || crop.width != 0) {
        upload();
        return;
    }
    const platform::PixelRect target { rect.x, rect.y, rect.width, rect.height };
    if (pixels.format == Format::A8R8G8B8) {
        const uint32_t* words = reinterpret_cast<const uint32_t*>(pixels.pixels.data());
        device->updateTexture(texture, target, words + size_t(rect.y) * pixels.width + rect.x,
            int(pixels.width));
    } else if (isUncompressed(pixels.format)) {
        const std::vector<uint32_t> argb = argbRows(pixels, rect);
        device->updateTexture(texture, target, argb.data(), rect.width);
    }
}

void aImage::TextureHolder::releaseTexture()
{
    bool last = true;
    if (shareKey != 0) {
        auto& table = sharedTextures();
        const auto found = table.find(shareKey);
        if (found != table.end() && --found->second.holders > 0)
            last = false;
        else if (found != table.end())
            table.erase(found);
        shareKey = 0;
    }
    crop = aRect();
    if (texture && last)
        if (platform::Renderer* device = renderer())
            device->destroyTexture(texture);
    texture = 0;
}

void aImage::TextureHolder::setPicture(codec::Picture picture)
{
    pixels = std::move(picture);
    imageWidth = uint16_t(pixels.width);
    imageHeight = uint16_t(pixels.height);
    const bool blocks = codec::isCompressed(pixels.format);
    textureWidth = uint16_t(blocks ? (pixels.width + 3) / 4 * 4 : pixels.width);
    textureHeight = uint16_t(blocks ? (pixels.height + 3) / 4 * 4 : pixels.height);
}

void aImage::TextureHolder::clear()
{
    releaseTexture();
    *this = TextureHolder();
}

void aImage::TextureHolder::dropPixels()
{
    // The picture's size and format stay: they say what a restored copy must match.
    std::vector<uint8_t>().swap(pixels.pixels);
}

// --- Image data ----------------------------------------------------------------------------------

std::list<aImage::ImageData*>& aImage::imageList()
{
    static std::list<ImageData*> list;
    return list;
}

aImage::ImageData::ImageData() { imageList().push_back(this); }

aImage::ImageData::ImageData(const std::string& fileName, Format format16, Format format32)
    : m_format16(format16), m_format32(format32), m_fileName(fileName)
{
    imageList().push_back(this);
    reload();
}

aImage::ImageData::ImageData(uint32_t width, uint32_t height)
    : m_format16(Format::A8R8G8B8), m_format32(Format::A8R8G8B8), m_requestedWidth(width),
      m_requestedHeight(height)
{
    imageList().push_back(this);
    reload();
}

aImage::ImageData::~ImageData()
{
    imageList().remove(this);
    releaseTextures(ReleaseMode::Destroy);
}

Format aImage::ImageData::activeFormat() const
{
    const aGraphServer* server = imageGraphServer();
    return server && !server->isHiColor() ? m_format16 : m_format32;
}

void aImage::ImageData::releaseTextures(ReleaseMode mode)
{
    if (mode == ReleaseMode::DeviceReset) {
        if (m_fileName.empty())
            return;
        m_main.releaseTexture();
        m_blur.releaseTexture();
        m_gray.releaseTexture();
        return;
    }
    m_main.clear();
    m_blur.clear();
    m_gray.clear();
    m_alpha.clear();
    m_opaque = false;
    m_alphaKnown = false;
    m_blurParams.reset();
    m_grayInPlace.reset();
    m_locked = false;
}

bool aImage::ImageData::releaseIdle()
{
    if (m_idle || m_fileName.empty() || m_keepPixels || m_locked || !m_main.texture)
        return false;
    releaseTextures(ReleaseMode::DeviceReset);
    m_idle = true;
    return true;
}

void aImage::ImageData::wake()
{
    if (m_idle)
        reload();
}

bool aImage::ImageData::loadFromFile(Format format, std::string& reason)
{
    const aFile file(m_fileName);
    if (!file.IsValid()) {
        reason = "file not found";
        return false;
    }
    codec::Picture picture;
    if (!decodeBytes(file.GetData(), file.GetSize(), format, picture, reason))
        return false;
    m_main.setPicture(std::move(picture));
    if (!m_main.uploadShared(m_fileName, file.GetData(), file.GetSize())) {
        reason = "texture creation failed";
        return false;
    }
    return true;
}

bool aImage::ImageData::decodeFile(
    Format format, codec::Picture& picture, std::string& reason) const
{
    const aFile file(m_fileName);
    if (!file.IsValid()) {
        reason = "file not found";
        return false;
    }
    return decodeBytes(file.GetData(), file.GetSize(), format, picture, reason);
}

bool aImage::ImageData::decodeBytes(const uint8_t* bytes, size_t size, Format format,
    codec::Picture& picture, std::string& reason) const
{
    static constexpr uint8_t kJngSignature[4] = { 0x8B, 0x4A, 0x4E, 0x47 };
    if (size > 3 && std::memcmp(bytes, kJngSignature, 4) == 0) {
        if (!decodeJng(bytes, size, picture)) {
            reason = "invalid JNG data";
            return false;
        }
    } else {
        codec::DecodeResult decoded = codec::decode(bytes, size);
        if (!decoded.ok) {
            reason = decoded.error;
            return false;
        }
        picture = std::move(decoded.picture);
    }
    convertForRequest(picture, format);
    return true;
}

bool aImage::ImageData::restorePixels()
{
    if (m_main.hasPixels())
        return true;
    if (!m_main.present() || m_fileName.empty())
        return false;
    codec::Picture picture;
    std::string reason;
    if (!decodeFile(activeFormat(), picture, reason)) {
        a_log("Texture \"%s\" pixels not restored (%s)", m_fileName.c_str(), reason.c_str());
        return false;
    }
    // A file changed since the load must not hand a lock pixels of another size or layout than
    // the texture's.
    const codec::Picture& kept = m_main.pixels;
    if (picture.width != kept.width || picture.height != kept.height
        || picture.format != kept.format) {
        a_log("Texture \"%s\" pixels not restored (the file changed)", m_fileName.c_str());
        return false;
    }
    m_main.pixels = std::move(picture);
    if (m_grayInPlace && *m_grayInPlace
        && std::find(m_effects.begin(), m_effects.end(), 3) != m_effects.end())
        grayPicture(m_main.pixels, m_main.pixels);
    m_alpha.clear();
    m_opaque = false;
    m_alphaKnown = false;
    return true;
}

bool aImage::ImageData::keepPixels()
{
    if (!restorePixels())
        return false;
    m_keepPixels = true;
    return true;
}

void aImage::ImageData::uncrop()
{
    if (m_main.crop.width == 0)
        return;
    if (m_main.hasPixels()) {
        m_main.upload();
        return;
    }
    codec::Picture picture;
    std::string reason;
    if (!decodeFile(activeFormat(), picture, reason)) {
        a_log("Texture \"%s\" not made whole (%s)", m_fileName.c_str(), reason.c_str());
        return;
    }
    if (picture.width != m_main.pixels.width || picture.height != m_main.pixels.height
        || picture.format != m_main.pixels.format) {
        a_log("Texture \"%s\" not made whole (the file changed)", m_fileName.c_str());
        return;
    }
    m_main.pixels = std::move(picture);
    if (m_grayInPlace && *m_grayInPlace
        && std::find(m_effects.begin(), m_effects.end(), 3) != m_effects.end())
        grayPicture(m_main.pixels, m_main.pixels);
    m_main.upload();
    m_main.dropPixels();
}

void aImage::ImageData::dropPixels()
{
    m_blur.dropPixels();
    m_gray.dropPixels();
    if (m_keepPixels || !m_main.hasPixels())
        return;
    m_alpha.clear();
    m_opaque = false;
    m_alphaKnown = false;
    m_main.dropPixels();
}

void aImage::ImageData::keepAlpha(const codec::Picture& picture) const
{
    m_alphaKnown = true;
    m_alpha.clear();
    m_opaque = false;
    const uint32_t bpp = codec::bytesPerPixel(picture.format);
    if (bpp == 0)
        return;
    const size_t count = size_t(picture.width) * picture.height;
    std::vector<uint8_t> alpha(count);
    uint8_t all = 0xFF;
    for (size_t i = 0; i < count; ++i) {
        alpha[i] = uint8_t(codec::toArgb(picture.format, &picture.pixels[i * bpp]) >> 24);
        all &= alpha[i];
    }
    m_opaque = all == 0xFF;
    if (!m_opaque)
        m_alpha = std::move(alpha);
}

void aImage::ImageData::buildAlpha() const
{
    m_alphaKnown = true;
    codec::Picture picture;
    std::string reason;
    if (!decodeFile(activeFormat(), picture, reason)) {
        a_log("Texture \"%s\" alpha not read (%s)", m_fileName.c_str(), reason.c_str());
        return;
    }
    const codec::Picture& kept = m_main.pixels;
    if (picture.width != kept.width || picture.height != kept.height
        || picture.format != kept.format) {
        a_log("Texture \"%s\" alpha not read (the file changed)", m_fileName.c_str());
        return;
    }
    keepAlpha(picture);
}

uint8_t aImage::ImageData::alphaAt(uint32_t x, uint32_t y) const
{
    const codec::Picture& picture = m_main.pixels;
    if (m_main.hasPixels())
        return uint8_t(codec::toArgb(picture.format,
                           picture.pixels.data() + size_t(y) * picture.pitch()
                               + size_t(x) * codec::bytesPerPixel(picture.format))
            >> 24);
    if (!m_alphaKnown)
        buildAlpha();
    if (m_opaque)
        return 0xFF;
    return m_alpha.empty() ? 0 : m_alpha[size_t(y) * picture.width + x];
}

void aImage::ImageData::reload()
{
    const bool fileBacked = !m_fileName.empty();
    if (!fileBacked && (m_created || (m_requestedWidth == 0 && m_requestedHeight == 0)))
        return;
    if (!aApplication::Get()) {
        a_log("aImage. Error, aApplication object not created!");
        return;
    }
    if (!imageGraphServer()) {
        a_log("aImage. Error, aGraphServer object not created!");
        return;
    }

    m_idle = false;
    // The effects are rebuilt from the new picture below.
    m_main.clear();
    m_blur.clear();
    m_gray.clear();
    m_alpha.clear();
    m_opaque = false;
    m_alphaKnown = false;
    m_locked = false;

    std::string reason;
    bool ok = false;
    if (fileBacked) {
        ok = loadFromFile(activeFormat(), reason);
    } else {
        m_created = true;
        m_keepPixels = true;
        codec::Picture picture;
        picture.width = m_requestedWidth;
        picture.height = m_requestedHeight;
        picture.format = Format::A8R8G8B8;
        const size_t bytes = codec::storageSize(picture.format, picture.width, picture.height);
        if (bytes == 0 || picture.width == 0 || picture.height == 0) {
            reason = "invalid size";
        } else {
            picture.pixels.assign(bytes, 0);
            m_main.setPicture(std::move(picture));
            ok = true;
        }
    }
    if (ok && !fileBacked && !m_main.upload()) {
        reason = "texture creation failed";
        ok = false;
    }
    if (!ok) {
        a_log("Texture \"%s\" load failed (%s)", m_fileName.c_str(), reason.c_str());
        // The game goes on without the picture: whoever started it hears which one is missing.
        if (fileBacked)
            aApplication::Get()->TellFailure("Warning: the picture \"" + file_realPath(m_fileName)
                + "\" cannot be read: " + reason);
        m_main.clear();
        return;
    }

    for (const int32_t effect : m_effects) {
        if (effect == 1 || effect == 2)
            blur(m_blurParams ? m_blurParams->radius : 0);
        else if (effect == 3)
            grayscale(m_grayInPlace ? *m_grayInPlace : false);
    }
    dropPixels();
}

// --- Handle --------------------------------------------------------------------------------------

aImage::aImage() { take(new ImageData()); }

aImage::aImage(const std::string& fileName, Format format16, Format format32)
{
    take(new ImageData(fileName, format16, format32));
}

aImage::aImage(uint32_t width, uint32_t height) { take(new ImageData(width, height)); }

aImage::aImage(const aImage& other)
{
    ++other.m_data->m_refCount;
    take(other.m_data);
}

aImage& aImage::operator=(const aImage& other)
{
    if (this == &other)
        return *this;
    ++other.m_data->m_refCount;
    drop();
    take(other.m_data);
    return *this;
}

aImage::~aImage() { drop(); }

void aImage::take(ImageData* data)
{
    m_data = data;
    m_holder = &data->m_main;
    m_drawMode = kDrawNormal;
}

void aImage::drop()
{
    if (m_data && --m_data->m_refCount <= 0)
        delete m_data;
    m_data = nullptr;
    m_holder = nullptr;
}

void aImage::release()
{
    drop();
    take(new ImageData());
}

void aImage::reset()
{
    // Data shared with other handles is left to them even when it holds no picture: a load into
    // this handle must never show up in theirs.
    if (m_data->m_main.present() || m_data->m_refCount > 1)
        release();
}

void aImage::load(const std::string& fileName, Format format16, Format format32)
{
    reset();
    m_data->m_keepPixels = false;
    m_data->m_fileName = fileName;
    m_data->m_format16 = format16;
    m_data->m_format32 = format32;
    m_data->reload();
}

void aImage::createEmpty(uint32_t width, uint32_t height)
{
    reset();
    m_data->m_fileName.clear();
    m_data->m_format16 = Format::A8R8G8B8;
    m_data->m_format32 = Format::A8R8G8B8;
    m_data->m_requestedWidth = width;
    m_data->m_requestedHeight = height;
    m_data->m_created = false;
    m_data->reload();
}

uint16_t aImage::getWidth() const { return m_holder->imageWidth; }
uint16_t aImage::getHeight() const { return m_holder->imageHeight; }
uint16_t aImage::getTextureWidth() const { return m_holder->textureWidth; }
uint16_t aImage::getTextureHeight() const { return m_holder->textureHeight; }
platform::TextureId aImage::getTexture() const
{
    m_data->wake();
    // The caller places the texture by the picture's own coordinates.
    if (m_holder == &m_data->m_main)
        m_data->uncrop();
    return m_holder->texture;
}
const std::string& aImage::getFileName() const { return m_data->m_fileName; }
bool aImage::isLoaded() const { return m_data->m_main.present(); }
bool aImage::holdsPixels() const { return m_data->m_main.hasPixels(); }

// --- Drawing -------------------------------------------------------------------------------------

void aImage::drawHolder(const TextureHolder& holder, float x, float y, const aRect& source,
    uint32_t color, const float* scale, float rotation, const float* center) const
{
    platform::Renderer* device = renderer();
    if (!device || !holder.texture || holder.textureWidth == 0 || holder.textureHeight == 0)
        return;
    const float sx = scale ? scale[0] : 1.f;
    const float sy = scale ? scale[1] : 1.f;
    const float w = float(source.width) * sx;
    const float h = float(source.height) * sy;
    // A cut texture draws the part of the source inside it: the rest is transparent. Where the
    // cut runs along the picture's own edge nothing is clipped, so that a source reaching past
    // the picture stretches the same edge pixels as the whole texture would.
    int left = source.x;
    int top = source.y;
    int right = source.x + source.width;
    int bottom = source.y + source.height;
    int originX = 0;
    int originY = 0;
    float tw = float(holder.textureWidth);
    float th = float(holder.textureHeight);
    if (holder.crop.width != 0) {
        const aRect& crop = holder.crop;
        if (crop.x > 0)
            left = std::max(left, int(crop.x));
        if (crop.y > 0)
            top = std::max(top, int(crop.y));
        if (crop.x + int(crop.width) < int(holder.imageWidth))
            right = std::min(right, crop.x + int(crop.width));
        if (crop.y + int(crop.height) < int(holder.imageHeight))
            bottom = std::min(bottom, crop.y + int(crop.height));
        if (left >= right || top >= bottom)
            return;
        originX = crop.x;
        originY = crop.y;
        tw = float(crop.width);
        th = float(crop.height);
    }
    const float px0 = float(left - source.x) * sx;
    const float py0 = float(top - source.y) * sy;
    const float px1 = float(right - source.x) * sx;
    const float py1 = float(bottom - source.y) * sy;
    // Scale, then rotation about the (scaled) centre, then translation to the position. A
    // positive angle turns the picture counter-clockwise as seen on the screen (y grows
    // downwards): at +pi/2 its top edge lies on the left. Text lines, the hit tests of turned
    // scene objects and the rooms' angles all count that way.
    const float cx = center ? center[0] * sx : w * 0.5f;
    const float cy = center ? center[1] * sy : h * 0.5f;
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    const auto corner = [&](float px, float py, float u, float v) {
        const float dx = px - cx;
        const float dy = py - cy;
        return platform::QuadVertex { dx * c + dy * s + cx + x, dy * c - dx * s + cy + y, u, v,
            color };
    };
    const float u0 = float(left - originX) / tw;
    const float v0 = float(top - originY) / th;
    const float u1 = float(right - originX) / tw;
    const float v1 = float(bottom - originY) / th;
    const platform::QuadVertex quad[4] = { corner(px0, py0, u0, v0), corner(px1, py0, u1, v0),
        corner(px1, py1, u1, v1), corner(px0, py1, u0, v1) };
    device->drawQuad(holder.texture, quad);
}

void aImage::draw(float x, float y, const aRect& source, uint32_t color, const float* scale,
    float rotation, const float* center, bool subRect) const
{
    aGraphServer* server = imageGraphServer();
    if (!server || source.width == 0 || source.height == 0)
        return;
    m_data->wake();
    if (!m_data->m_main.texture)
        return;
    const uint32_t modulated = modulate(color, *server);
    if (m_drawMode != kDrawGlow || !m_data->m_blur.texture) {
        drawHolder(*m_holder, x, y, source, modulated, scale, rotation, center);
        return;
    }

    const TextureHolder& blur = m_data->m_blur;
    const int32_t r = m_data->m_blurParams ? m_data->m_blurParams->radius : 0;
    const float k = m_data->m_blurParams ? m_data->m_blurParams->glowIntensity : 0.f;
    const float sx = scale ? scale[0] : 1.f;
    const float sy = scale ? scale[1] : 1.f;
    const uint32_t glowAlpha = uint32_t(std::clamp(k * float(modulated >> 24), 0.f, 255.f));
    const uint32_t glowColor = (modulated & 0x00FFFFFF) | glowAlpha << 24;

    aRect glowSource;
    float gx = x;
    float gy = y;
    float glowCenter[2];
    if (subRect) {
        glowSource = aRect(int16_t(source.x + r), int16_t(source.y + r), source.width,
            source.height);
        glowCenter[0] = center ? center[0] : source.width * 0.5f;
        glowCenter[1] = center ? center[1] : source.height * 0.5f;
    } else {
        glowSource = aRect(0, 0, blur.imageWidth, blur.imageHeight);
        gx = x - sx * float(r);
        gy = y - sy * float(r);
        glowCenter[0] = float(r) + (center ? center[0] : source.width * 0.5f);
        glowCenter[1] = float(r) + (center ? center[1] : source.height * 0.5f);
    }
    // drawHolder scales the centre itself.
    drawHolder(blur, gx, gy, glowSource, modulated, scale, rotation, glowCenter);
    drawHolder(*m_holder, x, y, source, modulated, scale, rotation, center);
    const uint32_t previous = server->getBlendMode();
    server->setBlendMode(platform::BlendAlphaAdditive);
    drawHolder(blur, gx, gy, glowSource, glowColor, scale, rotation, glowCenter);
    server->setBlendMode(previous);
}

void aImage::draw(int16_t x, int16_t y, uint32_t color, const float* scale, float rotation,
    const float* center) const
{
    draw(float(x), float(y), color, scale, rotation, center);
}

void aImage::draw(float x, float y, uint32_t color, const float* scale, float rotation,
    const float* center) const
{
    draw(x, y, aRect(0, 0, m_holder->imageWidth, m_holder->imageHeight), color, scale, rotation,
        center, false);
}

void aImage::draw(int16_t x, int16_t y, const aRect& source, uint32_t color, const float* scale,
    float rotation, const float* center) const
{
    draw(float(x), float(y), source, color, scale, rotation, center, true);
}

// --- Pixels --------------------------------------------------------------------------------------

namespace {

// Whether a point is one of the main picture's readable pixels.
bool readablePixel(const aImage::ImageData& data, const aImage::TextureHolder& main, int x, int y)
{
    return isUncompressed(data.activeFormat()) && main.present()
        && isUncompressed(main.pixels.format) && x >= 0 && y >= 0
        && uint32_t(x) < main.pixels.width && uint32_t(y) < main.pixels.height;
}

} // namespace

uint32_t aImage::getAlpha(int x, int y) const
{
    if (!readablePixel(*m_data, m_data->m_main, x, y))
        return 0;
    return m_data->alphaAt(uint32_t(x), uint32_t(y));
}

uint32_t aImage::getPixel(int x, int y) const
{
    const TextureHolder& main = m_data->m_main;
    if (!readablePixel(*m_data, main, x, y))
        return 0;
    m_data->wake();
    if (!m_data->keepPixels())
        return 0;
    const size_t offset = size_t(y) * main.pixels.pitch()
        + size_t(x) * codec::bytesPerPixel(main.pixels.format);
    return codec::toArgb(main.pixels.format, main.pixels.pixels.data() + offset);
}

bool aImage::lock(LockInfo& info, const aRect* rect, bool readOnly)
{
    if (m_data->activeFormat() != Format::A8R8G8B8) {
        a_log("Image format != A8R8G8B8, lock failed!");
        return false;
    }
    TextureHolder& main = m_data->m_main;
    m_data->wake();
    if (main.present() && !m_data->m_locked)
        m_data->keepPixels();
    const aRect area = rect ? *rect : aRect(0, 0, main.imageWidth, main.imageHeight);
    const bool inside = area.x >= 0 && area.y >= 0
        && uint32_t(area.x + area.width) <= main.pixels.width
        && uint32_t(area.y + area.height) <= main.pixels.height;
    if (m_data->m_locked || !main.hasPixels() || main.pixels.format != Format::A8R8G8B8
        || !inside) {
        a_log("Image lock failed!");
        return false;
    }
    uint32_t* words = reinterpret_cast<uint32_t*>(main.pixels.pixels.data());
    info.pixels = words + size_t(area.y) * main.pixels.width + area.x;
    info.pitch = int32_t(main.pixels.width);
    info.rect = area;
    m_data->m_locked = true;
    m_data->m_lockReadOnly = readOnly;
    m_data->m_lockRect = area;
    return true;
}

void aImage::unlock()
{
    if (!m_data->m_locked)
        return;
    m_data->m_locked = false;
    if (!m_data->m_lockReadOnly)
        m_data->m_main.uploadRect(m_data->m_lockRect);
}

uint32_t aImage::LockInfo::GetColorAt(int x, int y) const
{
    A_ASSERT(pixels && x >= 0 && y >= 0 && x < rect.width && y < rect.height,
        "aImage::LockInfo::GetColorAt");
    return pixels[x + y * pitch];
}

void aImage::LockInfo::SetColorAt(int x, int y, uint32_t argb)
{
    A_ASSERT(pixels && x >= 0 && y >= 0 && x < rect.width && y < rect.height,
        "aImage::LockInfo::SetColorAt");
    pixels[x + y * pitch] = argb;
}
