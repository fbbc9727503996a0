// A play frame of the demo's case: the play controller's update and drawing (CSpyMain::Update and
// Render) in the lodge's hall, with 20 task lines in the game panel's notepad (five of them struck
// through), the inventory strip holding what the case can hold and a message slid in and showing,
// against the same pictures and glyphs drawn with aImage::draw at places computed beforehand.
//
// The reference is taken from the controller's own frame: a renderer over the OpenGL one records
// one frame after the warm-up (every textured quad, every state change and untextured
// primitive, in order), and every quad becomes an aImage::draw of a copy of its texture (the
// same pixels) with the quad's source rectangle, place, size, turn and colour. State changes and
// untextured primitives go to the device as recorded. So both sides draw the same pixels in the
// same order; the difference is what the game does to get there.
//
// The game runs on a copy of the demo folder in a private temporary folder, and plays the first
// case of its chain from its start room. Runs on the offscreen video driver unless the user chose
// another one.
#include "bench_demo_game.h"
#include "bench_graphics.h"
#include "bench_budget.h"

#include "App/GameIni.h"
#include "App/Main.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyMain.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "platform/render.h"
#include "util/a_random.h"

#include "../tests/vexo/gfx/forwarding_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTaskLines = 20;
constexpr int kStruckLines = 5;
// Enough for the message to slide in and the panel's stars and the room's animations to run.
constexpr int kSettleFrames = 150;
constexpr int kMaxStartFrames = 2000;
constexpr const char* kRoom = "LodgeHall";
constexpr const char* kWinningItem = "Lantern";
// A point of the hall (on the floor left of the chest) over no item's click area, so the frame is
// the resting one.
constexpr int kMouseX = 429;
constexpr int kMouseY = 680;

