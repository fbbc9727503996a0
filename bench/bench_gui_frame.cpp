// A GUI frame against the image layer underneath it: a layout of 500 widgets (image buttons with
// captions, static texts and static images) updated and drawn through the GUI server, against
// the same pictures and glyphs drawn with aImage::draw from positions computed beforehand. Runs
// on the offscreen video driver unless the user chose another one.
#include "bench_graphics.h"

#include "gfx/a_font.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_inputserver.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidgets = 500;
constexpr int kColumns = 25;
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 38;
constexpr uint32_t kGlyphWidth = 6;
constexpr uint32_t kGlyphHeight = 10;
constexpr uint32_t kButtonSide = 32;
// Both captions must match the Text lines in layoutText(); otherwise the reference draws other
// glyphs than the widgets show.
const wchar_t* const kButtonCaption = L"GO";
const wchar_t* const kTextCaption = L"LV 7";

// One draw of the reference: a source rectangle of a picture at a position.
struct RawDraw {
    // Borrowed from the image manager or the font, so both have to live for as long as the
    // reference is drawn.
    const aImage* image;
    float x, y;
    aRect source;
    uint32_t color;
};

class Bench : public vexo_bench::GraphicsBench {
public:
    // The order counts: pictures, font and layout have to be on disk before they are loaded, and
    // buildReference() needs the loaded images and the font that the GUI hands out.
    Bench() : GraphicsBench("gui-frame")
    {
        input = new aInputServer(); // the application owns it
        writePictures();
        writeBlockFont(kGlyphWidth, kGlyphHeight);
        images = std::make_unique<aImageManager>();
        images->LoadFile(dir.string() + "/", "strip.png 8888 8888", "");
        images->LoadFile(dir.string() + "/", "photo.png 8888 8888", "");

        gui = std::make_unique<GUI::Server>(images.get(), nullptr);
        const std::string layout = (dir / "frame.agui").string();
        // The temporary stream closes at the end of the statement, so the whole layout is on disk
        // before Load() reads it.
        std::ofstream(layout, std::ios::binary) << layoutText();
        gui->Load(layout);
        gui->InitWidgets();
        buildReference();
        // The first update also lays the texts out.
        server->beginScene();
        // Both paths warm up in turn inside one open scene; the frame functions open none
        // themselves.
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            guiFrame();
            rawFrame();
        }
        server->endScene();
    }

    void guiFrame()
    {
        gui->Update(kFrameStep);
        gui->Render();
        sync();
    }
    void rawFrame()
    {
        for (const RawDraw& d : reference)
            d.image->draw(d.x, d.y, d.source, d.color, nullptr, 0.f, nullptr, true);
        sync();
    }
    ~Bench() override
    {
        // The GUI was given a raw pointer to the image manager, so it goes first. Both are reset
        // by hand because members are destroyed only after this body, which would be after the
        // input server is deleted.
        gui.reset();
        images.reset();
        app->DeleteInputServer();
    }

    aInputServer* input = nullptr;
    std::unique_ptr<aImageManager> images;
    std::unique_ptr<GUI::Server> gui;
    std::vector<RawDraw> reference;

