/*
 * Shows one help balloon at a time and fades it in and out, keeping count of how often each tip
 * may still be asked for. Load finds the widgets, measures the layout and fills the tip records.
 * ShowTip and ShowUserTip both end in Display, which lays out the text, sizes and places the
 * balloon around it and sets m_timer to 0; from then on the managers' per-frame calls run
 * UpdateFadeStep. The shared state is m_shown, the tip on screen or null, and m_timer, whose sign
 * tells showing from fading out. Virtual hooks let CTipManager add its buttons to the common
 * layout.
 */
#include "Seekplay/Dialogs/TipManager.h"

#include "gui/a_guiserver.h"
#include "gui/a_statictext.h"
#include "gui/a_widget.h"
#include "gui/a_window.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "sound/a_sound.h"
#include "sound/a_soundmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The quarter's number 0 to 3 is appended, so quarter 2 uses the style "tip_style2".
constexpr const char* kStylePrefix = "tip_style";

// Counters count down past -1 for unlimited tips; they stop at the smallest value rather than
// wrap.
int32_t CountDown(int32_t value)
{
    return value == INT32_MIN ? value : value - 1;
}

} // namespace

// ---- CTipBalloons ---------------------------------------------------------------------------

CTipBalloons::CTipBalloons(const char* owner, const char* window, bool balloonIsWindow)
    : m_owner(owner)
    , m_windowName(window)
    , m_balloonIsWindow(balloonIsWindow)
{
}

CTipBalloons::~CTipBalloons()
{
    // The binders made in FindExtraWidgets hold a pointer to the manager, so an event fired after
    // its death would call into a dead object. This is also why the manager has to go before the
    // GUI server.
    for (GUI::EventConnection* connection : m_connections)
        if (connection && connection->event)
            connection->event->Unsubscribe(connection->subscriber);
}

GUI::Widget* CTipBalloons::Find(const char* name) const
{
    // Without the window the result is null and nothing is logged here, since Load has already
    // reported the window itself.
    GUI::Widget* widget = m_window ? m_window->FindChild(name, true) : nullptr;
    if (m_window && !widget)
        a_log("%s::Load(): widget \"%s\" not found", m_owner, name);
    return widget;
}

void CTipBalloons::Subscribe(GUI::Widget* widget, const char* event, GUI::Subscriber* subscriber)
{
    // Callers create the subscriber inline with new, so a missing widget would leak it if it were
    // not deleted here.
    if (!widget) {
        delete subscriber;
        return;
    }
    m_connections.push_back(widget->SubscribeEvent(event, subscriber));
}

void CTipBalloons::Load(const std::string& fileName)
{
    // Widgets and measures are taken only while no window has been found. Display later resizes
    // and moves the same widgets, so measuring again on a second Load would take the last tip's
    // geometry for the layout's.
    if (!m_window) {
        GUI::Server* server = GUI::Server::Get();
        GUI::Widget* root = server ? server->GetRoot() : nullptr;
        m_window = root ? root->FindChild(m_windowName, true) : nullptr;
        if (!m_window)
            a_log("%s::Load(): window \"%s\" not found", m_owner, m_windowName);
        m_balloon = m_balloonIsWindow ? m_window : Find("balloon");
        m_textWidget = Find("text");
        // Has to follow the lookups above, because CTipManager subscribes to m_window and
        // m_balloon in it.
        FindExtraWidgets();

        CResManager* resources = CResManager::getSingleton();
        aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
        // Optional: without it the balloon comes up silently.
        m_showSound = sounds && sounds->Exists("show_tip") ? sounds->GetSound("show_tip") : nullptr;
        for (int32_t quarter = 0; quarter < kStyleCount; ++quarter)
            m_styles[static_cast<size_t>(quarter)]
                = server ? server->GetStyle(kStylePrefix + std::to_string(quarter)) : nullptr;
        // The balloon's place in the layout doubles as the pointer's geometry: its x is how far
        // the pointer sits from the balloon's side, its y the height the pointer takes up.
        if (m_balloon) {
            const aRect& area = m_balloon->GetArea();
            m_balloonWidth = area.width;
            m_pointerHeight = area.y;
            m_minHeight = area.height;
            m_pointerDistance = area.x;
        }
        if (m_textWidget)
            m_textMargin = m_textWidget->GetArea().y;
        if (m_window)
            m_window->SetVisible(false);
    }

    aOptionsFile file(fileName);
    const bool general = file.SelectSection("General");
    if (!general)
        a_log("%s::Load(): no [General] in '%s'", m_owner, fileName.c_str());
    float fade = general ? file.GetFloatDef("FadeTime", 0.f) : 0.f;
    // No fade time (or a nonsensical one) shows and hides the balloon at once instead of
    // dividing by it.
    if (!(fade > 0.f))
        fade = 0.f;
    m_fadeTime = fade;
    m_closeAnywhereTime = general ? file.GetFloatDef("CloseAnywhereTime", 0.f) : 0.f;
    // The first section holds the settings, never a tip.
    file.FirstSection();
    if (!file.IsEnd())
        file.NextSection();
    for (; !file.IsEnd(); file.NextSection()) {
        const std::string name = file.GetSectionName();
        // A record already present is kept, so a second Load changes it in place and m_shown stays
        // valid.
        auto [found, added] = m_tips.try_emplace(name);
        Tip& tip = found->second;
        if (added)
            tip.name = name;
        // The three keys tested with HasKey keep the earlier value when a repeated Load finds them
        // absent, while X, Y and Width fall back to their defaults.
        if (file.HasKey("Quarter"))
            tip.quarter = CheckedQuarter(file.GetIntDef("Quarter", -1), "Load", name);
        if (file.HasKey("TimesPerLevel"))
            tip.timesPerLevel = file.GetIntDef("TimesPerLevel", -1);
        if (file.HasKey("LevelsCount"))
            tip.levelsCount = file.GetIntDef("LevelsCount", -1);
        tip.x = file.GetIntDef("X", 0);
        tip.y = file.GetIntDef("Y", 0);
        tip.width = file.GetIntDef("Width", m_balloonWidth);
        // Both counters start afresh with each Load, so saved counters must be restored after it.
        tip.timesLeft = tip.timesPerLevel;
        tip.levelsLeft = tip.levelsCount;
    }
    // The user tip is always given a record here, so it takes a place in the name order and in the
    // saved record too.
    auto [user, added] = m_tips.try_emplace(kUserTip);
    if (added) {
        user->second.name = kUserTip;
        user->second.width = m_balloonWidth;
    }
}

