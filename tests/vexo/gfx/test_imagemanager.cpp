/*
 * Drives aImageManager with tiny PNG files written to a temporary folder. A line names a picture
 * and two format codes, the first used in 16-bit display mode and the second in 32-bit mode;
 * loading it registers an image under the file name without its extension, plus an optional group.
 * The tests follow that image from line to key, to pixels, to the textures seen by the recorder,
 * and on to unloading. The last test covers groups whose textures are dropped while their image
 * objects stay valid.
 */
#include "gfx/a_imagemanager.h"

#include "image_fixtures.h"
#include "image_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Format = aImage::Format;

// Members are destroyed in reverse order, so the manager and its images go before the folder
// object and before the base fixture with its recorder.
class ImageManager : public vexo_test::ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        m_folder = m_dir.path();
    }
    // The default colour has low bits set in each colour channel, so a conversion to a 16-bit
    // format shows up in the pixels read back.
    void addPicture(const std::string& name, uint32_t argb = 0xFFC3A5F7)
    {
        m_dir.write(name, vexo_test::makeSolidPng(2, 2, argb));
    }

    vexo_test::TempDir m_dir;
    std::string m_folder;
    aImageManager m_manager;
};

TEST_F(ImageManager, LineGrammar)
{
    // Two dots in the name show that the key loses just the last extension: "a.b.png" becomes
    // "a.b".
    addPicture("a.b.png");
    addPicture("x.png");
    vexo_test::LogCapture log;
    const struct {
        const char* line;
        const char* key;  // registered key, or null when the line is an error
    } cases[] = {
        { "a.b.png 0565 8888", "a.b" },
        { "x.png 8888  DXT5", "x" },
        { "x.png 8888", nullptr },
        { "x.png", nullptr },
        { "nodot 8888 8888", nullptr },
        { "x.png 0565 8888 anything after", "x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh manager per line, because x.png appears in several cases and a second load of
        // the same key would be refused as already loaded.
        aImageManager manager;
        manager.LoadFile(m_folder, c.line, "");
        const bool error = log.contains(std::string("aImageManager: Error in line: ") + c.line);
        EXPECT_EQ(error, c.key == nullptr);
        if (c.key) {
            // Stops here on a missing key, since the next line dereferences what GetImage returns.
            ASSERT_TRUE(manager.Exists(c.key));
            EXPECT_TRUE(manager.GetImage(c.key)->isLoaded());
        }
    }
}

TEST_F(ImageManager, FileFromLine)
{
    vexo_test::LogCapture log;
    EXPECT_EQ(m_manager.GetFileFromLine("a.b.png 0565 8888"), "a.b.png");
    // Extracting the name is less strict than loading: one code after the name is enough here,
    // while LoadFile rejects the same line. A name without a dot, or with nothing after it, gives
    // an empty string.
    EXPECT_EQ(m_manager.GetFileFromLine("x.png 8888"), "x.png");
    EXPECT_EQ(m_manager.GetFileFromLine("x.png"), "");
    EXPECT_TRUE(log.contains("aImageManager: Error in line: x.png"));
    EXPECT_EQ(m_manager.GetFileFromLine("nodot 8888"), "");
}

TEST_F(ImageManager, UnknownFormatKeepsTheFilesOwn)
{
    addPicture("x.png");
    makeServer(false);
    vexo_test::LogCapture log;
    // The unknown code stands in the 16-bit place, which is the one in force after
    // makeServer(false).
    m_manager.LoadFile(m_folder, "x.png 5555 8888", "");
    EXPECT_TRUE(log.contains("aImageManager. Unknown image format: x.png 5555 8888"));
    aImage* image = m_manager.GetImage("x");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isLoaded());
    // The picture counts as loaded, yet its pixel reads as 0 in this mode, so isLoaded alone does
    // not promise readable pixels.
    EXPECT_EQ(image->getPixel(0, 0), 0u);
    // In 32-bit mode the known code applies.
    server().setDisplayMode(false, true, false);
    // The image was not loaded again by the test; changing the display mode is enough to bring the
    // second code into use with the full colour.
    EXPECT_EQ(image->getPixel(0, 0), 0xFFC3A5F7u);
}

TEST_F(ImageManager, FormatsByDisplayMode)
{
    addPicture("x.png");
    makeServer(false);
    m_manager.LoadFile(m_folder, "x.png 0565 8888", "");
    // R5G6B5 keeps the top 5, 6 and 5 bits and the rest read back as zero: C3 becomes C0, A5
    // becomes A4 and F7 becomes F0.
    EXPECT_EQ(m_manager.GetImage("x")->getPixel(0, 0), 0xFFC0A4F0u);
    for (const auto& [code, format] : std::vector<std::pair<std::string, Format>> {
             { "1555", Format::A1R5G5B5 }, { "4444", Format::A4R4G4B4 }, { "0565", Format::R5G6B5 },
             { "8888", Format::A8R8G8B8 }, { "0888", Format::R8G8B8 }, { "DXT1", Format::DXT1 },
             { "DXT2", Format::DXT2 }, { "DXT3", Format::DXT3 }, { "DXT4", Format::DXT4 },
             { "DXT5", Format::DXT5 } }) {
        // Reset on each pass, so a format left from the previous code cannot satisfy the
        // comparison.
        Format found = Format::Unknown;
        EXPECT_TRUE(aImageManager::FormatFromCode(code, found)) << code;
        EXPECT_EQ(found, format) << code;
    }
    Format found = Format::Unknown;
    // Codes match by exact case and full length; "88888" is not taken as 8888 with a tail.
    EXPECT_FALSE(aImageManager::FormatFromCode("dxt1", found));
    EXPECT_FALSE(aImageManager::FormatFromCode("88888", found));
}

