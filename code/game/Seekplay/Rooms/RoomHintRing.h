// The ring of stars that turns around an item while its hint runs: where it stands, how many
// stars it has and how opaque it is at a moment of the hint.
#pragma once

#include <cstdint>

class CSpyItem;

struct HintRing {
    float centreX = 0.f; // the top-left corner of a star drawn at the ring's centre
    float centreY = 0.f;
    float radius = 0.f;
    int count = 0; // stars around the ring
    uint32_t color = 0; // white, with the hint's fade in the alpha
};

// The ring around the item for a star picture of the size, `time` seconds after the hint began:
// at least 60 pixels wide, nine stars plus one per 10 pixels beyond that, fading in over the
// first 0.4 s and out over the last 0.4 s of the four.
HintRing HintRingAt(const CSpyItem& item, uint16_t starWidth, uint16_t starHeight, float time);
