// The demo's puzzle rooms as a player reads them: Veska's message box and the panel's Back,
// Continue and Solve buttons stand over the room's bottom edge, so every Workshop room keeps its
// controls and notes clear of them, and the three never cover one another. The texts lettered on
// a room's scene (its title, the lines that say how to play, a note on the wall) stay clear of all
// that comes over the room: the message, the panel's buttons, the room's own controls and plates,
// and the balloon of its text hints. Each room is built from the demo through the game's own path,
// so the rectangles are the ones the game draws.
#include "room_class_fixture.h"

#include "Seekplay/Dialogs/DialogBase.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Puzzles/FlashClueScene.h"
#include "Seekplay/Puzzles/FlashlightReveal.h"
#include "Seekplay/SpyObjImage.h"
#include "gfx/a_image.h"
#include "gui/a_widget.h"
#include "kernel/a_file.h"
#include "platform/image_codec.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Box {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

// An item on the screen where the room's layout puts it.
Box LaidOut(const aVector2& roomOrigin, const CSpyItem& item)
{
    const aVector2 laid = item.GetDefaultPosition();
    const aRect r = item.GetRect();
    return { item.GetName(), int(roomOrigin.x + laid.x), int(roomOrigin.y + laid.y), r.width,
        r.height };
}

bool Overlap(const Box& a, const Box& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Describe(const Box& box)
{
    std::ostringstream out;
    out << box.name << " (" << box.x << ", " << box.y << ", " << box.w << " x " << box.h << ")";
    return out.str();
}

// The picture's width and height from its PNG header; zero when it cannot be read.
std::pair<int, int> PngSize(const std::string& path)
{
    const std::string bytes = vexo_test::readFile(path);
    if (bytes.size() < 24)
        return { 0, 0 };
    const auto bigEndian = [&bytes](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
        return static_cast<int>(value);
    };
    return { bigEndian(16), bigEndian(20) };
}

// The Workshop's puzzle rooms, as its case lists them.
std::vector<std::string> WorkshopRooms()
{
    std::vector<std::string> rooms;
    std::istringstream list(
        vexo_test::readFile(std::string(VEXO_DEMO_DIR) + "/GameData/_Investigations/Workshop/_rooms.list"));
    for (std::string line; std::getline(list, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != ';')
            rooms.push_back(line);
    }
    return rooms;
}

class DemoLayoutClear : public room_class_test::RoomClassTest {
protected:
    // The narrowest plate a solved room shows.
    static constexpr int kPlateWidth = 200;

    // The widget's place on the screen, as the layouts put it.
    Box Widget(const std::string& window, const std::string& name)
    {
        GUI::Widget* root = CDialogBase::GetRoot();
        GUI::Widget* parent = root ? root->FindChild(window, true) : nullptr;
        GUI::Widget* widget = name.empty() || !parent ? parent : parent->FindChild(name, true);
        if (!widget) {
            ADD_FAILURE() << window << "/" << name << " is not in the demo's layouts";
            return {};
        }
        const aRect r = widget->GetAbsoluteRect();
        return { window + "/" + name, r.x, r.y, r.width, r.height };
    }

    // What stands over every puzzle room while it is played: the message and the panel's
    // buttons in the room area.
    std::vector<Box> Overlays()
    {
        return { Widget("Message", ""), Widget("SeekplayInterface", "BackBtnPanel"),
            Widget("SeekplayInterface", "ContinueBtnPanel"),
            Widget("SeekplayInterface", "SolveBtnPanel") };
    }

    // The room's controls and notes on the screen, where the room's layout puts them (a piece the
    // room deals or a walker it moves is checked at its laid-out place): every item with a picture
    // or a text, shown now or later. Pieces as large as a quarter of the room (the background,
    // darkness, the light of a lamp, a wall or a door the puzzle is drawn on) are the scene, not a
    // control.
    std::vector<Box> ControlsAndNotes(CRoomBase& room)
    {
        const aVector2 origin = room.GetPosition();
        const int roomArea = int(room.GetWidth()) * int(room.GetHeight());
        std::vector<Box> found;
        for (const auto& item : room.GetItemManager().GetItems()) {
            if (item->IsInInventory())
                continue;
            const aRect r = item->GetRect();
            const int area = int(r.width) * int(r.height);
            if (area == 0 || area * 4 >= roomArea)
                continue;
            found.push_back(LaidOut(origin, *item));
        }
        return found;
    }

    // What solving the room brings up over it, solved as the panel's Solve does: the plates it
    // shows that were hidden, at their laid-out places. The pieces it lays into the puzzle (a cell
    // marked, a shape set in its hole, all narrower than a plate) are the puzzle's own.
    std::vector<Box> ShownBySolving(CRoomBase& room)
    {
        std::vector<std::string> hidden;
        for (const auto& item : room.GetItemManager().GetItems())
            if (!item->IsVisible())
                hidden.push_back(item->GetName());
        room.Skip();
        B().Frame(30);
        const aVector2 origin = room.GetPosition();
        std::vector<Box> shown;
        for (const auto& item : room.GetItemManager().GetItems()) {
            const aRect r = item->GetRect();
            if (!item->IsVisible() || item->IsInInventory() || r.width < kPlateWidth
                || std::find(hidden.begin(), hidden.end(), item->GetName()) == hidden.end())
                continue;
            shown.push_back(LaidOut(origin, *item));
        }
        return shown;
    }

    // The texts the demo's writers lettered on the room's pictures ("_lettering.list" beside the
    // image list: file, x, y, width, height), each at the place the room's layout gives its
    // picture: the picture's name, the text's box on the screen, and whether the picture is the
    // room's scene (as large as a quarter of the room) rather than an item's own.
    struct Lettered {
        std::string picture;
        Box box;
        bool scene = false;
    };
    std::vector<Lettered> AllLettering(CRoomBase& room)
    {
        const CRoomBase::Paths& paths = room.GetPaths();
        std::map<std::string, std::pair<int, int>> placed;
        std::istringstream layout(vexo_test::readFile(file_mangle(paths.layoutsFile)));
        for (std::string line; std::getline(layout, line);) {
            const size_t x = line.find("X=");
            const size_t y = line.find("Y=");
            if (x != std::string::npos && y != std::string::npos)
                placed[line.substr(0, line.find_first_of(" {"))]
                    = { std::stoi(line.substr(x + 2)), std::stoi(line.substr(y + 2)) };
        }
        const aVector2 origin = room.GetPosition();
        const int roomArea = int(room.GetWidth()) * int(room.GetHeight());
        std::vector<Lettered> found;
        for (const std::string& list : { paths.imageList, paths.localImageList }) {
            const std::string folder = file_mangle(list.substr(0, list.rfind('/') + 1));
            std::istringstream lines(vexo_test::readFile(folder + "_lettering.list"));
            std::string file;
            int x = 0, y = 0, w = 0, h = 0;
            while (lines >> file >> x >> y >> w >> h) {
                const std::string picture = file.substr(0, file.rfind('.'));
                const auto place = placed.find(picture);
                if (place == placed.end())
                    continue;
                const auto [width, height] = PngSize(folder + file);
                found.push_back({ picture,
                    { picture + " lettering", int(origin.x) + place->second.first + x,
                        int(origin.y) + place->second.second + y, w, h },
                    width * height * 4 >= roomArea });
            }
        }
        return found;
    }

    // The texts lettered on the scene pictures shown as the room opens, each with the pictures
    // the room draws over it then (the items shown after it, in the order the items are drawn):
    // each picture read from the room's image folders, at the place the room's layout gives it.
    struct Shown {
        Box box;
        platform::image_codec::Picture picture;
    };
    std::vector<std::pair<Box, std::vector<const Shown*>>> SceneTextsUnderPictures(
        CRoomBase& room, std::vector<Shown>& pictures)
    {
        std::map<std::string, std::vector<Box>> sceneLettering;
        for (const Lettered& text : AllLettering(room))
            if (text.scene)
                sceneLettering[text.picture].push_back(text.box);
        const CRoomBase::Paths& paths = room.GetPaths();
        std::vector<std::pair<Box, size_t>> texts; // each text and the pictures drawn before it
        pictures.clear();
        pictures.reserve(room.GetItemManager().GetItems().size());
        for (const auto& item : room.GetItemManager().GetItems()) {
            if (!item->IsVisible() || item->IsInInventory() || !item->GetMainObject())
                continue;
            const std::string picture = item->GetMainObject()->GetName();
            const auto scene = sceneLettering.find(picture);
            if (scene != sceneLettering.end()) {
                for (const Box& text : scene->second)
                    texts.emplace_back(text, pictures.size());
                continue;
            }
            for (const std::string& list : { paths.imageList, paths.localImageList }) {
                const std::string bytes = vexo_test::readFile(
                    file_mangle(list.substr(0, list.rfind('/') + 1)) + picture + ".png");
                if (bytes.empty())
                    continue;
                platform::image_codec::DecodeResult decoded
                    = platform::image_codec::decode(bytes.data(), bytes.size());
                if (decoded.ok
                    && decoded.picture.format == platform::image_codec::PixelFormat::A8R8G8B8)
                    pictures.push_back(
                        { LaidOut(room.GetPosition(), *item), std::move(decoded.picture) });
                break;
            }
        }
        std::vector<std::pair<Box, std::vector<const Shown*>>> found;
        for (const auto& [text, drawnBefore] : texts) {
            std::vector<const Shown*> over;
            for (size_t i = drawnBefore; i < pictures.size(); ++i)
                over.push_back(&pictures[i]);
            found.emplace_back(text, std::move(over));
        }
        return found;
    }

    // How many pixels of the text's box the picture, laid at its box, covers with paint the text
    // cannot be read through.
    static int CoveredPixels(const Box& text, const Shown& over)
    {
        int covered = 0;
        const int x0 = std::max(text.x, over.box.x);
        const int y0 = std::max(text.y, over.box.y);
        const int x1 = std::min(text.x + text.w, over.box.x + int(over.picture.width));
        const int y1 = std::min(text.y + text.h, over.box.y + int(over.picture.height));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t argb = 0;
                std::copy_n(&over.picture.pixels[size_t(y - over.box.y) * over.picture.pitch()
                                + size_t(x - over.box.x) * 4],
                    4, reinterpret_cast<uint8_t*>(&argb));
                if ((argb >> 24) >= 0x80)
                    ++covered;
            }
        return covered;
    }

    // The texts lettered on the room's scene pictures, on the screen: its title, the lines that
    // say how to play, a note on the wall.
    std::vector<Box> Lettering(CRoomBase& room)
    {
        std::vector<Box> found;
        for (const Lettered& text : AllLettering(room))
            if (text.scene)
                found.push_back(text.box);
        return found;
    }

    // The texts the player reads while the room is played as it opens: the scene's lettering,
    // the lettering of the items shown, and the texts the room writes into its items.
    std::vector<Box> TextsShown(CRoomBase& room)
    {
        std::vector<Box> found;
        std::map<std::string, std::vector<Box>> ownLettering;
        for (const Lettered& text : AllLettering(room))
            (text.scene ? found : ownLettering[text.picture]).push_back(text.box);
        for (const auto& item : room.GetItemManager().GetItems()) {
            if (!item->IsVisible() || item->IsInInventory())
                continue;
            const std::string picture
                = item->GetMainObject() ? item->GetMainObject()->GetName() : std::string();
            const auto own = ownLettering.find(picture);
            if (own != ownLettering.end())
                for (Box box : own->second) {
                    box.name = item->GetName() + " lettering";
                    found.push_back(box);
                }
            const aRect r = item->GetRect();
            if (!item->GetText().empty() && r.width > 0 && r.height > 0)
                found.push_back(LaidOut(room.GetPosition(), *item));
        }
        return found;
    }

    // The texts lettered on the room's scene cut by the edge of a box, a message or a picture as
    // wide as a plate that the room brings up later over them. Such a part may hide a text whole,
    // as a box hides what lies under it, but never leave a line half covered. (A part's own
    // lettering is left out: a terminal's pages take one another's place.)
    std::vector<std::pair<Box, Box>> SceneTextsCutLater(CRoomBase& room)
    {
        const std::vector<Box> scene = Lettering(room);
        const aVector2 origin = room.GetPosition();
        std::vector<std::pair<Box, Box>> found;
        for (const auto& item : room.GetItemManager().GetItems()) {
            if (item->IsVisible() || item->IsInInventory() || item->GetRect().width < kPlateWidth)
                continue;
            const Box over = LaidOut(origin, *item);
            for (const Box& text : scene) {
                const bool whole = over.x <= text.x && over.y <= text.y
                    && text.x + text.w <= over.x + over.w && text.y + text.h <= over.y + over.h;
                if (Overlap(text, over) && !whole)
                    found.emplace_back(text, over);
            }
        }
        return found;
    }
};

