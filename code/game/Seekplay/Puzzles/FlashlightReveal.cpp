/*
 * Rewrites the pixels of registered pictures in memory so that they appear only within a circle
 * around a given point. Add builds a record per item name and uploads a dark picture; Update then
 * recomputes the shown pixels from the lit ones and writes the texture only on a change. Because
 * the textures themselves are overwritten, Init and Remove need the initial pixels in the records
 * to undo it. Init has to come before Add, since it drops earlier records and sets the owner and
 * radius Update relies on.
 */
#include "Seekplay/Puzzles/FlashlightReveal.h"

#include "Seekplay/Puzzles/WetEraser.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyObject.h"
#include "gfx/a_image.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFlashlightRevealColourBits = 0x00FFFFFFu;

} // namespace

bool CFlashlightReveal::SRevealImage::Init(
    aImage* img, uint8_t reduction, float px, float py, std::shared_ptr<const PixelBuffer> original)
{
    if (!img)
        return false;
    image = img;
    rows = img->getHeight();
    aImage::LockInfo lock;
    if (!img->lock(lock, nullptr, true))
        return true; // a record without buffers: nothing is ever revealed nor uploaded
    // The product is taken in 64 bits so that a huge pitch and height cannot wrap round and slip
    // under the limit.
    const uint64_t words = uint64_t(uint32_t(lock.pitch)) * rows;
    if (words >= kMaxWords) {
        img->unlock();
        a_log("CFlashlightReveal: picture %s is too large to reveal (%u x %u).",
            img->getFileName().c_str(), unsigned(lock.pitch), unsigned(rows));
        image = nullptr;
        rows = 0;
        return false;
    }
    try {
        // A shared original of another size would not match the locked words, so the picture's
        // current pixels are copied instead.
        if (original && original->size() == words) {
            initial = std::move(original);
        } else {
            auto own = std::make_shared<PixelBuffer>(lock.pixels, lock.pixels + words);
            initial = std::move(own);
        }
        lit = std::make_shared<PixelBuffer>(*initial);
        shown = std::make_shared<PixelBuffer>(words);
    } catch (const std::bad_alloc&) {
        img->unlock();
        a_log("CFlashlightReveal: no memory for the picture %s (%u x %u).",
            img->getFileName().c_str(), unsigned(lock.pitch), unsigned(rows));
        initial.reset();
        lit.reset();
        shown.reset();
        image = nullptr;
        rows = 0;
        return false;
    }
    // The lock is released here because UploadIfDirty below locks the same picture again.
    img->unlock();
    rowLength = uint32_t(lock.pitch);
    for (size_t i = 0; i < words; ++i) {
        const uint32_t word = (*initial)[i];
        const uint32_t alpha = word >> 24;
        // Without the test the unsigned subtraction would wrap: alpha 200 with reduction 55 gives
        // 145, but alpha 30 gives 0.
        const uint32_t litAlpha = alpha >= reduction ? alpha - reduction : 0;
        (*lit)[i] = (word & kFlashlightRevealColourBits) | (litAlpha << 24);
        (*shown)[i] = word & kFlashlightRevealColourBits;
    }
    x = px;
    y = py;
    // The texture still holds its old pixels while shown is dark, so the first upload is forced.
    dirty = true;
    UploadIfDirty();
    return true;
}

// Distances use the position stored at registration, so an item moved later is lit as if it still
// stood there. With x 100, mouse 110 and radius 40 on the same row, column 49 lies 39 away and is
// lit, while column 50 lies exactly 40 away and stays dark.
void CFlashlightReveal::SRevealImage::Reveal(float mx, float my, float radius)
{
    dirty = false;
    if (!lit || !shown)
        return;
    const uint32_t* litWords = lit->data();
    uint32_t* shownWords = shown->data();
    // The shown word is either the lit word or the lit word made transparent; a row only
    // changes where its pixels cross the circle, so comparing is cheaper than writing.
    bool changed = false;
    for (uint32_t r = 0; r < rows; ++r) {
        const float dy = my - (float(r) + y);
        const float dy2 = dy * dy;
        const size_t base = size_t(r) * rowLength;
        for (uint32_t c = 0; c < rowLength; ++c) {
            const float dx = mx - (float(c) + x);
            const float d = std::sqrt(dx * dx + dy2);
            const uint32_t lw = litWords[base + c];
            const uint32_t want = d < radius ? lw : (lw & kFlashlightRevealColourBits);
            if (shownWords[base + c] != want) {
                shownWords[base + c] = want;
                changed = true;
            }
        }
    }
    dirty = changed;
}

