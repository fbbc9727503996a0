// Tip balloons: short help texts in a speech balloon that points at a spot on the screen, fades in,
// stays until the player clicks and fades out. Two managers of one design live in the dialog set:
//   CTipManager  - layout "ToolTip": a balloon with a text, a close button and a "don't show" box.
//                  Named tips of "tips.ini" limited per case and over cases, and ad-hoc texts for
//                  puzzle rooms (ShowUserTip). Its counters are saved ("<tip_manager>").
//   CTipManager2 - layout "balloon2": the window is the balloon, no buttons, any click closes it.
//                  Named tips that point at a thing on screen; its counters are not saved.
// Both are single-instance (one dialog set at a time) and read the same tips file.
//
// tips.ini: [General] FadeTime, CloseAnywhereTime (seconds); then one section per tip with the
// optional integer keys Quarter, TimesPerLevel, LevelsCount, X, Y, Width. The text is "tip." +
// the section name in the text tables. A quarter is the balloon's orientation: bit 0 the balloon
// extends left of the point, bit 1 above it; -1 chooses it from the point.
//
// Record "<tip_manager>": u32 count N, then per tip in name order: u8 enabled, i32 times left,
// i32 levels left (assigned by position). Main thread only; destroyed before the GUI server.
#pragma once

#include "gui/a_guievents.h"
#include "kernel/a_saveload.h"
#include "util/a_singleton.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class aSound;

namespace GUI {
class Style;
class Widget;
} // namespace GUI

class CTipBalloons {
public:
    // The reserved record of ShowUserTip's texts.
    static constexpr const char* kUserTip = "_UserTip_";
    static constexpr const char* kTipsFile = "gamedata:tips.ini";
    static constexpr int32_t kStyleCount = 4;

    struct Tip {
        std::string name;
        bool enabled = true;
        int32_t quarter = -1; // 0..3, or -1: from the point
        int32_t x = 0; // used when the caller passes -1
        int32_t y = 0;
        int32_t width = 0; // the balloon's layout width unless given
        int32_t alignment = 1; // static text codes: 1 left, 0 centre, 2 right
        int32_t levelsCount = -1; // cases the tip may appear in; -1 unlimited
        int32_t levelsLeft = -1;
        int32_t timesPerLevel = -1; // requests per case; -1 unlimited
        int32_t timesLeft = -1;
    };

    CTipBalloons(const CTipBalloons&) = delete;
    CTipBalloons& operator=(const CTipBalloons&) = delete;

    // Once, after the layouts are loaded: the balloon's widgets and measures, then the tips file.
    // A second call reads the file again over the records present.
    void Load(const std::string& fileName);

    // The counted request of a named tip at the point (-1: the tip's own X or Y) with the text
    // (empty: the tip's own); CTipManager shows its buttons with it. False when unknown, out of
    // levels or times, disabled, or tips are switched off; a request refused for the last two still
    // uses up one time.
    bool ShowTip(const std::string& name, int32_t x = -1, int32_t y = -1,
        const std::wstring& text = std::wstring());
    bool IsTipShown() const { return m_shown != nullptr; }
    // At once, without a fade.
    void HideTip();
    // Null, logged, for an unknown name.
    Tip* FindTip(const std::string& name);
    const std::map<std::string, Tip>& GetTips() const { return m_tips; }

    float GetFadeTime() const { return m_fadeTime; }
    float GetCloseAnywhereTime() const { return m_closeAnywhereTime; }
    // >= 0 while fading in and showing, < 0 while fading out.
    float GetTimer() const { return m_timer; }
    const Tip* GetShownTip() const { return m_shown; }
    // The quarter of the balloon on screen (after choosing from the point).
    int32_t GetShownQuarter() const { return m_shownQuarter; }
    GUI::Widget* GetWindow() const { return m_window; }
    GUI::Widget* GetBalloon() const { return m_balloon; }
    GUI::Widget* GetText() const { return m_textWidget; }

    // The player's show-tips setting that both managers and the story tips read and the check box
    // switches; not owned. The front end points it at the current profile's flag; null goes back
    // to a flag of the tips' own, which starts on.
    static void SetShowTipsSetting(bool* setting)
    {
        s_showTips = setting ? setting : &s_ownSetting;
    }
    static bool IsShowTipsOn() { return *s_showTips; }
    static void ToggleShowTips() { *s_showTips = !*s_showTips; }

protected:
    CTipBalloons(const char* owner, const char* window, bool balloonIsWindow);
    // Not virtual: the managers are members of the dialog set.
    ~CTipBalloons();