// Passes everything to the OpenGL renderer; keeps a copy of every texture's pixels and, while
// recording, every draw and state change in order.
class FrameRecorder final : public vexo_test::ForwardingRenderer {
public:
    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels; // empty for compressed textures
    };
    struct Op {
        enum Kind { kQuad, kBlend, kFilter, kClip, kPrimitive } kind = kQuad;
        platform::TextureId texture = 0;
        platform::QuadVertex v[4] {};
        uint32_t word = 0;
        platform::PixelRect clip;
        platform::Primitive primitive = platform::Primitive::LineList;
        std::vector<platform::ColorVertex> vertices;
    };

    using ForwardingRenderer::ForwardingRenderer;

    bool recording = false;
    std::vector<Op> ops;
    std::map<platform::TextureId, Texture> textures;
    uint64_t quads = 0; // every textured quad drawn

    platform::TextureId createTexture(int w, int h, const uint32_t* p, int pitch) override
    {
        const platform::TextureId id = ForwardingRenderer::createTexture(w, h, p, pitch);
        if (id) {
            Texture& t = textures[id];
            t.width = w;
            t.height = h;
            t.pixels.assign(size_t(w) * size_t(h), 0u);
            if (p)
                for (int y = 0; y < h; ++y)
                    std::memcpy(t.pixels.data() + size_t(y) * size_t(w),
                        p + size_t(y) * size_t(pitch ? pitch : w), size_t(w) * 4);
        }
        return id;
    }
    bool updateTexture(platform::TextureId id, const platform::PixelRect& r, const uint32_t* p,
        int pitch) override
    {
        const auto found = textures.find(id);
        if (found != textures.end() && !found->second.pixels.empty() && r.x >= 0 && r.y >= 0
            && r.x + r.width <= found->second.width && r.y + r.height <= found->second.height)
            for (int y = 0; y < r.height; ++y)
                std::memcpy(found->second.pixels.data()
                        + size_t(r.y + y) * size_t(found->second.width) + size_t(r.x),
                    p + size_t(y) * size_t(pitch ? pitch : r.width), size_t(r.width) * 4);
        return ForwardingRenderer::updateTexture(id, r, p, pitch);
    }
    platform::TextureId createCompressedTexture(platform::CompressedFormat f, int w, int h,
        const void* b, size_t n) override
    {
        const platform::TextureId id = ForwardingRenderer::createCompressedTexture(f, w, h, b, n);
        if (id)
            textures[id] = Texture { w, h, {} };
        return id;
    }
    void destroyTexture(platform::TextureId id) override
    {
        textures.erase(id);
        ForwardingRenderer::destroyTexture(id);
    }
    void setBlendWord(uint32_t word) override
    {
        if (recording) {
            Op op;
            op.kind = Op::kBlend;
            op.word = word;
            ops.push_back(std::move(op));
        }
        ForwardingRenderer::setBlendWord(word);
    }
    void setLinearFilter(bool linear) override
    {
        if (recording) {
            Op op;
            op.kind = Op::kFilter;
            op.word = linear ? 1u : 0u;
            ops.push_back(std::move(op));
        }
        ForwardingRenderer::setLinearFilter(linear);
    }
    void setClipRect(const platform::PixelRect& r) override
    {
        if (recording) {
            Op op;
            op.kind = Op::kClip;
            op.clip = r;
            ops.push_back(std::move(op));
        }
        ForwardingRenderer::setClipRect(r);
    }
    void drawQuads(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        quads += n;
        if (recording)
            for (size_t i = 0; i < n; ++i) {
                Op op;
                op.kind = Op::kQuad;
                op.texture = t;
                std::copy(v + 4 * i, v + 4 * i + 4, op.v);
                ops.push_back(std::move(op));
            }
        ForwardingRenderer::drawQuads(t, v, n);
    }
    void drawQuadsRaw(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        quads += n;
        ForwardingRenderer::drawQuadsRaw(t, v, n);
    }
    void drawPrimitive(platform::Primitive type, const platform::ColorVertex* v, size_t n) override
    {
        if (recording) {
            Op op;
            op.kind = Op::kPrimitive;
            op.primitive = type;
            op.vertices.assign(v, v + n);
            ops.push_back(std::move(op));
        }
        ForwardingRenderer::drawPrimitive(type, v, n);
    }
};

// One step of the reference: a picture drawn with aImage::draw, or what went to the device as
// it was (state changes, untextured quads and primitives).
struct RawOp {
    enum Kind { kImage, kQuad, kBlend, kFilter, kClip, kPrimitive } kind = kImage;
    const aImage* image = nullptr;
    float x = 0.f, y = 0.f;
    aRect source;
    uint32_t color = 0;
    float scale[2] { 1.f, 1.f };
    float rotation = 0.f;
    platform::QuadVertex v[4] {};
    uint32_t word = 0;
    platform::PixelRect clip;
    platform::Primitive primitive = platform::Primitive::LineList;
    std::vector<platform::ColorVertex> vertices;
};

