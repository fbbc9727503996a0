/*
 * Fixes the byte layout of aColor and the behaviour of its float setters. A setter scales a value
 * from 0 to 1 up to 255, drops the fraction and replaces one byte; a negative value gives 0, and
 * one above 1 throws and leaves the colour as it was.
 */
#include "kernel/a_types.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Color, WordIsArgbWithBlueInTheFirstByte)
{
    const aColor c(0x80402010u);
    uint8_t bytes[4];
    // Copying the object shows the bytes in memory order, which puts blue first only on a
    // little-endian machine.
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x10); // blue
    EXPECT_EQ(bytes[1], 0x20); // green
    EXPECT_EQ(bytes[2], 0x40); // red
    EXPECT_EQ(bytes[3], 0x80); // alpha
    EXPECT_EQ(c.Blue(), 0x10);
    EXPECT_EQ(c.Green(), 0x20);
    EXPECT_EQ(c.Red(), 0x40);
    EXPECT_EQ(c.Alpha(), 0x80);
    EXPECT_EQ(static_cast<uint32_t>(c), 0x80402010u);
}

TEST(Color, SettersTruncateTheirOwnByteOnly)
{
    aColor c(0x11223344u);
    // The calls build on one another, so each expected word also carries the earlier changes.
    c.SetNormalRed(1.f);
    EXPECT_EQ(c.argb, 0x11FF3344u);
    c.SetNormalGreen(0.5f); // 127.5 truncates to 127
    EXPECT_EQ(c.argb, 0x11FF7F44u);
    c.SetNormalBlue(0.f);
    EXPECT_EQ(c.argb, 0x11FF7F00u);
    c.SetNormalAlpha(0.999f); // 254.7 truncates to 254
    EXPECT_EQ(c.argb, 0xFEFF7F00u);
    c.SetNormalRed(-0.5f); // below range stores 0 rather than wrapping
    EXPECT_EQ(c.argb, 0xFE007F00u);
}

TEST(Color, ValueAboveOneThrowsWithSetterExpressionAndLocation)
{
    using Setter = void (aColor::*)(float);
    // The expression is the setter's own check as text, so renaming its parameter changes the
    // message and fails the test.
    const struct {
        Setter setter;
        const char* function;
        const char* expression;
    } cases[] = {
        {&aColor::SetNormalRed, "aColor::SetNormalRed", "red <= 1.f"},
        {&aColor::SetNormalGreen, "aColor::SetNormalGreen", "green <= 1.f"},
        {&aColor::SetNormalBlue, "aColor::SetNormalBlue", "blue <= 1.f"},
        {&aColor::SetNormalAlpha, "aColor::SetNormalAlpha", "alpha <= 1.f"},
    };
    for (const auto& c : cases) {
        vexo_test::LogCapture log;
        aColor color(0x12345678u);
        try {
            (color.*c.setter)(1.01f);
            // This failure does not end the test, so the remaining setters are still tried.
            ADD_FAILURE() << c.function << " did not throw";
        } catch (const aException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.expression), std::string::npos) << message;
            EXPECT_NE(message.find(c.function), std::string::npos) << message;
            EXPECT_NE(message.find("kernel/a_types"), std::string::npos) << message;
        }
        EXPECT_EQ(color.argb, 0x12345678u) << "a refused value must not be stored";
        EXPECT_TRUE(log.contains(std::string(c.function) + ": " + c.expression + " ("))
            << c.function;
    }
}

} // namespace
