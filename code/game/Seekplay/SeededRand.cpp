#include "Seekplay/SeededRand.h"

#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "util/a_random.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Word positions in the window: a word starts at most four bytes before its end.
constexpr size_t kPositions = A_ENTROPY_WINDOW_BYTES - 4 + 1;

// Everything a draw depends on besides the source's own state; a new source starts all of it over.
struct EntropyCursor {
    aEntropySource source;
    size_t position = 0;
    uint32_t last = 0;
    uint32_t asked = 0; // words the live window was made for
};

EntropyCursor& Cursor()
{
    static EntropyCursor cursor;
    return cursor;
}

// The program's own window, made anew for every word from live state: the count of words asked
// for and the mouse, when the application has an input server. A mixer spreads them over the
// whole window so that neighbouring words differ. Nothing in it depends on the clock: the same
// play (the same clicks in the same order) draws the same values, so a scripted play-through
// repeats exactly.
void LiveWindow(aEntropyWindow& window, uint32_t asked)
{
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    if (const aApplication* application = aApplication::Get())
        if (const aInputServer* input = application->GetInputServer())
            input->GetMousePos(mouseX, mouseY);
    uint64_t state
        = (uint64_t(asked) << 32) ^ (uint64_t(uint32_t(mouseX)) << 16) ^ uint32_t(mouseY);
    for (size_t at = 0; at < window.size(); at += sizeof(uint64_t)) {
        // splitmix64
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        std::memcpy(window.data() + at, &z, std::min(sizeof z, window.size() - at));
    }
}

} // namespace

void SetEntropySource(aEntropySource source)
{
    EntropyCursor fresh;
    fresh.source = std::move(source);
    Cursor() = std::move(fresh);
}

uint32_t NextEntropyWord()
{
    EntropyCursor& cursor = Cursor();
    aEntropyWindow window {};
    if (cursor.source)
        cursor.source(window);
    else
        LiveWindow(window, ++cursor.asked);
    // One pass over every position at most: a window of one repeated word has nothing new.
    uint32_t word = cursor.last;
    for (size_t tries = 0; tries < kPositions; ++tries) {
        if (cursor.position + 4 > window.size())
            cursor.position = 0;
        const uint8_t* at = window.data() + cursor.position;
        word = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16
            | uint32_t(at[3]) << 24;
        ++cursor.position;
        if (word != cursor.last)
            break;
    }
    cursor.last = word;
    return word;
}

int SeededRand(int32_t seed)
{
    a_srand(static_cast<uint32_t>(seed) + NextEntropyWord());
    return a_rand();
}
