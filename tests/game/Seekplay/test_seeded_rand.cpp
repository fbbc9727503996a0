#include "Seekplay/SeededRand.h"

#include "kernel/a_application.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The generator's first value from a state, written out.
int FirstDraw(uint32_t state)
{
    return static_cast<int>(((state * 214013u + 2531011u) >> 16) & 0x7FFF);
}

uint32_t WordAt(const aEntropyWindow& window, size_t at)
{
    return uint32_t(window[at]) | uint32_t(window[at + 1]) << 8 | uint32_t(window[at + 2]) << 16
        | uint32_t(window[at + 3]) << 24;
}

// Windows the test sets, counted as they are read; the cursor starts over with each fixture.
class SeededRandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < m_window.size(); ++i)
            m_window[i] = uint8_t(i * 7 + 3);
        SetEntropySource([this](aEntropyWindow& window) {
            window = m_window;
            ++m_reads;
        });
    }
    void TearDown() override { SetEntropySource({}); }

    aEntropyWindow m_window {};
    int m_reads = 0;
};

TEST_F(SeededRandTest, WordsStepOneByteAndWrapBeforeTheEnd)
{
    EXPECT_EQ(NextEntropyWord(), WordAt(m_window, 0));
    EXPECT_EQ(NextEntropyWord(), WordAt(m_window, 1));
    for (size_t at = 2; at < A_ENTROPY_WINDOW_BYTES - 4; ++at)
        NextEntropyWord();
    // The last word that fits starts four bytes before the end; then the window starts again.
    EXPECT_EQ(NextEntropyWord(), WordAt(m_window, A_ENTROPY_WINDOW_BYTES - 4));
    EXPECT_EQ(NextEntropyWord(), WordAt(m_window, 0));
    EXPECT_EQ(m_reads, int(A_ENTROPY_WINDOW_BYTES - 4 + 2));
}

TEST_F(SeededRandTest, AWordEqualToTheLastIsPassedOver)
{
    // Five equal bytes: the words at 0 and 1 are the same.
    for (size_t i = 0; i < 5; ++i)
        m_window[i] = 0x5A;
    EXPECT_EQ(NextEntropyWord(), 0x5A5A5A5Au);
    EXPECT_EQ(NextEntropyWord(), WordAt(m_window, 2));
    EXPECT_EQ(NextEntropyWord(), WordAt(m_window, 3));
    // A window of zeros gives nothing new at first: the cursor starts with a last word of 0.
    SetEntropySource([](aEntropyWindow& window) { window.fill(0); });
    EXPECT_EQ(NextEntropyWord(), 0u);
}

TEST_F(SeededRandTest, AConstantWindowGivesUpAfterOnePass)
{
    m_window.fill(0x11);
    EXPECT_EQ(NextEntropyWord(), 0x11111111u); // differs from the starting last word 0
    // Nothing differs any more: one pass round the window, then the same word again.
    EXPECT_EQ(NextEntropyWord(), 0x11111111u);
    EXPECT_EQ(NextEntropyWord(), 0x11111111u);
    EXPECT_EQ(m_reads, 3);
    // The pass ended where it began, one byte past the first word.
    for (size_t i = 0; i < m_window.size(); ++i)
        m_window[i] = uint8_t(i);
    EXPECT_EQ(NextEntropyWord(), WordAt(m_window, 1));
}

TEST_F(SeededRandTest, ReseedsWithSeedPlusWordThenDrawsOnce)
{
    const struct {
        int32_t seed;
    } cases[] = { { 0 }, { 10000 }, { 30000 }, { 50000 }, { -1 }, { INT32_MIN }, { INT32_MAX } };
    size_t at = 0;
    for (const auto& c : cases) {
        const uint32_t word = WordAt(m_window, at++);
        EXPECT_EQ(SeededRand(c.seed), FirstDraw(static_cast<uint32_t>(c.seed) + word))
            << "seed " << c.seed;
    }
}

TEST_F(SeededRandTest, TheSameSeedTwiceDiffersWhenTheWordsDo)
{
    const int first = SeededRand(0);
    const int second = SeededRand(0);
    ASSERT_NE(WordAt(m_window, 0), WordAt(m_window, 1));
    EXPECT_EQ(first, FirstDraw(WordAt(m_window, 0)));
    EXPECT_EQ(second, FirstDraw(WordAt(m_window, 1)));
    EXPECT_NE(first, second);
}

TEST_F(SeededRandTest, APlainDrawContinuesFromTheReseededState)
{
    SeededRand(1234);
    const int next = a_rand();
    a_srand(1234u + WordAt(m_window, 0));
    a_rand();
    EXPECT_EQ(next, a_rand());
}

TEST_F(SeededRandTest, GoldenDrawsOfAFixedWindow)
{
    // Written out once from the window i * 7 + 3: 0, 10000, a nested draw as the archives' target
    // picker makes it, and a plain draw that continues from the last reseed.
    EXPECT_EQ(SeededRand(0), 23717);
    EXPECT_EQ(SeededRand(10000), 14866);
    EXPECT_EQ(SeededRand(SeededRand(0)), 17879);
    EXPECT_EQ(a_rand(), 3368);
}

// The live state starts over with every source set: whatever was drawn before, the same state
// draws the same words and values, so a room's deal does not depend on what ran earlier.
TEST(SeededRand, TheLiveStateSetAgainDrawsTheSameValues)
{
    const auto draws = [] {
        std::vector<int> values;
        for (int i = 0; i < 6; ++i)
            values.push_back(SeededRand(i * 1000));
        values.push_back(static_cast<int>(NextEntropyWord() & 0x7FFFFFFF));
        return values;
    };
    SetEntropySource({});
    const std::vector<int> first = draws();
    // Draws from the live state and from an injected window in between.
    for (int i = 0; i < 25; ++i)
        NextEntropyWord();
    SetEntropySource([](aEntropyWindow& window) { window.fill(0x42); });
    NextEntropyWord();
    SetEntropySource({});
    EXPECT_EQ(draws(), first);
    SetEntropySource({});
}

TEST(SeededRand, WithoutASourceTheWindowIsMadeFromLiveState)
{
    SetEntropySource({});
    // With no application and with one: the program's own window, never the bytes of an object.
    // Its words change from call to call, so the same seed twice draws anew.
    std::vector<uint32_t> words;
    for (int i = 0; i < 8; ++i)
        words.push_back(NextEntropyWord());
    auto application = std::make_unique<aApplication>();
    for (int i = 0; i < 8; ++i)
        words.push_back(NextEntropyWord());
    application.reset();
    for (size_t i = 1; i < words.size(); ++i)
        EXPECT_NE(words[i], words[i - 1]) << i;
    SetEntropySource({});
}

} // namespace
