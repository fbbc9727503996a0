// GUI::WidgetFactory: turns a widget class name from a layout file into a new widget. One
// process-wide registry from class name (any letter case) to creator, filled with the toolkit's
// classes on first use (RegisterWidgetClasses, in a_widgetclasses.cpp).
#pragma once

#include <map>
#include <string>

#include "kernel/a_file.h" // aCaselessLess

namespace GUI {

class Widget;

class WidgetFactory {
public:
    // Makes a new widget with the given name; the caller owns it.
    using Creator = Widget* (*)(const std::string& name);

    // The factory, created and filled on first use, destroyed at program exit.
    static WidgetFactory& Get();

    WidgetFactory() = default;
    WidgetFactory(const WidgetFactory&) = delete;
    WidgetFactory& operator=(const WidgetFactory&) = delete;
    virtual ~WidgetFactory() = default;

    // False (nothing changes) when the class name is already registered.
    bool Register(const std::string& className, Creator creator);
    // The new widget (owned by the caller), or null (logged) for an unregistered class.
    Widget* NewWidget(const std::string& className, const std::string& widgetName) const;

    // A creator for any widget class constructible from a name.
    template <class T>
    static Widget* Create(const std::string& name)
    {
        return new T(name);
    }

private:
    std::map<std::string, Creator, aCaselessLess> m_creators;
};

// Registers the toolkit's widget classes on the factory.
void RegisterWidgetClasses(WidgetFactory& factory);

} // namespace GUI
