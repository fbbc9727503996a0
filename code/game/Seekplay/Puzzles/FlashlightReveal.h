// CFlashlightReveal: items lying in the dark show only inside a circle of light around the mouse.
// The owning room registers the dark items; each frame every visible registered item whose
// rectangle overlaps the reveal-area item gets its picture rewritten: pixels strictly inside the
// circle take their lit value (the untouched pixel with its alpha lowered by the item's
// reduction), the others are fully transparent. The edge is hard, there is no fade.
//
// Each record keeps three pixel buffers (initial, lit, shown) of the picture; a texture is written
// only when one of its words changed. Items sharing one picture share its untouched pixels, so
// that the second registration never takes the first one's darkened pixels for the original.
//
// Nothing is saved: the rooms rebuild the reveal after a reset and after a load. Destroying it
// writes nothing back into the textures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class aImage;
class CSpyItem;
class CSpyItemManager;

class CFlashlightReveal {
public:
    // Row after row, rowLength words a row, A8R8G8B8 words (alpha in the top byte).
    using PixelBuffer = std::vector<uint32_t>;

    struct SRevealImage {
        aImage* image = nullptr; // the item's picture, not owned
        // Copies of a record share the buffers. The initial pixels are shared by every record
        // of the same picture.
        std::shared_ptr<const PixelBuffer> initial;
        std::shared_ptr<PixelBuffer> lit;
        std::shared_ptr<PixelBuffer> shown;
        uint32_t rowLength = 0; // the locked picture's pitch in pixels
        uint32_t rows = 0; // the picture's height
        float x = 0.f; // the item's top-left at registration, screen pixels
        float y = 0.f;
        bool dirty = false;
        bool missingLogged = false; // the item left its manager: said once

        // Reads the picture (or takes `original` when another record of the same picture has
        // it), builds the lit pixels and uploads the dark picture. False for a null image or a
        // picture too large for its buffers; a failed lock gives a record without buffers.
        bool Init(aImage* img, uint8_t reduction, float px, float py,
            std::shared_ptr<const PixelBuffer> original = nullptr);
        // The light at (mx, my): pixels at a distance below the radius lit, the others dark.
        void Reveal(float mx, float my, float radius);
        void UploadIfDirty();
        // The untouched pixels back into the texture.
        void Restore();
        // Every pixel transparent, written at once.
        void Darken();

    private:
        void Upload(const PixelBuffer& words);
    };

    // Owner may be null: Update then does nothing. The previously registered pictures get their
    // untouched pixels back first.
    void Init(CSpyItem* owner, float radius);
    void Add(CSpyItem* item, uint8_t reduction);
    void Remove(CSpyItem* item);
    void Update(float mx, float my, CSpyItemManager& items);
    void DarkenAll();

    bool IsRegistered(const std::string& name) const { return m_images.count(name) != 0; }
    size_t Count() const { return m_images.size(); }
    const SRevealImage* Find(const std::string& name) const;
    CSpyItem* GetOwner() const { return m_owner; }
    float GetRadius() const { return m_radius; }

    // Words per picture at which the three buffers are refused.
    static constexpr uint64_t kMaxWords = uint64_t(1) << 30;

private:
    CSpyItem* m_owner = nullptr;
    float m_radius = 0.f;
    std::map<std::string, SRevealImage> m_images;
};
