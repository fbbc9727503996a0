// The program's entry. Until the game's own application class exists, the engine application
// runs with an empty frame: a window set up from home:Game.ini the way the game sets it up, the
// input server, and black frames (with the frame counter when ShowFPS is on).
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_options.h"
#include "platform/clock.h"
#include "util/a_random.h"

namespace {

class EmptyFrameApplication final : public aApplication {
public:
    int Init(const std::string& name, const std::string& commandLine,
        const std::string& company) override
    {
        if (const int result = aApplication::Init(name, commandLine, company))
            return result;
        const aOptionsFile ini("home:Game.ini");
        try {
            m_graphServer = std::make_unique<aGraphServer>(
                static_cast<uint16_t>(ini.GetIntDef("Graphics", "ScrWidth", 1024)),
                static_cast<uint16_t>(ini.GetIntDef("Graphics", "ScrHeight", 768)),
                ini.GetBoolDef("Graphics", "FullScr", false),
                ini.GetBoolDef("Graphics", "HiColor", true), nullptr, 101,
                ini.GetBoolDef("Graphics", "VSync", true), false);
        } catch (uint32_t code) {
            ReportError(code);
            return -1;
        }
        m_graphServer->setFpsPosition(10, 10);
        m_graphServer->setShowFps(ini.GetBoolDef("Graphics", "ShowFPS", false));
        new aInputServer(); // registers itself; the application owns and deletes it
        return 0;
    }

    int Shutdown() override
    {
        DeleteInputServer();
        m_graphServer.reset();
        return aApplication::Shutdown();
    }

    int Render() override
    {
        if (m_graphServer && m_graphServer->beginScene())
            m_graphServer->endScene();
        return 0;
    }

private:
    std::unique_ptr<aGraphServer> m_graphServer;
};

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
    EmptyFrameApplication app;
    const int init = app.Init("QELM3", commandLine(argc, argv), "Velmora");
    // A failed graphics device has been reported already and ends the program quietly.
    const int result = init >= 0 ? app.Run() : 0;
    app.Shutdown();
    return result;
}
