#include "Seekplay/Dialogs/DialogSeekplayPanel.h"

#include "Seekplay/Inventory.h"
#include "gui/a_widget.h"
#include "kernel/a_resmanager.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr const char* kOwner = "CDialogSeekplayPanel::Init()";
constexpr const char* kWindow = "SeekplayInterface";
constexpr const char* kScoreText = "game_score";

bool IsVisibleWidget(const GUI::Widget* widget)
{
    return widget && widget->IsVisible();
}

} // namespace

std::wstring FormatScoreText(const std::wstring& pattern, int32_t score)
{
    std::wstring text;
    bool used = false;
    size_t i = 0;
    while (i < pattern.size()) {
        const wchar_t c = pattern[i];
        if (c != L'%') {
            text += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == L'%') {
            text += L'%';
            i += 2;
            continue;
        }
        // Flags, width, then the conversion; only an integer field takes the score, once.
        size_t end = i + 1;
        while (end < pattern.size() && std::wcschr(L"-+ 0#", pattern[end]) && pattern[end] != 0)
            ++end;
        size_t digits = 0;
        while (end < pattern.size() && pattern[end] >= L'0' && pattern[end] <= L'9' && digits < 3) {
            ++end;
            ++digits;
        }
        const bool integer = end < pattern.size()
            && (pattern[end] == L'd' || pattern[end] == L'i' || pattern[end] == L'u');
        if (used || !integer) {
            text += c;
            ++i;
            continue;
        }
        // The field is made of checked characters only, so it is safe as a format.
        std::wstring field = pattern.substr(i, end - i) + L"lld";
        wchar_t buffer[64];
        const long long value = pattern[end] == L'u'
            ? static_cast<long long>(static_cast<uint32_t>(score))
            : static_cast<long long>(score);
        const int written = std::swprintf(buffer, 64, field.c_str(), value);
        if (written > 0)
            text.append(buffer, static_cast<size_t>(std::min(written, 63)));
        used = true;
        i = end + 1;
    }
    return text;
}

CDialogSeekplayPanel::CDialogSeekplayPanel() = default;
CDialogSeekplayPanel::~CDialogSeekplayPanel() = default;

void CDialogSeekplayPanel::Init()
{
    if (m_state != 0)
        return;
    m_window = FindWidget(nullptr, kWindow, true, kOwner);
    if (m_window) {
        const auto find = [this](const char* name) {
            return FindWidget(m_window, name, true, kOwner);
        };
        m_gamePanel = find("GamePanel");
        m_blockWidget = find("BlockWidget");
        m_continuePanel = find("ContinueBtnPanel");
        m_backPanel = find("BackBtnPanel");
        m_solve = find("Solve");
        m_arrowLeft = find("ArrowLeft");
        m_arrowRight = find("ArrowRight");
        m_inventoryArea = find("InventoryArea");
        m_gameScore = find("GameScore");
        m_window->SetNotifyRender(true);
        BindHandler(m_window, GUI::Widget::EventEndRender,
            new GUI::_memberBinder<CDialogSeekplayPanel>(&CDialogSeekplayPanel::OnRender, this));
    }
    BindEvent(m_arrowLeft, GUI::Widget::EventClick, kCommandArrowLeft);
    BindEvent(m_arrowRight, GUI::Widget::EventClick, kCommandArrowRight);
    CDialogBase::Init();
    SetScore(0);
    SetBlockWidgetVisible(false);
}

bool CDialogSeekplayPanel::OnRender(const GUI::EventArgs& args)
{
    (void)args;
    m_state = 2;
    if (m_inventory)
        m_inventory->Render();
    return true;
}

void CDialogSeekplayPanel::SetScore(int32_t score)
{
    m_score = score;
    if (!m_gameScore)
        return;
    const CResManager* resources = CResManager::getSingleton();
    const std::wstring pattern = resources ? resources->GetString(kScoreText) : std::wstring();
    m_gameScore->SetText(pattern.empty() ? std::wstring() : FormatScoreText(pattern, score));
}

void CDialogSeekplayPanel::SetBlockWidgetVisible(bool visible)
{
    if (m_blockWidget)
        m_blockWidget->SetVisible(visible);
}

bool CDialogSeekplayPanel::IsBlockWidgetVisible() const
{
    return m_blockWidget && m_blockWidget->IsVisible(true);
}

bool CDialogSeekplayPanel::IsPointOverPanel(int32_t x, int32_t y) const
{
    if (m_gamePanel && m_gamePanel->GetAbsoluteRect().Contains(x, y))
        return true;
    for (const GUI::Widget* widget : {m_backPanel, m_solve, m_continuePanel})
        if (IsVisibleWidget(widget) && widget->GetAbsoluteRect().Contains(x, y))
            return true;
    return false;
}

aRect CDialogSeekplayPanel::GetInventoryArea() const
{
    return m_inventoryArea ? m_inventoryArea->GetArea() : aRect();
}

void CDialogSeekplayPanel::SetArrowVisible(Arrow arrow, bool visible)
{
    if (GUI::Widget* widget = arrow == kArrowLeft ? m_arrowLeft : m_arrowRight)
        widget->SetVisible(visible);
}

bool CDialogSeekplayPanel::IsArrowVisible(Arrow arrow) const
{
    const GUI::Widget* widget = arrow == kArrowLeft ? m_arrowLeft : m_arrowRight;
    return widget && widget->IsVisible(true);
}

void CDialogSeekplayPanel::SetRoomTask(const std::string& key,
    const std::vector<CFindItemsGroup>* groups, const std::string& section)
{
    m_roomTaskKey = key;
    m_roomTaskGroups = groups;
    m_roomTaskSection = section;
}