TEST_F(DemoLayoutClear, TheMessageAndThePanelButtonsCoverNoneOfEachOther)
{
    const std::vector<Box> overlays = Overlays();
    const Box& message = overlays[0];
    // The message lies in the room area, clear of the bar and of the screen's edges.
    EXPECT_GE(message.x, 179);
    EXPECT_LE(message.x + message.w, 1024);
    EXPECT_LE(message.y + message.h, 768);
    for (size_t a = 0; a < overlays.size(); ++a)
        for (size_t b = a + 1; b < overlays.size(); ++b) {
            // Back and Continue share their place: never shown together.
            if (overlays[a].name.find("BackBtnPanel") != std::string::npos
                && overlays[b].name.find("ContinueBtnPanel") != std::string::npos)
                continue;
            EXPECT_FALSE(Overlap(overlays[a], overlays[b]))
                << Describe(overlays[a]) << " over " << Describe(overlays[b]);
        }
}

TEST_F(DemoLayoutClear, NoWorkshopRoomHasAControlOrNoteUnderTheMessageOrAPanelButton)
{
    const std::vector<std::string> rooms = WorkshopRooms();
    ASSERT_GE(rooms.size(), 40u);
    const std::vector<Box> overlays = Overlays();
    for (const std::string& name : rooms) {
        SCOPED_TRACE(name);
        CRoomBase& room = FromGame(name);
        for (const Box& part : ControlsAndNotes(room))
            for (const Box& overlay : overlays)
                EXPECT_FALSE(Overlap(part, overlay))
                    << name << ": " << Describe(part) << " under " << Describe(overlay);
    }
}

} // namespace

