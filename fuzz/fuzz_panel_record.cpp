// The game panel's save record from arbitrary bytes, loaded through the save container into a
// panel over a layout with every widget it names. A refused record must leave the panel exactly
// as it was; an accepted one must save bytes that load back to the same bytes. The panel then runs
// a frame: update and drawing on a renderer without a device.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_panel_record writes genuine records (fresh, and of a
// panel in play) and damaged ones, and exits.
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "gui/a_guiserver.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"
#include "../tests/support/entity_payload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// All loads in this target pass this one kind, the rewind in restore() as well as the two in the
// input check.
constexpr int32_t kSaveKind = 255;

// The window's 1024 by 768 matches the size given to m_graphics, so change both together. The
// texts HintsCount and GameScore are of type statictext, the rest plain widgets.
const char* const kLayout = "window SeekplayInterface\n{\n AreaRect 0 0 1024 768\n"
                            " widget GamePanel\n {\n  AreaRect 0 0 179 768\n }\n"
                            " widget BlockWidget\n {\n  AreaRect 0 0 179 768\n }\n"
                            " widget BackBtnPanel\n {\n  AreaRect 200 10 60 30\n"
                            "  widget Back\n  {\n   AreaRect 0 0 60 30\n  }\n }\n"
                            " widget ContinueBtnPanel\n {\n  AreaRect 300 10 100 40\n"
                            "  widget Continue\n  {\n   AreaRect 0 0 100 40\n  }\n }\n"
                            " widget SolveBtnPanel\n {\n  AreaRect 420 10 60 30\n"
                            "  widget Solve\n  {\n   AreaRect 0 0 60 30\n  }\n }\n"
                            " widget Clues\n {\n  AreaRect 10 600 50 30\n }\n"
                            " widget Map\n {\n  AreaRect 70 600 50 30\n }\n"
                            " widget Menu\n {\n  AreaRect 130 600 40 30\n }\n"
                            " widget Hints\n {\n  AreaRect 10 640 50 30\n }\n"
                            " statictext HintsCount\n {\n  AreaRect 60 640 30 20\n }\n"
                            " statictext GameScore\n {\n  AreaRect 10 40 160 20\n }\n"
                            " widget PersonagesFotos\n {\n  AreaRect 10 70 160 60\n }\n"
                            " widget PersonagesNotepads\n {\n  AreaRect 10 140 160 400\n }\n"
                            " widget ArrowLeft\n {\n  AreaRect 60 700 30 30\n }\n"
                            " widget ArrowRight\n {\n  AreaRect 300 700 30 30\n }\n"
                            " widget InventoryArea\n {\n  AreaRect 100 700 172 50\n }\n"
                            " widget BlockInventory\n {\n  AreaRect 100 700 172 50\n }\n"
                            "}\n";

// One panel and what it stands on, kept for the whole run. Inputs change the panel in place, so
// each must end with restore().
class Fixture {
public:
    // The order matters: the layout is loaded and its widgets initialised before the panel is made
    // and its Init runs over them.
    Fixture()
    {
        resources = std::make_unique<CResManager>();
        gui = std::make_unique<GUI::Server>(resources->GetImageManager(), nullptr);
        m_folder.write("panel.agui", kLayout);
        gui->Load(m_folder.path("panel.agui"));
        gui->InitWidgets();
        panel = std::make_unique<CDialogSeekplayPanel>();
        panel->Init();
        // Taken before Show and the setters below, so this seed holds the state Init alone leaves.
        fresh = vexo_test::SavePayload(*panel);
        panel->Show();
        panel->Update(1.f);
        panel->SetHintsCount(3);
        panel->SetScore(1200);
        panel->SetNewCard(true);
        panel->SetBlockWidgetVisible(true);
        panel->SetContinueVisible(true);
        panel->SetMapEnabled(false);
        // Serves twice: as the base of the in-play and damaged seeds, and as the state restore()
        // returns to.
        genuine = vexo_test::SavePayload(*panel);
    }
    // Tears down in reverse order of creation, as the GUI server was built on the image manager of
    // resources. Members are destroyed only after this body, so m_graphics outlives all three.
    ~Fixture()
    {
        panel.reset();
        gui.reset();
        resources.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // endScene is called only after a beginScene that succeeded; with no server or a refused
    // scene, only the update runs.
    void frame()
    {
        panel->Update(0.04f);
        aGraphServer* server = m_graphics.server.get();
        if (server && server->beginScene()) {
            gui->Render();
            server->endScene();
        }
    }
    // Aborts if the panel refuses its own record, since later inputs would then start from an
    // unknown state.
    void restore()
    {
        if (!vexo_test::LoadThroughSave(*panel, genuine, kSaveKind))
            std::abort();
    }

    // Declared first, so it exists before the constructor body creates the GUI and the panel.
    vexo_fuzz::NullGraphics m_graphics { 1024, 768 };
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
    std::unique_ptr<CDialogSeekplayPanel> panel;
    Bytes fresh;
    Bytes genuine;

private:
    vexo_fuzz::ScratchFolder m_folder { "vexo-fuzz-panel-record-" };
};

// Built on the first call, not at program start, and then shared by all inputs.
Fixture& fixture()
{
    static Fixture made;
    return made;
}

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    Bytes truncated(f.genuine.begin(), f.genuine.end() - 3);
    Bytes badPhase = f.genuine;
    const float phase = 7.5f;
    // The phase is overwritten at bytes 0 to 3 and the hints count at 4 to 7, with no length
    // check. The offsets follow the order in which the panel saves its fields, so a change there
    // must be repeated here.
    std::memcpy(badPhase.data(), &phase, 4);
    Bytes negativeHints = f.genuine;
    const int32_t hints = -4;
    std::memcpy(negativeHints.data() + 4, &hints, 4);
    vexo_fuzz::writeSeedFiles(folder,
        { { "fresh", f.fresh }, { "in_play", f.genuine }, { "truncated", truncated },
            { "bad_phase", badPhase }, { "negative_hints", negativeHints } });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    // An empty input is not skipped: it becomes an empty record and is offered like the others.
    const Bytes record(data, data + size);
    const Bytes before = vexo_test::SavePayload(*f.panel);
    if (!vexo_test::LoadThroughSave(*f.panel, record, kSaveKind)) {
        if (vexo_test::SavePayload(*f.panel) != before)
            std::abort();
    } else {
        // The comparison is with what the panel saves after loading, not with the input, whose
        // accepted bytes may differ from the saved form.
        const Bytes loaded = vexo_test::SavePayload(*f.panel);
        if (!vexo_test::LoadThroughSave(*f.panel, loaded, kSaveKind) || vexo_test::SavePayload(*f.panel) != loaded)
            std::abort();
    }
    f.frame();
    // Comes after the frame, whose update may change the panel too. Without it a failure could
    // depend on earlier inputs and not repeat from its own input alone.
    f.restore();
    return 0;
}
