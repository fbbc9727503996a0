// Every scene-object kind says whether the values a load takes are already its place and zoom
// (IsPlacedByValuesAlone): an item's load then leaves the object as it is, and otherwise places it
// again through the kind's setters. Each kind's answer is checked against what it does.
#include "Seekplay/SpyObjParticles.h"
#include "Seekplay/SpyObjText.h"
#include "gfx/a_particlemanager.h"
#include "gfx/a_particles.h"
#include "gui/a_statictext.h"
#include "spyobj_fixture.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// What shows of an object's place and zoom: its saved payload, its rectangle, and the parts a
// kind keeps of its own (a text's widget, a particle system's emitter, whose rectangle is that of
// its live particles and follows their history, not the place).
struct Placement {
    std::vector<uint8_t> payload;
    aRect rect;
    aRect widget;
    float emitterX = 0.f;
    float emitterY = 0.f;
    float emitterWidth = 0.f;

    bool operator==(const Placement&) const = default;
};

Placement PlacementOf(CSpyObject& object)
{
    Placement seen;
    SaveLoadSystem system;
    aByteWriter out;
    object.SaveSelf(system, out);
    seen.payload.assign(out.data(), out.data() + out.size());
    if (const auto* text = dynamic_cast<const CSpyObjText*>(&object); text && text->GetWidget())
        seen.widget = text->GetWidget()->GetArea();
    if (const auto* particles = dynamic_cast<const CSpyObjParticles*>(&object);
        particles && particles->GetSystem()) {
        seen.emitterX = particles->GetSystem()->getX();
        seen.emitterY = particles->GetSystem()->getY();
        seen.emitterWidth = particles->GetSystem()->settings.emitter_size[0];
    } else {
        seen.rect = object.GetRect();
    }
    return seen;
}

class SpyObjPlacement : public spyobj_test::SpyObjTest {
protected:
    void SetUp() override
    {
        SpyObjTest::SetUp();
        addFont();
        a_srand(3);
        m_dir.write("fx/sparks.psys",
            "fps 30\nemitter_life -1\nemit_per_sec 20\nmax_particles 200\nemitter_type 1\n"
            "emitter_size 4 6\nsize 2 1 0.5\nparticle_life 1 2\nvelocity 10 20\n"
            "color FFFFFFFF FFFFFFFF\n");
        res().GetParticleManager()->LoadFile(m_dir.path() + "fx/", "sparks", "room");
        ASSERT_NE(res().GetParticleSystem("sparks", "room"), nullptr);
    }

    // The kind's object "sparks" (the particle system's name) at (10, 20), reset.
    std::unique_ptr<CSpyObject> Make(const std::string& kind)
    {
        std::unique_ptr<CSpyObject> object = create(kind, "sparks",
            "X = 10\nY = 20\nWidth = 60\nHeight = 30\nFont = Main\nHorzBorders = 4\n"
            "VertBorders = 2\n");
        if (object)
            object->Reset();
        return object;
    }
};

TEST_F(SpyObjPlacement, EachKindIsPlacedAfterALoadAsItsAnswerSays)
{
    const struct {
        const char* kind;
        bool byValuesAlone;
    } kinds[] = {
        { "object", true },
        { "image", true },
        { "animation", true },
        { "adv_animation", true },
        { "strline", true },
        { "video", true },
        // Their setters move a widget or an emitter along.
        { "text", false },
        { "particles", false },
    };
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        // Placed through the setters, as a room places it in play.
        std::unique_ptr<CSpyObject> placed = Make(c.kind);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->IsPlacedByValuesAlone(), c.byValuesAlone);
        placed->SetZoom(2.f, 1.5f, false);
        placed->SetPosition(70.f, 45.f);
        const Placement wanted = PlacementOf(*placed);

        // The same object loaded from what the placed one saved, as an object manager loads it
        // before its items; then what an item's load does with it.
        std::unique_ptr<CSpyObject> loaded = Make(c.kind);
        ASSERT_NE(loaded, nullptr);
        SaveLoadSystem system;
        aByteReader in(wanted.payload.data(), wanted.payload.size());
        loaded->LoadSelf(system, in);
        ASSERT_FALSE(in.failed());
        if (!loaded->IsPlacedByValuesAlone()) {
            const aVector2 zoom = loaded->GetZoom();
            loaded->SetZoom(zoom.x, zoom.y, false);
            const aVector2 position = loaded->GetPosition();
            loaded->SetPosition(position.x, position.y);
        }
        EXPECT_EQ(PlacementOf(*loaded), wanted);
    }
}

} // namespace