TEST_F(ImageManager, KeysByGroupAndWithoutCase)
{
    addPicture("BUTTON.png");
    vexo_test::LogCapture log;
    m_manager.LoadFile(m_folder, "BUTTON.png 4444 8888", "g1");
    // The same name in the same group is refused with a message. The load into g2 below adds none,
    // because the group is part of the key.
    m_manager.LoadFile(m_folder, "BUTTON.png 4444 8888", "g1");
    EXPECT_EQ(log.count("aImageManager. Image with name \"BUTTON.png\" already loaded!"), 1);
    m_manager.LoadFile(m_folder, "BUTTON.png 4444 8888", "g2");
    EXPECT_EQ(log.count("already loaded!"), 1);

    aImage* first = m_manager.GetImage("Button", "G1");
    aImage* second = m_manager.GetImage("button", "g2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isLoaded());
    // A lookup without a group does not fall back to grouped entries, even when the name exists in
    // two of them.
    EXPECT_FALSE(m_manager.Exists("Button"));
    EXPECT_EQ(m_manager.GetImage("Button"), nullptr);
    EXPECT_TRUE(log.contains("aImageManager. Cannot find image: Button"));
    EXPECT_EQ(m_manager.GetImage("Button", "g3"), nullptr);
    EXPECT_TRUE(log.contains("aImageManager. Cannot find image: Button : g3"));
}

TEST_F(ImageManager, MissingFileStillRegisters)
{
    // The file was never written. The entry exists all the same, so a caller that gets a non-null
    // image still has to ask isLoaded.
    m_manager.LoadFile(m_folder, "gone.png 8888 8888", "");
    aImage* image = m_manager.GetImage("gone");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isLoaded());
}

TEST_F(ImageManager, UnloadEntry)
{
    addPicture("x.png");
    m_manager.LoadFile(m_folder, "x.png 8888 8888", "g");
    EXPECT_EQ(recorder().textures.size(), 1u);
    // Name and group must both match: an unknown name and a right name without its group each
    // return false and leave the entry alone.
    EXPECT_FALSE(m_manager.UnloadEntry("never.png 8888 8888", "g"));
    EXPECT_FALSE(m_manager.UnloadEntry("x.png 8888 8888", ""));
    EXPECT_TRUE(m_manager.Exists("x", "g"));
    // The remembered lookup must not outlive the entry.
    ASSERT_NE(m_manager.GetImage("x", "g"), nullptr);
    // The GetImage call just above makes sure there is a remembered lookup for this unload to
    // drop.
    EXPECT_TRUE(m_manager.UnloadEntry("x.png 8888 8888", "g"));
    EXPECT_FALSE(m_manager.Exists("x", "g"));
    EXPECT_TRUE(recorder().textures.empty());
}

TEST_F(ImageManager, ListFilesLoadAndReportProgress)
{
    addPicture("one.png");
    addPicture("two.png");
    // The pictures lie beside the list, and its CRLF line ends must not leak into names or codes.
    const std::string list = m_dir.write("_images.list", "one.png 0565 8888\r\ntwo.png 4444 8888\r\n");
    // Static so that the callback can reach it without a capture; it outlives the test body, hence
    // the clear before use.
    static std::vector<std::string> progress;
    progress.clear();
    m_manager.SetProgressCallback([](const std::string& name) { progress.push_back(name); });
    m_manager.LoadList(list, "menu");
    EXPECT_EQ(progress, (std::vector<std::string> { "one.png", "two.png" }));
    EXPECT_TRUE(m_manager.Exists("one", "menu"));
    EXPECT_TRUE(m_manager.Exists("TWO", "MENU"));
    m_manager.UnloadList(list, "menu");
    EXPECT_FALSE(m_manager.Exists("one", "menu"));
}

