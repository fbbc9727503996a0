/*
 * Draws, measures and hit-tests a scene object through one picture of its room's group and an
 * optional inventory form. Init resolves both to pointers, which the drawing, measuring and
 * hit-testing code then reads, treating a null picture as nothing to show. While a LookupScope is
 * alive, as during the object manager's CreateObjects, Init reuses found pictures through one
 * shared table. The helpers at the end give derived text kinds an optional background, their
 * common keys and a way to step over saved text.
 */
#include "Seekplay/SpyObjImage.h"


#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_section_view.h"
#include "util/a_bytestream.h"
#include "util/a_saturate.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

A_OBJ_REGISTER(CSpyObject, CSpyObjImage);

namespace {

// Probe offsets of the image hit test, in the order they are tried.
constexpr int kProbes[5][2] = { { 0, 0 }, { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };

// The pictures found during one room's build, by name, with their "_icon" forms.
struct ImageLookup {
    // The found names hold only for this manager and room; Init empties the table when either
    // differs.
    aImageManager* images = nullptr;
    std::string room;
    std::unordered_map<std::string, std::pair<aImage*, aImage*>> found;
};
// Null outside a scope, and Init then asks the image manager every time. It is a plain pointer
// without a lock, so builds must not overlap on several threads.
ImageLookup* g_lookup = nullptr;

} // namespace

CSpyObjImage::LookupScope::LookupScope()
{
    if (g_lookup)
        return;
    g_lookup = new ImageLookup();
    m_outermost = true;
}

CSpyObjImage::LookupScope::~LookupScope()
{
    // An inner scope ends first and must leave the table alone, since the outer build is still
    // using it.
    if (!m_outermost)
        return;
    // Frees the table only; the images it points to belong to the image manager.
    delete g_lookup;
    g_lookup = nullptr;
}

CSpyObjImage::CSpyObjImage() = default;
CSpyObjImage::~CSpyObjImage() = default;

aImageManager* CSpyObjImage::Images()
{
    CResManager* res = CResManager::getSingleton();
    return res ? res->GetImageManager() : nullptr;
}

void CSpyObjImage::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    CSpyObject::CopyFrom(other);
    // The cast alone would also accept derived kinds. Comparing the virtual class names keeps the
    // pictures from passing between an image and a text object, which still exchange the base
    // settings.
    if (other.GetClassName() != GetClassName())
        return;
    if (const auto* image = dynamic_cast<const CSpyObjImage*>(&other)) {
        m_image = image->m_image;
        m_icon = image->m_icon;
    }
}

void CSpyObjImage::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    CSpyObject::Init(name, roomName, section, roomFolder);
    // Required: the reader logs a missing key, and the image manager a missing image.
    const std::string_view* found = section.Find("Image");
    const std::string imageName = found ? std::string(*found) : section.GetString("Image");
    m_image = nullptr;
    m_icon = nullptr;
    aImageManager* images = Images();
    if (!images)
        return;
    ImageLookup* lookup = g_lookup;
    // A new table has a null manager, so the first Init in a scope also comes through here and
    // sets the room.
    if (lookup && (lookup->images != images || lookup->room != m_roomName)) {
        lookup->found.clear();
        lookup->images = images;
        lookup->room = m_roomName;
    }
    if (lookup) {
        const auto known = lookup->found.find(imageName);
        if (known != lookup->found.end()) {
            m_image = known->second.first;
            // May be null: a picture without an icon is remembered as such, which saves the Exists
            // call too.
            m_icon = known->second.second;
            return;
        }
    }
    m_image = images->GetImage(imageName, m_roomName);
    const std::string iconName = imageName + "_icon";
    // Asked first because an icon is optional, and fetching a missing image would log it.
    if (images->Exists(iconName, m_roomName))
        m_icon = images->GetImage(iconName, m_roomName);
    if (lookup && m_image)
        lookup->found.emplace(imageName, std::make_pair(m_image, m_icon));
}

void CSpyObjImage::Render()
{
    if (!m_image)
        return;
    // Has to be a named local: a temporary would be destroyed before the draw below.
    const BlendScope blend(m_blendMode);
    const float scale[2] = { m_current.zoom.x, m_current.zoom.y };
    const float centre[2] = { m_current.pivot.x, m_current.pivot.y };
    m_image->draw(m_current.position.x, m_current.position.y, GetDrawColor(), scale,
        m_current.angle, centre);
}

void CSpyObjImage::RenderIcon()
{
    if (m_icon) {
        RenderIconImage();
        return;
    }
    if (!m_image)
        return;
    const BlendScope blend(m_blendMode);
    const float centre[2] = { m_current.pivot.x, m_current.pivot.y };
    m_image->draw(m_current.position.x, m_current.position.y, 0xFFFFFFFF, nullptr,
        m_current.angle, centre);
}

void CSpyObjImage::RenderIconImage() const
{
    if (m_icon)
        m_icon->draw(m_current.position.x, m_current.position.y, 0xFFFFFFFF,
            nullptr, 0.f, nullptr);
}

bool CSpyObjImage::HitTest(int x, int y)
{
    // An AlphaClick of 255 makes the object unclickable, whatever its pixels hold.
    if (m_alphaClick == 255)
        return false;
    // For a click at (10, 20) the points tried are (10, 20), (10, 19), (10, 21), (9, 20) and (11,
    // 20), stopping at the first hit.
    for (const auto& probe : kProbes) {
        // Widened so that a point at the edge of the int range cannot overflow.
        const int px = a_saturate<int32_t>(static_cast<double>(x) + probe[0]);
        const int py = a_saturate<int32_t>(static_cast<double>(y) + probe[1]);
        if (PixelHit(px, py))
            return true;
    }
    return false;
}

