#include "Seekplay/SpyObject.h"

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_options.h"
#include "kernel/a_section_view.h"
#include "util/a_assert.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_saturate.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <type_traits>

A_OBJ_REGISTER(CSpyObject, CSpyObject);

namespace {

// Bytes of the base payload's numbers, which its two flags follow.
constexpr size_t kNumberBytes = offsetof(CSpyObject::CurrentValues, inInventory);

// Whether the base payload at `bytes` holds its two flags by the rule of every record.
bool BasePayloadFits(const uint8_t* bytes)
{
    return a_isFlagByte(bytes[kNumberBytes]) && a_isFlagByte(bytes[kNumberBytes + 1]);
}

} // namespace

static_assert(
    std::is_standard_layout_v<
        CSpyObject::CurrentValues> && std::is_trivially_copyable_v<CSpyObject::CurrentValues>);
static_assert(kNumberBytes == 36 && offsetof(CSpyObject::CurrentValues, paused) == 37
    && CSpyObject::kPayloadSize == 38 && sizeof(bool) == 1);
static_assert(std::endian::native == std::endian::little,
    "the current values are copied as the payload's little-endian bytes");

CSpyObject::CSpyObject() = default;
CSpyObject::~CSpyObject() = default;

void CSpyObject::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    const uint8_t* bytes = in.take(kPayloadSize);
    if (!bytes)
        return;
    if (!BasePayloadFits(bytes)) {
        in.fail();
        return;
    }
    // The numbers and the flags as they lie (the cast: a copy of a trivially copyable struct).
    std::memcpy(static_cast<void*>(&m_current), bytes, kPayloadSize);
    // A zoom below 0 (NaN is not "0 or more" either) is kept as SetZoom keeps it.
    m_current.zoom.x = m_current.zoom.x >= 0.f ? m_current.zoom.x : 0.f;
    m_current.zoom.y = m_current.zoom.y >= 0.f ? m_current.zoom.y : 0.f;
}

void CSpyObject::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    std::memcpy(out.grow(kPayloadSize), &m_current, kPayloadSize);
}

bool CSpyObject::SkipPayload(aByteReader& in) const
{
    const uint8_t* bytes = in.take(kPayloadSize);
    if (!bytes || !BasePayloadFits(bytes)) {
        in.fail();
        return false;
    }
    return true;
}

void CSpyObject::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    m_roomName = other.m_roomName;
    m_defaultPosition = other.m_defaultPosition;
    m_width = other.m_width;
    m_height = other.m_height;
    m_defaultZoom = other.m_defaultZoom;
    m_defaultColor = other.m_defaultColor;
    m_alphaClick = other.m_alphaClick;
    m_blendMode = other.m_blendMode;
    m_current.position = other.m_current.position;
    m_current.zoom = other.m_current.zoom;
    m_current.color = other.m_current.color;
    m_current.alpha = other.m_current.alpha;
    m_current.angle = other.m_current.angle;
    m_current.pivot = other.m_current.pivot;
    m_current.inInventory = other.m_current.inInventory;
}

