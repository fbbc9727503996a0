// The message dialog's save payload from arbitrary bytes, loaded over a message on screen. A
// refused payload must leave the message saving exactly what it saved before; an accepted one
// must save bytes that load back into a fresh message to the same bytes, and keep its fade and
// fade mode in range. The message then plays on: slides, its timer, a click, new texts.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_dialog_message_record writes genuine payloads (hidden,
// shown, timed, sliding, with an icon) and damaged ones, and exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/Dialogs/DialogMessage.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using vexo_test::LoadPayload;
using vexo_test::SavePayload;

constexpr const char* kLayout = "window Message\n{\n AreaRect 200 600 400 100\n"
                                " staticimage PersIcon\n {\n  AreaRect 8 8 48 48\n }\n"
                                " statictext text\n {\n  AreaRect 64 10 320 80\n  WordWrap 1\n }\n"
                                " widget Close\n {\n  AreaRect 380 0 20 20\n }\n}\n";

struct World {
    World()
    {
        scratch.write("messages.agui", kLayout);
        gui = std::make_unique<GUI::Server>(
            resources->GetImageManager(), resources->GetSoundManager());
        gui->Load(scratch.path("messages.agui"));
        gui->InitWidgets();
        window = gui->GetRoot()->FindChild("Message", true);
        text = window ? window->FindChild("text", true) : nullptr;
        if (!text)
            std::abort();
    }
    ~World()
    {
        gui.reset();
        resources.reset();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A message made on the layout as it was, showing a timed text.
    std::unique_ptr<CDialogMessage> MakeMessage() const
    {
        text->SetText(std::wstring());
        text->SetPosition(64, 10);
        auto message = std::make_unique<CDialogMessage>();
        message->Init();
        message->ShowTimed("note", "Hall", 30.f);
        message->Update(0.1f);
        return message;
    }

    vexo_fuzz::NullGraphics graphics { 1024, 768 };
    std::unique_ptr<CResManager> resources = std::make_unique<CResManager>();
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-dialog-message-" };
    std::unique_ptr<GUI::Server> gui;
    GUI::Widget* window = nullptr;
    GUI::Widget* text = nullptr;
};

void CheckMessage(CDialogMessage& message)
{
    if (!(message.GetFade() >= 0.f && message.GetFade() <= 1.f))
        std::abort();
    if (message.GetFadeMode() < CDialogMessage::kStill
        || message.GetFadeMode() > CDialogMessage::kFadingOut)
        std::abort();
}

std::vector<std::pair<std::string, Bytes>> MakeSeeds()
{
    World world;
    std::vector<std::pair<std::string, Bytes>> seeds;
    std::unique_ptr<CDialogMessage> message = world.MakeMessage();
    seeds.emplace_back("sliding", SavePayload(*message));
    message->Update(0.4f);
    message->SetPersonageIcon("Veska");
    world.text->SetPosition(70, 12);
    const Bytes shown = SavePayload(*message);
    seeds.emplace_back("shown_icon", shown);
    message->Hide();
    seeds.emplace_back("hidden", SavePayload(*message));
    message->ShowText("other", "Hall");
    seeds.emplace_back("untimed", SavePayload(*message));

    seeds.emplace_back("cut", Bytes(shown.begin(), shown.begin() + shown.size() / 2));
    Bytes nanFade = shown;
    const uint32_t nan = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 4; ++i)
        nanFade[9 + i] = static_cast<uint8_t>(nan >> (8 * i));
    seeds.emplace_back("nan_fade", nanFade);
    Bytes badMode = shown;
    badMode[13] = 7;
    seeds.emplace_back("bad_mode", badMode);
    return seeds;
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeSeedFiles(folder, MakeSeeds());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    std::unique_ptr<CDialogMessage> message = world.MakeMessage();
    const Bytes input(data, data + size);
    const Bytes before = SavePayload(*message);

    if (!LoadPayload(*message, input)) {
        if (SavePayload(*message) != before)
            std::abort();
    } else {
        CheckMessage(*message);
        const Bytes saved = SavePayload(*message);
        std::unique_ptr<CDialogMessage> copy = world.MakeMessage();
        if (!LoadPayload(*copy, saved) || SavePayload(*copy) != saved)
            std::abort();
        copy.reset();
        if (!LoadPayload(*message, saved))
            std::abort();
    }

    // Play on: the slide and the timer, a click, texts old and new.
    for (float dt : { 0.f, 0.1f, 0.4f, 30.f, 0.4f })
        message->Update(dt);
    CheckMessage(*message);
    message->ShowText(message->GetKey(), "Hall");
    message->Update(0.2f);
    message->Hide();
    message->ShowTimed("other", "Hall", 0.5f);
    message->Update(1.f);
    message->Update(1.f);
    CheckMessage(*message);
    return 0;
}
