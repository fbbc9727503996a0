/*
 * Drives the panel beside the room: Init finds the widgets by name and binds them, and a click
 * then only leaves a command code in m_state. Update runs the parts that need time or raw mouse
 * input. OnRender, at the end of the window's draw, sets the state back to 2, takes back a hint
 * nobody used and draws the task lists and the strip, so a command must be read before that draw
 * ends. Hint count, permission and payment work together through SetHintsCount, OnHintsClicked,
 * TakePaidHint and ReturnUnusedHint. SaveSelf and LoadSelf must keep the same field order.
 */
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particles.h"
#include "gui/a_button.h"
#include "gui/a_statictext.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

namespace {

constexpr const char* kDialogSeekplayPanelOwner = "CDialogSeekplayPanel::Init()";
constexpr const char* kWindow = "SeekplayInterface";
constexpr const char* kScoreText = "game_score";
constexpr const char* kInvestigationText = "investigation";
// At this speed a whole pulse lasts 2 / 0.7, about 2.9 seconds.
constexpr float kCluePulseSpeed = 0.7f; // phase units a second; a pulse is 2 units
// LoadSelf refuses a phase at or above this, and CluePulseAlpha mirrors the falling half about it,
// so the three must change together.
constexpr float kCluePulsePeriod = 2.f;
constexpr uint32_t kMinMagicStars = 12;

// Asks through the parents as well: a visible button in a hidden container counts as hidden.
// IsVisible(true), used for the block widget and the arrows, reads the widget's own flag instead.
bool IsVisibleWidget(const GUI::Widget* widget)
{
    return widget && widget->IsVisible();
}

bool IsEnabledWidget(const GUI::Widget* widget)
{
    return widget && widget->IsEnabled();
}

void SetWidgetVisible(GUI::Widget* widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

void SetWidgetEnabled(GUI::Widget* widget, bool enabled)
{
    if (widget)
        widget->SetEnabled(enabled);
}

// Null without an application, so callers test the result before asking it for strings, pictures
// or particles.
CResManager* Resources()
{
    return aApplication::Get() ? CResManager::getSingleton() : nullptr;
}

// The cursor, and whether the left button went down this frame.
bool LeftPressedAt(int32_t& x, int32_t& y)
{
    // Without an input server x and y keep the caller's values and the answer is false.
    const aApplication* app = aApplication::Get();
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    if (!input)
        return false;
    input->GetMousePos(x, y);
    return input->GetMouseButtonState(0) == INPUT_PRESSED;
}

bool MouseOver(const GUI::Widget* widget)
{
    const aApplication* app = aApplication::Get();
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    if (!input || !widget)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    input->GetMousePos(x, y);
    return widget->GetAbsoluteRect().Contains(x, y);
}

} // namespace

// Copies the template character by character and rewrites just the first integer field. With score
// 42, "Score: %05d %%" gives "Score: 00042 %": the scan takes "0" as a flag and "5" as the width,
// formats through "%05lld" and turns "%%" into "%".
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
        // wcschr also finds the null that ends its set, so a null character inside the template
        // has to be ruled out separately or it would pass as a flag.
        while (end < pattern.size() && std::wcschr(L"-+ 0#", pattern[end]) && pattern[end] != 0)
            ++end;
        // At most three width digits are taken. A fourth one then stands where the conversion
        // letter should be, so "%1234d" is no integer field and stays as written.
        size_t digits = 0;
        while (end < pattern.size() && pattern[end] >= L'0' && pattern[end] <= L'9' && digits < 3) {
            ++end;
            ++digits;
        }
        const bool integer = end < pattern.size()
            && (pattern[end] == L'd' || pattern[end] == L'i' || pattern[end] == L'u');
        // Only the "%" is copied here; the rest of the field follows as plain text on the next
        // rounds. A second "%d" therefore comes out unchanged, and so does "%s", which never
        // reaches swprintf.
        if (used || !integer) {
            text += c;
            ++i;
            continue;
        }
        // The field is made of checked characters only, so it is safe as a format.
        std::wstring field = pattern.substr(i, end - i) + L"lld";
        wchar_t buffer[64];
        // For "%u" the score goes through uint32_t before it is widened, so -1 shows as
        // 4294967295, as an unsigned 32-bit field would print it; "%d" and "%i" keep the sign.
        const long long value = pattern[end] == L'u'
            ? static_cast<long long>(static_cast<uint32_t>(score))
            : static_cast<long long>(score);
        const int written = std::swprintf(buffer, 64, field.c_str(), value);
        // swprintf returns a negative number when it fails or the result does not fit the buffer;
        // nothing is appended then.
        if (written > 0)
            text.append(buffer, static_cast<size_t>(std::min(written, 63)));
        used = true;
        i = end + 1;
    }
    return text;
}