TEST_F(ImageManager, IdleGroupsLetTheirTexturesGoUntilTheImageIsUsedAgain)
{
    // A transparent rim (the texture is cut to the middle) around pixels of several alphas: a
    // recreated texture must hold the same pixels and be drawn at the same place.
    const uint32_t w = 4;
    const std::vector<uint32_t> pixels = { 0, 0, 0, 0, //
        0, 0xFF102030, 0x80405060, 0, //
        0, 0x20708090, 0xFFA0B0C0, 0, //
        0, 0, 0, 0 };
    m_dir.write("room.png", vexo_test::makePng(w, 4, pixels));
    addPicture("same.png", 0xFF00FF00);
    addPicture("written.png");
    addPicture("map.png", 0xFF0000FF);
    addPicture("menu.png", 0xFFFF0000);
    m_manager.LoadFile(m_folder, "room.png 8888 8888", "Lens");
    m_manager.LoadFile(m_folder, "same.png 8888 8888", "Lens");
    m_manager.LoadFile(m_folder, "same.png 8888 8888", "Hall"); // the same texture as Lens's
    m_manager.LoadFile(m_folder, "written.png 8888 8888", "Lens");
    m_manager.LoadFile(m_folder, "map.png 8888 8888", "GlobalMap");
    m_manager.LoadFile(m_folder, "menu.png 8888 8888", "");
    // These references stay in use across both releases below: going idle drops an image's
    // texture, not the image.
    aImage& room = *m_manager.GetImage("room", "Lens");
    aImage& same = *m_manager.GetImage("same", "Lens");
    aImage& written = *m_manager.GetImage("written", "Lens");

    // A picture written since its load keeps its texture: the file would not give it back.
    aImage::LockInfo lock;
    ASSERT_TRUE(written.lock(lock, nullptr, false));
    lock.SetColorAt(0, 0, 0xFF123456);
    written.unlock();

    // Returns copies of the quad and its texels, so the first result can still be compared after
    // the texture is gone.
    const auto drawn = [this](const aImage& image) {
        recorder().quads.clear();
        image.draw(int16_t(5), int16_t(6));
        EXPECT_EQ(recorder().quads.size(), 1u);
        const vexo_test::UploadRecorder::Quad quad = recorder().quads.at(0);
        return std::make_pair(quad, recorder().textures.at(quad.texture).pixels);
    };
    const auto [quadBefore, texelsBefore] = drawn(room);
    const size_t texturesBefore = recorder().textures.size();

    std::vector<std::string> asked;
    // The result counts images, not textures: room and Lens's same make 2, although one texture
    // goes. The written picture is passed over.
    EXPECT_EQ(m_manager.ReleaseIdleTextures([&asked](const std::string& group) {
        asked.push_back(group);
        return group == "Lens";
    }),
        2u);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::string()), 0) << "no group, never idle";
    EXPECT_TRUE(room.isIdle());
    EXPECT_TRUE(same.isIdle());
    EXPECT_FALSE(written.isIdle());
    EXPECT_FALSE(m_manager.GetImage("same", "Hall")->isIdle());
    EXPECT_FALSE(m_manager.GetImage("map", "GlobalMap")->isIdle());
    EXPECT_FALSE(m_manager.GetImage("menu")->isIdle());
    // The room's own texture went; the one it shared with the hall stays for the hall.
    EXPECT_EQ(recorder().textures.size(), texturesBefore - 1);
    // The 2 are Hall's same and the map. Even with a predicate that agrees to everything, the
    // written picture and the one without a group stay.
    EXPECT_EQ(m_manager.ReleaseIdleTextures([](const std::string&) { return true; }), 2u)
        << "the idle ones are not counted again; the rest of every group goes";
    EXPECT_FALSE(written.isIdle());
    EXPECT_FALSE(m_manager.GetImage("menu")->isIdle());

    // Sizes and hit tests need no texture: the alpha comes from the file.
    EXPECT_EQ(room.getWidth(), 4);
    EXPECT_EQ(room.getHeight(), 4);
    // Arguments are column, then row: (2, 1) is 0x80405060 and gives 0x80, while (1, 2) is
    // 0x20708090 and gives 0x20.
    EXPECT_EQ(room.getAlpha(2, 1), 0x80u);
    EXPECT_EQ(room.getAlpha(1, 2), 0x20u);
    EXPECT_EQ(room.getAlpha(0, 0), 0u);
    EXPECT_TRUE(room.isIdle());

    // Drawn again, it is made from its file as it was.
    const auto [quadAfter, texelsAfter] = drawn(room);
    EXPECT_FALSE(room.isIdle());
    EXPECT_EQ(texelsAfter, texelsBefore);
    // Position and texture coordinates are both compared, since the cut to the middle has to come
    // out the same the second time.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quadAfter.corners[i].x, quadBefore.corners[i].x);
        EXPECT_FLOAT_EQ(quadAfter.corners[i].y, quadBefore.corners[i].y);
        EXPECT_FLOAT_EQ(quadAfter.corners[i].u, quadBefore.corners[i].u);
        EXPECT_FLOAT_EQ(quadAfter.corners[i].v, quadBefore.corners[i].v);
    }
    // Read, it is recreated too and answers the file's colours.
    EXPECT_EQ(same.getPixel(1, 1), 0xFF00FF00u);
    EXPECT_FALSE(same.isIdle());
    EXPECT_NE(same.getTexture(), 0u);
    EXPECT_EQ(written.getPixel(0, 0), 0xFF123456u);
    // Asked for its texture, an idle picture has one again.
    aImage& map = *m_manager.GetImage("map", "GlobalMap");
    // Looking an image up does not wake it; the getTexture call below does.
    ASSERT_TRUE(map.isIdle());
    const platform::TextureId texture = map.getTexture();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(recorder().textures.at(texture).pixels, std::vector<uint32_t>(4, 0xFF0000FF));
}

} // namespace
