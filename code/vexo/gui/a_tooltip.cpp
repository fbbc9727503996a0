/*
 * Gives the plain widget a class name of its own, matched exactly.
 */
#include "gui/a_tooltip.h"

namespace GUI {

Tooltip::Tooltip(const std::string& name) : Widget(name) {}

Tooltip::~Tooltip() = default;

bool Tooltip::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

} // namespace GUI
