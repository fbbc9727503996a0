// The tips file from arbitrary bytes, read by both tip managers over the balloons' layouts; then
// every tip is asked for at points on each side of the screen, the ad-hoc tip is shown with the
// file's own numbers, the balloons fade, close and count down a case, and the first manager's
// record must load back to the same bytes. No fade time, quarter or count may give a balloon an
// opacity outside 0..1.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_tips_ini writes tips files (ordinary, without
// [General], with no fade time, with quarters outside the four styles, with huge counts) and
// exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_resmanager.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the GUI layout as text: four styles, tip_style0 to tip_style3, then two top-level windows
// that both start with Visible 0. The first nests its balloon with a text, a check box and a close
// widget; the second is a bare balloon with only a text.
std::string Layout()
{
    std::string styles;
    for (int quarter = 0; quarter < 4; ++quarter)
        styles += "style tip_style" + std::to_string(quarter) + "\n{\n AutoSlice all\n}\n";
    return styles
        + "window ToolTip\n{\n AreaRect 0 0 1024 768\n Visible 0\n"
          " window balloon\n {\n  AreaRect 20 30 200 50\n"
          "  statictext text\n  {\n   AreaRect 10 12 180 8\n   WordWrap 1\n  }\n"
          "  widget dont_show\n  {\n   AreaRect 10 4 16 16\n"
          "   widget dont_show_auto_check\n   {\n    AreaRect 0 0 16 16\n   }\n  }\n"
          "  widget close\n  {\n   AreaRect 150 4 40 16\n  }\n }\n}\n"
          "window balloon2\n{\n AreaRect 15 25 150 40\n Visible 0\n"
          " statictext text\n {\n  AreaRect 8 6 134 8\n  WordWrap 1\n }\n}\n";
}

