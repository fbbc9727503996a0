#include "gfx/a_image.h"

#include "graphserver_fixture.h"
#include "image_fixtures.h"
#include "image_test_support.h"
#include "support/test_support.h"
#include "util/a_assert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using vexo_test::ImageTest;
using Format = aImage::Format;

class ImageLoad : public ImageTest {
protected:
    std::string write(const std::string& name, const std::string& content)
    {
        return m_dir.write(name, content);
    }
    vexo_test::TempDir m_dir;
};

// One picture asked in every format, at both colour depths: the pixel read back follows the
// conversion table (channels cut to their top bits, no low bits filled in).
TEST_F(ImageLoad, FormatsConvertByTheTable)
{
    const std::string path = write("p.png", vexo_test::makePng(2, 1, { 0x7FC3A5F7, 0x80C3A5F7 }));
    const struct {
        Format format;
        uint32_t left;  // pixel with alpha 0x7F
        uint32_t right; // pixel with alpha 0x80
    } cases[] = {
        { Format::A8R8G8B8, 0x7FC3A5F7, 0x80C3A5F7 },
        { Format::R5G6B5, 0xFFC0A4F0, 0xFFC0A4F0 },
        { Format::A1R5G5B5, 0x00C0A0F0, 0xFFC0A0F0 },
        { Format::A4R4G4B4, 0x70C0A0F0, 0x80C0A0F0 },
        // Outside the table (the file's own format, 24-bit, compressed): loaded, but no pixel
        // is read, so hit tests pass through such pictures.
        { Format::Unknown, 0, 0 },
        { Format::R8G8B8, 0, 0 },
        { Format::DXT5, 0, 0 },
    };
    for (const bool hiColor : { true, false }) {
        makeServer(hiColor);
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "format " << uint32_t(c.format) << " hiColor "
                                              << hiColor);
            // The other depth's format is never used.
            const aImage image(path, hiColor ? Format::DXT5 : c.format,
                hiColor ? c.format : Format::DXT5);
            EXPECT_TRUE(image.isLoaded());
            EXPECT_EQ(image.getPixel(0, 0), c.left);
            EXPECT_EQ(image.getPixel(1, 0), c.right);
            EXPECT_EQ(image.getPixel(2, 0), 0u);
            EXPECT_EQ(image.getPixel(-1, 0), 0u);
        }
    }
}

TEST_F(ImageLoad, UploadedTextureMatchesTheConvertedPixels)
{
    const std::string path = write("p.png", vexo_test::makePng(2, 1, { 0x7FC3A5F7, 0x80C3A5F7 }));
    const aImage image(path, Format::A1R5G5B5, Format::A1R5G5B5);
    ASSERT_EQ(recorder().textures.size(), 1u);
    EXPECT_EQ(recorder().textures.begin()->second.pixels,
        (std::vector<uint32_t> { 0x00C0A0F0, 0xFFC0A0F0 }));
}

