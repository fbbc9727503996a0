// Test credits: an engine with a graphics server on the null renderer that records the quads it
// is given, a resource manager (text table and images), a small font whose glyphs are 8 x 10
// pixels, a text file and one 20 x 10 picture, and credits scripts written into a temporary folder.
#pragma once

#include "App/UCServer.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "platform/render.h"
#include "support/test_support.h"
#include "util/a_string.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/graphserver_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace credits_test {

// Every textured quad and blend word the null renderer is given.
class QuadRecorder final : public vexo_test::ForwardingRenderer {
public:
    struct Quad {
        platform::TextureId texture;
        float x; // top-left corner (the quads are not rotated)
        float y;
        float width;
        float height;
        uint32_t argb;
        uint32_t blend; // the blend word in force
    };

    QuadRecorder(int width, int height)
        : ForwardingRenderer(platform::Renderer::createNull(width, height))
    {
    }

    void drawQuads(
        platform::TextureId texture, const platform::QuadVertex* v, size_t count) override
    {
        for (size_t i = 0; i < count; ++i) {
            const platform::QuadVertex* q = v + 4 * i;
            quads.push_back(Quad {
                texture, q[0].x, q[0].y, q[2].x - q[0].x, q[2].y - q[0].y, q[0].argb, blend });
        }
        ForwardingRenderer::drawQuads(texture, v, count);
    }
    void setBlendWord(uint32_t word) override
    {
        blend = word;
        ForwardingRenderer::setBlendWord(word);
    }

    std::vector<Quad> quads;
    uint32_t blend = 0;
};

// Glyph cells of the test font: 8 x 10 pixels each, no spacing, in this order.
inline const wchar_t kGlyphs[] = L"ABCDEFGHIJ ";
constexpr float kGlyphWidth = 8.f;
constexpr float kGlyphHeight = 10.f;

class CreditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        m_server = std::make_unique<aGraphServer>(1024, 768, false, true, "test", 0, false, false,
            [this](platform::Window&, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto recorder = std::make_unique<QuadRecorder>(w, h);
                m_quads = recorder.get();
                return recorder;
            });
        m_res = std::make_unique<CResManager>();

        const size_t cells = std::size(kGlyphs) - 1;
        vexo_test::writeBmp(m_dir, "font.bmp", uint32_t(8 * cells), 10,
            [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
        std::string font = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n"
                           "CharSpacing = 0\n[Charlist]\n";
        for (size_t i = 0; i < cells; ++i)
            font += StrFormat("%X = %d 0 8 10 0 0\n", unsigned(kGlyphs[i]), int(8 * i));
        m_dir.write("font.ini", font);

        m_dir.write("texts.txt",
            "\xEF\xBB\xBFone = \"A\"\ntwo = \"BB\"\nthree = \"CCC\"\nfour = \"DDDD\"\nhello = "
            "\"HI\"\n");

        vexo_test::writeBmp(
            m_dir, "pics/logo.bmp", 20, 10, [](uint32_t, uint32_t) { return 0xFF00FF00u; });
        m_res->GetImageManager()->LoadList(
            m_dir.write("pics/_images.list", "logo.bmp 8888 8888\n"), "");
    }

    void TearDown() override
    {
        m_credits.reset();
        m_res.reset();
        m_server.reset();
        m_app.reset();
    }

    // The path of a file in the test folder.
    std::string Path(const std::string& name) const { return m_dir.file(name); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        return m_dir.write(name, text);
    }

    // A script with the text file, the font "F", the given sections before [Main] and the lines
    // of [Main]. The trajectory "Still" (a position at 500, 300 shown for 100 s) is always there.
    std::string Script(const std::string& main, const std::string& sections = std::string()) const
    {
        return "[Loc]\nFile = " + Path("texts.txt") + "\n[Fonts]\nF = " + Path("font.ini")
            + "\n[Trajectory]\nClass = Position\nName = Still\nPosition = 500 300\n"
              "FadeUpTime = 0\nFadeDnTime = 0\nPeriodShow = 100\nPeriodAfterDn = 0\n"
            + sections + "[Main]\n" + main;
    }

    // Loads the credits from the script text.
    UCServer& Load(const std::string& text)
    {
        m_credits.reset();
        m_credits = std::make_unique<UCServer>(
            Write("credits.ini", text), m_res->GetImageManager(), nullptr);
        return *m_credits;
    }
    // The same with "Font = F" as the first line of [Main].
    UCServer& LoadMain(const std::string& main, const std::string& sections = std::string())
    {
        return Load(Script("Font = F\n" + main, sections));
    }

    // Renders one frame and answers the quads it drew.
    std::vector<QuadRecorder::Quad> Frame()
    {
        m_quads->quads.clear();
        m_credits->Render();
        return m_quads->quads;
    }

    vexo_test::TempDir m_dir;
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_server;
    std::unique_ptr<CResManager> m_res;
    std::unique_ptr<UCServer> m_credits;
    QuadRecorder* m_quads = nullptr;
};

} // namespace credits_test