uint32_t CluePulseAlpha(float phase)
{
    // A triangle wave: phases 0.5 and 1.5 both give level 0.5, that is 127.5, cut to 127; phase 1
    // gives 255. The clamp keeps a phase outside 0..2 from leaving the byte that is later shifted
    // into the colour.
    const float level = phase < 1.f ? phase : kCluePulsePeriod - phase;
    return static_cast<uint32_t>(std::clamp(std::trunc(255.f * level), 0.f, 255.f));
}

CDialogSeekplayPanel::CDialogSeekplayPanel()
    : SaveLoadEntity(kRecordName)
{
}
CDialogSeekplayPanel::~CDialogSeekplayPanel() = default;

void CDialogSeekplayPanel::Init()
{
    if (m_state != 0)
        return;
    m_window = FindWidget(nullptr, kWindow, true, kDialogSeekplayPanelOwner);
    if (m_window) {
        const auto find = [this](const char* name) {
            return FindWidget(m_window, name, true, kDialogSeekplayPanelOwner);
        };
        m_gamePanel = find("GamePanel");
        m_blockWidget = find("BlockWidget");
        m_continuePanel = find("ContinueBtnPanel");
        m_continue = find("Continue");
        m_backPanel = find(SpyNames::kBackBtnPanel);
        m_back = find("Back");
        m_clues = find("Clues");
        m_map = find("Map");
        m_solvePanel = find(SpyNames::kSolveBtnPanel);
        m_solve = find("Solve");
        m_fotos = find("PersonagesFotos");
        m_notepads = find("PersonagesNotepads");
        m_arrowLeft = find("ArrowLeft");
        m_arrowRight = find("ArrowRight");
        m_hints = find("Hints");
        m_hintsCountText = find("HintsCount");
        m_blockInventory = find("BlockInventory");
        m_levelNumber = find("LevelNumber");
        m_gameScore = find("GameScore");
        m_inventoryArea = find("InventoryArea");

        m_window->SetNotifyRender(true);
        BindHandler(m_window, GUI::Widget::EventEndRender,
            new GUI::_memberBinder<CDialogSeekplayPanel>(&CDialogSeekplayPanel::OnRender, this));
        if (m_continue) {
            m_continue->SetNotifyRender(true);
            BindHandler(m_continue, GUI::Widget::EventEndRender,
                new GUI::_memberBinder<CDialogSeekplayPanel>(
                    &CDialogSeekplayPanel::OnContinueRendered, this));
        }
        BindEvent(m_continue, GUI::Widget::EventClick, kCommandBack);
        if (m_back)
            m_back->SetNotifyRender(true);
        BindEvent(m_back, GUI::Widget::EventClick, kCommandBack);
        BindEvent(m_solve, GUI::Widget::EventClick, kCommandSolve);
        // "Hints" gets a handler where the other buttons get a plain command, because its click
        // must also pay the hint.
        BindHandler(m_hints, GUI::Widget::EventClick,
            new GUI::_memberBinder<CDialogSeekplayPanel>(
                &CDialogSeekplayPanel::OnHintsClicked, this));
        if (m_clues) {
            m_clues->SetNotifyRender(true);
            BindHandler(m_clues, GUI::Widget::EventEndRender,
                new GUI::_memberBinder<CDialogSeekplayPanel>(
                    &CDialogSeekplayPanel::OnCluesRendered, this));
            // Only picture buttons have a picture to pulse.
            if (dynamic_cast<GUI::ImageButton*>(m_clues))
                m_cluesImage = m_clues->Get("Image");
        }
        BindEvent(m_clues, GUI::Widget::EventClick, kCommandClues);
        BindEvent(m_map, GUI::Widget::EventClick, kCommandMap);
        m_menu = find("Menu");
        BindEvent(m_menu, GUI::Widget::EventClick, kCommandMenu);
        BindEvent(m_arrowLeft, GUI::Widget::EventClick, kCommandArrowLeft);
        BindEvent(m_arrowRight, GUI::Widget::EventClick, kCommandArrowRight);
        CreateMagicStars();
    }

    m_cluePhase = 0.f;
    m_hintsCount = 0;
    m_hintsAllowed = true;
    m_hintPaid = false;
    m_newEvidence = false;
    m_newCard = false;
    m_inventory = nullptr;
    m_personageGroups = nullptr;
    m_roomTaskGroups = nullptr;
    m_taskLines.clear();

    // A text of the panel's own, not looked up in the window, so it exists even when the layout is
    // missing.
    m_itemTasks = std::make_shared<GUI::StaticText>("ItemTasks");
    m_itemTasks->Initialize();
    m_itemTasks->SetSize(m_itemTasks->GetWidth(), 256);

    CDialogBase::Init();
    // The starting values go through the setters so that the widgets show them too; this has to
    // follow the lookups above, since the setters skip widgets that are still null.
    SetScore(0);
    SetHintsCount(0);
    SetBlockWidgetVisible(false);
}

