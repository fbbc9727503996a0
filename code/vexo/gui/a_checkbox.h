// GUI toggle controls built on the buttons: Checkbox (a box image with a caption beside it and a
// checked flag shown by a tick child, "<name>_auto_check"), RadioButton (a check box whose
// checking unchecks the other radio buttons of its group among its siblings) and OptionButton
// (a text button stepping through a list of option texts on each click). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "gui/a_button.h"

namespace GUI {

class Checkbox : public ImageButton {
public:
    static constexpr const char* EventCheckChanged = "CheckChanged";

    // Adds Checked and RightAlign and the CheckChanged event.
    explicit Checkbox(const std::string& name);
    ~Checkbox() override;

    // Checked goes through SetChecked, so a layout that changes the state raises CheckChanged.
    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "Checkbox", "ImageButton" and "ButtonBase".
    bool IsKindOf(const std::string& name) const override;
    // Finds the tick child and shows it when checked.
    void Initialize() override;
    // The box (normal image rectangle's size) at one end, vertically centred; the caption in the
    // rest of the widget.
    void Draw() override;
    // The left button toggles, then Click / DoubleClick are raised.
    void OnClick(MouseEventArgs& args) override;
    void OnDoubleClick(MouseEventArgs& args) override;
    // Shows or hides the tick; raises CheckChanged only when the state changes.
    virtual void SetChecked(bool value);
    // Raises CheckChanged.
    virtual void OnCheckChanged(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "Checkbox"; }

    bool IsChecked() const { return m_checked; }
    bool IsRightAligned() const { return m_rightAlign; }
    Widget* GetCheckWidget() const { return m_checkWidget; }

protected:
    Widget* m_checkWidget = nullptr; // a descendant, not owned
    bool m_checked = false;
    bool m_rightAlign = false;

private:
    Property m_propChecked;
    Property m_propRightAlign;
};

class RadioButton : public Checkbox {
public:
    // Adds GroupID.
    explicit RadioButton(const std::string& name);
    ~RadioButton() override;

    // GroupID is read after Checked, so a layout that checks a radio button unchecks none of
    // its siblings.
    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "RadioButton" and every name a check box accepts.
    bool IsKindOf(const std::string& name) const override;
    // The left button checks an unchecked radio button; a click never unchecks it.
    void OnClick(MouseEventArgs& args) override;
    void OnDoubleClick(MouseEventArgs& args) override;
    // Once checked, unchecks the checked siblings of the same non-zero group. Raises no event.
    void OnCheckChanged(WidgetEventArgs& args) override;

    static const char* GetClassStaticName() { return "RadioButton"; }

    int GetGroupID() const { return m_groupId; }
    void SetGroupID(int id) { m_groupId = id; }

private:
    int m_groupId = 0; // 0: no group

    Property m_propGroupID;
};

class OptionButton : public ButtonBase {
public:
    static constexpr const char* EventOptionChanged = "OptionChanged";

    // Adds the OptionChanged event.
    explicit OptionButton(const std::string& name);
    ~OptionButton() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "OptionButton" and "ButtonBase".
    bool IsKindOf(const std::string& name) const override;
    // The widget's text at the left, the selected option at the right, on one line.
    void Draw() override;
    // The left button selects the next option, the right button the previous one (both wrap),
    // then OptionChanged is raised.
    void OnClick(MouseEventArgs& args) override;
    // Raises OptionChanged.
    virtual void OnOptionChanged(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "OptionButton"; }

    // The list the button steps through; the game fills it.
    void AddOption(const std::wstring& text);
    void ClearOptions();
    const std::vector<std::wstring>& GetOptions() const { return m_options; }
    // -1 until the first click on a non-empty list.
    int GetSelectedIndex() const { return m_selected; }

private:
    int m_selected = -1;
    std::vector<std::wstring> m_options;
};

} // namespace GUI
