/*
 * Feeds layout scripts, mostly held as string literals, to the GUI server and compares the widgets
 * and resources it then hands out with what the script declared. Refused or malformed input is
 * reported through the log while parsing carries on, so those tests make a LogCapture before
 * loading and check both the message and what survived. Many lookups spell a name in another
 * letter case than the script, which makes case-blind names part of the contract. Each test builds
 * its own harness, since a second definition of a name would be refused.
 */
#include "gui/a_guiserver.h"

#include "gfx/a_font.h"
#include "gui/a_mousecursor.h"
#include "gui/a_region.h"
#include "sound/a_sound.h"
#include "gui_fixture.h"
#include "vexo/gfx/image_fixtures.h"
#include "region_bmp.h"

#include <gtest/gtest.h>

using vexo_test::GuiHarness;
using vexo_test::LogCapture;

namespace {

// Lists direct children only, in the order the widget holds them, so a comparison with the result
// checks order as well as membership.
std::vector<std::string> childNames(const GUI::Widget* widget)
{
    std::vector<std::string> names;
    for (const GUI::Widget* child : widget->GetChildren())
        names.push_back(child->GetName());
    return names;
}

} // namespace

TEST(GuiServer, RootCoversTheBackBuffer)
{
    GuiHarness h;
    const GUI::Widget* root = h.server->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "__root__");
    // The root takes its size from the back buffer, which the harness makes 1024 x 768.
    EXPECT_EQ(root->GetArea(), (aRect{0, 0, 1024, 768}));
    EXPECT_EQ(GUI::Server::Get(), h.server.get());
}

TEST(GuiServer, LayoutBuildsResourcesAndANestedTree)
{
    GuiHarness h;
    // The first mask row is "10", so the region must contain pixel 0,0 but not 1,0. A region that
    // ignored its mask would fail the second check.
    h.dir.write("mask.bmp", vexo_test::makeMonoBmp({"10", "01"}, 0, 0xFFFFFF));
    h.load(R"(; every section kind once
fontlist
{
    Small   )" + h.dir.file("small.ini") + R"(   ignored
    lonely
}
regionlist
{
    Diagonal )" + h.dir.file("mask.bmp") + R"(
}
style Frame
{
    AutoSlice all
}
cursor Hand
{
    NumFrames 1
    HotSpot 3 4
}
template Wide
{
    AreaRect 10 20 300 40
    Tag 5
}
probe Panel <Wide>
{
    Tag 7
    probe OkButton
    {
        Region diagonal
        Font SMALL
    }
    widget Inner
    {
        probe Deep
        {
        }
    }
}
)");
    EXPECT_NE(h.server->GetFont("small"), nullptr);
    EXPECT_NE(h.server->GetStyle("frame"), nullptr);
    ASSERT_NE(h.server->GetMouseCursor("HAND"), nullptr);
    EXPECT_EQ(h.server->GetMouseCursor("hand")->GetHotSpotX(), 3);
    EXPECT_EQ(h.server->GetMouseCursor("hand")->GetHotSpotY(), 4);
    const GUI::Region* region = h.server->GetRegion("Diagonal");
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->Contains(0, 0));
    EXPECT_FALSE(region->Contains(1, 0));

    const GUI::Widget* panel = h.find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), h.server->GetRoot());
    // The area comes wholly from template Wide, as the section has no AreaRect line of its own.
    EXPECT_EQ(panel->GetArea(), (aRect{10, 20, 300, 40}));
    EXPECT_EQ(panel->GetTag(), 7); // the section's own line overrides the template
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"OkButton", "Inner"}));
    // Deep sits two levels below Panel, so it shows up under Inner and not in Panel's own list.
    EXPECT_EQ(childNames(h.find("inner")), (std::vector<std::string>{"Deep"}));
    // The widget refers to the very region object the server holds, although the script spells the
    // name "diagonal" there and "Diagonal" in the region list.
    EXPECT_EQ(h.find("OkButton")->GetRegion(), region);
    EXPECT_EQ(h.find("OkButton")->GetFont(true), h.server->GetFont("small"));
    // Sections after the nested ones go back to the root.
    h.load("widget After\n{\n}\n", "second.agui");
    EXPECT_EQ(h.find("After")->GetParent(), h.server->GetRoot());
}

