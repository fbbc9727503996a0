/*
 * Looks the graphics server up afresh on each call, caching nothing.
 */
#include "gui/a_guigraph.h"

#include "kernel/a_application.h"

namespace GUI {

aGraphServer* CurrentGraphServer()
{
    aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

} // namespace GUI
