// GUI access to the application's graphics server, for widgets that clip or draw primitives.
#pragma once

class aGraphServer;

namespace GUI {

// The running application's graphics server, or null without an application or server.
aGraphServer* CurrentGraphServer();

} // namespace GUI