namespace {

// The keys every object reads. A room holds thousands of objects: each section is read in one
// walk over its keys, each key told apart by its length before any bytes are compared.
enum ObjectKey : int { kKeyX, kKeyY, kKeyWidth, kKeyHeight, kKeyAlphaClick, kKeyZoomX, kKeyZoomY,
    kKeyColor, kKeyBlendMode, kObjectKeyCount };

int ObjectKeyOf(std::string_view name)
{
    switch (name.size()) {
    case 1:
        return name[0] == 'X' ? kKeyX : name[0] == 'Y' ? kKeyY : -1;
    case 5:
        if (name == "Width")
            return kKeyWidth;
        if (name == "ZoomX")
            return kKeyZoomX;
        if (name == "ZoomY")
            return kKeyZoomY;
        return name == "Color" ? kKeyColor : -1;
    case 6:
        return name == "Height" ? kKeyHeight : -1;
    case 9:
        return name == "BlendMode" ? kKeyBlendMode : -1;
    case 10:
        return name == "AlphaClick" ? kKeyAlphaClick : -1;
    default:
        return -1;
    }
}

// The first value of each object key in the section, read as the INI reader's queries read them.
class SpyObjectKeys {
public:
    explicit SpyObjectKeys(const aSectionView& section)
    {
        for (const auto& [name, value] : section.Keys()) {
            const int key = ObjectKeyOf(name);
            if (key >= 0 && !m_values[key])
                m_values[key] = &value;
        }
    }
    const std::string_view* Find(int key) const { return m_values[key]; }
    int32_t Int(int key, int32_t def) const
    {
        return m_values[key] ? StrToIntSat(*m_values[key]) : def;
    }

private:
    const std::string_view* m_values[kObjectKeyCount] = {};
};

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexDigitOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The colour as scanf's "%x" reads it, without the cost of a scanf per object: blanks, a sign, an
// optional 0x, hexadecimal digits up to the first other character, converted as strtoul converts
// them (a minus negates modulo the width of unsigned long, overflow gives its maximum) and cut to
// 32 bits. False where scanf would convert nothing. The text ends at its end or its first zero
// byte, as a zero-terminated copy does.
bool ScanHex(std::string_view text, uint32_t& value)
{
    size_t at = 0;
    const auto peek = [&text, &at] { return at < text.size() ? text[at] : '\0'; };
    while (IsCSpace(peek()))
        ++at;
    const bool negative = peek() == '-';
    if (peek() == '-' || peek() == '+')
        ++at;
    bool digits = false;
    if (peek() == '0') {
        // "0x" without digits after it still reads as the 0 before it.
        digits = true;
        ++at;
        if (peek() == 'x' || peek() == 'X')
            ++at;
    }
    unsigned long number = 0;
    bool overflow = false;
    for (int digit = HexDigitOf(peek()); digit >= 0; ++at, digit = HexDigitOf(peek())) {
        digits = true;
        if (number > (ULONG_MAX >> 4))
            overflow = true;
        else
            number = number << 4 | static_cast<unsigned long>(digit);
    }
    if (!digits)
        return false;
    if (overflow)
        number = ULONG_MAX;
    else if (negative)
        number = 0UL - number;
    value = static_cast<uint32_t>(number);
    return true;
}

// The value read as strtof reads a whole finite number. Plain decimals
// short enough that they can neither overflow nor underflow, as rooms write them, go through
// from_chars, which rounds exactly as strtof does; every other form goes to strtof itself.
bool ParseWholeFloat(std::string_view text, float& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    constexpr size_t kPlainLength = 24;
    if (!text.empty() && text.size() <= kPlainLength) {
        const char* p = begin + (*begin == '-' ? 1 : 0);
        bool digits = false;
        bool point = false;
        for (; p != end; ++p) {
            if (*p >= '0' && *p <= '9')
                digits = true;
            else if (*p == '.' && !point)
                point = true;
            else
                break;
        }
        if (p == end && digits) {
            float number = 0.f;
            const auto result = std::from_chars(begin, end, number);
            if (result.ec == std::errc() && result.ptr == end) {
                value = number;
                return true;
            }
        }
    }
    // strtof reads up to a zero byte: a copy ends the text with one.
    const std::string copy(text);
    char* stop = nullptr;
    errno = 0;
    const float number = std::strtof(copy.c_str(), &stop);
    if (text.empty() || stop != copy.c_str() + copy.size() || errno == ERANGE
        || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

} // namespace

void CSpyObject::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    m_name = name;
    m_roomName = roomName;
    // Only videos read files of the room folder: the video kind keeps it.
    (void)roomFolder;
    const SpyObjectKeys keys(section);
    // Required: the reader logs a missing key, which reads as 0.
    const int32_t x = keys.Find(kKeyX) ? keys.Int(kKeyX, 0) : StrToIntSat(section.GetString("X"));
    const int32_t y = keys.Find(kKeyY) ? keys.Int(kKeyY, 0) : StrToIntSat(section.GetString("Y"));
    m_defaultPosition = {static_cast<float>(x), static_cast<float>(y)};
    m_width = static_cast<uint32_t>(keys.Int(kKeyWidth, 0));
    m_height = static_cast<uint32_t>(keys.Int(kKeyHeight, 0));
    m_alphaClick = static_cast<uint8_t>(keys.Int(kKeyAlphaClick, 1));
    m_defaultZoom = {1.f, 1.f};
    ReadWholeFloat(keys.Find(kKeyZoomX), "ZoomX", m_defaultZoom.x);
    ReadWholeFloat(keys.Find(kKeyZoomY), "ZoomY", m_defaultZoom.y);
    m_defaultColor = 0xFFFFFFFF;
    if (const std::string_view* color = keys.Find(kKeyColor)) {
        uint32_t argb = 0xFFFFFFFF;
        if (ScanHex(*color, argb))
            m_defaultColor = argb;
    }
    m_blendMode = keys.Int(kKeyBlendMode, 0);
}

void CSpyObject::InitRect(const std::string& name, const std::string& roomName,
    const aVector2& defaultPosition, uint32_t width, uint32_t height)
{
    m_name = name;
    m_roomName = roomName;
    m_defaultPosition = defaultPosition;
    m_width = width;
    m_height = height;
    m_defaultZoom = {1.f, 1.f};
    m_defaultColor = 0xFFFFFFFF;
    m_alphaClick = 1;
    m_blendMode = 0;
}

void CSpyObject::Reset()
{
    SetPosition(m_defaultPosition.x, m_defaultPosition.y);
    SetColor(m_defaultColor);
    SetAlpha(1.f);
    SetZoom(m_defaultZoom.x, m_defaultZoom.y, false);
    SetInInventory(false);
    SetAngle(0.f);
    SetPivot(GetWidth() * 0.5f, GetHeight() * 0.5f);
    PlayAnim();
    PauseAnim(false);
}

void CSpyObject::SetZoom(float zoomX, float zoomY, bool keepCentre)
{
    const aVector2 old = m_current.zoom;
    // NaN is not "0 or more" either.
    m_current.zoom.x = zoomX >= 0.f ? zoomX : 0.f;
    m_current.zoom.y = zoomY >= 0.f ? zoomY : 0.f;
    if (!keepCentre)
        return;
    // The size at zoom 1 on each axis: size ÷ new zoom, or, where the new zoom is 0, the kind's
    // own size at zoom 1 (the limit of that quotient), so the centre stays there too.
    auto unitSize = [this](bool xAxis) {
        const float zoom = xAxis ? m_current.zoom.x : m_current.zoom.y;
        if (zoom != 0.f)
            return (xAxis ? GetWidth() : GetHeight()) / zoom;
        float& axis = xAxis ? m_current.zoom.x : m_current.zoom.y;
        axis = 1.f;
        const float size = xAxis ? GetWidth() : GetHeight();
        axis = 0.f;
        return size;
    };
    const float x
        = m_current.position.x - unitSize(true) * 0.5f * (m_current.zoom.x - old.x);
    const float y = m_current.position.y
        - unitSize(false) * 0.5f * (m_current.zoom.y - old.y);
    SetPosition(x, y);
}

void CSpyObject::SetAlpha(float alpha)
{
    if (!(alpha >= 0.f && alpha <= 1.f))
        a_assertLog("CSpyObject::SetAlpha", "newAlpha >= 0 && newAlpha <= 1.f", "SpyObject", 90);
    m_current.alpha = alpha;
}

float CSpyObject::GetWidth() const
{
    return static_cast<float>(m_width) * m_current.zoom.x;
}

float CSpyObject::GetHeight() const
{
    return static_cast<float>(m_height) * m_current.zoom.y;
}

aRect CSpyObject::GetRect() const
{
    // The bias is 0.55, added in double precision to the single-precision values.
    return aRect(a_saturate<int16_t>(static_cast<double>(m_current.position.x) + 0.55),
        a_saturate<int16_t>(static_cast<double>(m_current.position.y) + 0.55),
        a_saturate<uint16_t>(static_cast<double>(GetWidth()) + 0.55),
        a_saturate<uint16_t>(static_cast<double>(GetHeight()) + 0.55));
}

void CSpyObject::TransformPoint(const aRect& r, int px, int py, int& x, int& y) const
{
    x = px;
    y = py;
    if (m_current.angle == 0.f)
        return;
    const float cx = static_cast<float>(r.x) + m_current.pivot.x * m_current.zoom.x;
    const float cy = static_cast<float>(r.y) + m_current.pivot.y * m_current.zoom.y;
    const float dx = static_cast<float>(px) - cx;
    const float dy = static_cast<float>(py) - cy;
    const float c = std::cos(m_current.angle);
    const float s = std::sin(m_current.angle);
    x = a_saturate<int32_t>(cx + c * dx - s * dy);
    y = a_saturate<int32_t>(cy + s * dx + c * dy);
}

bool CSpyObject::HitTest(int x, int y)
{
    if (m_alphaClick == 255)
        return false;
    const aRect r = GetRect();
    int tx = 0;
    int ty = 0;
    TransformPoint(r, x, y, tx, ty);
    return r.x <= tx && tx < r.x + r.width && r.y <= ty && ty < r.y + r.height;
}

CSpyObject::BlendScope::BlendScope(int32_t blendBits)
{
    const aApplication* app = aApplication::Get();
    m_server = app ? app->GetGraphServer() : nullptr;
    if (!m_server)
        return;
    m_saved = m_server->getBlendMode();
    m_server->setBlendMode(m_saved | static_cast<uint32_t>(blendBits));
}

CSpyObject::BlendScope::~BlendScope()
{
    if (m_server)
        m_server->setBlendMode(m_saved);
}

bool CSpyObject::SkipIconPayload(aByteReader& in, size_t bytes, size_t iconBytes) const
{
    if (!CSpyObject::SkipPayload(in))
        return false;
    in.skip(bytes - kPayloadSize - 1);
    bool icon = false;
    if (in.readFlag(icon) && icon)
        in.skip(iconBytes);
    return !in.failed();
}

uint32_t CSpyObject::GetDrawColor() const
{
    return a_scaleAlpha(m_current.color, m_current.alpha);
}

bool CSpyObject::ReadWholeFloat(const aSectionView& section, const char* key, float& value) const
{
    return ReadWholeFloat(section.Find(key), key, value);
}

bool CSpyObject::ReadWholeFloat(const std::string_view* text, const char* key, float& value) const
{
    if (!text)
        return false;
    // The whole value must be one finite decimal number; strtof reads the "C" locale's point.
    float number = 0.f;
    if (!ParseWholeFloat(*text, number)) {
        a_log("CSpyObject::Init(). Object '%s': value '%s' of key '%s' is not a number, default "
              "kept",
            m_name.c_str(), std::string(*text).c_str(), key);
        return false;
    }
    value = number;
    return true;
}
