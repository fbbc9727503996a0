#include "util/a_prefetch.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

// Runs a walk of `count` things with the read-ahead `distance` places ahead and records, for each
// ask, which thing it named and how many steps had been taken.
struct Asked {
    int thing;
    size_t step;
};

std::vector<Asked> walk(size_t count, size_t distance)
{
    std::deque<std::unique_ptr<int>> things;
    for (size_t i = 0; i < count; ++i)
        things.push_back(std::make_unique<int>(static_cast<int>(i)));
    std::vector<Asked> asked;
    size_t step = 0;
    auto ahead = a_readAhead(
        things,
        [&](const int* thing) {
            asked.push_back({ *thing, step });
        },
        distance);
    for (step = 1; step <= things.size(); ++step)
        ahead.Step();
    // Steps past the end ask for nothing.
    ahead.Step();
    return asked;
}

TEST(ReadAhead, AsksForEveryThingOnceInOrderAndNeverLate)
{
    struct Case {
        size_t count;
        size_t distance;
    };
    const Case cases[] = { { 0, 4 }, { 1, 0 }, { 10, 0 }, { 10, 1 }, { 10, 4 }, { 10, 12 },
        { 12, 12 }, { 200, 12 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " things, " << c.distance << " ahead");
        const std::vector<Asked> asked = walk(c.count, c.distance);
        ASSERT_EQ(asked.size(), c.count);
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].thing, static_cast<int>(i));
            // Thing i is asked for before step i + 1 handles it; the first `distance` ones
            // before the walk starts, the rest exactly `distance` steps ahead.
            const size_t expected = i < c.distance ? 0 : i + 1 - c.distance;
            EXPECT_EQ(asked[i].step, expected) << "thing " << i;
        }
    }
}

// A list of plain pointers is walked as a list of owning ones is.
TEST(ReadAhead, PlainPointersAreAskedForInOrder)
{
    int things[5] = { 0, 1, 2, 3, 4 };
    const std::vector<int*> list = { &things[0], &things[1], &things[2], &things[3], &things[4] };
    std::vector<int> asked;
    auto ahead = a_readAhead(list, [&](const int* thing) { asked.push_back(*thing); }, 2);
    EXPECT_EQ(asked, (std::vector<int> { 0, 1 }));
    for (size_t i = 0; i < list.size() + 1; ++i)
        ahead.Step();
    EXPECT_EQ(asked, (std::vector<int> { 0, 1, 2, 3, 4 }));
}

} // namespace