class Bench : public vexo_bench::GraphicsBench, public vexo_bench::DemoGame {
public:
    Bench()
        : GraphicsBench("play-frame",
            [](platform::Window& window, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto inner = platform::Renderer::createGL(window, w, h);
                if (!inner)
                    return nullptr;
                return std::make_unique<FrameRecorder>(std::move(inner));
            })
    {
        recorder = static_cast<FrameRecorder*>(server->getRenderer());
        // The software device copies its vertex stream on every batch; without this the figure
        // measures the host's paging of those copies, not the frame.
        vexo_bench::keepFreedMemory();
        input = new aInputServer(); // the application owns it
        writeGame();
        a_srand(1);
        // The player has tips off: the personage's first help would otherwise stand over the
        // hall, waiting for a click.
        CTipBalloons::SetShowTipsSetting(&showTips);
        startGame(dir / "demo");
        boot();
        if (!playing())
            return;
        setUpPanel();
        input->SetMousePos(kMouseX, kMouseY);

        server->beginScene();
        for (int frame = 0; frame < kSettleFrames; ++frame)
            playFrame();
        // Both drawn over a cleared buffer and read back: the share of pixels they agree on
        // shows that the reference draws the frame.
        platform::Renderer* device = server->getRenderer();
        const platform::PixelRect screen { 0, 0, device->backBufferWidth(), device->backBufferHeight() };
        std::vector<uint32_t> played(size_t(screen.width) * size_t(screen.height));
        std::vector<uint32_t> raw(played.size());
        device->clear(0);
        recorder->ops.clear();
        recorder->recording = true;
        playFrame();
        recorder->recording = false;
        device->readPixels(screen, played.data());
        buildReference();
        device->clear(0);
        rawFrame();
        device->readPixels(screen, raw.data());
        size_t same = 0;
        for (size_t i = 0; i < played.size(); ++i)
            same += played[i] == raw[i];
        pixelMatch = played.empty() ? 0.0 : double(same) / double(played.size());
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            playFrame();
            rawFrame();
        }
        server->endScene();
    }
    ~Bench() override
    {
        copies.clear();
        stopGame();
        app->DeleteInputServer();
        CTipBalloons::SetShowTipsSetting(nullptr);
    }

    void playFrame()
    {
        spy->Update(kFrameStep);
        spy->Render();
        sync();
    }
    void rawFrame()
    {
        platform::Renderer* device = server->getRenderer();
        for (const RawOp& op : reference) {
            switch (op.kind) {
            case RawOp::kImage:
                op.image->draw(op.x, op.y, op.source, op.color, op.scale, op.rotation, nullptr, true);
                break;
            case RawOp::kQuad:
                device->drawQuads(0, op.v, 1);
                break;
            case RawOp::kBlend:
                device->setBlendWord(op.word);
                break;
            case RawOp::kFilter:
                device->setLinearFilter(op.word != 0);
                break;
            case RawOp::kClip:
                device->setClipRect(op.clip);
                break;
            case RawOp::kPrimitive:
                device->drawPrimitive(op.primitive, op.vertices.data(), op.vertices.size());
                break;
            }
        }
        sync();
    }

    bool playing() const
    {
        return spy && spy->GetFlowState() == CSpyMain::kFlowPlaying
            && spy->GetInvestigation().GetState() == CInvestigation::kPlayRoom;
    }

    FrameRecorder* recorder = nullptr; // owned by the graphics server
    aInputServer* input = nullptr;
    CDialogSeekplayPanel::Groups tasks; // the notepad's room task
    std::vector<std::unique_ptr<aImage>> copies; // the reference's pictures
    std::vector<RawOp> reference;
    size_t imageDraws = 0;
    double pixelMatch = 0.0; // share of the recorded frame's pixels the reference draws alike
    size_t stripItems = 0;
    size_t stripSlots = 0;
    bool showTips = false; // the player's setting