TEST_F(ImageLoad, JngDecodesThroughTheTable)
{
    const std::string path = write("grey.jng", vexo_test::makeGreyJng(2));
    const struct {
        Format format;
        uint32_t expected;
    } cases[] = {
        { Format::A8R8G8B8, 0xFF8F8F8F },
        { Format::R5G6B5, 0xFF888C88 },
        { Format::A1R5G5B5, 0xFF888888 },
        { Format::A4R4G4B4, 0xF0808080 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(uint32_t(c.format));
        const aImage image(path, Format::A8R8G8B8, c.format);
        ASSERT_TRUE(image.isLoaded());
        EXPECT_EQ(image.getWidth(), 16);
        EXPECT_EQ(image.getHeight(), 8);
        EXPECT_EQ(image.getPixel(0, 0), c.expected);
        EXPECT_EQ(image.getPixel(15, 7), c.expected);
    }
}

TEST_F(ImageLoad, DamagedFilesAreLoadFailures)
{
    vexo_test::LogCapture log;
    std::string jng = vexo_test::makeGreyJng();
    const struct {
        const char* name;
        std::string content;
        const char* extraLog;
    } cases[] = {
        { "cut.jng", jng.substr(0, jng.size() / 2), "aImage::createFromMNG - mnglib init/read error!" },
        { "junk.png", "not a picture at all", "" },
        { "missing.png", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.content.empty() ? m_dir.file(c.name) : write(c.name, c.content);
        const size_t textures = recorder().textures.size();
        aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
        EXPECT_FALSE(image.isLoaded());
        EXPECT_TRUE(log.contains("Texture \"" + path + "\" load failed ("));
        if (*c.extraLog) {
            EXPECT_TRUE(log.contains(c.extraLog));
        }
        EXPECT_EQ(recorder().textures.size(), textures);
        // The handle stays usable: it draws nothing, reads 0 and does not lock.
        const size_t quads = recorder().quads.size();
        image.draw(int16_t(0), int16_t(0));
        EXPECT_EQ(recorder().quads.size(), quads);
        EXPECT_EQ(image.getPixel(0, 0), 0u);
        aImage::LockInfo info;
        EXPECT_FALSE(image.lock(info, nullptr, true));
    }
}

TEST_F(ImageLoad, NoGraphicsServerLoadsNothing)
{
    const std::string path = write("p.png", vexo_test::makeSolidPng(2, 2, 0xFFFFFFFF));
    m_server.reset();
    vexo_test::LogCapture log;
    const aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    EXPECT_FALSE(image.isLoaded());
    EXPECT_TRUE(log.contains("aImage. Error, aGraphServer object not created!"));
    m_app.reset();
    const aImage image2(path, Format::A8R8G8B8, Format::A8R8G8B8);
    EXPECT_TRUE(log.contains("aImage. Error, aApplication object not created!"));
}

TEST_F(ImageLoad, DxtStaysCompressedAndReadsZero)
{
    const std::string path = write("b.dds", vexo_test::makeDxt1Dds(0xF800));
    const aImage image(path, Format::DXT1, Format::A8R8G8B8);
    ASSERT_TRUE(image.isLoaded());
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getTextureWidth(), 4);
    EXPECT_EQ(image.getPixel(0, 0), 0u);
    ASSERT_EQ(recorder().textures.size(), 1u);
    EXPECT_TRUE(recorder().textures.begin()->second.compressed);
    vexo_test::LogCapture log;
    aImage::LockInfo info;
    aImage copy = image;
    EXPECT_FALSE(copy.lock(info, nullptr, false));
    EXPECT_TRUE(log.contains("Image lock failed!"));
}

TEST_F(ImageLoad, LockNeedsA8R8G8B8)
{
    const std::string path = write("p.png", vexo_test::makeSolidPng(4, 4, 0xFF102030));
    vexo_test::LogCapture log;
    for (const Format format : { Format::R5G6B5, Format::A4R4G4B4, Format::Unknown }) {
        aImage image(path, format, format);
        aImage::LockInfo info;
        EXPECT_FALSE(image.lock(info, nullptr, true));
    }
    EXPECT_EQ(log.count("Image format != A8R8G8B8, lock failed!"), 3);

    aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    aImage::LockInfo info;
    const aRect outside(2, 2, 3, 1);
    EXPECT_FALSE(image.lock(info, &outside, true));
    EXPECT_TRUE(log.contains("Image lock failed!"));
}

TEST_F(ImageLoad, WritableLockChangesPixelsAndTexture)
{
    const std::string path = write("p.png", vexo_test::makeSolidPng(4, 3, 0xFF102030));
    aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    const platform::TextureId texture = recorder().textures.begin()->first;

    aImage::LockInfo info;
    const aRect part(1, 1, 2, 2);
    ASSERT_TRUE(image.lock(info, &part, false));
    EXPECT_EQ(info.pitch, 4);
    EXPECT_EQ(info.rect, part);
    EXPECT_EQ(info.GetColorAt(0, 0), 0xFF102030u);
    info.SetColorAt(1, 1, 0x80FFEEDD);
    // A second lock before the unlock fails, as the texture is still locked.
    aImage::LockInfo again;
    EXPECT_FALSE(image.lock(again, nullptr, true));
    image.unlock();

    EXPECT_EQ(image.getPixel(2, 2), 0x80FFEEDDu);
    EXPECT_EQ(recorder().textures.at(texture).pixels[2 * 4 + 2], 0x80FFEEDDu);

    // A read-only lock leaves the texture as it is.
    ASSERT_TRUE(image.lock(info, nullptr, true));
    info.SetColorAt(0, 0, 0);
    image.unlock();
    EXPECT_EQ(recorder().textures.at(texture).pixels[0], 0xFF102030u);
}

TEST_F(ImageLoad, LockAccessorsAssertOutsideTheRectangle)
{
    aImage image(3, 2);
    aImage::LockInfo info;
    ASSERT_TRUE(image.lock(info, nullptr, false));
    EXPECT_THROW(info.GetColorAt(3, 0), aException);
    EXPECT_THROW(info.SetColorAt(0, 2, 0), aException);
    EXPECT_THROW(info.GetColorAt(-1, 0), aException);
    image.unlock();
    aImage::LockInfo unset;
    EXPECT_THROW(unset.GetColorAt(0, 0), aException);
}

TEST_F(ImageLoad, LoadingIntoASharedHandleLeavesTheOtherAlone)
{
    const std::string red = write("red.png", vexo_test::makeSolidPng(2, 2, 0xFFFF0000));
    const std::string blue = write("blue.png", vexo_test::makeSolidPng(3, 1, 0xFF0000FF));
    const std::string missing = m_dir.file("missing.png");
    {
        aImage a(red, Format::A8R8G8B8, Format::A8R8G8B8);
        aImage b = a;
        b.load(blue, Format::A8R8G8B8, Format::A8R8G8B8);
        EXPECT_EQ(a.getPixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(a.getWidth(), 2);
        EXPECT_EQ(b.getPixel(0, 0), 0xFF0000FFu);
        EXPECT_EQ(b.getWidth(), 3);
        EXPECT_EQ(a.getFileName(), red);
    }
    {
        // A failed load shares no picture, yet its name and formats are still the other's.
        aImage a(missing, Format::A8R8G8B8, Format::A8R8G8B8);
        aImage b;
        b = a;
        b.load(blue, Format::A8R8G8B8, Format::A8R8G8B8);
        EXPECT_FALSE(a.isLoaded());
        EXPECT_EQ(a.getFileName(), missing);
        EXPECT_TRUE(b.isLoaded());
    }
    EXPECT_TRUE(recorder().textures.empty());
}

TEST_F(ImageLoad, DataLivesUntilTheLastHandle)
{
    const size_t before = aImage::imageList().size();
    auto first = std::make_unique<aImage>(4, 4);
    aImage second = *first;
    second = second; // self-assignment changes nothing
    EXPECT_EQ(aImage::imageList().size(), before + 1);
    first.reset();
    EXPECT_TRUE(second.isLoaded());
    EXPECT_EQ(recorder().textures.size(), 1u);
    second.release();
    EXPECT_TRUE(recorder().textures.empty());
    EXPECT_FALSE(second.isLoaded());
    EXPECT_EQ(second.getWidth(), 0);
}

// A sheet cut into up to 65535 frames gives each frame a share: the count must not wrap and
// destroy the data while shares remain.
TEST_F(ImageLoad, ManySharesKeepTheData)
{
    aImage image(2, 2);
    {
        const std::vector<aImage> frames(40000, image);
    }
    EXPECT_TRUE(image.isLoaded());
    EXPECT_EQ(recorder().textures.size(), 1u);
    EXPECT_EQ(image.getWidth(), 2);
}

TEST_F(ImageLoad, ColourDepthChangeReloadsInTheOtherFormat)
{
    const std::string path = write("p.png", vexo_test::makeSolidPng(2, 2, 0xFFC3A5F7));
    const aImage image(path, Format::R5G6B5, Format::A8R8G8B8);
    EXPECT_EQ(image.getPixel(0, 0), 0xFFC3A5F7u);
    server().setDisplayMode(false, false, false);
    EXPECT_EQ(image.getPixel(0, 0), 0xFFC0A4F0u);
    EXPECT_EQ(recorder().textures.size(), 1u);
}

// --- What the CPU keeps beside the texture -----------------------------------------------------

// Hit tests read the alpha kept beside the texture, made on the first of them, and never keep
// the pixels: the same byte getPixel answers, in every readable format, for pictures with and
// without see-through pixels.
TEST_F(ImageLoad, AlphaForHitTestsWithoutThePixels)
{
    const std::vector<uint32_t> mixed { 0x00102030, 0x7FC3A5F7, 0x80C3A5F7, 0xFF405060 };
    const std::string seeThrough = write("a.png", vexo_test::makePng(2, 2, mixed));
    const std::string opaque = write("o.png", vexo_test::makeSolidPng(2, 2, 0xFF405060));
    for (const std::string& path : { seeThrough, opaque }) {
        for (const Format format :
            { Format::A8R8G8B8, Format::A4R4G4B4, Format::A1R5G5B5, Format::R5G6B5, Format::DXT5 }) {
            SCOPED_TRACE(::testing::Message() << path << " format " << uint32_t(format));
            const aImage image(path, format, format);
            EXPECT_FALSE(image.holdsPixels());
            std::vector<uint32_t> alphas;
            for (int y = -1; y <= 2; ++y)
                for (int x = -1; x <= 2; ++x)
                    alphas.push_back(image.getAlpha(x, y));
            EXPECT_FALSE(image.holdsPixels());
            size_t i = 0;
            for (int y = -1; y <= 2; ++y)
                for (int x = -1; x <= 2; ++x)
                    EXPECT_EQ(alphas[i++], image.getPixel(x, y) >> 24) << x << "," << y;
        }
    }
}

// The first lock of a file picture gives the file's pixels back and keeps them, so that writes
// stay and later locks cost nothing; the texture was made once and is only updated.
TEST_F(ImageLoad, FirstLockRestoresTheFilePixelsAndKeepsThem)
{
    const std::vector<uint32_t> argb { 0x00102030, 0x7FC3A5F7, 0x80C3A5F7, 0xFF405060, 0x11223344,
        0xFFFFFFFF };
    const std::string path = write("p.png", vexo_test::makePng(3, 2, argb));
    aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    ASSERT_EQ(recorder().textures.size(), 1u);
    const platform::TextureId texture = recorder().textures.begin()->first;
    EXPECT_FALSE(image.holdsPixels());

    aImage::LockInfo info;
    ASSERT_TRUE(image.lock(info, nullptr, false));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(info.GetColorAt(x, y), argb[size_t(y) * 3 + x]) << x << "," << y;
    info.SetColorAt(2, 1, 0x80ABCDEF);
    image.unlock();
    EXPECT_TRUE(image.holdsPixels());
    EXPECT_EQ(image.getPixel(2, 1), 0x80ABCDEFu);
    EXPECT_EQ(image.getAlpha(2, 1), 0x80u);
    ASSERT_EQ(recorder().textures.size(), 1u);
    EXPECT_EQ(recorder().textures.at(texture).pixels[5], 0x80ABCDEFu);

    ASSERT_TRUE(image.lock(info, nullptr, true));
    EXPECT_EQ(info.GetColorAt(2, 1), 0x80ABCDEFu);
    image.unlock();

    // A colour read keeps them too.
    const aImage other(path, Format::A8R8G8B8, Format::A8R8G8B8);
    EXPECT_EQ(other.getPixel(1, 0), 0x7FC3A5F7u);
    EXPECT_TRUE(other.holdsPixels());
}

// Pixels given back after an in-place effect carry the effect; pictures made at a size hold
// their pixels from the start, since they are made to be written.
TEST_F(ImageLoad, RestoredPixelsCarryTheInPlaceEffect)
{
    const std::string path = write("c.png", vexo_test::makeSolidPng(2, 2, 0x80306090));
    aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    image.applyGrayscale(true);
    EXPECT_FALSE(image.holdsPixels());
    aImage::LockInfo info;
    ASSERT_TRUE(image.lock(info, nullptr, true));
    EXPECT_EQ(info.GetColorAt(1, 1), 0x80606060u);
    image.unlock();
    EXPECT_EQ(recorder().textures.rbegin()->second.pixels[3], 0x80606060u);

    const aImage made(3, 2);
    EXPECT_TRUE(made.holdsPixels());
}

// A file replaced after the load by one of another size is not handed to a lock, nor read for
// the alpha of hit tests: its rows would not fit the texture. Alpha read before stays.
TEST_F(ImageLoad, AFileChangedSinceTheLoadIsNotLocked)
{
    const std::string path = write("p.png", vexo_test::makeSolidPng(4, 4, 0xFF102030));
    const std::string hit = write("h.png", vexo_test::makeSolidPng(4, 4, 0xFF102030));
    aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    const aImage hitBefore(hit, Format::A8R8G8B8, Format::A8R8G8B8);
    EXPECT_EQ(hitBefore.getAlpha(3, 3), 0xFFu);
    write("p.png", vexo_test::makeSolidPng(8, 2, 0xFF102030));
    write("h.png", vexo_test::makeSolidPng(8, 2, 0xFF102030));
    vexo_test::LogCapture log;
    aImage::LockInfo info;
    EXPECT_FALSE(image.lock(info, nullptr, false));
    EXPECT_EQ(image.getPixel(1, 1), 0u);
    EXPECT_TRUE(log.contains("pixels not restored (the file changed)"));
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getAlpha(3, 3), 0u);
    EXPECT_TRUE(log.contains("alpha not read (the file changed)"));
    EXPECT_EQ(hitBefore.getAlpha(3, 3), 0xFFu);
}

// Files of the same bytes loaded in the same format share one texture; a write into one of
// them gives it a texture of its own and leaves the others' pictures as they were.
TEST_F(ImageLoad, FilesOfTheSameBytesShareOneTexture)
{
    const std::string bytes
        = vexo_test::makePng(2, 2, { 0xFF102030, 0x80405060, 0xFF708090, 0x11223344 });
    const std::string a = write("a.png", bytes);
    const std::string b = write("b.png", bytes);
    const std::string other = write("c.png", vexo_test::makeSolidPng(2, 2, 0xFF102030));
    {
        auto first = std::make_unique<aImage>(a, Format::A8R8G8B8, Format::A8R8G8B8);
        aImage second(b, Format::A8R8G8B8, Format::A8R8G8B8);
        const aImage fewerBits(b, Format::A4R4G4B4, Format::A4R4G4B4);
        const aImage different(other, Format::A8R8G8B8, Format::A8R8G8B8);
        EXPECT_EQ(first->getTexture(), second.getTexture());
        EXPECT_NE(first->getTexture(), fewerBits.getTexture());
        EXPECT_NE(first->getTexture(), different.getTexture());
        EXPECT_EQ(recorder().textures.size(), 3u);

        aImage::LockInfo info;
        ASSERT_TRUE(second.lock(info, nullptr, false));
        info.SetColorAt(0, 0, 0xFFABCDEF);
        second.unlock();
        ASSERT_NE(first->getTexture(), second.getTexture());
        EXPECT_EQ(recorder().textures.at(first->getTexture()).pixels[0], 0xFF102030u);
        EXPECT_EQ(recorder().textures.at(second.getTexture()).pixels[0], 0xFFABCDEFu);
        EXPECT_EQ(first->getPixel(0, 0), 0xFF102030u);

        // A later file of those bytes takes the unwritten texture, which outlives its maker.
        const aImage third(b, Format::A8R8G8B8, Format::A8R8G8B8);
        const platform::TextureId shared = first->getTexture();
        EXPECT_EQ(third.getTexture(), shared);
        first.reset();
        ASSERT_EQ(recorder().textures.count(shared), 1u);
        EXPECT_EQ(recorder().textures.at(shared).pixels[3], 0x11223344u);
    }
    EXPECT_TRUE(recorder().textures.empty());
}

// A picture with transparent borders gets a texture of its visible part and a transparent rim;
// its sizes, pixels and alpha stay the picture's own, and a caller that draws the texture itself
// gets the whole picture.
TEST_F(ImageLoad, TransparentBordersAreLeftOutOfTheTexture)
{
    std::vector<uint32_t> argb(8 * 6, 0x00FF00FF);
    argb[2 * 8 + 3] = 0xFF123456;
    argb[3 * 8 + 5] = 0x40ABCDEF;
    const std::string path = write("border.png", vexo_test::makePng(8, 6, argb));
    const aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    ASSERT_EQ(recorder().textures.size(), 1u);
    const auto& cut = recorder().textures.begin()->second;
    EXPECT_EQ(cut.width, 5);  // x 2..6
    EXPECT_EQ(cut.height, 4); // y 1..4
    EXPECT_EQ(cut.pixels[1 * 5 + 1], 0xFF123456u);
    EXPECT_EQ(image.getWidth(), 8);
    EXPECT_EQ(image.getTextureWidth(), 8);
    EXPECT_EQ(image.getAlpha(3, 2), 0xFFu);
    EXPECT_EQ(image.getAlpha(5, 3), 0x40u);
    EXPECT_EQ(image.getAlpha(0, 0), 0u);

    // Drawn where the whole picture would be: the source (0, 0, 8, 6) at (10, 20) becomes the
    // cut part at (12, 21).
    image.draw(int16_t(10), int16_t(20));
    // A source wholly in the transparent border draws nothing.
    image.draw(int16_t(0), int16_t(0), aRect(0, 0, 2, 6));
    ASSERT_EQ(recorder().quads.size(), 1u);
    const auto& q = recorder().quads[0].corners;
    EXPECT_NEAR(q[0].x, 12.f, 1e-4f);
    EXPECT_NEAR(q[0].y, 21.f, 1e-4f);
    EXPECT_NEAR(q[2].x, 17.f, 1e-4f);
    EXPECT_NEAR(q[2].y, 25.f, 1e-4f);
    EXPECT_NEAR(q[0].u, 0.f, 1e-4f);
    EXPECT_NEAR(q[2].v, 1.f, 1e-4f);

    const platform::TextureId whole = image.getTexture();
    ASSERT_EQ(recorder().textures.size(), 1u);
    EXPECT_EQ(recorder().textures.at(whole).width, 8);
    EXPECT_EQ(recorder().textures.at(whole).pixels, argb);
    EXPECT_FALSE(image.holdsPixels());
}

// --- Drawing, recorded -------------------------------------------------------------------------

class ImageDraw : public ImageTest {
protected:
    static void expectCorner(const platform::QuadVertex& v, float x, float y, float u, float w)
    {
        EXPECT_NEAR(v.x, x, 1e-4f);
        EXPECT_NEAR(v.y, y, 1e-4f);
        EXPECT_NEAR(v.u, u, 1e-4f);
        EXPECT_NEAR(v.v, w, 1e-4f);
    }
};

TEST_F(ImageDraw, SourceRectangleMapsToTextureCoordinatesAndColourIsModulated)
{
    const aImage image(8, 4);
    server().setColor(1.f, 0.5f, 1.f, 0.25f);
    image.draw(int16_t(10), int16_t(20), aRect(2, 1, 4, 2), 0xFFFFFF80);
    ASSERT_EQ(recorder().quads.size(), 1u);
    const auto& q = recorder().quads[0];
    expectCorner(q.corners[0], 10, 20, 0.25f, 0.25f);
    expectCorner(q.corners[1], 14, 20, 0.75f, 0.25f);
    expectCorner(q.corners[2], 14, 22, 0.75f, 0.75f);
    expectCorner(q.corners[3], 10, 22, 0.25f, 0.75f);
    // alpha 255 x 63 / 255, red 255, green 255 x 127 / 255, blue 0x80 x 255 / 255
    EXPECT_EQ(q.corners[0].argb, 0x3FFF7F80u);
}

TEST_F(ImageDraw, EmptySourceDrawsNothing)
{
    const aImage image(8, 4);
    image.draw(0.f, 0.f, aRect(0, 0, 0, 4), 0xFFFFFFFF, nullptr, 0.f, nullptr, true);
    image.draw(0.f, 0.f, aRect(0, 0, 4, 0), 0xFFFFFFFF, nullptr, 0.f, nullptr, true);
    const aImage blank;
    blank.draw(0.f, 0.f);
    EXPECT_TRUE(recorder().quads.empty());
}

TEST_F(ImageDraw, ScaleThenRotationAboutTheCentreThenPosition)
{
    const aImage image(4, 2);
    const float scale[2] = { 2.f, 3.f };
    const float center[2] = { 1.f, 0.f };
    image.draw(100.f, 50.f, 0xFFFFFFFF, scale, float(M_PI / 2), center);
    image.draw(100.f, 50.f, 0xFFFFFFFF, scale, float(M_PI / 2), nullptr);
    ASSERT_EQ(recorder().quads.size(), 2u);
    // Scaled size 8 x 6; centre (2, 0) scaled. Counter-clockwise on the screen (y down):
    // x' = dy, y' = -dx, so the top edge ends on the left, running upwards.
    const auto& a = recorder().quads[0].corners;
    expectCorner(a[0], 102, 52, 0, 0);
    expectCorner(a[1], 102, 44, 1, 0);
    expectCorner(a[2], 108, 44, 1, 1);
    expectCorner(a[3], 108, 52, 0, 1);
    // Without a centre the middle of the scaled picture (4, 3) stays in place.
    const auto& b = recorder().quads[1].corners;
    expectCorner(b[0], 101, 57, 0, 0);
    expectCorner(b[2], 107, 49, 1, 1);
}

TEST_F(ImageDraw, BlurBuildsAnEnlargedStackBlurredPicture)
{
    aImage image(1, 1);
    aImage::LockInfo info;
    ASSERT_TRUE(image.lock(info, nullptr, false));
    info.SetColorAt(0, 0, 0xFFFFFFFF);
    image.unlock();
    image.applyBlur(1, 0.5f);
    ASSERT_EQ(recorder().textures.size(), 2u);
    const auto& blur = recorder().textures.rbegin()->second;
    ASSERT_EQ(blur.width, 3);
    ASSERT_EQ(blur.height, 3);
    // Weights 1-2-1 across, then down, over the transparent grey border.
    EXPECT_EQ(blur.pixels, (std::vector<uint32_t> { 0x0F878787, 0x1F8F8F8F, 0x0F878787,
                               0x1F8F8F8F, 0x3F9F9F9F, 0x1F8F8F8F, 0x0F878787, 0x1F8F8F8F,
                               0x0F878787 }));
    // The same radius again is no work.
    image.applyBlur(1, 0.5f);
    EXPECT_EQ(recorder().textures.size(), 2u);

    // A radius whose enlarged size would wrap round makes no blur picture.
    vexo_test::LogCapture log;
    for (const int32_t radius : { -1, 0x7FFFFFFF }) {
        image.applyBlur(radius, 0.5f);
        EXPECT_EQ(recorder().textures.size(), 1u) << radius;
    }
    EXPECT_EQ(log.count("aImage: Failed create empty texture for blur"), 2);
}

TEST_F(ImageDraw, GlowDrawsBlurPictureAndAdditiveGlow)
{
    aImage image(4, 2);
    image.applyBlur(2, 0.5f);
    image.setDrawMode(aImage::kDrawGlow);
    server().setBlendMode(0x100);
    image.draw(10.f, 20.f, 0xFF204060);
    ASSERT_EQ(recorder().quads.size(), 3u);
    const auto& blur = recorder().quads[0];
    const auto& picture = recorder().quads[1];
    const auto& glow = recorder().quads[2];
    EXPECT_EQ(blur.texture, glow.texture);
    EXPECT_NE(blur.texture, picture.texture);
    // The blur, enlarged by the radius on each side, centred on the picture.
    expectCorner(blur.corners[0], 8, 18, 0, 0);
    expectCorner(blur.corners[2], 16, 24, 1, 1);
    EXPECT_EQ(blur.blendWord, 0x100u);
    EXPECT_EQ(picture.blendWord, 0x100u);
    EXPECT_EQ(glow.blendWord, 1u);
    EXPECT_EQ(glow.corners[0].argb, 0x7F204060u);
    EXPECT_EQ(server().getBlendMode(), 0x100u);
}

TEST_F(ImageDraw, GrayscaleAveragesChannelsAndSurvivesReload)
{
    vexo_test::TempDir dir;
    const std::string path = dir.write("c.png", vexo_test::makeSolidPng(2, 2, 0x80306090));
    aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    image.applyGrayscale(true);
    EXPECT_EQ(image.getPixel(1, 1), 0x80606060u);
    // A colour-depth change reloads the file and applies the effect again.
    server().setDisplayMode(false, false, false);
    EXPECT_EQ(image.getPixel(1, 1), 0x80606060u);
}

// --- Drawing, real pixels ------------------------------------------------------------------------

using ImagePixels = vexo_test::GraphServerTest;

TEST_F(ImagePixels, NonPowerOfTwoPictureDrawsAtItsOwnSize)
{
    vexo_test::TempDir dir;
    const std::string path = dir.write("npot.png", vexo_test::makeSolidPng(5, 3, 0xFF00FF00));
    const aImage image(path, Format::A8R8G8B8, Format::A8R8G8B8);
    EXPECT_EQ(image.getWidth(), 5);
    EXPECT_EQ(image.getHeight(), 3);
    EXPECT_EQ(image.getTextureWidth(), 5);
    EXPECT_EQ(image.getTextureHeight(), 3);
    ASSERT_TRUE(server().beginScene());
    image.draw(int16_t(10), int16_t(10));
    EXPECT_EQ(pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(14, 12), 0xFF00FF00u);
    EXPECT_EQ(pixel(15, 10), 0xFF000000u);
    EXPECT_EQ(pixel(10, 13), 0xFF000000u);
    server().endScene();
}

TEST_F(ImagePixels, PositiveAngleTurnsCounterClockwise)
{
    // One colour per quarter, so that a mirror image cannot pass for the turn.
    constexpr uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF,
                       white = 0xFFFFFFFF, none = 0xFF000000;
    aImage image(4, 2);
    aImage::LockInfo info;
    ASSERT_TRUE(image.lock(info, nullptr, false));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            info.SetColorAt(x, y, y == 0 ? (x < 2 ? red : green) : (x < 2 ? blue : white));
    image.unlock();

    ASSERT_TRUE(server().beginScene());
    server().setTextureFilter(false);
    const float scale[2] = { 2.f, 2.f };
    image.draw(2.f, 2.f, 0xFFFFFFFF, scale, 0.f, nullptr);
    // A quarter turn about the middle (2, 1) covers x 21..22, y 19..22: the top edge lies on
    // the left and runs upwards, the left edge lies at the bottom.
    image.draw(20.f, 20.f, 0xFFFFFFFF, nullptr, float(M_PI / 2), nullptr);
    // Half a turn back: upside down.
    image.draw(40.f, 20.f, 0xFFFFFFFF, nullptr, float(-M_PI), nullptr);
    const std::vector<uint32_t> f = frame();
    const struct {
        int x, y;
        uint32_t expected;
    } probes[] = {
        // scaled twice: 2..9 x 2..5
        { 2, 2, red }, { 9, 2, green }, { 2, 5, blue }, { 9, 5, white }, { 10, 2, none },
        { 2, 6, none },
        // a quarter turn
        { 21, 22, red }, { 21, 19, green }, { 22, 22, blue }, { 22, 19, white }, { 20, 20, none },
        { 23, 20, none }, { 21, 23, none }, { 21, 18, none },
        // half a turn
        { 43, 21, red }, { 40, 21, green }, { 43, 20, blue }, { 40, 20, white },
    };
    for (const auto& p : probes)
        EXPECT_EQ(f[size_t(p.y) * kWidth + p.x], p.expected) << p.x << ", " << p.y;
    server().endScene();
}

// A picture whose texture left its transparent borders out draws the same pixels as the whole
// picture, filtered, scaled and turned, whole and in part, and with a source that reaches past
// the picture's edge.
TEST_F(ImagePixels, ACutTextureDrawsLikeTheWholePicture)
{
    std::vector<uint32_t> argb(9 * 7, 0x00FF00FF); // transparent, but with colour to leak
    for (int y = 2; y < 5; ++y)
        for (int x = 1; x < 9; ++x)
            argb[size_t(y) * 9 + x] = uint32_t(x == 4 ? 0x80 : 0xFF) << 24
                | uint32_t(x * 28) << 16 | uint32_t(y * 50) << 8 | ((x ^ y) & 1 ? 0xE0u : 0x40u);
    vexo_test::TempDir dir;
    const std::string path = dir.write("cut.png", vexo_test::makePng(9, 7, argb));
    const aImage cut(path, Format::A8R8G8B8, Format::A8R8G8B8);
    aImage whole(9, 7); // made pictures keep their whole texture
    aImage::LockInfo info;
    ASSERT_TRUE(whole.lock(info, nullptr, false));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            info.SetColorAt(x, y, argb[size_t(y) * 9 + x]);
    whole.unlock();

    const float scale[2] = { 2.f, 1.5f };
    const struct {
        aRect source;
        const float* scale;
        float rotation;
    } draws[] = {
        { aRect(0, 0, 9, 7), scale, 0.3f },
        { aRect(2, 1, 5, 5), scale, -0.7f },
        { aRect(5, 0, 6, 7), nullptr, 0.f }, // past the right edge, where the picture is opaque
        { aRect(0, 0, 9, 7), nullptr, 0.f },
    };
    for (const bool linear : { true, false }) {
        for (const auto& d : draws) {
            SCOPED_TRACE(::testing::Message() << "source " << d.source.x << "," << d.source.y
                                              << " linear " << linear);
            std::vector<uint32_t> frames[2];
            for (int i = 0; i < 2; ++i) {
                ASSERT_TRUE(server().beginScene());
                server().setTextureFilter(linear);
                (i == 0 ? cut : whole)
                    .draw(10.3f, 8.6f, d.source, 0xFFFFFFFF, d.scale, d.rotation, nullptr, true);
                frames[i] = frame();
                server().endScene();
            }
            EXPECT_NE(frames[0], std::vector<uint32_t>(frames[0].size(), 0xFF000000u));
            for (size_t i = 0; i < frames[0].size(); ++i)
                ASSERT_EQ(frames[0][i], frames[1][i]) << i % kWidth << ", " << i / kWidth;
        }
    }
}

TEST_F(ImagePixels, UnlockedWritesReachTheScreen)
{
    aImage image(2, 2);
    ASSERT_TRUE(server().beginScene());
    image.draw(int16_t(0), int16_t(0));
    EXPECT_EQ(pixel(1, 1), 0xFF000000u); // an empty picture is transparent
    aImage::LockInfo info;
    ASSERT_TRUE(image.lock(info, nullptr, false));
    info.SetColorAt(1, 1, 0xFFFFFFFF);
    image.unlock();
    image.draw(int16_t(0), int16_t(0));
    EXPECT_EQ(pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(0, 0), 0xFF000000u);
    server().endScene();
}

} // namespace
