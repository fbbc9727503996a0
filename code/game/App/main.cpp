// The program's entry: one application object through Init, Run and Shutdown.
#include <string>

#include "App/Main.h"
#include "platform/clock.h"
#include "util/a_random.h"

namespace {

// The arguments as one command line, quoted where they hold blanks.
std::string CommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!line.empty())
            line += ' ';
        line += arg.find_first_of(" \t") == std::string::npos ? arg : '"' + arg + '"';
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    // Every later draw of the game's random source follows from this seed.
    a_srand(platform::clock::tickCountMs());
    // Made here rather than before main, so that it never depends on the order in which other
    // units' static objects are made or destroyed.
    cMain app;
    return RunGame(app, "QELM3", CommandLine(argc, argv), "Velmora");
}