private:
    // A four-state glyph strip for the buttons and an opaque picture for the static images.
    void writePictures()
    {
        std::vector<uint32_t> strip;
        // The states are stacked downwards into a 32 by 128 picture. Each adds 0x20 to red, green
        // and blue, from 0xFF204060 to 0xFF80A0C0, so no channel carries into the next.
        for (uint32_t state = 0; state < 4; ++state)
            strip.insert(strip.end(), size_t(kButtonSide) * kButtonSide, 0xFF204060u + state * 0x00202020u);
        std::ofstream(dir / "strip.png", std::ios::binary)
            << vexo_test::makePng(kButtonSide, kButtonSide * 4, strip);
        std::vector<uint32_t> photo(size_t(kButtonSide) * kButtonSide);
        // The odd multiplier gives every pixel a different colour, and the mask leaves alpha at
        // FF: pixel 1 becomes 0xFF3779B1.
        for (size_t i = 0; i < photo.size(); ++i)
            photo[i] = 0xFF000000u | uint32_t(i * 2654435761u & 0x00FFFFFFu);
        std::ofstream(dir / "photo.png", std::ios::binary)
            << vexo_test::makePng(kButtonSide, kButtonSide, photo);
    }

    std::string layoutText() const
    {
        std::ostringstream text;
        text << "fontlist\n{\n main " << (dir / "font.ini").string() << "\n}\n";
        for (int i = 0; i < kWidgets; ++i) {
            static const char* const kinds[3] = { "imagebutton", "statictext", "staticimage" };
            static const char* const looks[3] = {
                " Image strip\n Font main\n Text GO\n TextNormalColor ffffff00\n",
                " Font main\n Text LV 7\n",
                " NormalImage photo\n",
            };
            // Widget 26, for example, is a staticimage in column 1, row 1: AreaRect 40 38 32 32.
            text << kinds[i % 3] << " w" << i << "\n{\n AreaRect " << (i % kColumns) * kCellWidth
                 << " " << (i / kColumns) * kCellHeight << " " << kButtonSide << " "
                 << kButtonSide << "\n" << looks[i % 3] << "}\n";
        }
        return text.str();
    }

    // The pictures and glyphs the layout shows, each as one draw.
    void buildReference()
    {
        const aImage* strip = images->GetImage("strip");
        const aImage* photo = images->GetImage("photo");
        aFont* font = gui->GetFont("main");
        // Without the font this stays null and the loop below does not run, so addText() is not
        // called with a null font and the reference stays empty.
        const aImage* glyphs = font ? font->getData()->getTexture().get() : nullptr;
        const auto addText = [&](const wchar_t* caption, float x, float y) {
            for (const wchar_t* c = caption; *c; ++c) {
                const aRect rect = font->getCharRect(uint32_t(*c));
                // Static texts lay words out: blanks only move the pen.
                if (*c != L' ')
                    reference.push_back({ glyphs, x, y, rect, 0xFFFFFF00u });
                // One pixel separates the glyphs. At 6 pixels a character, "LV 7" starting at 2
                // puts its glyphs at 2, 9 and 23.
                x += float(rect.width) + 1.f;
            }
        };
        for (int i = 0; i < kWidgets && strip && photo && glyphs; ++i) {
            const float x = float((i % kColumns) * kCellWidth);
            const float y = float((i / kColumns) * kCellHeight);
            switch (i % 3) {
            case 0:
                reference.push_back({ strip, x, y, aRect(0, 0, kButtonSide, kButtonSide), 0xFFFFFFFFu });
                // Centred by hand: two characters of 6 + 1 pixels take 14, so (32 - 14) / 2 = 9
                // across and (32 - 10) / 2 = 11 down. The four characters of a static text take
                // 28, hence its offset of 2.
                addText(kButtonCaption, x + 9.f, y + 11.f);
                break;
            case 1:
                addText(kTextCaption, x + 2.f, y + 11.f);
                break;
            default:
                reference.push_back({ photo, x, y, aRect(0, 0, kButtonSide, kButtonSide), 0xFFFFFFFFu });
                break;
            }
        }
    }
};

void BM_GuiFrame(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    b.measureFrames(state, [&b] { b.guiFrame(); });
    // Counts the root's direct children, so a layout read in full reports 500.
    state.counters["widgets"] = double(b.gui->GetRoot()->GetChildren().size());
}

void BM_RawImageDraws(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    b.measureFrames(state, [&b] { b.rawFrame(); });
    // 167 buttons at 3 draws, 167 texts at 3 and 166 photos at 1 make 1,168; 0 means that a
    // picture or the font was not found.
    state.counters["draws"] = double(b.reference.size());
}

} // namespace

BENCHMARK(BM_GuiFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawImageDraws)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_GuiFrame", vexo_bench::kFrameMs, "a frame at 60 a second" } },
        { { "BM_GuiFrame", "BM_RawImageDraws",
            "the reference draws through the same aImage::draw" } });
}