TEST_F(DemoLayoutClear, NoWorkshopRoomCoversTheTextLetteredOnItsSceneWithThePanelOrItsPlate)
{
    const std::vector<Box> overlays = Overlays();
    size_t lettered = 0;
    for (const std::string& name : WorkshopRooms()) {
        SCOPED_TRACE(name);
        CRoomBase& room = FromGame(name);
        const std::vector<Box> lettering = Lettering(room);
        lettered += lettering.size();
        std::vector<Box> over = ShownBySolving(room);
        over.insert(over.end(), overlays.begin(), overlays.end());
        for (const Box& text : lettering)
            for (const Box& part : over)
                EXPECT_FALSE(Overlap(text, part))
                    << name << ": " << Describe(text) << " under " << Describe(part);
    }
    // The lists were found: the rooms' titles and instructions are lettered on their scenes.
    EXPECT_GT(lettered, 40u);
}

// A box, a message or a picture a room brings up over its scene hides a text lettered there whole
// or leaves it clear: no line is left cut by its edge.
TEST_F(DemoLayoutClear, NoWorkshopRoomOpensABoxThatCutsThroughALineOfItsScene)
{
    for (const std::string& name : WorkshopRooms()) {
        SCOPED_TRACE(name);
        for (const auto& [text, over] : SceneTextsCutLater(FromGame(name)))
            ADD_FAILURE() << name << ": " << Describe(text) << " cut by " << Describe(over);
    }
}