void CFlashlightReveal::SRevealImage::Upload(const PixelBuffer& words)
{
    if (!image)
        return;
    aImage::LockInfo lock;
    if (!image->lock(lock, nullptr, false))
        return;
    // Sizes are counted in words of four bytes: a record of 8192 words and a picture now holding
    // 4096 copy 4096 words, or 16384 bytes.
    const size_t count = size_t(rowLength) * rows;
    // The picture may have been reloaded at another size meanwhile: copy only what both hold.
    const size_t room = size_t(uint32_t(lock.pitch)) * lock.rect.height;
    std::memcpy(lock.pixels, words.data(), std::min({ count, room, words.size() }) * 4);
    image->unlock();
}

void CFlashlightReveal::SRevealImage::UploadIfDirty()
{
    if (dirty && shown)
        Upload(*shown);
    dirty = false;
}

// Leaves shown as it is, so the record no longer matches its texture; both callers discard the
// record straight afterwards.
void CFlashlightReveal::SRevealImage::Restore()
{
    if (initial)
        Upload(*initial);
}

void CFlashlightReveal::SRevealImage::Darken()
{
    if (!shown)
        return;
    // Clearing shown itself, not just the texture, lets the next Reveal see lit pixels as changed
    // and write them again.
    for (uint32_t& word : *shown)
        word &= kFlashlightRevealColourBits;
    Upload(*shown);
}

void CFlashlightReveal::Init(CSpyItem* owner, float radius)
{
    for (auto& [name, record] : m_images)
        record.Restore();
    m_images.clear();
    m_owner = owner;
    m_radius = radius;
}

void CFlashlightReveal::Add(CSpyItem* item, uint8_t reduction)
{
    if (!item)
        return;
    aImage* image = CWetEraser::ItemImage(item);
    if (!image) {
        a_log("CFlashlightReveal: item %s has no picture to reveal; it is not registered.",
            item->GetName().c_str());
        return;
    }
    // Another registered item with the same picture has already made the texture dark: its
    // untouched pixels are the original.
    std::shared_ptr<const PixelBuffer> original;
    for (const auto& [name, record] : m_images) {
        if (record.image == image && record.initial) {
            if (name != item->GetName())
                a_log("CFlashlightReveal: items %s and %s share one picture.", name.c_str(),
                    item->GetName().c_str());
            original = record.initial;
            break;
        }
    }
    SRevealImage fresh;
    const aVector2 at = item->GetPosition();
    if (!fresh.Init(image, reduction, at.x, at.y, std::move(original)))
        return;
    // A name already present keeps its first record and reduction.
    m_images.try_emplace(item->GetName(), std::move(fresh));
}

void CFlashlightReveal::Remove(CSpyItem* item)
{
    if (!item)
        return;
    const auto it = m_images.find(item->GetName());
    if (it == m_images.end())
        return;
    const aImage* image = it->second.image;
    it->second.Restore();
    m_images.erase(it);
    // An item still registered with the same picture keeps it dark.
    for (auto& [name, record] : m_images) {
        if (record.image == image && record.shown) {
            // Restore has just overwritten the shared texture although this shown buffer did not
            // change, so the upload is forced. One record is enough, as they would write to the
            // same texture.
            record.dirty = true;
            record.UploadIfDirty();
            break;
        }
    }
}

void CFlashlightReveal::Update(float mx, float my, CSpyItemManager& items)
{
    if (!m_owner)
        return;
    const aRect area = m_owner->GetRect();
    for (auto& [name, record] : m_images) {
        CSpyItem* item = items.HasItem(name) ? items.GetItem(name) : nullptr;
        if (!item) {
            if (!record.missingLogged)
                a_log("CFlashlightReveal: dark item %s is not in the room.", name.c_str());
            record.missingLogged = true;
            continue;
        }
        const CSpyObject* main = item->GetMainObject();
        const aRect r = main ? main->GetRect() : aRect(0, 0, 0, 0);
        // Skipped records are not darkened: their textures keep what was last written until a
        // later Reveal, Darken or Restore.
        if (!area.Intersects(r) || !item->IsVisible())
            continue;
        record.Reveal(mx, my, m_radius);
        record.UploadIfDirty();
    }
}

void CFlashlightReveal::DarkenAll()
{
    for (auto& [name, record] : m_images)
        record.Darken();
}

// The pointer stays valid while other records come and go, until this one is removed or Init
// clears the map.
const CFlashlightReveal::SRevealImage* CFlashlightReveal::Find(const std::string& name) const
{
    const auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : &it->second;
}
