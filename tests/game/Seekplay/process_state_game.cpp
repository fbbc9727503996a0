// The game's process-wide state put back before every test of the game's test program (see
// support/process_state.h): the seeded random source's live state and the current profile.
#include "App/PlayerProfile.h"
#include "Seekplay/SeededRand.h"
#include "support/process_state.h"

namespace {

const bool g_registered = vexo_test::ResetBeforeEachTest([] {
    SetEntropySource({});
    CurrentProfile = PlayerProfile();
});

} // namespace
