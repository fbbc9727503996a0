// GUI menus: MenuBase, MainMenu, PopupMenu and MenuItem are named widget classes that layouts
// may declare for menu bars, pop-up menus and their entries; each behaves as a plain widget.
// Main thread only.
#pragma once

#include <string>

#include "gui/a_widget.h"

namespace GUI {

// The common base of the two menu kinds; not made from layouts itself.
class MenuBase : public Widget {
public:
    explicit MenuBase(const std::string& name);
    ~MenuBase() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "MenuBase".
    bool IsKindOf(const std::string& name) const override;

    static const char* GetClassStaticName() { return "MenuBase"; }
};

class MainMenu : public MenuBase {
public:
    explicit MainMenu(const std::string& name);
    ~MainMenu() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "MainMenu" and "MenuBase".
    bool IsKindOf(const std::string& name) const override;

    static const char* GetClassStaticName() { return "MainMenu"; }
};

class PopupMenu : public MenuBase {
public:
    explicit PopupMenu(const std::string& name);
    ~PopupMenu() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "PopupMenu" and "MenuBase".
    bool IsKindOf(const std::string& name) const override;

    static const char* GetClassStaticName() { return "PopupMenu"; }
};

class MenuItem : public Widget {
public:
    explicit MenuItem(const std::string& name);
    ~MenuItem() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "MenuItem".
    bool IsKindOf(const std::string& name) const override;

    static const char* GetClassStaticName() { return "MenuItem"; }
};

} // namespace GUI
