// The panel's task lists: the two titles in the current personage's notepad, the list origin of
// each personage, and the bulleted lines of the personage's and the room's task groups, a finished
// group struck through.
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"

#include "Seekplay/FindItemsGroup.h"
#include "gfx/a_font.h"
#include "gfx/a_gdi.h"
#include "gfx/a_image.h"
#include "gui/a_guiformat.h"
#include "gui/a_statictext.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const wchar_t* kBullet = L"- ";
constexpr uint32_t kStrikeColor = 0xFF000000;
constexpr float kTitleGap = 5.f; // pixels between the room title's text and the personage title

// The text of the key in the section, or null when the tables lack it.
const std::wstring* FindText(const std::string& key, const std::string& section)
{
    if (!aApplication::Get())
        return nullptr;
    const CResManager* resources = CResManager::getSingleton();
    const aLocaleServer* texts = resources ? resources->GetLocaleServer() : nullptr;
    return texts ? texts->Find(key, section) : nullptr;
}

std::wstring TitleText(const std::string& key, const std::string& section)
{
    if (const std::wstring* text = FindText(key, section))
        return *text;
    a_log("CDialogSeekplayPanel. Task title '%s' not found in section '%s'", key.c_str(),
        section.c_str());
    return std::wstring();
}

// The key of a group's line: a named group counts down ("coins_3"), a finished one keeps "_1";
// an unnamed group is its one item.
std::string LineKey(const CFindItemsGroup& group)
{
    if (!group.GetOwnName().empty()) {
        const int32_t remaining = group.GetRemaining() == 0 ? 1 : group.GetRemaining();
        return group.GetOwnName() + "_" + std::to_string(remaining);
    }
    return group.GetItems().empty() ? std::string() : group.GetItems().front().GetName();
}

} // namespace

float StrikeMiddle(const aFontDataLoader& font)
{
    const float lineMiddle = font.getHeight() / 2.f;
    const aFontDataLoader::CharInfo* x = font.getChar('x');
    const aImage* picture = font.getTexture().get();
    if (!x || !picture || x->width == 0 || x->height == 0)
        return lineMiddle;
    int32_t top = -1;
    int32_t bottom = -1;
    for (int32_t row = 0; row < x->height; ++row) {
        for (int32_t column = 0; column < x->width; ++column) {
            // Half-covered edge pixels of a smoothed glyph do not count as its body.
            if (picture->getAlpha(x->x + column, x->y + row) >= 0x80) {
                if (top < 0)
                    top = row;
                bottom = row;
                break;
            }
        }
    }
    return top < 0 ? lineMiddle : static_cast<float>(top + bottom + 1) / 2.f;
}

int32_t StrikeLineCount(float textHeight, float lineSpacing, int32_t pitch)
{
    if (pitch <= 0)
        return 1;
    const float lines
        = std::trunc((textHeight + std::max(lineSpacing, 0.f)) / static_cast<float>(pitch));
    return lines > 0.f ? static_cast<int32_t>(std::min(lines, 1.0e6f)) : 0;
}

GUI::StaticText* CDialogSeekplayPanel::FindTitle(const char* name) const
{
    if (!m_notepads || m_personage.empty())
        return nullptr;
    GUI::Widget* notepad = m_notepads->FindChild(m_personage, true);
    GUI::Widget* title = notepad ? notepad->FindChild(name, true) : nullptr;
    auto* text = dynamic_cast<GUI::StaticText*>(title);
    if (!text)
        a_log(
            "CDialogSeekplayPanel. Notepad of '%s' has no text \"%s\"", m_personage.c_str(), name);
    return text;
}

aVector2 CDialogSeekplayPanel::PlaceTask(
    GUI::StaticText* title, const std::string& key, const std::string& section)
{
    aVector2 point(static_cast<float>(m_notepads->GetArea().x + title->GetArea().x),
        static_cast<float>(m_notepads->GetArea().y + title->GetArea().y));
    std::wstring text;
    if (!key.empty()) {
        text = TitleText(key, section);
        title->SetText(text);
        point.y += title->GetTextHeight();
    }
    title->SetText(text);
    return point;
}

bool CDialogSeekplayPanel::GetListOrigin(const std::string& personage, aVector2& origin) const
{
    const auto found = m_personageOrigins.find(personage);
    if (found == m_personageOrigins.end())
        return false;
    origin = found->second;
    return true;
}

void CDialogSeekplayPanel::SetPersonageTask(
    const std::string& key, const Groups* groups, const std::string& section)
{
    m_personageGroups = groups;
    m_personageSection = section;
    m_personageTitle = FindTitle("text");
    m_personageTaskKey = key;
    if (m_personageTitle)
        m_personageOrigins[m_personage] = PlaceTask(m_personageTitle, key, section);
    RefreshTitleVisibility();
}

void CDialogSeekplayPanel::SetRoomTask(
    const std::string& key, const Groups* groups, const std::string& section)
{
    m_roomTaskKey = key;
    m_roomTaskGroups = groups;
    m_roomTaskSection = section;
    m_roomTitle = FindTitle("text2");
    if (m_roomTitle)
        m_roomOrigins[m_personage] = PlaceTask(m_roomTitle, key, section);
    RefreshTitleVisibility();
    StackTitles();
}

