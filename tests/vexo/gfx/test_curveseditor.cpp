// The curves editor as a room uses it (loading trajectories at an origin, moving them with it) and
// the layout and item states of its context menus.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gfx/a_curveseditor.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "platform/debug_font.h"
#include "util/a_bytestream.h"
#include "support/test_support.h"

namespace {

// Holds the three global servers that an editor or menu looks for when it is made. Each test body
// builds its editor or menu as a local, so those end before TearDown releases the servers beneath
// them.
class CurvesEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        // The 320 x 200 given here comes back as the editor's screen size and as the display
        // menu's largest width and height. The factory ignores the window and makes a null
        // renderer from the size alone.
        m_graph = std::make_unique<aGraphServer>(320, 200, false, true, "test", 0, false, false,
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        m_input = std::make_unique<aInputServer>();
    }
    void TearDown() override
    {
        // Released in the reverse of the order in SetUp, so the application outlasts the two
        // servers made after it.
        m_input.reset();
        m_graph.reset();
        m_app.reset();
    }

    // A straight trajectory file whose first point is locked.
    std::string writeTrajectory(const std::string& name, std::initializer_list<float> coords)
    {
        aByteWriter out;
        // Two floats make a point, so six coordinates give three points; an odd one left over
        // would be dropped by the division.
        const uint32_t count = static_cast<uint32_t>(coords.size() / 2);
        out.writeU32(2);
        out.writeU32(8);
        // The byte size of the point records that follow: each is two floats and two 32-bit words,
        // 16 bytes, so three points give 48.
        out.writeU32(count * 16);
        out.writeI32(2);
        out.writeU32(0);
        const float* c = coords.begin();
        for (uint32_t i = 0; i < count; ++i) {
            out.writeF32(c[2 * i]);
            out.writeF32(c[2 * i + 1]);
            out.writeI32(0);
            out.writeU32(i == 0 ? 1 : 0);
        }
        // The length is passed explicitly because the data holds zero bytes, at which a plain C
        // string would end.
        return m_dir.write(name, std::string(reinterpret_cast<const char*>(out.data()), out.size()));
    }

    // Measures with the platform's debug font, so the expected menu widths follow the font's
    // metrics instead of fixed numbers.
    static float textWidth(const std::string& text)
    {
        return static_cast<float>(platform::debug_font::measure(text).width);
    }

    vexo_test::TempDir m_dir;
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_graph;
    std::unique_ptr<aInputServer> m_input;
};

// Checks each point both through getPoint and in the polyline, which must move together. The
// ASSERT lines return from this helper alone, so the calling test goes on after a failure. Exact
// comparison works because the tests use small whole numbers, which floats hold exactly.
void expectPoints(aCurve* curve, std::initializer_list<float> coords)
{
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->getPointCount(), coords.size() / 2);
    const float* c = coords.begin();
    for (size_t i = 0; i < coords.size() / 2; ++i) {
        float x = 0, y = 0;
        curve->getPoint(static_cast<int32_t>(i), x, y);
        EXPECT_EQ(x, c[2 * i]) << "point " << i;
        EXPECT_EQ(y, c[2 * i + 1]) << "point " << i;
        const aCurvePoint& p = curve->getPolyline()[i];
        EXPECT_EQ(p.x, c[2 * i]) << "polyline point " << i;
        EXPECT_EQ(p.y, c[2 * i + 1]) << "polyline point " << i;
    }
}

} // namespace

TEST_F(CurvesEditorTest, LoadsTrajectoriesAtTheOriginAndMovesThemWithIt)
{
    aCurvesEditor editor;
    EXPECT_EQ(editor.getScreenWidth(), 320);
    EXPECT_EQ(editor.getScreenHeight(), 200);
    const std::string first = writeTrajectory("t0.data", {0, 0, 10, 0, 10, 10});
    const std::string second = writeTrajectory("t1.data", {5, 5, 6, 6});

    ASSERT_TRUE(editor.loadTrajectory(first));
    editor.moveTo(100, 50);
    // Loaded with the origin already at (100, 50), so the file's point (5, 5) must land at (105,
    // 55); the first curve got there by being moved instead.
    ASSERT_TRUE(editor.loadTrajectory(second));
    // A failed load must leave no empty curve behind: the count below stays at 2.
    EXPECT_FALSE(editor.loadTrajectory(m_dir.file("missing.data")));
    ASSERT_EQ(editor.getCurveCount(), 2u);
    EXPECT_EQ(editor.getCurveName(0), first);
    EXPECT_EQ(editor.getCurveName(1), second);
    EXPECT_EQ(editor.getCurve(2), nullptr);
    EXPECT_EQ(editor.getCurve(-1), nullptr);

    // Locked points go along: placing a path is never an edit.
    expectPoints(editor.getCurve(0), {100, 50, 110, 50, 110, 60});
    expectPoints(editor.getCurve(1), {105, 55, 106, 56});

    // The target is absolute, not a step: from (100, 50) the curves shift by (-120, -20), which
    // takes (110, 60) to (-10, 40).
    editor.moveTo(-20, 30);
    EXPECT_EQ(editor.getOriginX(), -20);
    EXPECT_EQ(editor.getOriginY(), 30);
    expectPoints(editor.getCurve(0), {-20, 30, -10, 30, -10, 40});
    expectPoints(editor.getCurve(1), {-15, 35, -14, 36});

    aCurve* path = editor.getCurve(0);
    path->start();
    // The path is 10 across and then 10 down. Going 15 along it uses up the first leg and half of
    // the second, ending at (-10, 35) with 5 still to go, hence kMoving.
    EXPECT_EQ(path->update(15), aCurve::kMoving);
    float x = 0, y = 0;
    path->getPosition(x, y);
    EXPECT_FLOAT_EQ(x, -10.f);
    EXPECT_FLOAT_EQ(y, 35.f);
}

