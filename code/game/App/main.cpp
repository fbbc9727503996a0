// The program's entry. Until the game's own application class exists, the engine's showcase runs
// in its place, set up from the program folder the way the game sets itself up.
#include <string>

#include "ShowcaseApplication.h"
#include "platform/clock.h"
#include "util/a_random.h"

namespace {

// The arguments as one command line, quoted where they hold blanks.
std::string commandLine(int argc, char** argv)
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
    a_srand(platform::clock::tickCountMs());
    CShowcaseApplication app;
    const int init = app.Init("QELM3", commandLine(argc, argv), "Velmora");
    // A failed graphics device has been reported already and ends the program quietly.
    const int result = init >= 0 ? app.Run() : 0;
    app.Shutdown();
    return result;
}