void CDialogSeekplayPanel::CreateMagicStars()
{
    if (!m_continuePanel || !m_continue)
        return;
    CResManager* resources = Resources();
    const aParticleSystem* stars = resources ? resources->GetParticleSystem("MagicStars") : nullptr;
    if (!stars)
        return;
    // Position, size and rate are set on a copy, so the shared template in the resources keeps its
    // own.
    m_magicStars = std::make_shared<aParticleSystem>(*stars);
    const float halfWidth = static_cast<float>(m_continue->GetWidth()) * 0.5f;
    const float halfHeight = static_cast<float>(m_continue->GetHeight()) * 0.5f;
    // The container's corner plus half the button's size: this is the button's centre as long as
    // the button sits in the top-left corner of its container.
    m_magicStars->setPosition(static_cast<float>(m_continuePanel->GetAbsoluteX()) + halfWidth,
        static_cast<float>(m_continuePanel->GetAbsoluteY()) + halfHeight);
    m_magicStars->settings.emitter_size[0] = halfWidth;
    m_magicStars->settings.emitter_size[1] = halfHeight;
    // One star a second for each 400 square pixels of half width times half height, but at least
    // 12. A 400 x 100 button gives 200 * 50 / 400 = 25; a 200 x 80 one gives 10 and is raised to
    // 12. The upper bound keeps the float within uint32_t for the cast.
    const float count = std::trunc(halfWidth * halfHeight / 400.f);
    m_magicStars->settings.emit_per_sec = count > static_cast<float>(kMinMagicStars)
        ? static_cast<uint32_t>(std::min(count, 4.0e9f))
        : kMinMagicStars;
    m_magicStars->killAll();
    m_magicStars->fire();
}

void CDialogSeekplayPanel::Hide()
{
    CDialogBase::Hide();
    // A hidden window has no end of draw in which OnRender could give the hint back, so it is done
    // here.
    ReturnUnusedHint();
}

