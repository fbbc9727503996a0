/*
 * Implements the menu widget classes, which add nothing to Widget but an answer to class-name
 * queries: the two menu kinds test their own name and then defer to MenuBase, while MenuBase and
 * MenuItem compare a single name and do not ask Widget.
 */
#include "gui/a_menu.h"

namespace GUI {

MenuBase::MenuBase(const std::string& name) : Widget(name) {}

MenuBase::~MenuBase() = default;

bool MenuBase::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

MainMenu::MainMenu(const std::string& name) : MenuBase(name) {}

MainMenu::~MainMenu() = default;

bool MainMenu::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || MenuBase::IsKindOf(name);
}

PopupMenu::PopupMenu(const std::string& name) : MenuBase(name) {}

PopupMenu::~PopupMenu() = default;

bool PopupMenu::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || MenuBase::IsKindOf(name);
}

MenuItem::MenuItem(const std::string& name) : Widget(name) {}

MenuItem::~MenuItem() = default;

bool MenuItem::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

} // namespace GUI