int32_t CTipBalloons::CheckedQuarter(
    int32_t quarter, const char* where, const std::string& tip) const
{
    // IsQuarter accepts -1 as well, so "choose from the point" passes without a log line.
    if (IsQuarter(quarter))
        return quarter;
    a_log("%s::%s(): tip '%s' has quarter %d, none of -1..3; taken as -1", m_owner, where,
        tip.c_str(), static_cast<int>(quarter));
    return -1;
}

CTipBalloons::Tip* CTipBalloons::FindTip(const std::string& name)
{
    const auto found = m_tips.find(name);
    if (found == m_tips.end()) {
        a_log("CTipManager::FindTip - tip '%s' not defined", name.c_str());
        return nullptr;
    }
    return &found->second;
}

bool CTipBalloons::ShowTip(const std::string& name, int32_t x, int32_t y, const std::wstring& text)
{
    Tip* tip = FindTip(name);
    if (!tip || tip->levelsLeft == 0 || tip->timesLeft == 0)
        return false;
    // Counted before the checks below, so a disabled tip still counts as asked for and NextLevel
    // takes a level from it. With 2 times per level the counter goes 2, 1, 0 and the third request
    // is refused; an unlimited -1 goes to -2, -3 and on without meeting 0.
    tip->timesLeft = CountDown(tip->timesLeft);
    if (!tip->enabled || !IsShowTipsOn())
        return false;
    Display(*tip, x, y, !m_balloonIsWindow, text);
    return true;
}

void CTipBalloons::HideTip()
{
    // m_timer keeps its last value; the fade and click code tests m_shown first, and Display sets
    // the timer again.
    if (m_window)
        m_window->SetVisible(false);
    m_shown = nullptr;
}