void CDialogSeekplayPanel::Update(float dt)
{
    // Stands before the block check, so the stars keep moving under a dialog, while the pulse, the
    // refused-hint press and the titles below wait.
    if (m_magicStars && IsVisibleWidget(m_continue) && IsEnabledWidget(m_continue))
        m_magicStars->update(dt);
    if (IsBlockWidgetVisible())
        return;
    m_cluePhase += dt * kCluePulseSpeed;
    // Written as a negated comparison so that a NaN phase is reset as well. The phase restarts at
    // 0 and drops the excess: 1.95 plus a step of 0.07 gives 0, not 0.02.
    if (!(m_cluePhase < kCluePulsePeriod) || m_cluePhase < 0.f)
        m_cluePhase = 0.f;
    int32_t x = 0;
    int32_t y = 0;
    // The press is read from the mouse itself, because OnHintsClicked is there for the enabled
    // button and turns away a click without a hint to give.
    if (m_hints && !m_hints->IsEnabled() && LeftPressedAt(x, y)
        && m_hints->GetAbsoluteRect().Contains(x, y))
        m_state = kCommandHintsRefused;
    RefreshTitleVisibility();
}

bool CDialogSeekplayPanel::OnRender(const GUI::EventArgs& args)
{
    (void)args;
    // From here on the frame's command is gone; whoever acts on it must have read the state, and
    // taken the paid hint, earlier in the frame.
    m_state = 2;
    ReturnUnusedHint();
    DrawTasks();
    if (m_inventory)
        m_inventory->Render();
    if (!m_inventoryEnabled && m_blockInventory) {
        // Drawn over the strip without ever being there to take a click.
        m_blockInventory->SetVisible(true);
        m_blockInventory->Render();
        m_blockInventory->SetVisible(false);
    }
    return true;
}

bool CDialogSeekplayPanel::OnContinueRendered(const GUI::EventArgs& args)
{
    (void)args;
    if (m_magicStars)
        m_magicStars->render();
    return true;
}

bool CDialogSeekplayPanel::OnCluesRendered(const GUI::EventArgs& args)
{
    (void)args;
    // An empty m_cluesImage means "Clues" is missing or not a picture button, which leaves nothing
    // to pulse.
    if (!m_newCard || !IsEnabledWidget(m_clues) || m_cluesImage.empty())
        return true;
    // Under the cursor the pulse is left out, unless the block widget is up and keeps the mouse
    // from the button anyway.
    if (!IsBlockWidgetVisible() && MouseOver(m_clues))
        return true;
    CResManager* resources = Resources();
    aImageManager* images = resources ? resources->GetImageManager() : nullptr;
    const aImage* image
        = images && images->Exists(m_cluesImage) ? images->GetImage(m_cluesImage) : nullptr;
    if (!image)
        return true;
    // The picture is treated as five equal frames stacked downwards, of which the last is drawn.
    // Dividing before multiplying keeps the offset a whole number of frames: a height of 203 gives
    // frames of 40 rows and a start at row 160.
    const int32_t height = static_cast<int32_t>(image->getHeight());
    const aRect source(0, static_cast<int16_t>(height / 5 * 4),
        static_cast<uint16_t>(image->getWidth()), static_cast<uint16_t>(height / 5));
    const uint32_t alpha = CluePulseAlpha(m_cluePhase);
    // White with the pulse in the top byte, so the picture keeps its colours and only its strength
    // changes: alpha 127 gives 0x7FFFFFFF.
    image->draw(static_cast<float>(m_clues->GetAbsoluteX()),
        static_cast<float>(m_clues->GetAbsoluteY()), source, alpha << 24 | 0xFFFFFFu, nullptr, 0.f,
        nullptr, true);
    return true;
}

// ---- Personage

