/*
 * Reads a font description into a glyph map, then measures and draws text with it, glyph by glyph
 * from one texture. load makes a fresh loader, whose constructor fills in metrics, glyphs and then
 * kerning, and reset copies the spacing and underline values into the font. setSize and setAngle
 * turn their input into the cached scale, cosine and sine that measuring and drawing use, so they
 * must come first. drawString measures the text only when an alignment flag is set, then walks a
 * pen along the angle. Underlines go through one primitive drawer shared by the fonts.
 */
#include "gfx/a_font.h"

#include "gfx/a_gdi.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_options.h"
#include "util/a_assert.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <cmath>
#include <cstdlib>

namespace {

// The one primitive drawer of all fonts (underlines); made by the first load, kept until exit.
// The drawer binds the graphics server of the moment it is made, so a server made later (a
// restarted device in a test run) gets a new drawer rather than a dangling one.
struct SharedGdi {
    std::shared_ptr<aGDI> gdi;
    // Only compared with the current server to detect a change, not dereferenced here.
    const aGraphServer* server = nullptr;
};

SharedGdi& sharedGdi()
{
    static SharedGdi shared;
    return shared;
}

const aGraphServer* currentServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

// create: make the drawer when there is none (a load); otherwise only renew a stale one.
aGDI* fontGdi(bool create)
{
    SharedGdi& shared = sharedGdi();
    // With create false and no drawer made yet the result is null, so drawString has to test it.
    if ((create && !shared.gdi) || (shared.gdi && shared.server != currentServer())) {
        shared.gdi = std::make_shared<aGDI>();
        shared.server = currentServer();
    }
    return shared.gdi.get();
}

// Any other number gives Unknown, which Load logs but still passes on to the image.
aImage::Format formatFromCode(int32_t code)
{
    switch (code) {
    case 565:
        return aImage::Format::R5G6B5;
    case 1555:
        return aImage::Format::A1R5G5B5;
    case 4444:
        return aImage::Format::A4R4G4B4;
    case 8888:
        return aImage::Format::A8R8G8B8;
    default:
        return aImage::Format::Unknown;
    }
}

// Reads the numbers of a description line one by one, as scanf would, without running past the
// text: a missing number makes the read fail instead of leaving a field unset.
class NumberReader {
public:
    explicit NumberReader(const std::string& text) : m_p(text.c_str()) {}

    // "%X": hexadecimal, optional "0x"; the value wraps like scanf's unsigned conversions.
    bool hex(uint32_t& out)
    {
        char* end = nullptr;
        // strtoull skips leading blanks, which steps over the gaps between numbers; end stays at
        // m_p only when no digits were found.
        const unsigned long long value = std::strtoull(m_p, &end, 16);
        if (end == m_p)
            return false;
        // Beyond 32 bits: an impossible code rather than a wrapped one.
        out = value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
        m_p = end;
        return true;
    }
    // "%hi": decimal, octal or hexadecimal, cut to 16 bits.
    bool short16(int16_t& out)
    {
        char* end = nullptr;
        // Base 0 picks the radix from the prefix: "10" is 10, "010" is 8 and "0x10" is 16.
        const long long value = std::strtoll(m_p, &end, 0);
        if (end == m_p)
            return false;
        out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(value)));
        m_p = end;
        return true;
    }
    bool real(float& out)
    {
        char* end = nullptr;
        const float value = std::strtof(m_p, &end);
        if (end == m_p)
            return false;
        out = value;
        m_p = end;
        return true;
    }

private:
    // Points into the caller's string, which must outlive the reader.
    const char* m_p;
};

void logBadLine(const char* section, const std::string& key, const std::string& value,
    const std::string& path)
{
    a_log("aFont. Error in line [%s] %s=%s in %s", section, key.c_str(), value.c_str(),
        path.c_str());
}

// A negative value becomes 0x80000000 or more here, which getChar and getKerning refuse as beyond
// 16 bits.
uint32_t codeOf(wchar_t c)
{
    // wchar_t is signed on some systems; a negative value is no UTF-16 unit.
    return static_cast<uint32_t>(c);
}

// (v + 0.5) cut to a 16-bit integer, without the undefined conversion of a huge value.
float snapCoordinate(float v)
{
    const double shifted = std::trunc(static_cast<double>(v) + 0.5);
    // Written as a negated comparison so that NaN also ends up as 0. What passes fits 32 bits; the
    // cut to 16 bits below can still wrap, so 40000 becomes -25536.
    if (!(std::fabs(shifted) < 2147483648.0))
        return 0.f;
    return static_cast<float>(static_cast<int16_t>(static_cast<int32_t>(shifted)));
}

} // namespace

