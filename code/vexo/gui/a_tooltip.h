// GUI::Tooltip: a named widget class that layouts may declare for tooltips; it behaves as a plain
// widget. Main thread only.
#pragma once

#include <string>

#include "gui/a_widget.h"

namespace GUI {

class Tooltip : public Widget {
public:
    explicit Tooltip(const std::string& name);
    ~Tooltip() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "Tooltip".
    bool IsKindOf(const std::string& name) const override;

    static const char* GetClassStaticName() { return "Tooltip"; }
};

} // namespace GUI
