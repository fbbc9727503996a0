#include "Seekplay/SeededRand.h"

#include "kernel/a_application.h"
#include "util/a_random.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Word positions in the window: a word starts at most four bytes before its end.
constexpr size_t kPositions = A_ENTROPY_WINDOW_BYTES - 4 + 1;

struct EntropyCursor {
    aEntropySource source;
    size_t position = 0;
    uint32_t last = 0;
};

EntropyCursor& Cursor()
{
    static EntropyCursor cursor;
    return cursor;
}

// The start of the application object as it stands now: its handles, flags, names and timers
// change as the program runs. The rest of the window, past a smaller object, stays zero.
void ApplicationWindow(aEntropyWindow& window)
{
    window.fill(0);
    const aApplication* application = aApplication::Get();
    if (!application)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(application);
    std::memcpy(window.data(), bytes, std::min(window.size(), sizeof(aApplication)));
}

} // namespace

void SetEntropySource(aEntropySource source)
{
    EntropyCursor& cursor = Cursor();
    cursor.source = std::move(source);
    cursor.position = 0;
    cursor.last = 0;
}

uint32_t NextEntropyWord()
{
    EntropyCursor& cursor = Cursor();
    aEntropyWindow window {};
    if (cursor.source)
        cursor.source(window);
    else
        ApplicationWindow(window);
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