void CDialogSeekplayPanel::SetPersonage(const std::string& name)
{
    // Goes through all children without stopping at the match, since the others have to be hidden
    // in the same pass. A missing parent counts as no match.
    const auto show = [&name](GUI::Widget* parent) {
        bool matched = false;
        if (parent)
            for (GUI::Widget* child : parent->GetChildren()) {
                const bool mine = child->GetName() == name;
                child->SetVisible(mine);
                matched = matched || mine;
            }
        return matched;
    };
    if (!show(m_fotos))
        a_log("CDialogSeekplayPanel::SetPersonage(). Foto for personage '%s' not exist",
            name.c_str());
    // The notepad alone decides m_personage; a missing photo is just logged.
    if (show(m_notepads))
        m_personage = name;
    else
        a_log("CDialogSeekplayPanel::SetPersonage(). Notepad for personage '%s' not exist",
            name.c_str());
}

void CDialogSeekplayPanel::ForgetPersonages()
{
    // Unlike ClearTasks, this leaves the task keys and both new flags alone.
    m_inventory = nullptr;
    m_personageGroups = nullptr;
    m_roomTaskGroups = nullptr;
    m_taskLines.clear();
}

// ---- Hints and score

void CDialogSeekplayPanel::SetHintsCount(int32_t count)
{
    m_hintsCount = count;
    UpdateHintsButton();
    SetTextNow(m_hintsCountText, std::to_wstring(count));
}

void CDialogSeekplayPanel::SetHintsEnabled(bool allowed)
{
    m_hintsAllowed = allowed;
    UpdateHintsButton();
}

void CDialogSeekplayPanel::UpdateHintsButton()
{
    // A negative count is no hint to give.
    SetWidgetEnabled(m_hints, m_hintsCount > 0 && m_hintsAllowed);
}

bool CDialogSeekplayPanel::OnHintsClicked(const GUI::EventArgs& args)
{
    (void)args;
    // Checked again here, so a click that arrives despite the disabled button cannot push the
    // count below 0.
    if (m_hintsCount <= 0 || !m_hintsAllowed)
        return true;
    // Lowering the count also refreshes the button: paying the last hint, 1 to 0, disables "Hints"
    // at once, and ReturnUnusedHint enables it again if the hint comes back.
    SetHintsCount(m_hintsCount - 1);
    m_hintPaid = true;
    m_state = kCommandHints;
    return true;
}

bool CDialogSeekplayPanel::TakePaidHint()
{
    // Clearing the flag is what makes the payment final: ReturnUnusedHint finds nothing to give
    // back, and a second call in the same frame gets false.
    const bool paid = m_hintPaid;
    m_hintPaid = false;
    return paid;
}

void CDialogSeekplayPanel::ReturnUnusedHint()
{
    if (!m_hintPaid)
        return;
    // Cleared before the count goes up, so one payment is returned once even when Hide and
    // OnRender both come here. With 3 hints, a click leaves 2 and an unused hint makes it 3 again.
    m_hintPaid = false;
    SetHintsCount(m_hintsCount + 1);
}

void CDialogSeekplayPanel::SetScore(int32_t score)
{
    // Stored before the widget test, so GetScore and the record are right even without
    // "GameScore".
    m_score = score;
    if (!m_gameScore)
        return;
    const CResManager* resources = Resources();
    const std::wstring pattern = resources ? resources->GetString(kScoreText) : std::wstring();
    SetTextNow(m_gameScore, pattern.empty() ? std::wstring() : FormatScoreText(pattern, score));
}

void CDialogSeekplayPanel::SetInvestigationNumber(int32_t number)
{
    if (!m_levelNumber)
        return;
    const CResManager* resources = Resources();
    const std::wstring label
        = resources ? resources->GetString(kInvestigationText) : std::wstring();
    // The number is neither kept in a member nor written to the record, so it has to be set again
    // after a load. Without the resources the label is empty and the text is a blank and the
    // number.
    SetTextNow(m_levelNumber, label + L" " + std::to_wstring(number));
}

