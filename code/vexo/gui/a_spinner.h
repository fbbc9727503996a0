// GUI::Spinner: a numeric input made of three parts from the layout — an edit box showing the
// number ("<name>_auto_editbox") and an increment and a decrement button ("<name>_auto_incbtn",
// "<name>_auto_decbtn") that step it on every mouse press and, held, at the GUI server's mouse
// auto-repeat rate. Each step reads the number back from the edit box's text, so a typed
// number is taken up by the next press. Main thread only.
#pragma once

#include <string>

#include "gui/a_childsubscriptions.h"
#include "gui/a_widget.h"

namespace GUI {

class Spinner : public Widget {
public:
    static constexpr const char* EventMinimumValueChanged = "MinimumValueChanged";
    static constexpr const char* EventMaximumValueChanged = "MaximumValueChanged";
    static constexpr const char* EventValueChanged = "ValueChanged";
    static constexpr const char* EventStepChanged = "StepChanged";
    static constexpr const char* EventInputModeChanged = "InputModeChanged";

    enum : int {
        kModeDecimal = 0,
        kModeHex = 1,
        kModeFloat = 2,
    };

    // Adds Minimum, Maximum, Value, Step and InputMode and the five events above.
    explicit Spinner(const std::string& name);
    ~Spinner() override;

    // Applies the limits, the step and the mode before the value, so the value is clamped to
    // the layout's limits.
    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "Spinner".
    bool IsKindOf(const std::string& name) const override;
    // Finds the parts (again, replacing the previous subscriptions); a missing one is logged.
    // The buttons get mouse auto-repeat.
    void Initialize() override;

    // The edit box's text read by the input mode (0 when it does not parse); the stored value
    // without an edit box.
    virtual float GetValue() const;
    // The value as text by the input mode.
    virtual std::wstring FormatValue() const;
    // Step up / down from the edit box's number; any mouse button. Answer true.
    virtual bool OnIncButtonDown(const EventArgs& args);
    virtual bool OnDecButtonDown(const EventArgs& args);
    virtual bool OnEditboxTextChanged(const EventArgs& args);
    // Each raises the event of its name.
    virtual void OnMinimumValueChanged(WidgetEventArgs& args);
    virtual void OnMaximumValueChanged(WidgetEventArgs& args);
    virtual void OnValueChanged(WidgetEventArgs& args);
    virtual void OnStepChanged(WidgetEventArgs& args);
    virtual void OnInputModeChanged(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "Spinner"; }

    // Nothing when x equals the stored value; else clamps it to the limits, stores it, rewrites
    // the edit box's text and raises ValueChanged (also when the clamped result is the old
    // value).
    void SetValue(float x);
    float GetStoredValue() const { return m_value; }
    // Each raises its event when the value changes; the stored value is not re-clamped.
    void SetMinimum(float minimum);
    void SetMaximum(float maximum);
    void SetStep(float step);
    // Modes other than kModeDecimal, kModeHex and kModeFloat are logged and ignored.
    void SetInputMode(int mode);
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    float GetStep() const { return m_step; }
    int GetInputMode() const { return m_inputMode; }

    Widget* GetIncButton() const { return m_incButton; }
    Widget* GetDecButton() const { return m_decButton; }
    Widget* GetEditbox() const { return m_editbox; }

private:
    // Stores a changed field and raises its event through the handler.
    void ChangeField(float& field, float value, void (Spinner::*notify)(WidgetEventArgs&));

    Widget* m_incButton = nullptr; // a descendant, not owned
    Widget* m_decButton = nullptr; // a descendant, not owned
    Widget* m_editbox = nullptr; // a descendant, not owned
    float m_minimum = 0.f;
    float m_maximum = 100.f;
    float m_value = 0.f;
    float m_step = 1.f;
    int m_inputMode = kModeDecimal;
    // A layout value waits for the edit box, which is found only at Initialize.
    bool m_showValuePending = false;
    ChildSubscriptions m_links;

    Property m_propMinimum;
    Property m_propMaximum;
    Property m_propValue;
    Property m_propStep;
    Property m_propInputMode;
};

} // namespace GUI