// Built once and reused for every input, so whatever a run leaves in the GUI is still there for
// the next one.
class Fixture {
public:
    Fixture()
    {
        // The resource manager has to exist first, because the GUI server is constructed with its
        // image manager.
        resources = std::make_unique<CResManager>();
        gui = std::make_unique<GUI::Server>(resources->GetImageManager(), nullptr);
        m_folder.write("tips.agui", Layout());
        gui->Load(m_folder.path("tips.agui"));
        gui->InitWidgets();
    }
    ~Fixture()
    {
        // The GUI goes before the resource manager whose image manager it was given.
        gui.reset();
        resources.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    std::string write(const std::string& text) const
    {
        m_folder.write("tips.ini", text);
        return m_folder.path("tips.ini");
    }
    // Draws only if a scene could be opened; with no graphics server, or a failed beginScene, the
    // frame is skipped and endScene is not called.
    void frame()
    {
        aGraphServer* server = m_graphics.server.get();
        if (server && server->beginScene()) {
            gui->Render();
            server->endScene();
        }
    }

    // Declared first, so it is built before the resources and the GUI and destroyed after them.
    // The size matches the ToolTip window's 1024 by 768 area.
    vexo_fuzz::NullGraphics m_graphics { 1024, 768 };
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;

private:
    vexo_fuzz::ScratchFolder m_folder { "vexo-fuzz-tips-ini-" };
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void checkAlpha(const GUI::Widget* balloon)
{
    if (!balloon)
        return;
    const float alpha = balloon->GetAlpha(true);
    // Written as a negated range test so that NaN aborts too: it fails both comparisons, whereas
    // testing for alpha < 0 or alpha > 1 would let it through.
    if (!(alpha >= 0.f && alpha <= 1.f))
        std::abort();
}

// Launches the click on the widget itself, so no mouse position is involved. A null widget is
// ignored, which lets callers pass the getters' results unchecked.
void click(GUI::Widget* widget)
{
    if (!widget)
        return;
    GUI::WidgetEventArgs args(widget);
    widget->LaunchEvent(GUI::Widget::EventClick, args);
}

void writeSeeds(const std::filesystem::path& folder)
{
    const std::array<std::array<std::string, 2>, 6> seeds { {
        { "ordinary",
            "[General]\nFadeTime = 0.5\nCloseAnywhereTime = 3\n[inv_cards]\nTimesPerLevel = 1\n"
            "LevelsCount = 2\n[notepad]\nQuarter = 2\nX = 300\nY = 400\nWidth = 260\n" },
        { "no_general", "[inv_cards]\nTimesPerLevel = 2\n[other]\nQuarter = 1\n" },
        { "no_fade",
            "[General]\nFadeTime = 0\nCloseAnywhereTime = 0\n[a]\n[b]\nTimesPerLevel = 1\n" },
        { "bad_quarters",
            "[General]\nFadeTime = 0.2\n[a]\nQuarter = 7\n[b]\nQuarter = -9\n"
            "[c]\nQuarter = 2147483647\n" },
        { "huge_counts",
            "[General]\nFadeTime = -1\nCloseAnywhereTime = nan\n[a]\n"
            "TimesPerLevel = -2147483648\nLevelsCount = 2147483647\n"
            "Width = -2147483648\nX = 2147483647\nY = -2147483648\n" },
        { "duplicates",
            "[General]\nFadeTime = 1e30\n[a]\nQuarter = 1\n[a]\nQuarter = 3\n"
            "[_UserTip_]\nWidth = 1\n" },
    } };
    vexo_fuzz::writeTextSeeds(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    const std::string path = f.write(std::string(reinterpret_cast<const char*>(data), size));
    // The setting is handed over by address, so this variable must outlive both managers. The
    // inner block destroys them first, and the pointer is cleared before the function returns.
    bool showTips = true;
    CTipBalloons::SetShowTipsSetting(&showTips);
    {
        CTipManager tips;
        CTipManager2 pointers;
        tips.Load(path);
        pointers.Load(path);
        // The names are copied out so that the loops below hold no iterator into the tips while
        // the managers are being called. The second manager is asked for the first one's names.
        std::vector<std::string> names;
        for (const auto& [name, tip] : tips.GetTips())
            names.push_back(name);
        const int32_t points[][2] = { { -1, -1 }, { 100, 100 }, { 900, 700 }, { 512, 384 } };
        for (const std::string& name : names) {
            for (const auto& point : points) {
                tips.ShowTip(name, point[0], point[1]);
                pointers.ShowTip(name, point[0], point[1]);
                // Three steps add up to 0.9, so with a FadeTime of 0.5 the checks at 0.3, 0.6 and
                // 0.9 fall both inside and beyond that time.
                for (int step = 0; step < 3; ++step) {
                    tips.UpdateFade(0.3f);
                    pointers.Update(0.3f);
                    checkAlpha(tips.GetBalloon());
                    checkAlpha(pointers.GetBalloon());
                }
                click(tips.GetCheckBox());
                click(tips.GetClose());
                click(tips.GetBalloon());
                tips.UpdateFade(0.3f);
                checkAlpha(tips.GetBalloon());
            }
            const CTipBalloons::Tip& tip = tips.GetTips().at(name);
            // The last argument cycles through 0, 1 and 2 with the number of tips: four tips give
            // 1, three give 0.
            tips.ShowUserTip(L"fuzz", tip.x, tip.y, tip.width, tip.quarter,
                static_cast<int32_t>(names.size() % 3));
            tips.UpdateFade(0.1f);
            checkAlpha(tips.GetBalloon());
        }
        f.frame();
        tips.NextLevel();
        tips.ResetCounters(false);
        const std::vector<uint8_t> saved = vexo_test::SavePayload(tips);
        // Resetting between save and load makes the load do the work; otherwise a load that
        // changed nothing could still pass the comparison.
        tips.ResetCounters(true);
        if (!vexo_test::LoadPayload(tips, saved) || vexo_test::SavePayload(tips) != saved)
            std::abort();
        // The balloons belong to the GUI that outlives this input, so both managers hide theirs
        // before they are destroyed.
        tips.HideTip();
        pointers.HideTip();
    }
    CTipBalloons::SetShowTipsSetting(nullptr);
    return 0;
}
