// A credits frame against the font underneath it: 200 one-line text blocks rising slowly on ghost
// curves, all on screen, updated and drawn through the credits server, against the same strings
// drawn with aFont::drawString at the same places, sizes and colours, taken from the credits after
// the warm-up. Runs on the offscreen video driver unless the user chose another one.
#include "bench_graphics.h"

#include "App/UCServer.h"
#include "gfx/a_font.h"
#include "kernel/a_locale.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBlocks = 200;
constexpr int kColumns = 4;
constexpr uint32_t kGlyphWidth = 8;
constexpr uint32_t kGlyphHeight = 12;

// One string of the reference.
struct RawText {
    std::wstring text;
    float x, y;
    float size;
    uint32_t color;
};

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("credits")
    {
        writeBlockFont(kGlyphWidth, kGlyphHeight);
        writeTexts();
        const std::string script = (dir / "credits.ini").string();
        std::ofstream(script, std::ios::binary) << scriptText();
        credits = std::make_unique<UCServer>(script, nullptr, nullptr);
        font = std::make_unique<aFont>((dir / "font.ini").string());

        // The first update also lays the blocks out, which the reference is taken from.
        server->beginScene();
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            creditsFrame();
        buildReference();
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            rawFrame();
        server->endScene();
    }
    ~Bench() override
    {
        credits.reset();
        font.reset();
    }

    void creditsFrame()
    {
        credits->Update(kFrameStep);
        credits->Render();
        sync();
    }
    void rawFrame()
    {
        for (const RawText& t : reference) {
            font->setSize(t.size);
            font->color = t.color;
            font->drawString(t.x, t.y, t.text, 0);
        }
        sync();
    }

    aLocaleServer texts;
    std::unique_ptr<UCServer> credits;
    std::unique_ptr<aFont> font;
    std::vector<RawText> reference;

private:
    // Names of some fifteen characters.
    void writeTexts()
    {
        std::string text;
        for (int i = 0; i < kBlocks; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "n%d = \"CREW MEMBER %d\"\n", i, 1000 + i);
            text += line;
        }
        std::ofstream(dir / "texts.txt", std::ios::binary) << text;
    }

    // Every block starts at once (start time 0) on a ghost curve of its own, slow enough to stay
    // on screen for the whole run; the interval is never reached.
    std::string scriptText() const
    {
        std::string text = "[Loc]\nFile = " + (dir / "texts.txt").string()
            + "\n[Fonts]\nF = " + (dir / "font.ini").string()
            + "\n[Trajectory]\nClass = GhostCurve\nName = Rise\nSpeed = 0.5\nInterval = 1000\n"
              "Vector = 0 0 0 -1\n[Main]\nFont = F\nFontSize = 1.25\nColor = FFF0E0C0\n"
              "StartTime = 0\nTrajectory = Rise\n";
        for (int i = 0; i < kBlocks; ++i) {
            const int x = 120 + (i % kColumns) * 260;
            const int y = 70 + (i / kColumns) * 12;
            text += "g.Vector = " + std::to_string(x) + " " + std::to_string(y) + " "
                + std::to_string(x) + " " + std::to_string(y - 800) + "\nText = n"
                + std::to_string(i) + "\n";
        }
        return text;
    }

    void buildReference()
    {
        for (size_t i = 0; i < credits->GetBlockCount(); ++i) {
            const auto& text
                = dynamic_cast<const UC::ElementText&>(credits->GetBlock(i).GetElement(0));
            reference.push_back({ text.GetText(), text.GetX(), text.GetY(), text.GetFontSize(),
                text.GetDrawColor() });
        }
    }
};

void BM_CreditsFrame(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    b.measureFrames(state, [&b] { b.creditsFrame(); });
    state.counters["blocks"] = double(b.credits->GetBlockCount());
}

void BM_RawDrawString(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    b.measureFrames(state, [&b] { b.rawFrame(); });
    state.counters["strings"] = double(b.reference.size());
}

} // namespace

BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDrawString)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_CreditsFrame", vexo_bench::kFrameMs, "a frame at 60 a second" } },
        { { "BM_CreditsFrame", "BM_RawDrawString", "the reference draws with the same font" } });
}