// ---- aFontDataLoader ------------------------------------------------------------------------

aFontDataLoader::aFontDataLoader() : m_texture(std::make_shared<aImage>()) {}

aFontDataLoader::~aFontDataLoader() = default;

const aFontDataLoader::CharInfo* aFontDataLoader::getChar(uint32_t code) const
{
    // Must come before the cast: 0x10041 cut to 16 bits would otherwise find the glyph of 0x41.
    if (code > 0xFFFF)
        return nullptr;
    const auto found = m_glyphs.find(static_cast<uint16_t>(code));
    return found == m_glyphs.end() ? nullptr : &found->second;
}

const aFontDataLoader::CharInfo& aFontDataLoader::findChar(uint32_t code) const
{
    // Static, so the returned reference stays valid after the call.
    static const CharInfo empty;
    const CharInfo* glyph = getChar(code);
    return glyph ? *glyph : empty;
}

float aFontDataLoader::getKerning(const CharInfo& glyph, uint32_t previous)
{
    if (previous > 0xFFFF)
        return 0.f;
    const auto found = glyph.kerning.find(static_cast<uint16_t>(previous));
    return found == glyph.kerning.end() ? 0.f : found->second;
}

// ---- aFontDataLoaderINI ---------------------------------------------------------------------

aFontDataLoaderINI::aFontDataLoaderINI(const std::string& path)
{
    // A virtual call inside a constructor runs this class's own Load, even when the object is of a
    // further derived class.
    Load(path);
}

void aFontDataLoaderINI::Load(const std::string& path)
{
    aOptionsFile ini(path);

    // Missing keys are logged by the reader and read as empty values.
    const aImage::Format format16
        = formatFromCode(StrToIntSat(ini.GetString("General", "Format16").c_str()));
    const aImage::Format format32
        = formatFromCode(StrToIntSat(ini.GetString("General", "Format32").c_str()));
    if (format16 == aImage::Format::Unknown || format32 == aImage::Format::Unknown)
        a_log("aFont. Unknown texture format: %s", path.c_str());
    const std::string textureName = ini.GetString("General", "Texture");
    m_charSpacing = StrToFloat(ini.GetString("General", "CharSpacing"));
    // The optional keys are tested first so that an absent one keeps the member's present value;
    // in a new loader that is offset 0, which means no underlining.
    if (ini.HasKey("General", "UnderlineDY"))
        m_underlineOffset = StrToFloat(ini.GetString("General", "UnderlineDY"));
    if (ini.HasKey("General", "UnderlineThickness"))
        m_underlineThickness = StrToFloat(ini.GetString("General", "UnderlineThickness"));
    if (ini.HasKey("General", "UnderlineColor")) {
        uint32_t colorValue = 0;
        // The temporary string lives until the end of this condition, long enough for the reader
        // that points into it.
        if (NumberReader(ini.GetString("General", "UnderlineColor")).hex(colorValue))
            m_underlineColor = colorValue;
    }

    // A new image instead of reloading the old one: holders of the earlier pointer keep their
    // picture, and the pointer is not null even when no texture is named.
    m_texture = std::make_shared<aImage>();
    if (!textureName.empty())
        m_texture->load(file_getDir(path) + textureName, format16, format32);

    m_glyphs.clear();
    // Cleared with the glyphs because the loop below only ever raises it.
    m_height = 0.f;
    if (!ini.SelectSection("Charlist")) {
        a_log("aFont. Cannot find section [Charlist] in %s", path.c_str());
        return;
    }
    for (bool more = ini.FirstKey(); more; more = ini.NextKey()) {
        const std::string key = ini.GetKeyName();
        const std::string value = ini.GetKeyValue();
        uint32_t code = 0;
        CharInfo glyph;
        int16_t width = 0;
        int16_t height = 0;
        NumberReader numbers(value);
        // The && chain reads the fields in text order and stops at the first missing one: "10 20 8
        // 12 0.5 1" gives x 10, y 20, width 8, height 12, before 0.5, after 1.
        if (!NumberReader(key).hex(code)
            || !(numbers.short16(glyph.x) && numbers.short16(glyph.y) && numbers.short16(width)
                && numbers.short16(height) && numbers.real(glyph.offsetBefore)
                && numbers.real(glyph.offsetAfter))) {
            logBadLine("Charlist", key, value, path);
            continue;
        }
        // Characters outside the 16-bit range have no place in UTF-16 text.
        if (code > 0xFFFF)
            continue;
        // Undoes the signed reading: 40000 was stored as -25536 and becomes 40000 again.
        glyph.width = static_cast<uint16_t>(width);
        glyph.height = static_cast<uint16_t>(height);
        m_height = std::max(m_height, static_cast<float>(glyph.height));
        // Two keys may name the same code, such as "41" and "0x41"; the later line replaces the
        // glyph, though the earlier height has already counted towards m_height.
        m_glyphs[static_cast<uint16_t>(code)] = std::move(glyph);
    }

    // Kerning is read last because each pair is stored inside a glyph that must already be in the
    // map.
    if (!ini.SelectSection("KerningPairs"))
        return;
    for (bool more = ini.FirstKey(); more; more = ini.NextKey()) {
        const std::string value = ini.GetKeyValue();
        uint32_t first = 0;
        uint32_t second = 0;
        float amount = 0.f;
        NumberReader numbers(value);
        if (!(numbers.hex(first) && numbers.hex(second) && numbers.real(amount))) {
            logBadLine("KerningPairs", ini.GetKeyName(), value, path);
            continue;
        }
        // The amount belongs to the second character, keyed by the first: "41 56 -1.5" stores -1.5
        // under 0x41 in the glyph of 0x56. Drawing then needs only the current glyph and the code
        // before it.
        const auto glyph = second <= 0xFFFF ? m_glyphs.find(static_cast<uint16_t>(second))
                                            : m_glyphs.end();
        if (glyph == m_glyphs.end() || first > 0xFFFF)
            continue;
        glyph->second.kerning[static_cast<uint16_t>(first)] = amount;
    }
}