// The order matters: the width fixes how the text wraps, the text's height fixes the balloon's,
// and that height is needed to place a balloon above its point. A tip already on screen is
// replaced at once, without a fade-out.
void CTipBalloons::Display(
    Tip& tip, int32_t x, int32_t y, bool withButtons, const std::wstring& text)
{
    // Points into m_tips; map nodes stay where they are when others are added, and no record is
    // erased.
    m_shown = &tip;
    int32_t quarter = IsQuarter(tip.quarter) ? tip.quarter : -1;
    // A point at (600, 100) gives 1, a balloon to the left and below; (600, 500) gives 3, to the
    // left and above.
    if (quarter == -1)
        quarter = (x >= 512 ? 1 : 0) | (y > 384 ? 2 : 0);
    m_shownQuarter = quarter;

    // Numbers of the tips file may be anything: the sums are made wide and kept in range.
    const auto fit = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    const int64_t width = tip.width;
    const int32_t textWidth = fit(width - 2 * int64_t { m_textMargin });
    int32_t textHeight = 0;
    if (m_textWidget) {
        auto* staticText = dynamic_cast<GUI::StaticText*>(m_textWidget);
        if (staticText)
            staticText->SetHorzFormatting(tip.alignment);
        // The new width must be in place before the text is measured. The box is very tall for the
        // measurement and is cut to the measured height afterwards.
        m_textWidget->SetSize(textWidth, 10000);
        if (!text.empty()) {
            m_textWidget->SetText(text);
        } else {
            const CResManager* resources = CResManager::getSingleton();
            m_textWidget->SetText(
                resources ? resources->GetString("tip." + tip.name, "") : std::wstring());
        }
        if (staticText)
            textHeight = static_cast<int32_t>(staticText->GetTextHeight() + 0.5f);
        m_textWidget->SetSize(textWidth, textHeight);
    }

    // With a text 60 high, a margin of 10, a pointer of 20 and 30 for the buttons, the balloon is
    // 60 + 20 + 20 + 30 = 130 high. A short text does not shrink it below its layout height.
    const int32_t height = std::max(fit(int64_t { textHeight } + 2 * int64_t { m_textMargin }
                                        + m_pointerHeight + ExtraHeight(withButtons)),
        m_minHeight);

    if (m_balloon) {
        GUI::Style* style = m_styles[static_cast<size_t>(quarter)];
        auto* window = dynamic_cast<GUI::Window*>(m_balloon);
        // The style is set by name, and only if Load found it; otherwise the balloon keeps the one
        // it has.
        if (style && window) {
            window->BeginFillProperties();
            window->Set("NormalStyle", kStylePrefix + std::to_string(quarter));
            window->EndFillProperties();
        }
        m_balloon->SetSize(fit(width), height);
    }

    // Each axis falls back to the tip's own value separately, so -1 cannot be used as a real
    // coordinate.
    const int64_t pointX = x == -1 ? tip.x : x;
    const int64_t pointY = y == -1 ? tip.y : y;
    // For a point at x 600, a pointer distance of 40 and a width of 300, a balloon to the left
    // starts at 600 + 40 - 300 = 340 and ends 40 past the point; one to the right starts at 560,
    // 40 before it.
    const int32_t balloonX
        = fit((quarter & 1) ? pointX + m_pointerDistance - width : pointX - m_pointerDistance);
    // Above the point the balloon's bottom edge lies on it, below the point its top edge does.
    const int32_t balloonY = fit((quarter & 2) ? pointY - height : pointY);

    // A balloon below its point has the pointer on top, so the text moves down by the pointer's
    // height; above the point that space is left at the bottom.
    const int32_t textY = (quarter & 2) ? m_textMargin : m_textMargin + m_pointerHeight;
    if (m_textWidget)
        m_textWidget->SetPosition(m_textWidget->GetArea().x, textY);
    PlaceButtons(withButtons, textY, textHeight);

    if (m_balloon) {
        // Made transparent before the window is shown, so that the balloon does not flash up at
        // the opacity the last tip left.
        m_balloon->SetAlpha(0.f);
        m_balloon->SetPosition(balloonX, balloonY);
    }
    if (m_window) {
        m_window->SetVisible(true);
        m_window->BringToFront();
    }
    if (m_showSound)
        m_showSound->Play(false, false);
    m_timer = 0.f;
    // Without a fade the balloon is opaque at once rather than after the next frame's update.
    if (m_fadeTime <= 0.f && m_balloon)
        m_balloon->SetAlpha(1.f);
}

// Must be called with m_timer at 0 or above: on a negative timer the sign would flip back and the
// balloon would fade in again. Both callers check this first.
void CTipBalloons::StartFadeOut()
{
    if (m_fadeTime <= 0.f) {
        HideTip();
        return;
    }
    // Mirroring the timer keeps the opacity continuous. With a fade of 0.5 s, a balloon at 0.2 s
    // (opacity 0.4) goes to -0.2 and fades from 0.4, while one fully shown starts at -0.5.
    m_timer = m_timer < m_fadeTime ? -m_timer : -m_fadeTime;
    // A balloon not yet begun to fade in has nothing to fade out.
    if (m_timer == 0.f)
        HideTip();
}

