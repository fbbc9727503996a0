// What a test program holds for the whole process and puts back before every test, so that each
// test passes alone, in any order and repeated: the engine's random source starts from seed 1, and
// each program's own resets (ResetBeforeEachTest) run. A stop signal (SIGTERM, SIGINT, SIGHUP) ends the
// program whatever its test is doing, also while a window or a sound device is open or an
// application the test made has installed the program's own stop handlers (then within seconds).
#pragma once

namespace vexo_test {

// Runs the reset before every test of this program, in the order registered; meant for the
// initialiser of a namespace-scope constant. Answers true.
bool ResetBeforeEachTest(void (*reset)());

} // namespace vexo_test