// ---- aFont ----------------------------------------------------------------------------------

aFont::aFont() = default;

aFont::aFont(const std::string& path)
{
    load(path);
}

void aFont::load(const std::string& path)
{
    fontGdi(true);
    const size_t dot = path.rfind('.');
    // The comparison is case-sensitive. A new loader is made instead of refilling the present one,
    // so copies of this font that share the old data are not changed.
    if (dot != std::string::npos && path.compare(dot + 1, std::string::npos, "ini") == 0)
        m_data = std::make_shared<aFontDataLoaderINI>(path);
    reset();
}

void aFont::reset()
{
    m_size = 1.f;
    m_scale = 1.f;
    color = 0xFFFFFFFF;
    // Goes through the setter so that the cached cosine and sine match the angle.
    setAngle(0.f);
    // Without data the spacing and underline fields keep the values they had.
    if (m_data) {
        m_charSpacing = m_data->getCharSpacing();
        m_underlineOffset = m_data->getUnderlineOffset();
        m_underlineThickness = m_data->getUnderlineThickness();
        m_underlineColor = m_data->getUnderlineColor();
    }
}

void aFont::setSize(float size)
{
    m_size = size;
    if (size >= 0.f) {
        m_scale = size;
        return;
    }
    // A font without glyphs has no line height to divide by.
    const float height = m_data ? m_data->getHeight() : 0.f;
    // A size of -24 with glyphs 16 high gives scale 1.5.
    m_scale = height > 0.f ? -size / height : 0.f;
}

void aFont::setAngle(float radians)
{
    m_angle = radians;
    m_cos = std::cos(radians);
    m_sin = std::sin(radians);
}

void aFont::getStringSize(float& width, float& height, const std::wstring& text) const
{
    width = 0.f;
    height = 0.f;
    if (!m_data)
        return;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t code = codeOf(text[i]);
        const aFontDataLoader::CharInfo* glyph = m_data->getChar(code);
        // A skipped character adds no width, but it still counts as the previous character in the
        // kerning lookup of the next one.
        if (!glyph || (m_underlineOffset != 0.f && code == '_'))
            continue;
        width += glyph->width;
        // The outer ends get no offsets. Widths 8 and 6, after 1, spacing 2, before 0.5 and
        // kerning -1 give 8 + 1 + 2 + 6 - 0.5 = 16.5 before scaling.
        if (i > 0)
            width += aFontDataLoader::getKerning(*glyph, codeOf(text[i - 1])) + glyph->offsetBefore;
        if (i + 1 < n)
            width += glyph->offsetAfter + m_charSpacing;
    }
    width *= m_scale;
    // Empty text therefore has width 0 but still a full line height.
    height = m_data->getHeight() * m_scale;
}

void aFont::getTextSize(TextSize& size, const std::string& text) const
{
    getStringSize(size.width, size.height, StrToWide(text, kCodePageAnsi));
}