bool CTipBalloons::UpdateFadeStep(float dt)
{
    if (!m_shown)
        return false;
    if (m_timer < 0.f) {
        m_timer += dt;
        if (m_timer >= 0.f) {
            HideTip();
            return false;
        }
        // The division holds because StartFadeOut sets a negative timer only when there is a fade
        // time.
        if (m_balloon)
            m_balloon->SetAlpha(-m_timer / m_fadeTime);
        return true;
    }
    const float alpha = m_fadeTime > 0.f ? std::min(m_timer / m_fadeTime, 1.f) : 1.f;
    if (m_balloon)
        m_balloon->SetAlpha(alpha);
    // The timer runs just long enough to reach the longest wait OnClose tests for, then stands
    // still while the tip stays up.
    if (m_timer < m_fadeTime + m_closeAnywhereTime)
        m_timer += dt;
    return true;
}

// ---- CTipManager ----------------------------------------------------------------------------

CTipManager::CTipManager()
    : CTipBalloons("CTipManager", "ToolTip", false)
    , SaveLoadEntity(kRecordName)
{
}

CTipManager::~CTipManager() = default;

void CTipManager::FindExtraWidgets()
{
    m_close = Find("close");
    m_checkBox = Find("dont_show");
    m_checkTick = Find("dont_show_auto_check");
    if (m_checkBox)
        m_checkGap = m_checkBox->GetArea().y;
    // All three share one handler, which tells the close button apart by the event's window. A
    // null entry is harmless, as Subscribe frees its binder.
    for (GUI::Widget* widget : { m_window, m_balloon, m_close })
        Subscribe(widget, GUI::Widget::EventClick,
            new GUI::_memberBinder<CTipManager>(&CTipManager::OnClose, this));
    Subscribe(m_checkBox, GUI::Widget::EventClick,
        new GUI::_memberBinder<CTipManager>(&CTipManager::OnCheckBox, this));
}

// Must agree with PlaceButtons, which puts the check box one gap below the text. A box 20 high
// with a gap of 12 adds 32 and leaves the margin below it; without buttons only half the gap, 6,
// is added.
int32_t CTipManager::ExtraHeight(bool withButtons) const
{
    if (!withButtons)
        return m_checkGap / 2;
    return (m_checkBox ? m_checkBox->GetHeight() : 0) + m_checkGap;
}

void CTipManager::PlaceButtons(bool withButtons, int32_t textY, int32_t textHeight)
{
    if (m_checkBox) {
        m_checkBox->SetPosition(m_checkBox->GetArea().x, textY + m_checkGap + textHeight);
        m_checkBox->SetVisible(withButtons);
    }
    // The tick means that tips are off, and ShowTip brings up the buttons only while they are on,
    // so each balloon starts without it.
    if (m_checkTick)
        m_checkTick->SetVisible(false);
    if (m_close) {
        // Reads the check box's y after it was moved above, so both buttons share a row. Without a
        // box the close button stays at its own height.
        m_close->SetPosition(
            m_close->GetArea().x, m_checkBox ? m_checkBox->GetArea().y : m_close->GetArea().y);
        m_close->SetVisible(withButtons);
    }
}

void CTipManager::ShowUserTip(const std::wstring& text, int32_t x, int32_t y, int32_t width,
    int32_t quarter, int32_t alignment)
{
    // One record serves all ad-hoc texts, and width, quarter and alignment are overwritten each
    // time. An empty text makes Display look up the string "tip._UserTip_".
    auto [found, added] = m_tips.try_emplace(kUserTip);
    Tip& tip = found->second;
    if (added)
        tip.name = kUserTip;
    tip.width = width == -1 ? m_balloonWidth : width;
    tip.quarter = CheckedQuarter(quarter, "ShowUserTip", kUserTip);
    tip.alignment = alignment;
    Display(tip, x, y, false, text);
}

void CTipManager::UpdateFade(float dt)
{
    UpdateFadeStep(dt);
}

bool CTipManager::OnClose(const GUI::EventArgs& args)
{
    // Clicks during the fade-out are swallowed here, as a second StartFadeOut would reverse it.
    if (!m_shown || m_timer < 0.f)
        return true;
    const auto* widgetArgs = dynamic_cast<const GUI::WidgetEventArgs*>(&args);
    const bool onClose = m_close && widgetArgs && widgetArgs->window == m_close;
    // The close button works even during the fade-in. At exactly 0 it falls through to the general
    // rule below, which still lets it close a balloon that has no waiting times.
    if (onClose && m_timer > 0.f) {
        StartFadeOut();
        return true;
    }
    const bool buttons = m_close && m_close->IsVisible(true);
    // A click elsewhere has to wait longer when there is a close button to use. With a fade of 0.5
    // s and a CloseAnywhereTime of 2 s it counts from 2.5 s with buttons, from 0.5 s without.
    const float ready = buttons ? m_fadeTime + m_closeAnywhereTime : m_fadeTime;
    if (m_timer >= ready)
        StartFadeOut();
    return true;
}