// What stands over a room's scene as it opens (a pipe, a field, a slot's frame) may lie across a
// text lettered on the scene where its picture is clear, but never paints over the text: the
// pictures are read as the game draws them, so a part whose box only reaches over a text is not
// taken for one that hides it.
TEST_F(DemoLayoutClear, NoWorkshopRoomOpensWithAPicturePaintedOverTheTextOfItsScene)
{
    size_t pictures = 0;
    for (const std::string& name : WorkshopRooms()) {
        SCOPED_TRACE(name);
        std::vector<Shown> shown;
        for (const auto& [text, over] : SceneTextsUnderPictures(FromGame(name), shown))
            for (const Shown* picture : over)
                if (const int covered = CoveredPixels(text, *picture))
                    ADD_FAILURE() << name << ": " << Describe(text) << " painted over by "
                                  << Describe(picture->box) << " (" << covered << " pixels)";
        pictures += shown.size();
    }
    // The pictures were found and read.
    EXPECT_GT(pictures, 100u);
}

// A text hint opens its balloon at one place for every room, over the top left corner of the
// room: each of a room's hints, in turn, leaves the room's texts readable (its scene's lettering,
// the lettering of its parts and the texts it writes) and the task in the notepad beside it.
TEST_F(DemoLayoutClear, NoWorkshopRoomsHintBalloonCoversTheRoomsTextsOrItsTask)
{
    size_t balloons = 0;
    for (const std::string& name : WorkshopRooms()) {
        SCOPED_TRACE(name);
        CRoomBase& room = FromGame(name);
        std::vector<Box> lettering = TextsShown(room);
        lettering.push_back(Widget("PersonagesNotepads", "text"));
        lettering.push_back(Widget("PersonagesNotepads", "text2"));
        CTipManager& tips = B().Dialogs().GetTipManager();
        for (int hint = 0; hint < 4 && room.IsHintAvailable(); ++hint) {
            room.ShowHint();
            const CTipBalloons::Tip* shown = tips.GetShownTip();
            if (!shown || shown->name != CTipBalloons::kUserTip || !tips.GetBalloon())
                break;
            ++balloons;
            const aRect r = tips.GetBalloon()->GetAbsoluteRect();
            const Box balloon { "hint balloon", r.x, r.y, r.width, r.height };
            for (const Box& text : lettering)
                EXPECT_FALSE(Overlap(text, balloon))
                    << name << ": " << Describe(text) << " under " << Describe(balloon);
            tips.HideTip();
        }
    }
    EXPECT_GT(balloons, 5u);
}

