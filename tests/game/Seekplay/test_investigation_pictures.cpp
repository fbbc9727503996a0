// Which rooms' pictures the play keeps as textures: the room played, the rooms behind it and the
// global rooms; the other rooms of the case let theirs go until they are drawn again.
#include "game/Seekplay/investigation_fixture.h"

#include "gfx/a_imagemanager.h"
#include "vexo/gfx/image_fixtures.h"

#include <string>

namespace {

using investigation_test::InvestigationTest;

class InvestigationPictures : public InvestigationTest {
protected:
    // Every room of the case and the map get a picture "pic" of their own colour.
    void PlayWithPictures()
    {
        Wire();
        uint32_t color = 0xFF102030;
        for (const char* room :
            { "Rooms/Hall", "CloseUps/Lens", "CloseUps/Drawer", "CloseUps/Box" })
            WritePicture(std::string("GameData/_Locations/") + room, color += 0x10);
        AddMap([this] { WritePicture("GameData/_Locations/Global/GlobalMap", 0xFF0000FF); });
        PlayWired();
    }
    void WritePicture(const std::string& folder, uint32_t argb)
    {
        m_dir.write(folder + "/Images/pic.png", vexo_test::makeSolidPng(4, 4, argb));
        m_dir.write(folder + "/Images/_images.list", "pic.png 8888 8888\n");
    }
    aImage& Pic(const std::string& room) const
    {
        aImage* image = m_res->GetImageManager()->GetImage("pic", room);
        EXPECT_NE(image, nullptr) << room;
        return *image;
    }
    // The rooms whose picture is idle, in a fixed order.
    std::vector<std::string> Idle() const
    {
        std::vector<std::string> idle;
        for (const char* room : { "Hall", "Lens", "Drawer", "Box", "GlobalMap" })
            if (Pic(room).isIdle())
                idle.push_back(room);
        return idle;
    }
};

TEST_F(InvestigationPictures, RoomsNeitherPlayedNorBehindNorGlobalLetTheirTexturesGo)
{
    PlayWithPictures();
    EXPECT_TRUE(Idle().empty()) << "the case's loading leaves every picture made";
    ASSERT_NE(Pic("Lens").getTexture(), 0u);

    Frame();
    EXPECT_EQ(Idle(), (std::vector<std::string> { "Lens", "Drawer", "Box" }));
    EXPECT_EQ(Pic("Lens").getWidth(), 4) << "an idle picture keeps its size";

    // A close-up: the hall stays behind it, drawn under it, with its texture.
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    Pic("Lens").draw(int16_t(0), int16_t(0)); // as the close-up's first frame draws it
    RunWhile(CInvestigation::kCloseUpFadeIn);
    ASSERT_TRUE(Inv().JumpToRoom("Drawer", true));
    Pic("Drawer").draw(int16_t(0), int16_t(0));
    RunWhile(CInvestigation::kCloseUpFadeIn);
    EXPECT_EQ(Idle(), std::vector<std::string> { "Box" });

    // Back out of both: the close-ups left behind let theirs go once more, from the first frame
    // after the fade.
    Inv().GoBack();
    RunWhile(CInvestigation::kCloseUpFadeOut);
    Frame();
    EXPECT_EQ(Idle(), (std::vector<std::string> { "Drawer", "Box" }));
    Inv().GoBack();
    RunWhile(CInvestigation::kCloseUpFadeOut);
    Frame();
    EXPECT_EQ(Idle(), (std::vector<std::string> { "Lens", "Drawer", "Box" }));
    EXPECT_EQ(Pic("Lens").getPixel(2, 2), 0xFF102050u) << "read, an idle picture is made again";
    EXPECT_FALSE(Pic("Lens").isIdle());

    // On the map, the hall left is idle too; the map, a global room, never is; a picture read
    // since its load (the lens's) keeps its texture.
    Inv().OpenGlobalMap();
    Frame();
    EXPECT_EQ(Idle(), (std::vector<std::string> { "Hall", "Drawer", "Box" }));
    EXPECT_EQ(Pic("Drawer").getPixel(0, 3), 0xFF102060u);
    EXPECT_EQ(Pic("Hall").getPixel(3, 0), 0xFF102040u);
}

} // namespace