// Hit test and size both take their scale from here, so an override changes them together. Render
// uses the zoom directly and does not follow it.
aVector2 CSpyObjImage::MainFormScale() const
{
    return GetFormScale();
}

bool CSpyObjImage::PixelHit(int px, int py) const
{
    // Both conditions are needed: in the inventory without an icon, the main image is still
    // tested, with its own scale and the colour's alpha.
    const bool icon = m_current.inInventory && m_icon;
    const aImage* frame = icon ? m_icon : m_image;
    if (!frame)
        return false;
    // The colour's alpha byte fades the image as drawn, so it fades the hit area too; the icon
    // is drawn white.
    return PixelTest(px, py, icon ? aVector2{1.f, 1.f} : MainFormScale(), !icon,
        [frame](int fx, int fy) { return frame->getAlpha(fx, fy); });
}

float CSpyObjImage::GetWidth() const
{
    // The icon ignores the scale: with a scale of 1.5, a 64 pixel wide image measures 96, while a
    // 40 pixel wide icon stays 40.
    if (m_current.inInventory && m_icon)
        return static_cast<float>(m_icon->getWidth());
    return m_image ? static_cast<float>(m_image->getWidth()) * MainFormScale().x : 0.f;
}

float CSpyObjImage::GetHeight() const
{
    if (m_current.inInventory && m_icon)
        return static_cast<float>(m_icon->getHeight());
    return m_image ? static_cast<float>(m_image->getHeight()) * MainFormScale().y : 0.f;
}

// --- Shared by the text kinds -------------------------------------------------------------------

void CSpyObjImage::InitBackgroundImage(const aSectionView& section)
{
    m_image = nullptr;
    m_icon = nullptr;
    const std::string imageName = section.GetStringDef("Image", std::string());
    aImageManager* images = imageName.empty() ? nullptr : Images();
    if (images) {
        if (images->Exists(imageName, m_roomName))
            m_image = images->GetImage(imageName, m_roomName);
        // Looked up independently of the main image, so an icon can be present while m_image is
        // null; the size then still comes from the required keys below.
        const std::string iconName = imageName + "_icon";
        if (images->Exists(iconName, m_roomName))
            m_icon = images->GetImage(iconName, m_roomName);
    }
    if (m_image) {
        const std::string_view* width = section.Find("Width");
        const std::string_view* height = section.Find("Height");
        // Each side falls back on its own: a 200 by 50 image with only Width = 300 gives 300 by
        // 50.
        m_width = width ? static_cast<uint32_t>(StrToIntSat(*width)) : m_image->getWidth();
        m_height = height ? static_cast<uint32_t>(StrToIntSat(*height)) : m_image->getHeight();
    } else {
        // Required without an image: the reader logs a missing key, which reads as 0.
        m_width = static_cast<uint32_t>(StrToIntSat(section.GetString("Width")));
        m_height = static_cast<uint32_t>(StrToIntSat(section.GetString("Height")));
    }
}

void CSpyObjImage::ReadTextKeys(const aSectionView& section, TextKeys& keys) const
{
    // Starts from the defaults, so nothing from an earlier read survives for an absent key.
    keys = TextKeys();
    keys.stringId = section.GetStringDef("StringID", std::string());
    if (const std::string_view* textColor = section.Find("TextColor")) {
        unsigned int color = 0xFFFFFFFF;
        // The view need not end in a zero byte, which sscanf requires, hence the copy. The digits
        // are hexadecimal ARGB: "80FF0000" is red with alpha 0x80. Unreadable text leaves the
        // default white.
        if (std::sscanf(std::string(*textColor).c_str(), "%x", &color) == 1)
            keys.textColor = color;
    }
    const std::string_view* horzBorder = section.Find("HorzBorders");
    const std::string_view* vertBorder = section.Find("VertBorders");
    keys.horzBorder = horzBorder ? StrToIntSat(*horzBorder) : 0;
    keys.vertBorder = vertBorder ? StrToIntSat(*vertBorder) : 0;
    ReadWholeFloat(section, "FontSize", keys.fontSize);
}

bool CSpyObjImage::HitTestBackground(int x, int y)
{
    // The qualified calls bypass virtual dispatch, so a derived HitTest can call this helper
    // without recursing into itself.
    return m_image ? CSpyObjImage::HitTest(x, y) : CSpyObject::HitTest(x, y);
}

bool CSpyObjImage::SkipTextPayload(aByteReader& in, size_t tailBytes) const
{
    if (!CSpyObjImage::SkipPayload(in))
        return false;
    // Read only to move past the text, whose length is not known beforehand; the result is
    // dropped.
    in.readUtf16String();
    in.skip(tailBytes);
    // One check covers both the text and the tail. A false result makes the manager's CheckRecord
    // reject the record before any object is changed.
    return !in.failed();
}

std::wstring CSpyObjImage::LookUpText(const std::string& stringId)
{
    if (stringId.empty())
        return std::wstring();
    CResManager* res = CResManager::getSingleton();
    return res ? res->GetString(stringId) : std::wstring();
}
