#include "gfx/a_imagemanager.h"

#include "image_fixtures.h"
#include "image_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Format = aImage::Format;

class ImageManager : public vexo_test::ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        m_folder = m_dir.path();
    }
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
        aImageManager manager;
        manager.LoadFile(m_folder, c.line, "");
        const bool error = log.contains(std::string("aImageManager: Error in line: ") + c.line);
        EXPECT_EQ(error, c.key == nullptr);
        if (c.key) {
            ASSERT_TRUE(manager.Exists(c.key));
            EXPECT_TRUE(manager.GetImage(c.key)->isLoaded());
        }
    }
}

TEST_F(ImageManager, FileFromLine)
{
    vexo_test::LogCapture log;
    EXPECT_EQ(m_manager.GetFileFromLine("a.b.png 0565 8888"), "a.b.png");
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
    m_manager.LoadFile(m_folder, "x.png 5555 8888", "");
    EXPECT_TRUE(log.contains("aImageManager. Unknown image format: x.png 5555 8888"));
    aImage* image = m_manager.GetImage("x");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isLoaded());
    EXPECT_EQ(image->getPixel(0, 0), 0u);
    // In 32-bit mode the known code applies.
    server().setDisplayMode(false, true, false);
    EXPECT_EQ(image->getPixel(0, 0), 0xFFC3A5F7u);
}

TEST_F(ImageManager, FormatsByDisplayMode)
{
    addPicture("x.png");
    makeServer(false);
    m_manager.LoadFile(m_folder, "x.png 0565 8888", "");
    EXPECT_EQ(m_manager.GetImage("x")->getPixel(0, 0), 0xFFC0A4F0u);
    for (const auto& [code, format] : std::vector<std::pair<std::string, Format>> {
             { "1555", Format::A1R5G5B5 }, { "4444", Format::A4R4G4B4 }, { "0565", Format::R5G6B5 },
             { "8888", Format::A8R8G8B8 }, { "0888", Format::R8G8B8 }, { "DXT1", Format::DXT1 },
             { "DXT2", Format::DXT2 }, { "DXT3", Format::DXT3 }, { "DXT4", Format::DXT4 },
             { "DXT5", Format::DXT5 } }) {
        Format found = Format::Unknown;
        EXPECT_TRUE(aImageManager::FormatFromCode(code, found)) << code;
        EXPECT_EQ(found, format) << code;
    }
    Format found = Format::Unknown;
    EXPECT_FALSE(aImageManager::FormatFromCode("dxt1", found));
    EXPECT_FALSE(aImageManager::FormatFromCode("88888", found));
}

TEST_F(ImageManager, KeysByGroupAndWithoutCase)
{
    addPicture("BUTTON.png");
    vexo_test::LogCapture log;
    m_manager.LoadFile(m_folder, "BUTTON.png 4444 8888", "g1");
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
    EXPECT_FALSE(m_manager.Exists("Button"));
    EXPECT_EQ(m_manager.GetImage("Button"), nullptr);
    EXPECT_TRUE(log.contains("aImageManager. Cannot find image: Button"));
    EXPECT_EQ(m_manager.GetImage("Button", "g3"), nullptr);
    EXPECT_TRUE(log.contains("aImageManager. Cannot find image: Button : g3"));
}

TEST_F(ImageManager, MissingFileStillRegisters)
{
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
    EXPECT_FALSE(m_manager.UnloadEntry("never.png 8888 8888", "g"));
    EXPECT_FALSE(m_manager.UnloadEntry("x.png 8888 8888", ""));
    EXPECT_TRUE(m_manager.Exists("x", "g"));
    // The remembered lookup must not outlive the entry.
    ASSERT_NE(m_manager.GetImage("x", "g"), nullptr);
    EXPECT_TRUE(m_manager.UnloadEntry("x.png 8888 8888", "g"));
    EXPECT_FALSE(m_manager.Exists("x", "g"));
    EXPECT_TRUE(recorder().textures.empty());
}

TEST_F(ImageManager, ListFilesLoadAndReportProgress)
{
    addPicture("one.png");
    addPicture("two.png");
    const std::string list = m_dir.write("_images.list", "one.png 0565 8888\r\ntwo.png 4444 8888\r\n");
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

} // namespace