TEST_F(CurvesEditorTest, CaptionsAreWindows1251)
{
    aCurvesEditor editor;
    const auto& captions = editor.getCaptions();
    EXPECT_EQ(captions.size(), 21u);
    // Windows-1251 takes one byte per letter, so the five letters are five escaped bytes, whatever
    // encoding this source file is saved in.
    EXPECT_EQ(captions.at(aCurvesEditor::kExit), "\xC2\xFB\xE9\xF2\xE8");          // Выйти
    EXPECT_EQ(captions.at(aCurvesEditor::kDeleteAll), "\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xE2\xF1\xB8"); // Удалить всё
    EXPECT_EQ(captions.at(aCurvesEditor::kSeparator), "");
}

TEST_F(CurvesEditorTest, BuildsItsTwoMenus)
{
    aCurvesEditor editor;
    const int32_t line = aContextMenu::lineHeight();
    EXPECT_EQ(line, 19);

    const aContextMenu& display = editor.getDisplayMenu();
    ASSERT_EQ(display.getEntries().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(display.getEntries()[i].id, int32_t(i));
        // A margin of 4 and then one line of 19 per entry: offsets 4, 23 and 42.
        EXPECT_FLOAT_EQ(display.getEntries()[i].offset, 4.f + float(i) * line);
        EXPECT_EQ(display.getEntries()[i].checked, i == 2);
    }
    EXPECT_FLOAT_EQ(display.getHeight(), 4.f + 3 * line + 4.f);
    float widest = 0;
    for (int32_t id : {0, 1, 2})
        widest = std::max(widest, textWidth(editor.getCaptions().at(id)));
    // The widest caption sets the width for the whole menu, plus a fixed 40.
    EXPECT_FLOAT_EQ(display.getWidth(), widest + 2 * 16 + 8);
    EXPECT_EQ(display.getMaxWidth(), 320);
    EXPECT_EQ(display.getMaxHeight(), 200);

    const aContextMenu& node = editor.getNodeMenu();
    // The ids from top to bottom, with the kind of each at the same position in the next array.
    // Kinds are looked up by id, not by position.
    const int32_t order[] = {14, 13, 0, 1, 2, 6, 3, 4, 5, 19};
    const int32_t kinds[] = {1, 1, 2, 2, 2, 1, 2, 2, 2, 3};
    ASSERT_EQ(node.getEntries().size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(node.getEntries()[i].id, order[i]);
        EXPECT_EQ(node.getItems().at(order[i]).kind, kinds[i]) << "item " << order[i];
    }
    // Compared by address: the node menu refers to the editor's own display menu, not to a copy.
    EXPECT_EQ(node.getItems().at(aCurvesEditor::kDisplay).submenu, &display);
    EXPECT_FLOAT_EQ(node.getHeight(), 4.f + 10 * line + 4.f);
    EXPECT_EQ(node.getSelected(), -1);
    EXPECT_EQ(node.getHovered(), -1);
}