private:
    // The demo copied; the texts of the task lines and of the message, lines as long as a case's.
    void writeGame()
    {
        const std::filesystem::path demo = dir / "demo";
        std::filesystem::copy(
            vexo_bench::DemoFolder(), demo, std::filesystem::copy_options::recursive);
        static const char* const things[] = { "the brass candlestick", "a torn theatre ticket",
            "the silver letter opener", "three loose buttons", "the pocket watch",
            "a pressed violet", "the ink-stained glove", "two playing cards" };
        std::string texts;
        for (int i = 0; i < kTaskLines; ++i)
            texts += "bench_task_" + std::to_string(i) + "_1 = \"Find " + things[i % 8]
                + " near the desk\"\n";
        texts += "bench_message = \"The drawer sticks, but something rattles inside it. "
                 "Perhaps the key from the cabinet opens more than one lock.\"\n";
        std::ofstream(dir / "bench_texts.txt", std::ios::binary) << texts;
    }

    // The menu's Play: the demo case loaded and entered, its intro over.
    void boot()
    {
        spy->ContinuePlay();
        server->beginScene();
        // Until the case's intro has faded and the hall is played.
        for (int frame = 0; frame < kMaxStartFrames && !playing(); ++frame) {
            spy->Update(kFrameStep);
            spy->Render();
        }
        server->endScene();
    }

    // 20 task lines in the notepad, the strip full, the message showing.
    void setUpPanel()
    {
        CDialogsManager& dialogs = spy->GetDialogs();
        CDialogSeekplayPanel& panel = dialogs.GetPanel();
        resources->GetLocaleServer()->Load((dir / "bench_texts.txt").string(), kRoom);

        // The personage's own lines stand above the room's; the room task makes up the rest.
        CPersonagesManager& personages = spy->GetPersonagesManager();
        CPersonage* veska = personages.GetCurrentPersonage();
        int personageLines = 0;
        if (const CDialogSeekplayPanel::Groups* own = panel.GetPersonageTaskGroups())
            personageLines = int(std::count_if(own->begin(), own->end(),
                [](const CFindItemsGroup& g) { return g.IsVisible(); }));
        for (int i = 0; i < kTaskLines - personageLines; ++i) {
            const std::string name = "bench_task_" + std::to_string(i);
            CFindItemsGroup group = CFindItemsGroup::Named(name, CFindItem::kPick, true);
            group.AddItem("Item" + std::to_string(i), CFindItem::kPick);
            if (i % (kTaskLines / kStruckLines) == 1)
                group.SetPicked("Item" + std::to_string(i));
            tasks.push_back(std::move(group));
        }
        panel.SetRoomTask(panel.GetRoomTaskKey(), &tasks, kRoom);

        // Every item of the case that goes to the inventory and is not on show in the room, but
        // the lantern: holding it wins the case, which would end the play.
        if (veska) {
            CInventory& strip = veska->GetInventory();
            for (const auto& [name, room] : spy->GetRoomsManager().GetRooms())
                for (const auto& item : room->GetItemManager().GetItems())
                    if (item->GoesToInventory() && (room->GetName() != kRoom || !item->IsVisible())
                        && item->GetName() != kWinningItem)
                        strip.AddItem(item.get());
            stripItems = strip.GetItems().size();
            stripSlots = size_t(std::max(0, strip.GetSlotCount()));
        }

        // The hall's first-entry message, shown with a close timer, goes first: a message shown
        // over it keeps that timer.
        dialogs.GetMessageDialog().Forget();
        dialogs.ShowMessage("bench_message", kRoom, false);
    }

    // The recorded frame as aImage::draw calls on copies of the textures.
    void buildReference()
    {
        std::map<platform::TextureId, const aImage*> images;
        for (const FrameRecorder::Op& op : recorder->ops) {
            RawOp raw;
            switch (op.kind) {
            case FrameRecorder::Op::kBlend:
                raw.kind = RawOp::kBlend;
                raw.word = op.word;
                break;
            case FrameRecorder::Op::kFilter:
                raw.kind = RawOp::kFilter;
                raw.word = op.word;
                break;
            case FrameRecorder::Op::kClip:
                raw.kind = RawOp::kClip;
                raw.clip = op.clip;
                break;
            case FrameRecorder::Op::kPrimitive:
                raw.kind = RawOp::kPrimitive;
                raw.primitive = op.primitive;
                raw.vertices = op.vertices;
                break;
            case FrameRecorder::Op::kQuad: {
                const auto texture = recorder->textures.find(op.texture);
                if (op.texture == 0 || texture == recorder->textures.end()) {
                    raw.kind = RawOp::kQuad;
                    std::copy(op.v, op.v + 4, raw.v);
                    break;
                }
                const aImage*& image = images[op.texture];
                if (!image)
                    image = copyOf(texture->second);
                raw.image = image;
                placeQuad(op, texture->second, raw);
                ++imageDraws;
                break;
            }
            }
            reference.push_back(std::move(raw));
        }
    }

    // An image with the texture's pixels (blank for a compressed texture: the same size).
    const aImage* copyOf(const FrameRecorder::Texture& texture)
    {
        auto image
            = std::make_unique<aImage>(uint32_t(texture.width), uint32_t(texture.height));
        aImage::LockInfo info;
        if (!texture.pixels.empty() && image->lock(info, nullptr, false)) {
            for (int y = 0; y < texture.height; ++y)
                std::memcpy(info.pixels + size_t(y) * size_t(info.pitch),
                    texture.pixels.data() + size_t(y) * size_t(texture.width),
                    size_t(texture.width) * 4);
            image->unlock();
        }
        copies.push_back(std::move(image));
        return copies.back().get();
    }

    // The source rectangle, place, scale and turn of aImage::draw that give the quad.
    static void placeQuad(
        const FrameRecorder::Op& op, const FrameRecorder::Texture& texture, RawOp& raw)
    {
        const platform::QuadVertex* v = op.v;
        const float tw = float(texture.width);
        const float th = float(texture.height);
        const float u0 = std::min(v[0].u, v[2].u) * tw;
        const float u1 = std::max(v[0].u, v[2].u) * tw;
        const float v0 = std::min(v[0].v, v[2].v) * th;
        const float v1 = std::max(v[0].v, v[2].v) * th;
        const int sx = int(std::lround(u0));
        const int sy = int(std::lround(v0));
        const int sw = std::max(1, int(std::lround(u1 - u0)));
        const int sh = std::max(1, int(std::lround(v1 - v0)));
        raw.source = aRect(int16_t(sx), int16_t(sy), uint16_t(sw), uint16_t(sh));
        const float width = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
        const float height = std::hypot(v[3].x - v[0].x, v[3].y - v[0].y);
        raw.scale[0] = width / float(sw);
        raw.scale[1] = height / float(sh);
        raw.rotation = std::atan2(v[1].y - v[0].y, v[1].x - v[0].x);
        const float cx = (v[0].x + v[2].x) * 0.5f;
        const float cy = (v[0].y + v[2].y) * 0.5f;
        raw.x = cx - width * 0.5f;
        raw.y = cy - height * 0.5f;
        raw.color = v[0].argb;
    }
};