// ---- Buttons

void CDialogSeekplayPanel::SetBlockWidgetVisible(bool visible)
{
    SetWidgetVisible(m_blockWidget, visible);
}

bool CDialogSeekplayPanel::IsBlockWidgetVisible() const
{
    // The block widget's own flag counts, whether or not its parents are shown.
    return m_blockWidget && m_blockWidget->IsVisible(true);
}

bool CDialogSeekplayPanel::IsPointOnBlockedButton(int32_t x, int32_t y) const
{
    // The point has to lie on the cover first; buttons reaching out beyond it are not blocked
    // there.
    if (!IsBlockWidgetVisible() || !m_blockWidget->GetAbsoluteRect().Contains(x, y))
        return false;
    for (const GUI::Widget* button :
        { m_hints, m_clues, m_map, m_menu, m_arrowLeft, m_arrowRight, m_back, m_continue, m_solve })
        if (IsVisibleWidget(button) && button->GetAbsoluteRect().Contains(x, y))
            return true;
    return false;
}

void CDialogSeekplayPanel::SetBackVisible(bool visible)
{
    // Shows or hides the container, while IsBackVisible asks the button through its parents, so it
    // answers true only when both are visible. "Continue" and "Solve" work the same way.
    SetWidgetVisible(m_backPanel, visible);
}

void CDialogSeekplayPanel::SetContinueVisible(bool visible)
{
    SetWidgetVisible(m_continuePanel, visible);
}

void CDialogSeekplayPanel::SetSolveVisible(bool visible)
{
    SetWidgetVisible(m_solvePanel, visible);
}

void CDialogSeekplayPanel::SetMapEnabled(bool enabled)
{
    SetWidgetEnabled(m_map, enabled);
}

void CDialogSeekplayPanel::SetCluesEnabled(bool enabled)
{
    SetWidgetEnabled(m_clues, enabled);
}

bool CDialogSeekplayPanel::IsBackVisible() const
{
    return IsVisibleWidget(m_back);
}

bool CDialogSeekplayPanel::IsContinueVisible() const
{
    return IsVisibleWidget(m_continue);
}

bool CDialogSeekplayPanel::IsSolveVisible() const
{
    return IsVisibleWidget(m_solve);
}

bool CDialogSeekplayPanel::IsMapEnabled() const
{
    return IsEnabledWidget(m_map);
}

bool CDialogSeekplayPanel::IsCluesEnabled() const
{
    return IsEnabledWidget(m_clues);
}

bool CDialogSeekplayPanel::IsHintsButtonEnabled() const
{
    return IsEnabledWidget(m_hints);
}

bool CDialogSeekplayPanel::IsPointOverPanel(int32_t x, int32_t y) const
{
    // The bar counts whether visible or not, unlike the widgets below.
    if (m_gamePanel && m_gamePanel->GetAbsoluteRect().Contains(x, y))
        return true;
    // "Solve" is tested by the button itself, the other two by their containers, so the rest of
    // the "Solve" container still lets clicks through to the room.
    for (const GUI::Widget* widget : { m_backPanel, m_solve, m_continuePanel })
        if (IsVisibleWidget(widget) && widget->GetAbsoluteRect().Contains(x, y))
            return true;
    return false;
}

// ---- Inventory strip

aRect CDialogSeekplayPanel::GetInventoryArea() const
{
    return m_inventoryArea ? m_inventoryArea->GetArea() : aRect();
}

void CDialogSeekplayPanel::SetArrowVisible(Arrow arrow, bool visible)
{
    SetWidgetVisible(arrow == kArrowLeft ? m_arrowLeft : m_arrowRight, visible);
}

bool CDialogSeekplayPanel::IsArrowVisible(Arrow arrow) const
{
    const GUI::Widget* widget = arrow == kArrowLeft ? m_arrowLeft : m_arrowRight;
    return widget && widget->IsVisible(true);
}

