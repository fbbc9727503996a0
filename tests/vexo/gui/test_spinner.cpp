/*
 * Checks the spinner, which couples a number with an edit box and two step buttons. A button press
 * reads the number from the edit box text, adds or subtracts the step, clamps the result to the
 * limits, stores it and writes it back as text. The input mode decides how text is read and
 * written: 0 for whole numbers, 1 for hexadecimal, 2 for floating point. The text and the stored
 * value can differ, because typing changes just the text, and the tests look at both.
 */
#include "gui/a_spinner.h"

#include "button_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using vexo_test::ControlHarness;
using vexo_test::EventCounter;

// A spinner with a plain widget as its edit box; the increment button at (120, 0), the
// decrement button at (150, 0), both 20 x 20.
std::string spinnerLayout(const std::string& properties, const std::string& text = "0")
{
    // Properties come before the child widgets and each must end with a newline. The child names
    // start with the spinner's own name, which is how it finds its parts.
    return "spinner sp\n{\n AreaRect 0 0 200 40\n" + properties
        + " widget sp_auto_editbox\n {\n  AreaRect 0 0 100 20\n  Text " + text + "\n }\n"
        + " widget sp_auto_incbtn\n {\n  AreaRect 120 0 20 20\n }\n"
        + " widget sp_auto_decbtn\n {\n  AreaRect 150 0 20 20\n }\n}\n";
}

struct SpinnerHarness : ControlHarness {
    explicit SpinnerHarness(const std::string& properties, const std::string& text = "0")
    {
        // The class has to be registered before load meets the word spinner in the layout. This
        // runs for each harness, so registering the same name again must be accepted.
        GUI::WidgetFactory::Get().Register("spinner", &GUI::WidgetFactory::Create<GUI::Spinner>);
        load(spinnerLayout(properties, text));
        spinner = find<GUI::Spinner>("sp");
        editbox = find("sp_auto_editbox");
    }
    // Needs the edit box, which spinnerLayout puts into each layout it builds.
    std::wstring text() const { return editbox->GetText(); }

    GUI::Spinner* spinner = nullptr;
    GUI::Widget* editbox = nullptr;
};

// Whole numbers are cut towards zero, so -3.9 shows as -3 and -0.5 as 0 without a sign. 3e9 shows
// that the conversion is wider than a 32-bit int, while hexadecimal wraps -1 to 32 bits. Floating
// point keeps six significant digits, which turns 1234567 into 1.23457e+06.
TEST(Spinner, FormatsTheValueByInputMode)
{
    struct Case {
        int mode;
        float value;
        const wchar_t* text;
    };
    const Case cases[] = {
        { 0, 41.f, L"41" },
        { 0, 41.9f, L"41" },
        { 0, -3.9f, L"-3" },
        { 0, -0.5f, L"0" },
        { 0, 3e9f, L"3000000000" },
        { 1, 255.f, L"FF" },
        { 1, 255.9f, L"FF" },
        { 1, 0.f, L"0" },
        { 1, -1.f, L"FFFFFFFF" },
        { 2, 0.5f, L"0.5" },
        { 2, 42.f, L"42" },
        { 2, 1234567.f, L"1.23457e+06" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.value);
        GUI::Spinner spinner("sp");
        spinner.SetInputMode(c.mode);
        // The limits are widened before the value is set; under the default limits of 0 to 100
        // most of the rows would be clamped before they are formatted.
        spinner.SetMinimum(-1e10f);
        spinner.SetMaximum(1e10f);
        spinner.SetValue(c.value);
        EXPECT_EQ(spinner.FormatValue(), c.text);
    }
}

// Reading takes the longest number at the start of the text and gives 0 when there is none. A
// whole number too large for 32 bits stops at 2147483647, and nan counts as no number. The limits
// are not applied here: -12 and 255 come back although the defaults are 0 to 100.
TEST(Spinner, ReadsTheEditboxTextByInputMode)
{
    struct Case {
        int mode;
        const wchar_t* text;
        float value;
    };
    const Case cases[] = {
        { 0, L"41", 41.f },
        { 0, L" -12abc", -12.f },
        { 0, L"abc", 0.f },
        { 0, L"", 0.f },
        { 0, L"99999999999", 2147483647.f },
        { 0, L"ff", 0.f },
        { 1, L"ff", 255.f },
        { 1, L"0x1A", 26.f },
        { 1, L"FFFFFFFF", 4294967295.f },
        { 1, L"zz", 0.f },
        { 2, L"2.5", 2.5f },
        { 2, L"-1e2", -100.f },
        { 2, L"nan", 0.f },
        { 2, L".", 0.f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << testing::PrintToString(std::wstring(c.text)));
        SpinnerHarness h(" InputMode " + std::to_string(c.mode) + "\n");
        ASSERT_NE(h.spinner, nullptr);
        h.editbox->SetText(c.text);
        EXPECT_FLOAT_EQ(h.spinner->GetValue(), c.value);
    }

    // Without an edit box the stored value is read.
    GUI::Spinner alone("alone");
    alone.SetValue(7.f);
    EXPECT_EQ(alone.GetValue(), 7.f);
}

