// Test helpers for the scene object kinds that draw: an offscreen graphics server whose renderer
// records every textured quad (with the blend word it was drawn under) and every untextured
// primitive, a resource manager, a GUI server with one bitmap font ("Main": glyphs 4 x 8, no
// spacing, white), images of the room group "room" made with chosen ARGB pixels, and objects
// built from INI text the way the object manager builds them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Seekplay/SpyObject.h"
#include "game/Seekplay/spyobject_fixture.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_application.h"
#include "kernel/a_locale.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "platform/render.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/graphserver_fixture.h"

namespace spyobj_test {

struct DrawnQuad {
    platform::TextureId texture = 0;
    platform::QuadVertex v[4];
    uint32_t blendWord = 0;

    float left() const { return v[0].x; }
    float top() const { return v[0].y; }
    float width() const { return v[1].x - v[0].x; }
    float height() const { return v[3].y - v[0].y; }
};

// Passes everything to the OpenGL renderer and keeps what it was asked to draw.
class DrawRecorder final : public vexo_test::ForwardingRenderer {
public:
    using ForwardingRenderer::ForwardingRenderer;

    std::vector<DrawnQuad> quads;
    std::vector<uint32_t> blendWords; // every change reaching the device
    std::vector<std::vector<platform::ColorVertex>> primitives;
    uint32_t blendWord = 0;

    void forget()
    {
        quads.clear();
        blendWords.clear();
        primitives.clear();
    }

    void setBlendWord(uint32_t word) override
    {
        blendWord = word;
        blendWords.push_back(word);
        ForwardingRenderer::setBlendWord(word);
    }
    void drawQuads(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        for (size_t i = 0; i < n; ++i) {
            DrawnQuad q;
            q.texture = t;
            std::copy(v + 4 * i, v + 4 * i + 4, q.v);
            q.blendWord = blendWord;
            quads.push_back(q);
        }
        ForwardingRenderer::drawQuads(t, v, n);
    }
    void drawPrimitive(platform::Primitive type, const platform::ColorVertex* v, size_t n) override
    {
        primitives.emplace_back(v, v + n);
        ForwardingRenderer::drawPrimitive(type, v, n);
    }
};

class SpyObjTest : public ::testing::Test {
protected:
    static constexpr uint16_t kWidth = 200;
    static constexpr uint16_t kHeight = 120;

    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        m_graph = std::make_unique<aGraphServer>(kWidth, kHeight, false, true, "test", 0, false,
            false,
            [this](platform::Window& window, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto inner = platform::Renderer::createGL(window, w, h);
                if (!inner)
                    return nullptr;
                auto recorder = std::make_unique<DrawRecorder>(std::move(inner));
                m_recorder = recorder.get();
                return recorder;
            });
        m_res = std::make_unique<CResManager>();
        m_gui = std::make_unique<GUI::Server>(m_res->GetImageManager(), nullptr);
        m_graph->setTextureFilter(false);
    }

    void TearDown() override
    {
        m_gui.reset();
        m_res.reset();
        m_graph.reset();
        m_app.reset();
    }

    aGraphServer& graph() { return *m_graph; }
    DrawRecorder& recorder() const { return *m_recorder; }
    CResManager& res() { return *m_res; }

    // An image of the room group "room" (key "name:room") whose pixels, alpha included, the
    // function gives.
    aImage* addImage(const std::string& name, uint32_t width, uint32_t height,
        const std::function<uint32_t(uint32_t x, uint32_t y)>& argb)
    {
        vexo_test::writeBmp(m_dir, name + ".bmp", width, height, argb);
        m_res->GetImageManager()->LoadFile(m_dir.path(), name + ".bmp 8888 8888", "room");
        aImage* image = m_res->GetImageManager()->GetImage(name, "room");
        EXPECT_NE(image, nullptr) << name;
        if (!image)
            return nullptr;
        // The file loads opaque: the alpha goes in through a lock.
        aImage::LockInfo info;
        EXPECT_TRUE(image->lock(info, nullptr, false));
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                info.SetColorAt(int(x), int(y), argb(x, y));
        image->unlock();
        return image;
    }

    // The font "Main": the characters of kGlyphs, 4 x 8 each, advance 4, over a white texture.
    void addFont()
    {
        static const std::string kGlyphs = " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        vexo_test::writeBmp(m_dir, "font.bmp", 6 * uint32_t(kGlyphs.size()), 8,
            [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
        std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n"
                          "CharSpacing = 0\n[Charlist]\n";
        for (size_t i = 0; i < kGlyphs.size(); ++i) {
            char line[64];
            std::snprintf(
                line, sizeof line, "%X = %d 0 4 8 0 0\n", unsigned(kGlyphs[i]), int(i) * 6);
            ini += line;
        }
        const std::string fontPath = m_dir.write("main.ini", ini);
        m_gui->Load(m_dir.write("fonts.agui", "fontlist\n{\n    Main " + fontPath + "\n}\n"));
    }

    // Texts of the group-less text table, one "Key = \"text\"" per entry.
    void addTexts(const std::string& lines)
    {
        m_res->GetLocaleServer()->Load(m_dir.write("texts.txt", lines), "");
    }

    // An object of the class key, Init from the section [name] whose keys are `keys` (one
    // "Key = value" per line), not reset.
    template <class T = CSpyObject>
    std::unique_ptr<T> create(
        const std::string& classKey, const std::string& name, const std::string& keys)
    {
        std::unique_ptr<CSpyObject> object(aObjFactory<CSpyObject>::Create(classKey));
        EXPECT_NE(object, nullptr) << classKey;
        if (!object)
            return nullptr;
        aOptionsFile ini(m_dir.write("objects.ini", "[" + name + "]\n" + keys));
        ini.SelectSection(name);
        std::vector<aSectionView::Key> views;
        object->Init(name, "room",
            aSectionView(
                name, spyobject_test::Section::viewsOf(ini.GetCurrentSection()->keys, views)),
            m_dir.path());
        T* typed = dynamic_cast<T*>(object.get());
        EXPECT_NE(typed, nullptr) << classKey;
        if (!typed)
            return nullptr;
        object.release();
        return std::unique_ptr<T>(typed);
    }

    // The recorded quads drawn with the texture.
    std::vector<DrawnQuad> quadsOf(platform::TextureId texture) const
    {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : m_recorder->quads)
            if (q.texture == texture)
                out.push_back(q);
        return out;
    }

    uint32_t pixel(int x, int y)
    {
        uint32_t argb = 0;
        EXPECT_TRUE(m_recorder->readPixels(platform::PixelRect { x, y, 1, 1 }, &argb));
        return argb;
    }

    vexo_test::TempDir m_dir;
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_graph;
    std::unique_ptr<CResManager> m_res;
    std::unique_ptr<GUI::Server> m_gui;
    DrawRecorder* m_recorder = nullptr;
};

} // namespace spyobj_test
