/*
 * Holds the process-wide registry: the first Get() fills it, and NewWidget then runs the creator
 * found under the class name and logs the outcome.
 */
#include "gui/a_widgetfactory.h"

#include "gui/a_widget.h"
#include "util/a_log.h"

namespace GUI {

WidgetFactory& WidgetFactory::Get()
{
    static WidgetFactory instance;
    // RegisterWidgetClasses must work on the reference passed here; calling Get() from inside this
    // initialiser would re-enter it.
    static const bool filled = (RegisterWidgetClasses(instance), true);
    (void)filled;
    return instance;
}

bool WidgetFactory::Register(const std::string& className, Creator creator)
{
    return m_creators.emplace(className, creator).second;
}

Widget* WidgetFactory::NewWidget(const std::string& className, const std::string& widgetName) const
{
    auto it = m_creators.find(className);
    if (it == m_creators.end()) {
        a_log("WidgetFactory::NewWidget - cannot create widget '%s' of unregistered class '%s'",
            widgetName.c_str(), className.c_str());
        return nullptr;
    }
    Widget* widget = it->second(widgetName);
    a_log("Created new %s '%s'", widget->GetClassName().c_str(), widget->GetName().c_str());
    return widget;
}

} // namespace GUI