TEST(GuiServer, AutomaticNamesAndTemplateReferences)
{
    GuiHarness h;
    LogCapture log;
    h.load(R"(template Big
{
    Tag 1
    Cursor big
}
template Red
{
    Tag 2
}
probe <Big> <Red>
{
}
probe x <Big>
{
}
probe
{
}
)");
    // The first section has only template tokens, the second a name that is too short and the
    // third nothing at all. All three draw the next number from one counter.
    const auto names = childNames(h.server->GetRoot());
    ASSERT_EQ(names, (std::vector<std::string>{"auto0000", "auto0001", "auto0002"}));
    const GUI::Widget* first = h.find("auto0000");
    EXPECT_EQ(first->GetTag(), 2); // Big then Red
    // Templates add up from left to right. Red replaces the Tag it repeats, while the Cursor line
    // that only Big has stays in force.
    EXPECT_EQ(first->GetCursor(), "big");
    // "x" is too short to be a name, so it counts as the first template token.
    EXPECT_EQ(log.count("Server - invalid template parameter 1"), 1);
    // A bad token is skipped alone: "x" is token 1, and <Big> after it is still applied and sets
    // Tag 1.
    EXPECT_EQ(h.find("auto0001")->GetTag(), 1);

    // The counter is never reset: names stay unique across files.
    h.load("probe\n{\n}\n", "more.agui");
    EXPECT_NE(h.find("auto0003"), nullptr);
}

// The number in the message is the token's position after the widget name, counted from 1. In the
// last case <Big> is token 1 and is applied, so the lone "<" is reported as 2.
TEST(GuiServer, MalformedTemplateTokensAreSkipped)
{
    const struct {
        const char* header;
        int badNumber;
    } cases[] = {
        {"probe Named <>", 1},
        {"probe Named Big>", 1},
        {"probe Named <Big", 1},
        {"probe Named <Big> <", 2},
    };
    for (const auto& c : cases) {
        // The same names return in each case, so every round needs a new server; otherwise the
        // second round would meet an existing template Big.
        GuiHarness h;
        LogCapture log;
        h.load(std::string("template Big\n{\nTag 9\n}\n") + c.header + "\n{\n}\n");
        EXPECT_TRUE(log.contains("Server - invalid template parameter " + std::to_string(c.badNumber)))
            << c.header;
        ASSERT_NE(h.find("Named"), nullptr) << c.header;
        // Tag 9 shows that the good token before the bad one was applied. In the other cases no
        // template is left and the tag keeps its default of 0.
        EXPECT_EQ(h.find("Named")->GetTag(), c.badNumber == 2 ? 9 : 0) << c.header;
    }
}

TEST(GuiServer, SecondDefinitionsAreRefusedAndTheFirstStays)
{
    GuiHarness h;
    LogCapture log;
    // The two masks differ in their single pixel, set in the first and clear in the second, so
    // Contains(0, 0) later tells which bitmap the region kept.
    h.dir.write("a.bmp", vexo_test::makeMonoBmp({"1"}, 0, 0xFFFFFF));
    h.dir.write("b.bmp", vexo_test::makeMonoBmp({"0"}, 0, 0xFFFFFF));
    h.load(R"(fontlist
{
    Main first.ini
    main second.ini
}
regionlist
{
    Spot )" + h.dir.file("a.bmp") + R"(
    SPOT )" + h.dir.file("b.bmp") + R"(
}
template T
{
    Tag 1
}
template t
{
    Tag 2
}
cursor C
{
    HotSpot 1 1
}
cursor c
{
    HotSpot 2 2
}
style S
{
    AutoSlice all
}
style s
{
    Image never_looked_up
}
probe WW <T>
{
}
)");
    // The messages quote the spelling of the refused line, here "main" and not "Main", which shows
    // that it was the second definition that was turned away.
    EXPECT_TRUE(log.contains("Server - font with name 'main' already exists"));
    EXPECT_TRUE(log.contains("Server - region with name 'SPOT' already exists"));
    EXPECT_TRUE(log.contains("Server - template 't' already exists"));
    EXPECT_TRUE(log.contains("Server - mouse cursor 'c' already exists"));
    EXPECT_TRUE(log.contains("Server - style 's' already exists"));
    // The refused style's lines were skipped, not applied to the first style.
    EXPECT_FALSE(log.contains("never_looked_up"));
    EXPECT_TRUE(h.server->GetRegion("spot")->Contains(0, 0));
    EXPECT_EQ(h.find("WW")->GetTag(), 1);
    EXPECT_EQ(h.server->GetMouseCursor("C")->GetHotSpotX(), 1);
}