Bench& bench()
{
    return vexo_bench::sharedBench<Bench>();
}

void BM_PlayFrame(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.playing()) {
        state.SkipWithError("the demo case does not play");
        return;
    }
    const uint64_t quads = b.recorder->quads;
    b.measureFrames(state, [&b] { b.playFrame(); });
    if (!b.playing())
        state.SkipWithError("the frames left the room");
    CDialogsManager& dialogs = b.spy->GetDialogs();
    state.counters["taskLines"] = double(dialogs.GetPanel().GetTaskLines().size());
    state.counters["stripItems"] = double(b.stripItems);
    state.counters["stripSlots"] = double(b.stripSlots);
    state.counters["message"] = dialogs.GetMessageDialog().IsVisible() ? 1 : 0;
    state.counters["quads"] = double(b.recorder->quads - quads) / double(state.iterations());
}

void BM_RawImageDraws(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.playing()) {
        state.SkipWithError("the demo case does not play");
        return;
    }
    const uint64_t quads = b.recorder->quads;
    b.measureFrames(state, [&b] { b.rawFrame(); });
    state.counters["draws"] = double(b.imageDraws);
    state.counters["pixelMatch"] = b.pixelMatch;
    state.counters["quads"] = double(b.recorder->quads - quads) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawImageDraws)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_PlayFrame", vexo_bench::kFrameMs, "a frame at 60 a second" } },
        { { "BM_PlayFrame", "BM_RawImageDraws",
            "the reference draws through the same aImage::draw" } });
}