// The new number is compared with the stored value before it is clamped, which decides whether
// anything happens. F0 is 240, and 240 + 16 = 256 is cut to the default maximum of 100, shown as
// 64 in hexadecimal; with a maximum of 1000 it stays 256 and shows as 100.
TEST(Spinner, ButtonsStepFromTheTextWithinTheLimits)
{
    struct Case {
        const char* properties;
        const char* text;
        bool increment;
        float value;
        const wchar_t* shown;
        int valueEvents;
    };
    const Case cases[] = {
        { "", "41", true, 42.f, L"42", 1 },
        { "", "41", false, 40.f, L"40", 1 },
        // Stored 100, the request 101 differs: the limit is stored again and announced.
        { " Value 100\n", "100", true, 100.f, L"100", 1 },
        // The stored 0 and the request −1 differ; −1 is clamped to the minimum.
        { "", "garbage", false, 0.f, L"0", 1 },
        // The request equals the stored value: nothing, not even the text.
        { " Value 5\n", "4", true, 5.f, L"4", 0 },
        { " InputMode 1\n Step 16\n", "F0", true, 100.f, L"64", 1 },
        { " InputMode 1\n Maximum 1000\n Step 16\n", "F0", true, 256.f, L"100", 1 },
        { " InputMode 2\n Step 0.25\n", "0.5", true, 0.75f, L"0.75", 1 },
        { " Minimum -10\n Step 3\n", "-9", false, -10.f, L"-10", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.properties << c.text);
        SpinnerHarness h(c.properties, c.text);
        ASSERT_NE(h.spinner, nullptr);
        // A layout value replaced the text; the case's text is what the user typed since.
        h.editbox->SetText(std::wstring(c.text, c.text + std::strlen(c.text)));
        EventCounter changed(*h.spinner, "ValueChanged");
        // x 125 and 155 fall inside the two 20-pixel buttons at 120 and 150.
        h.click(c.increment ? 125 : 155, 5);
        EXPECT_FLOAT_EQ(h.spinner->GetStoredValue(), c.value);
        EXPECT_EQ(h.text(), c.shown);
        EXPECT_EQ(changed.count, c.valueEvents);
    }
}

// The first step comes with the press itself. No repeat has come after 0.25 but one has after
// 0.30; the next is missing 0.04 later and there at 0.06. The two steps of time around each limit
// pin it down without relying on an exact float sum.
TEST(Spinner, HeldButtonRepeatsAndAnyButtonSteps)
{
    SpinnerHarness h("", "10");
    ASSERT_NE(h.spinner, nullptr);
    EXPECT_TRUE(h.spinner->GetIncButton()->GetMouseAutoRepeat());
    EXPECT_TRUE(h.spinner->GetDecButton()->GetMouseAutoRepeat());

    h.press(125, 5);
    EXPECT_EQ(h.text(), L"11") << "one step at the press";
    h.step(0.25f);
    EXPECT_EQ(h.text(), L"11") << "still within the repeat delay";
    h.step(0.05f);
    EXPECT_EQ(h.text(), L"12") << "the delay has passed";
    h.step(0.04f);
    EXPECT_EQ(h.text(), L"12");
    h.step(0.02f);
    EXPECT_EQ(h.text(), L"13") << "one repeat interval later";
    h.release();
    // Long enough for many repeats, so a button that kept running after its release would show
    // here.
    h.step(1.f);
    EXPECT_EQ(h.text(), L"13");

    h.press(155, 5, 2); // right button on the decrement button
    EXPECT_EQ(h.text(), L"12");
    h.release();
}

