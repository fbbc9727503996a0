/*
 * Drives a Theora player from the scene object's state. Init creates the player, PlayAnim opens
 * the file, Update feeds it time, and the render methods draw it with the base's current values.
 * Without a player, drawing and updating do nothing and the size is 0.
 */
#include "Seekplay/SpyObjVideo.h"

#include "Seekplay/SpyNames.h"
#include "gfx/a_theoravideo.h"
#include "util/a_log.h"
#include "util/a_string.h"

A_OBJ_REGISTER(CSpyObject, CSpyObjVideo);

CSpyObjVideo::CSpyObjVideo() = default;
CSpyObjVideo::~CSpyObjVideo() = default;

void CSpyObjVideo::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    CSpyObject::Init(name, roomName, section, roomFolder);
    m_roomFolder = roomFolder;
    m_player = std::make_shared<aTheoraVideo>();
}

void CSpyObjVideo::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    CSpyObject::CopyFrom(other);
    // A source of another kind leaves the player as it was.
    if (const auto* video = dynamic_cast<const CSpyObjVideo*>(&other))
        m_player = video->m_player ? std::make_shared<aTheoraVideo>() : nullptr;
}

std::string CSpyObjVideo::GetVideoPath() const
{
    // No separator is added, so the room folder must bring its own: "rooms/a/" and "fire" give
    // "rooms/a/Video/fire.ogv".
    return m_roomFolder + SpyNames::kVideoFolder + m_name + ".ogv";
}

void CSpyObjVideo::PlayAnim()
{
    if (!m_player)
        return;
    if (!StrIsOnePathComponent(m_name)) {
        a_log("CSpyObjVideo::PlayAnim(). Bad video name: %s", m_name.c_str());
        return;
    }
    m_player->open(GetVideoPath(), true);
}

bool CSpyObjVideo::IsAnimPlaying() const
{
    return m_player && m_player->isOpen();
}

void CSpyObjVideo::Update(float dt)
{
    // Pausing only withholds time: the file stays open, so IsAnimPlaying remains true.
    if (!m_current.paused && m_player)
        m_player->update(dt);
}

void CSpyObjVideo::Render()
{
    if (!m_player)
        return;
    // Must live until the draw returns, as its destructor restores the blend word.
    const BlendScope blend(m_blendMode);
    const float scale[2] = { m_current.zoom.x, m_current.zoom.y };
    const float centre[2] = { m_current.pivot.x, m_current.pivot.y };
    m_player->draw(m_current.position.x, m_current.position.y, GetDrawColor(),
        nullptr, scale, m_current.angle, centre);
}

void CSpyObjVideo::RenderIcon()
{
    if (!m_player)
        return;
    // The video itself stands in for the icon and keeps the object's blending.
    const BlendScope blend(m_blendMode);
    // Zoom, colour and alpha are left out here; angle and pivot still apply.
    const float centre[2] = { m_current.pivot.x, m_current.pivot.y };
    m_player->draw(m_current.position.x, m_current.position.y, 0xFFFFFFFF, nullptr,
        nullptr, m_current.angle, centre);
}

float CSpyObjVideo::GetWidth() const
{
    // The section's Width is ignored: a 320 pixel frame at zoom 1.5 gives 480. The base HitTest
    // uses this size through GetRect, so at 0 nothing hits.
    return m_player ? static_cast<float>(m_player->getWidth()) * m_current.zoom.x : 0.f;
}

float CSpyObjVideo::GetHeight() const
{
    return m_player ? static_cast<float>(m_player->getHeight()) * m_current.zoom.y : 0.f;
}
