/*
 * Checks a scoped vector whose memory outlives it, so that a later list of the same element type
 * and tag starts empty but with the old capacity. Lists alive at the same time must not share
 * storage.
 */
#include "util/a_scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Never instantiated: a tag only separates lists of the same element type.
struct TagA { };
struct TagB { };

TEST(ScratchList, ALaterCallGetsTheSameMemoryEmptied)
{
    const int* memory = nullptr;
    {
        aScratchList<int, TagA> list;
        list->assign(100, 7);
        memory = list->data();
    }
    aScratchList<int, TagA> again;
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 100u);
    EXPECT_EQ(again->data(), memory);
}

TEST(ScratchList, ANestedCallAndAnotherTagGetListsOfTheirOwn)
{
    aScratchList<std::string, TagB> outer;
    outer->assign(3, "outer");
    {
        aScratchList<std::string, TagB> nested;
        EXPECT_TRUE(nested->empty());
        nested->push_back("nested");
        aScratchList<std::string, TagA> otherTag;
        EXPECT_TRUE(otherTag->empty());
    }
    EXPECT_EQ(*outer, std::vector<std::string>(3, "outer"));
}

TEST(ScratchList, TheLargerListIsKept)
{
    {
        aScratchList<int, TagB> big;
        // The small list ends first and the big one after it; the larger capacity must remain.
        big->resize(1000);
        {
            aScratchList<int, TagB> small;
            small->resize(10);
        }
    }
    aScratchList<int, TagB> next;
    EXPECT_GE(next->capacity(), 1000u);
}

} // namespace