void CDialogSeekplayPanel::StackTitles()
{
    if (!m_personageTitle || !m_roomTitle)
        return;
    const float below = std::trunc(m_roomTitle->GetTextHeight()) + kTitleGap;
    m_personageTitle->SetPosition(
        m_personageTitle->GetArea().x, m_roomTitle->GetArea().y + static_cast<int>(below));
    // The list starts under the title where it now stands, whatever its groups: an origin from
    // before the move would put the room's list over the titles.
    m_personageOrigins[m_personage]
        = PlaceTask(m_personageTitle, m_personageTaskKey, m_personageSection);
}

void CDialogSeekplayPanel::ClearTasks()
{
    m_personageGroups = nullptr;
    m_roomTaskGroups = nullptr;
    if (!m_personage.empty()) {
        SetRoomTask("", nullptr, "");
        SetPersonageTask("", nullptr, "");
    }
    m_newEvidence = false;
    m_newCard = false;
}

void CDialogSeekplayPanel::RefreshTitleVisibility()
{
    if (!m_personageTitle)
        return;
    const auto anyShown = [](const Groups* groups) {
        return groups
            && std::any_of(groups->begin(), groups->end(),
                [](const CFindItemsGroup& group) { return group.IsVisible(); });
    };
    m_personageTitle->SetVisible(anyShown(m_personageGroups) || anyShown(m_roomTaskGroups));
}

void CDialogSeekplayPanel::DrawTasks()
{
    m_taskLines.clear();
    aVector2 point;
    if (!m_itemTasks || !GetListOrigin(m_personage, point))
        return;
    DrawTaskList(m_personageTitle, m_personageSection, m_personageGroups, point);
    DrawTaskList(m_roomTitle, m_roomTaskSection, m_roomTaskGroups, point);
}

void CDialogSeekplayPanel::DrawTaskList(
    GUI::StaticText* title, const std::string& section, const Groups* groups, aVector2& point)
{
    if (!title || !groups || groups->empty())
        return;
    aFont* font = title->GetFont(false);
    const bool measurable = font && font->getData();
    const float fontSize = title->GetFontSize(false);
    const std::string colorText = title->Get("TextNormalColor");
    const uint32_t color = colorText.empty() ? 0xFFFFFFFFu : GUI::ParseColor(colorText);

    // The bullet's width and the font's line height, both at the title's size: a line pitch
    // taken from the unscaled font would not match the lines of a scaled title.
    float bullet = 0.f;
    float fontHeight = 0.f;
    float strikeMiddle = 0.f;
    if (measurable) {
        font->setSize(fontSize);
        font->setAngle(0.f);
        float width = 0.f;
        font->getStringSize(width, fontHeight, kBullet);
        bullet = std::trunc(width);
        strikeMiddle = std::trunc(StrikeMiddle(*font->getData()) * font->getScale());
    }

    GUI::StaticText& line = *m_itemTasks;
    // The line takes the title's colours, spacing and whole-pixel flag, and keeps its own
    // left-aligned, wrapped layout.
    line = *title;
    line.SetHorzFormatting(GUI::StaticText::kFormatLeft);
    line.SetVertFormatting(GUI::StaticText::kFormatTop);
    line.SetWordWrap(true);
    line.SetFont(font);
    line.SetFontSize(fontSize);
    const int32_t x = static_cast<int32_t>(std::trunc(bullet + point.x));
    const int32_t width = std::max(0, title->GetWidth() - static_cast<int32_t>(bullet));
    line.SetSize(width, line.GetHeight());

    const float spacing = title->GetLineSpacing();
    const int32_t pitch = static_cast<int32_t>(std::trunc(fontHeight + spacing));
    const float gap = std::trunc(spacing + 1.f);

    CResManager* resources = aApplication::Get() ? CResManager::getSingleton() : nullptr;
    for (const CFindItemsGroup& group : *groups) {
        if (!group.IsVisible())
            continue;
        TaskLine record;
        record.x = x;
        record.y = static_cast<int32_t>(std::trunc(point.y));
        record.bulletX = point.x;
        line.SetPosition(record.x, record.y);

        record.key = LineKey(group);
        const std::wstring* found = FindText(record.key, section);
        record.text = found && !found->empty() ? *found : L"@" + StrCp1251ToWide(record.key);
        line.SetText(record.text);
        const float textHeight = line.GetTextHeight();

        if (measurable) {
            font->setSize(fontSize);
            font->setAngle(0.f);
            font->color = color;
            font->drawString(std::trunc(point.x), std::trunc(point.y), kBullet, aFont::kSnap);
        }
        line.Draw();

        if (group.GetRemaining() == 0) {
            record.strikeLeft = point.x;
            record.strikeRight = point.x + static_cast<float>(title->GetWidth());
            const int32_t count = StrikeLineCount(textHeight, spacing, pitch);
            // Through the middle of the letters of each laid-out line: a fixed offset from the
            // line's middle falls under the letters of a font with room below them.
            for (int32_t k = 0; k < count; ++k) {
                const float offset = pitch > 0 ? static_cast<float>(k * pitch) + strikeMiddle
                                               : std::trunc(textHeight / 2.f);
                record.strikes.push_back(point.y + offset);
            }
            if (resources) {
                aGDI& gdi = resources->GetGDI();
                gdi.color = kStrikeColor;
                for (const float y : record.strikes)
                    gdi.drawLine(record.strikeLeft, y, record.strikeRight, y);
            }
        }
        point.y += textHeight + gap;
        m_taskLines.push_back(std::move(record));
    }
}