    // The layout's own widgets beyond the balloon and text, looked up under the window.
    virtual void FindExtraWidgets() { }
    // Pixels below the text for the manager's buttons.
    virtual int32_t ExtraHeight(bool withButtons) const
    {
        (void)withButtons;
        return 0;
    }
    // Places the manager's buttons once the text is laid out (text at y textY, h high).
    virtual void PlaceButtons(bool withButtons, int32_t textY, int32_t textHeight)
    {
        (void)withButtons;
        (void)textY;
        (void)textHeight;
    }

    void Display(Tip& tip, int32_t x, int32_t y, bool withButtons, const std::wstring& text);
    // From the current opacity; with no fade time the balloon goes at once.
    void StartFadeOut();
    // One frame's fade; false when no tip is shown (nothing else to do).
    bool UpdateFadeStep(float dt);
    static bool IsQuarter(int32_t quarter) { return quarter >= -1 && quarter < kStyleCount; }
    // The quarter, or -1 with a log line when it is none of -1..3.
    int32_t CheckedQuarter(int32_t quarter, const char* where, const std::string& tip) const;
    // The subscriber on the widget's event (null widget: freed); the connection is kept so that
    // the destructor can unsubscribe.
    void Subscribe(GUI::Widget* widget, const char* event, GUI::Subscriber* subscriber);
    GUI::Widget* Find(const char* name) const;

    const char* m_owner;
    const char* m_windowName;
    bool m_balloonIsWindow; // and without buttons
    aSound* m_showSound = nullptr; // not owned; may be null
    std::array<GUI::Style*, kStyleCount> m_styles {}; // the GUI server's; null when missing
    GUI::Widget* m_window = nullptr; // not owned
    GUI::Widget* m_balloon = nullptr;
    GUI::Widget* m_textWidget = nullptr;
    int32_t m_balloonWidth = 0; // the default tip width
    int32_t m_pointerHeight = 0; // the balloon's y in the layout
    int32_t m_minHeight = 0;
    int32_t m_pointerDistance = 0; // the balloon's x in the layout
    int32_t m_textMargin = 0; // the text's y in the layout
    float m_fadeTime = 0.f;
    float m_closeAnywhereTime = 0.f;
    std::map<std::string, Tip> m_tips;
    Tip* m_shown = nullptr;
    int32_t m_shownQuarter = -1;
    float m_timer = 0.f;

private:
    std::vector<GUI::EventConnection*> m_connections;
    static inline bool s_ownSetting = true;
    static inline bool* s_showTips = &s_ownSetting;
};

class CTipManager : public CTipBalloons, public aSingleton<CTipManager>, public SaveLoadEntity {
public:
    static constexpr const char* kRecordName = "<tip_manager>";

    CTipManager();
    ~CTipManager() override;

    // The ad-hoc text at once under "_UserTip_": no buttons, counters or show-tips setting.
    // Width -1: the default; quarter -1: from the point (others outside 0..3 are logged and
    // taken as -1).
    void ShowUserTip(const std::wstring& text, int32_t x, int32_t y, int32_t width, int32_t quarter,
        int32_t alignment);
    void UpdateFade(float dt);
    // Every tip's times left back to its times per level; full: its levels and enabled too.
    void ResetCounters(bool full);
    // A case was won: the tip hidden; every tip asked for in it has its times back and one level
    // less.
    void NextLevel();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

    GUI::Widget* GetClose() const { return m_close; }
    GUI::Widget* GetCheckBox() const { return m_checkBox; }
    GUI::Widget* GetCheckTick() const { return m_checkTick; }

protected:
    void FindExtraWidgets() override;
    int32_t ExtraHeight(bool withButtons) const override;
    void PlaceButtons(bool withButtons, int32_t textY, int32_t textHeight) override;

private:
    bool OnClose(const GUI::EventArgs& args);
    bool OnCheckBox(const GUI::EventArgs& args);

    GUI::Widget* m_close = nullptr;
    GUI::Widget* m_checkBox = nullptr;
    GUI::Widget* m_checkTick = nullptr;
    int32_t m_checkGap = 0; // the check box's y in the layout
};

class CTipManager2 : public CTipBalloons, public aSingleton<CTipManager2> {
public:
    CTipManager2();
    ~CTipManager2();

    // Fading; a press of the left button while the balloon shows starts its fade-out.
    void Update(float dt);
};