// The tips the story shows at their own places (the notepad's, "Stuck? Click Hints", the hints
// refused) open their balloons clear of the inventory strip, where the flashlight and the clues
// wait to be clicked.
TEST_F(DemoLayoutClear, TheTipsAtTheirOwnPlacesLeaveTheInventoryStripClear)
{
    FromGame("DeadWomenExam");
    const Box strip = Widget("SeekplayInterface", "InventoryArea");
    CTipManager& tips = B().Dialogs().GetTipManager();
    size_t shown = 0;
    for (const auto& [name, tip] : tips.GetTips()) {
        if (tip.x == 0 && tip.y == 0)
            continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(tips.ShowTip(name));
        ++shown;
        const aRect r = tips.GetBalloon()->GetAbsoluteRect();
        EXPECT_FALSE(Overlap({ name, r.x, r.y, r.width, r.height }, strip))
            << Describe({ name, r.x, r.y, r.width, r.height }) << " over " << Describe(strip);
        tips.HideTip();
    }
    EXPECT_GE(shown, 3u);
}

// ---- Click areas --------------------------------------------------------------------------------

// The things a player takes, carries or searches for take a click on what the player sees as the
// thing, not only on its paint: where a thing's picture is a band round a hole (a ring, the bow of a
// key, a handle, a disc) the hole takes the click too, and so does the middle of the thing (the
// open loop of a necklace). Every room of the demo is built through the game's path; each thing's
// picture is read as the game hit-tests it (a clue of a flashlight scene as its light shows it).
class DemoClickAreas : public room_class_test::RoomClassTest {
protected:
    // The alpha the hit test reads at each pixel of the item's picture, row after row; empty when
    // the item has no picture to test.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
        uint8_t at(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
    };
    static Picture Read(const CRoomBase& room, const CSpyItem& item, const CSpyObjImage& object)
    {
        Picture picture;
        aImage* image = object.GetImage();
        if (!image)
            return picture;
        picture.width = image->getWidth();
        picture.height = image->getHeight();
        picture.alpha.resize(size_t(picture.width) * size_t(picture.height));
        // A clue of a flashlight scene lies dark: its light shows the untouched picture less the
        // clue's reduction.
        const auto* scene = dynamic_cast<const CFlashClueRoom*>(&room);
        const CFlashlightReveal::SRevealImage* revealed
            = scene ? scene->GetScene().Reveal().Find(item.GetName()) : nullptr;
        int reduction = 0;
        if (revealed && scene->GetScene().GetClues().count(item.GetName()))
            reduction = 255 - scene->GetScene().GetClues().at(item.GetName()).alpha;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                int a = 0;
                if (revealed && revealed->initial)
                    a = int((*revealed->initial)[size_t(y) * revealed->rowLength + size_t(x)] >> 24)
                        - reduction;
                else
                    a = int(image->getAlpha(x, y));
                picture.alpha[size_t(y) * size_t(picture.width) + size_t(x)]
                    = uint8_t(std::clamp(a, 0, 255));
            }
        return picture;
    }

    // The image kind's pixel test at a picture pixel: the pixel or one next to it reaches
    // AlphaClick (0 takes the whole rectangle).
    static bool Hits(const Picture& picture, uint8_t alphaClick, int x, int y)
    {
        if (alphaClick == 0)
            return true;
        const int probes[5][2] = { { 0, 0 }, { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };
        for (const auto& probe : probes) {
            const int px = x + probe[0];
            const int py = y + probe[1];
            if (px >= 0 && py >= 0 && px < picture.width && py < picture.height
                && picture.at(px, py) >= alphaClick)
                return true;
        }
        return false;
    }

    // What of the picture misses the click: "" when nothing does.
    static std::string Misses(const Picture& picture, uint8_t alphaClick)
    {
        const int w = picture.width;
        const int h = picture.height;
        // Clear pixels reached from the picture's edge through clear pixels lie outside the
        // thing; the others are its holes.
        std::vector<uint8_t> outside(size_t(w) * size_t(h), 0);
        std::deque<std::pair<int, int>> queue;
        const auto reach = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h || outside[size_t(y) * size_t(w) + size_t(x)]
                || picture.at(x, y) != 0)
                return;
            outside[size_t(y) * size_t(w) + size_t(x)] = 1;
            queue.emplace_back(x, y);
        };
        for (int x = 0; x < w; ++x) {
            reach(x, 0);
            reach(x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            reach(0, y);
            reach(w - 1, y);
        }
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            reach(x + 1, y);
            reach(x - 1, y);
            reach(x, y + 1);
            reach(x, y - 1);
        }
        int holes = 0;
        double sumX = 0.0, sumY = 0.0, painted = 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (picture.at(x, y) != 0) {
                    sumX += x;
                    sumY += y;
                    painted += 1.0;
                } else if (!outside[size_t(y) * size_t(w) + size_t(x)]
                    && !Hits(picture, alphaClick, x, y)) {
                    ++holes;
                }
            }
        std::string missed;
        if (holes > 0)
            missed += std::to_string(holes) + " pixels of its holes";
        if (painted > 0.0 && !Hits(picture, alphaClick, int(sumX / painted), int(sumY / painted)))
            missed += std::string(missed.empty() ? "" : " and ") + "its middle";
        return missed;
    }

    // The room's things: what goes to the inventory or the cursor, what its task lists, and the
    // search items it draws its search tasks from.
    std::vector<CSpyItem*> Things(CRoomBase& room)
    {
        std::set<std::string> names;
        const CPersonage* personage = B().Personages().GetCurrentPersonage();
        const CPersonage::CRoomInfo* info
            = personage ? personage->GetRoomInfo(room.GetName()) : nullptr;
        if (info) {
            for (const CFindItemsGroup& group : info->roomTaskGroups)
                for (const CFindItem& entry : group.GetItems())
                    names.insert(entry.GetName());
            if (const ISpyPool* pool
                = info->iSpyCount > 0 ? B().Personages().GetISpyPool(room.GetName()) : nullptr)
                for (const auto& [level, groups] : *pool)
                    for (const CFindItemsGroup& group : groups)
                        for (const CFindItem& entry : group.GetItems())
                            names.insert(entry.GetName());
        }
        std::vector<CSpyItem*> things;
        for (const auto& item : room.GetItemManager().GetItems())
            if (!item->IsShadow()
                && (item->GoesToInventory() || item->GoesToCursor() || names.count(item->GetName())))
                things.push_back(item.get());
        return things;
    }
};