bool CTipManager::OnCheckBox(const GUI::EventArgs& args)
{
    (void)args;
    // Ignored before the first timed frame and during the fade-out, so a balloon on its way out
    // cannot change the setting.
    if (!m_shown || !(m_timer > 0.f))
        return true;
    // The balloon on screen stays; the setting is checked only by later requests. A second click
    // switches tips on again.
    ToggleShowTips();
    if (m_checkTick)
        m_checkTick->SetVisible(!IsShowTipsOn());
    return true;
}

void CTipManager::ResetCounters(bool full)
{
    for (auto& [name, tip] : m_tips) {
        // Equal counters also mean "not asked for" to NextLevel, so a reset just before it spares
        // the tip its level.
        tip.timesLeft = tip.timesPerLevel;
        if (full) {
            tip.levelsLeft = tip.levelsCount;
            tip.enabled = true;
        }
    }
}

void CTipManager::NextLevel()
{
    HideTip();
    for (auto& [name, tip] : m_tips) {
        // An unchanged counter means that the tip was not asked for in this case, and it keeps its
        // level. With 2 times and 3 levels, one request leaves 1 time, and this turns it into 2
        // times and 2 levels. A tip at 0 levels is refused before it is counted, so it stays at 0
        // instead of sinking to a negative, unlimited value.
        if (tip.timesLeft == tip.timesPerLevel)
            continue;
        tip.timesLeft = tip.timesPerLevel;
        tip.levelsLeft = CountDown(tip.levelsLeft);
    }
}

void CTipManager::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    out.writeU32(static_cast<uint32_t>(m_tips.size()));
    // The map's name order is the only link between a saved entry and its tip, since no names are
    // written.
    for (const auto& [name, tip] : m_tips) {
        out.writeU8(tip.enabled ? 1 : 0);
        out.writeI32(tip.timesLeft);
        out.writeI32(tip.levelsLeft);
    }
}

void CTipManager::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    // One flag byte and two 32-bit counters: 1 + 4 + 4.
    constexpr size_t kRecordBytes = 9;
    const auto refuse = [this, &in](const char* why) {
        a_log("CTipManager::LoadSelf(). Record '%s' refused: %s", m_saveName.c_str(), why);
        in.fail();
    };
    const uint32_t count = in.readU32();
    if (in.failed())
        return refuse("it ends early");
    // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation: 40
    // bytes left allow at most 4 entries.
    if (count > in.remaining() / kRecordBytes)
        return refuse("its count runs past its end");
    struct Counters {
        bool enabled;
        int32_t timesLeft;
        int32_t levelsLeft;
    };
    // Everything is read and checked here first, so a refused record leaves the tips' counters as
    // they were.
    std::vector<Counters> read(count);
    for (Counters& counters : read) {
        const uint8_t enabled = in.readU8();
        counters.timesLeft = in.readI32();
        counters.levelsLeft = in.readI32();
        if (!a_isFlagByte(enabled))
            return refuse("an enabled flag is neither 0 nor 1");
        counters.enabled = enabled != 0;
    }
    if (in.failed())
        return refuse("it ends early");
    // By position, as saved: a shorter record updates the first tips only.
    auto tip = m_tips.begin();
    // Surplus entries of a longer record are dropped. A tip added in the middle of the name order
    // shifts the counters of those after it by one.
    for (size_t i = 0; i < read.size() && tip != m_tips.end(); ++i, ++tip) {
        tip->second.enabled = read[i].enabled;
        tip->second.timesLeft = read[i].timesLeft;
        tip->second.levelsLeft = read[i].levelsLeft;
    }
}

// ---- CTipManager2 ---------------------------------------------------------------------------

CTipManager2::CTipManager2()
    : CTipBalloons("CTipManager2", "balloon2", true)
{
}

CTipManager2::~CTipManager2() = default;

void CTipManager2::Update(float dt)
{
    if (!m_shown)
        return;
    // The button is polled, not taken from a widget event, so a press anywhere counts. During the
    // fade-out it is skipped, because StartFadeOut would turn the timer round.
    if (m_timer >= 0.f) {
        const aApplication* app = aApplication::Get();
        const aInputServer* input = app ? app->GetInputServer() : nullptr;
        if (input && input->GetMouseButtonState(0) == INPUT_PRESSED) {
            StartFadeOut();
            return;
        }
    }
    UpdateFadeStep(dt);
}