TEST(GuiServer, HeadersWithoutNamesAndRefusedSections)
{
    GuiHarness h;
    LogCapture log;
    h.load(R"(style
{
}
cursor
{
}
template
{
    Tag 3
}
nosuchclass Lost
{
    probe LostChild
    {
    }
}
template Inner
{
    probe NotAWidget
    {
    }
}
probe Holder
{
    style NotAStyle
    {
    }
    probe Kept
    {
    }
}
)");
    EXPECT_TRUE(log.contains("Server - style name not specified in section header"));
    EXPECT_TRUE(log.contains("Server - mouse cursor name not specified in section header"));
    EXPECT_TRUE(log.contains("Server. Template name not specified section header"));
    EXPECT_TRUE(log.contains(
        "WidgetFactory::NewWidget - cannot create widget 'Lost' of unregistered class 'nosuchclass'"));
    // A refused section takes its whole body with it. LostChild has a valid class, yet it must not
    // end up under some other parent.
    EXPECT_EQ(h.find("Lost"), nullptr);
    EXPECT_EQ(h.find("LostChild"), nullptr);
    EXPECT_EQ(h.find("NotAWidget"), nullptr); // no sections inside a template
    // Inside a widget every header is a widget, so "style" is looked up as a class.
    EXPECT_TRUE(log.contains("unregistered class 'style'"));
    EXPECT_EQ(h.server->GetStyle("NotAStyle"), nullptr);
    // After the refused child the parser is still in step with the braces, so the next section
    // lands in Holder as usual.
    EXPECT_EQ(childNames(h.find("Holder")), (std::vector<std::string>{"Kept"}));
}

// Values are split at blanks and tabs and joined again with one blank each. A quoted token counts
// as one, so the two blanks inside it survive.
TEST(GuiServer, KeyValuesJoinTokensWithSingleBlanks)
{
    GuiHarness h;
    h.load("probe TT\n{\n    Text Hello    big\t\tworld\n}\n"
           "probe QQ\n{\n    Text kept    \"two  blanks\"\n}\n"
           "template Empty\n{\n    Cursor\n}\nprobe EE <Empty>\n{\n}\n");
    EXPECT_EQ(h.find("TT")->GetText(), L"Hello big world");
    EXPECT_EQ(h.find("QQ")->GetText(), L"kept two  blanks");
    // A template keeps its lines as key and value pairs in the script's own spelling. A key
    // without a value is kept too, with an empty string.
    EXPECT_EQ(h.server->GetTemplate("empty")->front(), (std::pair<std::string, std::string>{"Cursor", ""}));
    EXPECT_EQ(h.find("EE")->GetCursor(), "");
}