TEST_F(DemoClickAreas, ThingsTakeAClickOnWhatThePlayerSeesAsTheThing)
{
    std::vector<std::string> rooms;
    for (const char* kind : { "Rooms", "CloseUps", "Puzzles", "Global" })
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::string(VEXO_DEMO_DIR) + "/GameData/_Locations/" + kind))
            if (std::filesystem::exists(entry.path() / "room.ini"))
                rooms.push_back(entry.path().filename().string());
    std::sort(rooms.begin(), rooms.end());
    std::set<std::string> seen;
    for (const std::string& name : rooms) {
        CRoomBase& room = FromGame(name);
        for (CSpyItem* thing : Things(room)) {
            const auto* object = dynamic_cast<const CSpyObjImage*>(thing->GetMainObject());
            if (!object || object->GetAlphaClick() == 255)
                continue;
            const Picture picture = Read(room, *thing, *object);
            if (picture.alpha.empty())
                continue;
            seen.insert(name + ":" + thing->GetName());
            const std::string missed = Misses(picture, object->GetAlphaClick());
            EXPECT_TRUE(missed.empty())
                << name << ":" << thing->GetName() << " takes no click on " << missed;
        }
    }
    // The things the players named among them.
    for (const char* thing : { "LodgeHall:Ring", "LodgeCabinet:Key", "DeadWomen:Necklace",
             "DeadWomenExam2:CLUE_RING", "WeaponsStore:REVOLVER_1" })
        EXPECT_TRUE(seen.count(thing)) << thing << " is not among the things tested";
}
