// Test helpers for the scene-object kinds that draw resources: a graphics server on the offscreen
// driver with a resource manager, a room group "room" to load images, animations and particle
// systems into, object descriptions written as ini sections, and payload capture.
#pragma once

#include "Seekplay/SpyObject.h"
#include "game/Seekplay/spyobject_fixture.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/graphserver_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexo_test {

class SpyObjMediaTest : public GraphServerTest {
protected:
    static constexpr const char* kRoom = "room";

    void SetUp() override
    {
        GraphServerTest::SetUp();
        m_res = std::make_unique<CResManager>();
    }
    // Images release their textures through the server, so the registries go first.
    void TearDown() override
    {
        m_res.reset();
        GraphServerTest::TearDown();
    }

    // Loads name.bmp of the given size into the group (the room's by default) and then writes
    // every pixel with its alpha (BMP pictures load opaque).
    void loadImage(const std::string& name, uint32_t width, uint32_t height,
        const std::function<uint32_t(uint32_t x, uint32_t y)>& argb,
        const std::string& group = kRoom)
    {
        writeBmp(m_dir, name + ".bmp", width, height, argb);
        m_res->GetImageManager()->LoadList(
            m_dir.write(name + "_images.list", name + ".bmp 8888 8888\n"), group);
        aImage* image = m_res->GetImageManager()->GetImage(name, group);
        ASSERT_NE(image, nullptr);
        aImage::LockInfo info;
        ASSERT_TRUE(image->lock(info, nullptr, false));
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                info.SetColorAt(int(x), int(y), argb(x, y));
        image->unlock();
    }

    // An object of kind T initialised from an ini section [name] holding the keys (lines of
    // "Key = value"), with the room folder given.
    template <class T>
    std::unique_ptr<T> make(const std::string& name, const std::string& keys,
        const std::string& roomFolder = std::string())
    {
        aOptionsFile ini(
            m_dir.write("obj" + std::to_string(++m_files) + ".ini", "[" + name + "]\n" + keys));
        EXPECT_TRUE(ini.SelectSection(name));
        auto object = std::make_unique<T>();
        std::vector<aSectionView::Key> views;
        object->Init(name, kRoom,
            aSectionView(
                name, spyobject_test::Section::viewsOf(ini.GetCurrentSection()->keys, views)),
            roomFolder);
        return object;
    }

    static std::vector<uint8_t> payload(CSpyObject& object)
    {
        SaveLoadSystem system;
        aByteWriter out;
        object.SaveSelf(system, out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    // The base's 38 bytes of the object as it stands.
    static std::vector<uint8_t> basePayload(CSpyObject& object)
    {
        SaveLoadSystem system;
        aByteWriter out;
        object.CSpyObject::SaveSelf(system, out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    // Loads the bytes; answers whether the reader stayed sound and consumed them all.
    static bool load(CSpyObject& object, const std::vector<uint8_t>& bytes)
    {
        SaveLoadSystem system;
        aByteReader in(bytes.data(), bytes.size());
        object.LoadSelf(system, in);
        return !in.failed() && in.remaining() == 0;
    }
    // The bytes SkipPayload steps over, or -1 when it refuses them.
    static long skipped(const CSpyObject& object, const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        return object.SkipPayload(in) ? long(in.position()) : -1;
    }
    // Every shorter piece of a saved payload is refused by LoadSelf and SkipPayload alike, and
    // leaves the object's saved state as it was.
    void expectEveryTruncationRefused(CSpyObject& target, const std::vector<uint8_t>& saved)
    {
        const std::vector<uint8_t> before = payload(target);
        for (size_t length = 0; length < saved.size(); ++length) {
            SCOPED_TRACE(length);
            const std::vector<uint8_t> cut(saved.begin(), saved.begin() + long(length));
            EXPECT_FALSE(load(target, cut));
            EXPECT_EQ(payload(target), before);
            EXPECT_EQ(skipped(target, cut), -1);
        }
    }

    // Draws the object's main form (icon form with `icon`) on the black frame a scene starts
    // with, sampling textures by point, and answers every back-buffer pixel.
    std::vector<uint32_t> draw(CSpyObject& object, bool icon = false)
    {
        EXPECT_TRUE(server().beginScene());
        server().setTextureFilter(false);
        icon ? object.RenderIcon() : object.Render();
        std::vector<uint32_t> pixels = frame();
        server().endScene();
        return pixels;
    }
    static uint32_t at(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * kWidth + size_t(x)];
    }

    TempDir m_dir;
    std::unique_ptr<CResManager> m_res;
    int m_files = 0;
};

} // namespace vexo_test