// Each getter returns null for an unknown name and logs its own wording. ApplyTemplate has no
// result to test, so its log line is the only sign.
TEST(GuiServer, LookupsOfMissingResourcesAreLogged)
{
    GuiHarness h;
    LogCapture log;
    GUI::Widget target("target");
    EXPECT_EQ(h.server->GetFont("f"), nullptr);
    EXPECT_EQ(h.server->GetRegion("r"), nullptr);
    EXPECT_EQ(h.server->GetStyle("s"), nullptr);
    EXPECT_EQ(h.server->GetMouseCursor("c"), nullptr);
    EXPECT_EQ(h.server->GetImage("i"), nullptr);
    EXPECT_EQ(h.server->NewSound("n"), nullptr);
    h.server->ApplyTemplate("t", target);
    for (const char* line : {"Server::GetFont - font 'f' not found!",
             "Server::GetRegion - region 'r' not found!", "Server::GetStyle - style 's' not found!",
             "Server::GetMouseCursor - mouse cursor 'c' not found!",
             "GUI::Server::GetImage - image \"i\" not found!", "Server::NewSound - sound 'n' not found!",
             "Server::ApplyTemplate - template 't' not found"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST(GuiServer, RegionListKeepsRegionsWhoseBitmapFailed)
{
    GuiHarness h;
    LogCapture log;
    // write() returns the path of the new file, which goes straight into the region line.
    h.load("regionlist\n{\n    Broken " + h.dir.write("broken.bmp", "BMnot a bitmap") + "\n}\n");
    const GUI::Region* region = h.server->GetRegion("Broken");
    // The region is registered even though its bitmap could not be read, so widgets that name it
    // still find an object, only one without a mask.
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(region->HasMask());
    EXPECT_TRUE(log.contains("Region::LoadFromBitmap - invalid bitmap file"));
}

TEST(GuiServer, ParsingIsLoggedAndInitWidgetsVisitsParentsFirst)
{
    GuiHarness h;
    LogCapture log;
    const std::string path = h.dir.write("order.agui",
        "probe AA\n{\n    probe A1\n    {\n    }\n    probe A2\n    {\n    }\n}\nprobe BB\n{\n}\n");
    h.server->Load(path);
    EXPECT_TRUE(log.contains("GUI script '" + path + "' parsing started"));
    EXPECT_TRUE(log.contains("GUI script '" + path + "' parsing finished"));
    // Probes share one log, so entries left from loading are dropped to leave just the walk.
    vexo_test::probeLog().clear();
    h.server->InitWidgets();
    // A stack walk: each widget before its children, the last child first.
    EXPECT_EQ(vexo_test::probeLog(), (std::vector<std::string>{"BB Initialize", "AA Initialize",
                                         "A2 Initialize", "A1 Initialize"}));
}

TEST(GuiServer, ALayoutWithoutItsLastClosingBraceIsLogged)
{
    GuiHarness h;
    LogCapture log;
    // The text has eight lines and the last brace closes B1. BB is the one section still open,
    // which gives the line number and the count in the message.
    const std::string path
        = h.dir.write("cut.agui", "probe AA\n{\n}\nprobe BB\n{\n    probe B1\n    {\n    }\n");
    h.server->Load(path);
    EXPECT_TRUE(log.contains(
        "Error in script \"" + path + "\", line 8: 1 section(s) not closed at the end of the file"));
    // Widgets finished before the cut stay in the tree; the error does not undo the load.
    EXPECT_NE(h.server->GetRoot()->FindChild("AA", false), nullptr);
}

TEST(GuiServer, CursorFramesAreCutFromTheImage)
{
    GuiHarness h;
    h.dir.write("cur.png", vexo_test::makeSolidPng(64, 64, 0xFF102030));
    // The image is loaded before the script, whose cursors refer to it as "cur", without the
    // extension.
    h.images->LoadFile(h.dir.path(), "cur.png 8888 8888", "");
    h.load(R"(cursor Four
{
    Image cur
    NumFrames 4
    FrameSize 32 32
    FPS 10
    HotSpot 5.9 -2.5
}
cursor Lower
{
    Image cur
    ImageRect 0 32 64 32
    NumFrames 2
    FrameSize 32 32
}
cursor Plain
{
    Image cur
}
)");
    auto rects = [](const GUI::MouseCursor* cursor) {
        std::vector<aRect> out;
        for (const auto& frame : cursor->GetAnim().frames())
            out.push_back(frame.rect);
        return out;
    };
    const GUI::MouseCursor* four = h.server->GetMouseCursor("Four");
    // A 64 x 64 image holds two columns and two rows of 32 x 32 frames, taken from left to right
    // and then downwards.
    EXPECT_EQ(rects(four), (std::vector<aRect>{{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 32, 32},
                               {32, 32, 32, 32}}));
    EXPECT_FLOAT_EQ(four->GetAnim().getFrameTime(), 0.1f); // one tick per frame
    EXPECT_EQ(four->GetHotSpotX(), 5);
    // The fraction is cut off towards zero: 5.9 gives 5 and -2.5 gives -2, where rounding down
    // would give -3.
    EXPECT_EQ(four->GetHotSpotY(), -2);
    // ImageRect moves the starting point, so both frames come from the lower half, at y 32.
    EXPECT_EQ(rects(h.server->GetMouseCursor("Lower")),
        (std::vector<aRect>{{0, 32, 32, 32}, {32, 32, 32, 32}}));
    // Unassigned: one frame of 1 x 1 at 40 frames a second.
    const GUI::MouseCursor* plain = h.server->GetMouseCursor("Plain");
    EXPECT_EQ(rects(plain), (std::vector<aRect>{{0, 0, 1, 1}}));
    EXPECT_FLOAT_EQ(plain->GetAnim().getFrameTime(), 0.025f);
}

TEST(GuiServer, CursorsAreHandedToTheInputServer)
{
    GuiHarness h;
    h.dir.write("cur.png", vexo_test::makeSolidPng(8, 8, 0xFF102030));
    h.images->LoadFile(h.dir.path(), "cur.png 8888 8888", "");
    LogCapture log;
    h.load("cursor Hand\n{\n    Image cur\n    FrameSize 8 8\n    HotSpot 2 3\n}\n"
           "cursor Missing\n{\n    Image nothing\n}\n");
    aApplication& app = h.frame.app;
    GUI::MouseCursor* hand = h.server->GetMouseCursor("hand");

    h.server->SetCursor("hand");
    EXPECT_TRUE(hand->IsActive());
    ASSERT_NE(app.GetCursorAnim(), nullptr);
    EXPECT_EQ(h.frame.input->GetHotSpotX(), 2);
    EXPECT_EQ(h.frame.input->GetHotSpotY(), 3);
    // Changing the hot spot of the active cursor reaches the input server at once, without another
    // SetCursor.
    hand->SetHotSpot(4, 1);
    EXPECT_EQ(h.frame.input->GetHotSpotX(), 4);

    // Hidden GUI cursor: the system arrow; shown again: the current cursor comes back.
    h.server->ShowMouseCursor(false);
    EXPECT_EQ(app.GetCursorAnim(), nullptr);
    EXPECT_EQ(app.GetCursorShape(), A_CURSOR_ARROW);
    h.server->ShowMouseCursor(true);
    EXPECT_NE(app.GetCursorAnim(), nullptr);

    // A cursor whose image is missing has no frames and shows the arrow.
    EXPECT_TRUE(log.contains("GUI::Server::GetImage - image \"nothing\" not found!"));
    h.server->SetCursor("missing");
    EXPECT_FALSE(hand->IsActive());
    // A cursor without frames still becomes the current one and takes the active state from the
    // old cursor; only the picture falls back to the arrow.
    EXPECT_EQ(h.server->GetCurrentCursor(), h.server->GetMouseCursor("missing"));
    EXPECT_EQ(app.GetCursorAnim(), nullptr);

    // Unknown and empty names change nothing.
    h.server->SetCursor("");
    h.server->SetCursor("nowhere");
    EXPECT_EQ(h.server->GetCurrentCursor(), h.server->GetMouseCursor("missing"));
    EXPECT_TRUE(log.contains("Server::GetMouseCursor - mouse cursor 'nowhere' not found!"));
}