// The value 50 is cut to the maximum of 20, which is 14 in hexadecimal and replaces the text 7.
// After that each setter raises its event on a real change: repeating a minimum of 10 or a step of
// 2 adds nothing to the counts, nor does the refused mode 3.
TEST(Spinner, LayoutValuesAndChangeEvents)
{
    SpinnerHarness h(" Minimum 10\n Maximum 20\n Value 50\n InputMode 1\n", "7");
    ASSERT_NE(h.spinner, nullptr);
    EXPECT_EQ(h.spinner->GetMinimum(), 10.f);
    EXPECT_EQ(h.spinner->GetMaximum(), 20.f);
    EXPECT_EQ(h.spinner->GetStoredValue(), 20.f) << "clamped to the layout's limits";
    EXPECT_EQ(h.text(), L"14") << "the layout's value is shown";
    EXPECT_EQ(h.spinner->GetInputMode(), GUI::Spinner::kModeHex);

    EventCounter minimum(*h.spinner, "MinimumValueChanged");
    EventCounter maximum(*h.spinner, "MaximumValueChanged");
    EventCounter step(*h.spinner, "StepChanged");
    EventCounter mode(*h.spinner, "InputModeChanged");
    h.spinner->SetMinimum(10.f);
    h.spinner->SetMinimum(0.f);
    h.spinner->SetMaximum(30.f);
    h.spinner->SetStep(2.f);
    h.spinner->SetStep(2.f);
    h.spinner->SetInputMode(GUI::Spinner::kModeFloat);
    vexo_test::LogCapture log;
    h.spinner->SetInputMode(3);
    EXPECT_TRUE(log.contains("Spinner::SetInputMode - unknown input mode 3 for spinner 'sp'"));
    EXPECT_EQ(h.spinner->GetInputMode(), GUI::Spinner::kModeFloat);
    EXPECT_EQ(minimum.count, 1);
    EXPECT_EQ(maximum.count, 1);
    EXPECT_EQ(step.count, 1);
    EXPECT_EQ(mode.count, 1);

    // A NaN is not a value within the limits.
    h.spinner->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(h.spinner->GetStoredValue(), 0.f);

    // Initialised again (another layout load): one step per press, the typed text kept.
    h.editbox->SetText(L"3");
    h.spinner->Initialize();
    EXPECT_EQ(h.text(), L"3");
    // 3 plus the step of 2 is 5; buttons subscribed twice would have made it 7.
    h.click(125, 5);
    EXPECT_EQ(h.text(), L"5");
}

// Each missing part gets its own log line, and the parts that do exist still have to work. The
// capture starts before the load, since the messages are written while the layout is initialised.
TEST(Spinner, MissingPartsAreLoggedAndNeverStep)
{
    GUI::WidgetFactory::Get().Register("spinner", &GUI::WidgetFactory::Create<GUI::Spinner>);
    ControlHarness h;
    vexo_test::LogCapture log;
    h.load("spinner lonely\n{\n AreaRect 0 0 200 40\n"
           " widget lonely_auto_INCBTN\n {\n  AreaRect 120 0 20 20\n }\n}\n");
    auto* spinner = h.find<GUI::Spinner>("lonely");
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(log.contains("Spinner::Initialize - Editbox for spinner 'lonely' not found"));
    EXPECT_FALSE(log.contains("Spinner::Initialize - Increment button for spinner 'lonely' not found"))
        << "names compare without case";
    EXPECT_TRUE(log.contains("Spinner::Initialize - Decrement button for spinner 'lonely' not found"));

    // Without an edit box the buttons step the stored value.
    h.click(125, 5);
    EXPECT_EQ(spinner->GetStoredValue(), 1.f);
}

// The parts are declared outside the inner block so that they outlive the spinner. Its destructor
// has to drop its subscriptions on them, and it must not delete them, as they live on the stack.
TEST(Spinner, DestroyedSpinnerLeavesItsPartsSafe)
{
    GUI::Widget button("sp_auto_incbtn");
    GUI::Widget editbox("sp_auto_editbox");
    {
        GUI::Spinner spinner("sp");
        spinner.AddChild(&button);
        spinner.AddChild(&editbox);
        spinner.Initialize();
        ASSERT_EQ(spinner.GetIncButton(), &button);
    }
    GUI::MouseEventArgs args(&button);
    button.OnMouseDown(args); // would reach the destroyed spinner if it were still subscribed
    editbox.SetText(L"1");
    EXPECT_EQ(editbox.GetText(), L"1");
}

} // namespace
