// Forced into every optimised g++ build before any other header (see the top CMakeLists.txt).
// g++ 12 at -O2/-O3, inlining `"text" + std::string&&`, warns that std::string's own memcpy
// "may overlap" by an impossible size: a known false positive of its restrict checker inside the
// standard library. The warning is switched off for the text of <string> alone and back on for
// everything after it, so an overlapping copy in our own code is still reported.
#pragma once

#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic warning "-Wrestrict"