// ---- Record

void CDialogSeekplayPanel::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    // Each flag takes one byte, 0 or 1, and LoadSelf refuses other values. The sizes add up to 4 +
    // 4 + 4 flags + 4 + 9 flags = 25, which kPayloadSize has to match.
    const auto flag = [&out](bool value) { out.writeU8(value ? 1 : 0); };
    out.writeF32(m_cluePhase);
    out.writeI32(m_hintsCount);
    flag(m_hintsAllowed);
    flag(m_inventoryEnabled);
    flag(m_newEvidence);
    flag(m_newCard);
    out.writeI32(m_score);
    flag(IsVisibleWidget(m_window));
    // Stored the other way round from its neighbours: 1 means the block widget is hidden, and
    // LoadSelf negates it again.
    flag(!IsVisibleWidget(m_blockWidget));
    flag(IsVisibleWidget(m_back));
    flag(IsVisibleWidget(m_solve));
    flag(IsVisibleWidget(m_continue));
    flag(IsEnabledWidget(m_map));
    flag(IsEnabledWidget(m_clues));
    flag(IsVisibleWidget(m_arrowLeft));
    flag(IsVisibleWidget(m_arrowRight));
}

void CDialogSeekplayPanel::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    // Marks the reader as failed for the caller. All reading and checking comes before the first
    // change to the panel, so a refused record leaves it as it was.
    const auto refuse = [this, &in](const char* why) {
        a_log("CDialogSeekplayPanel::LoadSelf(). Record '%s' refused: %s", m_saveName.c_str(), why);
        in.fail();
    };
    const float phase = in.readF32();
    const int32_t hints = in.readI32();
    uint8_t flags[4] = {};
    for (uint8_t& value : flags)
        value = in.readU8();
    const int32_t score = in.readI32();
    uint8_t shown[9] = {};
    for (uint8_t& value : shown)
        value = in.readU8();
    if (in.failed())
        return refuse("it ends early");
    if (!std::all_of(std::begin(flags), std::end(flags), a_isFlagByte)
        || !std::all_of(std::begin(shown), std::end(shown), a_isFlagByte))
        return refuse("a flag is neither 0 nor 1");
    const bool allowed = flags[0] == 1;
    const bool inventoryEnabled = flags[1] == 1;
    const bool newEvidence = flags[2] == 1;
    const bool newCard = flags[3] == 1;
    // Negated as a whole so that NaN, for which both comparisons are false, is refused too.
    if (!(phase >= 0.f && phase < kCluePulsePeriod))
        return refuse("its pulse phase is out of range");

    // Has to come before the flags are restored, because it also clears the new-evidence and
    // new-card flags set below.
    ClearTasks();
    m_cluePhase = phase;
    SetHintsCount(std::max(hints, 0));
    m_hintsAllowed = allowed;
    // SetHintsCount above still used the old permission, so the button is worked out again with
    // the loaded one.
    UpdateHintsButton();
    m_inventoryEnabled = inventoryEnabled;
    m_newEvidence = newEvidence;
    m_newCard = newCard;
    SetScore(score);
    if (shown[0])
        Show();
    else
        Hide();
    SetWidgetVisible(m_blockWidget, !shown[1]);
    // The flags were read from the buttons but go to their containers, the same widgets that
    // SetBackVisible, SetSolveVisible and SetContinueVisible switch.
    SetWidgetVisible(m_backPanel, shown[2]);
    SetWidgetVisible(m_solvePanel, shown[3]);
    SetWidgetVisible(m_continuePanel, shown[4]);
    SetWidgetEnabled(m_map, shown[5]);
    SetWidgetEnabled(m_clues, shown[6]);
    SetWidgetVisible(m_arrowLeft, shown[7]);
    SetWidgetVisible(m_arrowRight, shown[8]);
}
