#include "Seekplay/SItemFullId.h"

#include "util/a_random.h"

void SItemFullId::FromString(std::string_view text)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        item = text;
        room.clear();
        return;
    }
    room = text.substr(0, colon);
    item = text.substr(colon + 1);
}

std::string SItemFullId::ToString() const
{
    std::string text;
    text.reserve(room.size() + 1 + item.size());
    text += room;
    text += ':';
    text += item;
    return text;
}

float RandomFloat(float a, float b)
{
    // The difference is a float expression; the product and quotient are taken in double.
    const float span = b - a;
    const double r = a_rand();
    return static_cast<float>(a + r * span / A_RAND_MAX);
}