TEST_F(CurvesEditorTest, LayoutCountsSeparatorsAndStopsAtTheEndMark)
{
    aContextMenu menu;
    // 255 is named as the separator's id, and the last two arguments limit the menu's size.
    menu.setItems({{1, "Open"}, {2, "A much longer caption"}, {255, ""}}, 255, 150, 90);
    EXPECT_EQ(menu.getMaxWidth(), 150);
    EXPECT_EQ(menu.getMaxHeight(), 90);
    // The two entries after kEndOfList must be ignored, which leaves three.
    menu.layout({1, 255, 2, aContextMenu::kEndOfList, 1, 1});
    ASSERT_EQ(menu.getEntries().size(), 3u);
    EXPECT_FLOAT_EQ(menu.getEntries()[0].offset, 4.f);
    EXPECT_FLOAT_EQ(menu.getEntries()[1].offset, 23.f);
    // A separator takes 0.6 x 16 = 9.6 instead of a full line of 19, so the third entry starts at
    // 32.6 and the menu is 55.6 high.
    EXPECT_FLOAT_EQ(menu.getEntries()[2].offset, 23.f + 0.6f * 16);
    EXPECT_FLOAT_EQ(menu.getHeight(), 23.f + 0.6f * 16 + 19 + 4);
    EXPECT_FLOAT_EQ(menu.getWidth(), textWidth("A much longer caption") + 40);
    EXPECT_GT(textWidth("A much longer caption"), textWidth("Open"));
}

TEST_F(CurvesEditorTest, RadioGroupsEndAtOtherKinds)
{
    aContextMenu menu;
    menu.setItems({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}}, 255);
    for (int32_t id : {1, 2, 4, 5})
        menu.setKind(id, aContextMenu::kRadio);
    menu.setKind(3, aContextMenu::kCheck);
    // The check item 3 splits the radio items into two groups by position: 1, 2 and then 4, 5, 2.
    menu.layout({1, 2, 3, 4, 5, 2});
    auto checked = [&] {
        std::string s;
        for (const auto& e : menu.getEntries())
            s += e.checked ? 'x' : '.';
        return s;
    };

    menu.setItemState(1, aContextMenu::kChecked, 1);
    menu.setItemState(4, aContextMenu::kChecked, 1);
    menu.setItemState(3, aContextMenu::kChecked, 1);
    EXPECT_EQ(checked(), "x.xx..");
    // Unchecks 4, its neighbour in the second group; 1 in the other group and the check item 3
    // stay as they were.
    menu.setItemState(5, aContextMenu::kChecked, 1);
    EXPECT_EQ(checked(), "x.x.x.");
    // Item 2 stands in both groups: each of its entries unchecks its own neighbours.
    menu.setItemState(2, aContextMenu::kChecked, 1);
    EXPECT_EQ(checked(), ".xx..x");
    // Clears both entries of item 2 and checks no neighbour in their place, so a radio group may
    // be left with nothing checked.
    menu.setItemState(2, aContextMenu::kChecked, 0);
    EXPECT_EQ(checked(), "..x...");

    // States are set by id, so both entries of item 2 must change and the others keep their
    // defaults.
    menu.setItemState(2, aContextMenu::kEnabled, 0);
    menu.setItemState(2, aContextMenu::kParameter, 77);
    for (const auto& e : menu.getEntries()) {
        EXPECT_EQ(e.enabled, e.id != 2);
        EXPECT_EQ(e.parameter, e.id == 2 ? 77 : 0);
    }
}

TEST_F(CurvesEditorTest, MenusShareOneFontMadeByTheFirstAndDeletedByTheLast)
{
    vexo_test::LogCapture log;
    auto first = std::make_unique<aContextMenu>();
    auto second = std::make_unique<aContextMenu>();
    aDebugFont* probe = nullptr;
    // Whether the font exists is read from the log: creating a name already taken adds a message.
    // A count of exactly 1 also shows that the second menu did not try to create it again.
    m_graph->createFont(aContextMenu::kFontName, aFontDesc{}, &probe);
    EXPECT_EQ(log.count("Font with name 'ContextMenuFont' already exists"), 1u);
    first.reset();
    m_graph->createFont(aContextMenu::kFontName, aFontDesc{}, &probe);
    EXPECT_EQ(log.count("Font with name 'ContextMenuFont' already exists"), 2u);
    second.reset();
    // No new message this time, so the font went with the last menu and this call really made one.
    // The test therefore has to delete it itself.
    m_graph->createFont(aContextMenu::kFontName, aFontDesc{}, &probe);
    EXPECT_EQ(log.count("already exists"), 2u);
    EXPECT_NE(probe, nullptr);
    m_graph->deleteFont(aContextMenu::kFontName);
}

TEST(CurvesEditorAlone, ReportsEachMissingServer)
{
    vexo_test::LogCapture log;
    {
        aCurvesEditor editor;
        EXPECT_FLOAT_EQ(editor.getDisplayMenu().getWidth(), 40.f); // no font to measure with
    }
    // Counted after the editor has ended. The editor has two menus, yet each aContextMenu message
    // must appear just once.
    for (const char* owner : {"aCurvesEditor", "aContextMenu"})
        for (const char* server : {"aApplication", "aGraphServer", "aInputServer"})
            EXPECT_EQ(log.count(std::string(owner) + ". Error, " + server + " object not created!"), 1u)
                << owner << " " << server;
}
