/*
 * Turns ini sections into aAnim objects and keeps them in a map by section name and group.
 * LoadFile walks the sections of the one cached ini, and BuildAnim reads whichever section is
 * current, so nothing may move that cursor in between. An animation is built in a local and copied
 * into the map only on success, so a rejected section leaves no key behind. GetAnim, Exists and
 * UnloadFile rebuild the same key.
 */
#include "gfx/a_animmanager.h"

#include "gfx/a_imagemanager.h"
#include "util/a_log.h"

#include <cstdint>

namespace {

std::string makeKey(const std::string& name, const std::string& group)
{
    // Section "walk" with group "room1" gives "walk:room1"; with an empty group the bare "walk" is
    // the key.
    return group.empty() ? name : name + ":" + group;
}

} // namespace

CAnimManager::CAnimManager() = default;

CAnimManager::~CAnimManager()
{
    m_queue.clear();
    m_ini.Clear();
    m_anims.clear();
}

void CAnimManager::AddFileToQueue(const std::string& file, const std::string& group)
{
    m_queue.emplace_back(file, group);
}

void CAnimManager::LoadQueuedFiles()
{
    // LoadFile never touches the queue, so iterating it here is sound. The queue is emptied
    // whatever became of each load, so the image manager has to be set beforehand.
    for (const auto& [file, group] : m_queue)
        LoadFile(file, group);
    m_queue.clear();
}

void CAnimManager::OpenFile(const std::string& file)
{
    // Only the name is compared: a file edited on disk is not read again until another file has
    // been opened.
    if (m_iniOpen && file == m_iniName)
        return;
    m_ini.Load(file);
    m_iniName = file;
    m_iniOpen = true;
}

void CAnimManager::LoadFile(const std::string& file, const std::string& group)
{
    if (!m_images) {
        a_log("CAnimManager. Class Not Initialized!");
        return;
    }
    OpenFile(file);
    for (m_ini.FirstSection(); !m_ini.IsEnd(); m_ini.NextSection()) {
        const std::string key = makeKey(m_ini.GetSectionName(), group);
        // The first registration wins, also between sections of one file. Loading a file again
        // refreshes nothing unless its keys were unloaded first.
        if (m_anims.count(key)) {
            a_log("AnimManager. Animation with name \"%s\" already exist!", key.c_str());
            continue;
        }
        aAnim anim;
        if (BuildAnim(key, group, anim))
            GetOrCreate(key) = anim;
    }
}

bool CAnimManager::BuildAnim(const std::string& key, const std::string& group, aAnim& anim)
{
    // The reader logs a missing key; its empty value then fails below.
    aImage* image = m_images->GetImage(m_ini.GetString("TextureName"), group);
    if (!image)
        return false;
    // Both values are fetched before either key is tested, so a section lacking both gets both
    // reported.
    const std::string rectText = m_ini.GetString("RectFirstSprite");
    const std::string countText = m_ini.GetString("FramesCount");
    if (!m_ini.HasKey("RectFirstSprite") || !m_ini.HasKey("FramesCount"))
        return false;

    const aRect first = StrToRect(rectText);
    if (first.width == 0 || first.height == 0) {
        a_log("AnimManager. Animation \"%s\": bad RectFirstSprite \"%s\"!", key.c_str(),
            rectText.c_str());
        return false;
    }
    const int32_t count = StrToIntSat(countText.c_str());
    if (count < 1 || count > UINT16_MAX) {
        a_log("AnimManager. Animation \"%s\": bad FramesCount \"%s\"!", key.c_str(),
            countText.c_str());
        return false;
    }
    const float frameTime = m_ini.GetFloatDef("AnimSpeed", 0.025f);
    // The casts keep the low 16 bits: 65537 becomes 1, and a negative PixelsStep turns into a
    // large positive gap.
    const uint32_t mode = static_cast<uint16_t>(m_ini.GetIntDef("AnimMode", 1));
    const int64_t step = static_cast<uint16_t>(m_ini.GetIntDef("PixelsStep", 0));

    // Frames run in rows from the first rectangle; a frame that would pass the image's right edge
    // starts a new row. Every counted frame is made, also below the image's bottom: the frame
    // count sets the animation's length.
    const int64_t imageWidth = image->getWidth();
    int64_t x = first.x;
    int64_t y = first.y;
    for (int32_t i = 0; i < count; ++i) {
        anim.addFrame(1, image,
            aRect(static_cast<int16_t>(x), static_cast<int16_t>(y), first.width, first.height));
        x += first.width + step;
        // With 64x64 frames from x 0, a step of 2 and a 200 pixel wide image, frames land at 0, 66
        // and 132; 198 + 64 passes 200, so the fourth starts a row at y + 66.
        if (x + first.width > imageWidth) {
            y += first.height + step;
            x = first.x;
        }
    }

    anim.setFrame(0, 0);
    anim.setFrameTime(frameTime);
    anim.setInitMode(mode);
    // Comes last because play copies the initial mode into the running one and keeps the current
    // frame.
    anim.play();
    return true;
}

void CAnimManager::UnloadFile(const std::string& file, const std::string& group)
{
    OpenFile(file);
    // Entries do not record their file, so the keys are derived again from its sections; the group
    // must be the one used for loading.
    for (m_ini.FirstSection(); !m_ini.IsEnd(); m_ini.NextSection())
        m_anims.erase(makeKey(m_ini.GetSectionName(), group));
}

aAnim* CAnimManager::GetAnim(const std::string& name, const std::string& group)
{
    const auto found = m_anims.find(makeKey(name, group));
    // Map nodes stay put, so this pointer survives other animations being added or removed.
    if (found != m_anims.end())
        return &found->second;
    if (group.empty())
        a_log("AnimManager. Cannot find animation: %s", name.c_str());
    else
        a_log("AnimManager. Cannot find animation: %s : %s", name.c_str(), group.c_str());
    return nullptr;
}

bool CAnimManager::Exists(const std::string& name, const std::string& group) const
{
    return m_anims.count(makeKey(name, group)) != 0;
}

aAnim& CAnimManager::GetOrCreate(const std::string& key)
{
    return m_anims[key];
}