void aFont::drawString(float x, float y, const std::wstring& text, uint32_t flags) const
{
    if (!m_data)
        return;
    if (flags & (kCenterX | kRight | kCenterY | kBottom)) {
        float w = 0.f;
        float h = 0.f;
        getStringSize(w, h, text);
        const float along = (flags & kRight) ? w : (flags & kCenterX) ? w * 0.5f : 0.f;
        const float down = (flags & kBottom) ? h : (flags & kCenterY) ? h * 0.5f : 0.f;
        // Moves the start back along the text direction (cos, -sin) and up against the line's
        // downward direction (sin, cos). Right-aligned text 40 wide shifts x by -40 at angle 0,
        // and y by +40 at a quarter turn.
        x += -m_cos * along - m_sin * down;
        y += m_sin * along - m_cos * down;
    }

    aGDI* gdi = fontGdi(false);
    // The drawer is shared, so its colour is set again on each call; without a drawer the text
    // appears without underlines.
    if (gdi)
        gdi->color = m_underlineColor ? m_underlineColor : color;

    const aImage& texture = *m_data->getTexture();
    const float scale[2] = { m_scale, m_scale };
    const float topLeft[2] = { 0.f, 0.f };
    float penX = x;
    float penY = y;
    bool underline = false;
    float startX = 0.f;
    float startY = 0.f;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t code = codeOf(text[i]);
        if (m_underlineOffset != 0.f && code == '_') {
            // Only remembers the pen; the line is drawn after the next character that has a glyph,
            // and a trailing '_' draws nothing.
            underline = true;
            startX = penX;
            startY = penY;
            continue;
        }
        const aFontDataLoader::CharInfo* glyph = m_data->getChar(code);
        if (!glyph)
            continue;
        if (i > 0) {
            const float advance
                = (glyph->offsetBefore + aFontDataLoader::getKerning(*glyph, codeOf(text[i - 1])))
                * m_scale;
            penX += m_cos * advance;
            penY -= m_sin * advance;
        }
        // Only the drawn position is snapped; the pen keeps its fractions, so rounding errors do
        // not add up along the text.
        const float gx = (flags & kSnap) ? snapCoordinate(penX) : penX;
        const float gy = (flags & kSnap) ? snapCoordinate(penY) : penY;
        texture.draw(gx, gy, glyph->rect(), color, scale, m_angle, topLeft, true);

        const float advance = (glyph->offsetAfter + glyph->width + m_charSpacing) * m_scale;
        penX += m_cos * advance;
        penY -= m_sin * advance;

        if (underline && gdi) {
            const float t = m_scale * m_underlineOffset;
            const float th = m_underlineThickness;
            // The line sits t below the pen path and reaches half a pixel past both ends. At angle
            // 0 with start 10, pen 18, t 12 and thickness 1 it covers x 9.5 to 18.5 and y + 12 to
            // y + 13.
            const float ax = startX - 0.5f * m_cos + t * m_sin;
            const float ay = startY + 0.5f * m_sin + t * m_cos;
            const float bx = penX + 0.5f * m_cos + t * m_sin;
            const float by = penY - 0.5f * m_sin + t * m_cos;
            gdi->drawQuad(
                ax, ay, bx, by, bx + th * m_sin, by + th * m_cos, ax + th * m_sin, ay + th * m_cos,
                true);
        }
        underline = false;
    }
}

void aFont::drawString(float x, float y, const wchar_t* text, uint32_t flags) const
{
    // A null pointer is drawn as empty text.
    drawString(x, y, std::wstring(text ? text : L""), flags);
}

void aFont::drawString(float x, float y, const std::string& text, uint32_t flags) const
{
    drawString(x, y, StrToWide(text, kCodePageAnsi), flags);
}

void aFont::drawString(float x, float y, const char* text, uint32_t flags) const
{
    drawString(x, y, StrToWide(text ? text : "", kCodePageAnsi), flags);
}

float aFont::getFontHeight() const
{
    if (!m_data) {
        a_assertLog("aFont::getFontHeight", "loader", "gfx/a_font.cpp", __LINE__);
        return 0.f;
    }
    return m_data->getHeight();
}

aRect aFont::getCharRect(uint32_t code) const
{
    if (!m_data) {
        a_assertLog("aFont::getCharRect", "loader", "gfx/a_font.cpp", __LINE__);
        return aRect();
    }
    // findChar supplies the all-zero glyph for an unknown code, so no null test is needed.
    return m_data->findChar(code).rect();
}
