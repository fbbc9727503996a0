// The toolkit's widget classes, registered explicitly (not from static initialisers) so that a
// static library cannot drop them. The order is the factory's registration order.
#include "gui/a_button.h"
#include "gui/a_checkbox.h"
#include "gui/a_editbox.h"
#include "gui/a_listbox.h"
#include "gui/a_memo.h"
#include "gui/a_menu.h"
#include "gui/a_shape.h"
#include "gui/a_slider.h"
#include "gui/a_spinner.h"
#include "gui/a_staticanim.h"
#include "gui/a_staticimage.h"
#include "gui/a_statictext.h"
#include "gui/a_stylebutton.h"
#include "gui/a_tooltip.h"
#include "gui/a_widget.h"
#include "gui/a_widgetfactory.h"
#include "gui/a_window.h"

namespace GUI {

// WidgetFactory::Get runs this once, before handing out the shared registry. Each entry
// instantiates WidgetFactory::Create for one class, so a class added here needs a constructor
// taking just a name. Register's results are dropped: a name listed twice keeps its first creator,
// and a second call on the same factory changes nothing.
void RegisterWidgetClasses(WidgetFactory& factory)
{
    // Keys are compared without regard to case, so "CheckBox" in a layout finds this entry too.
    factory.Register("checkbox", &WidgetFactory::Create<Checkbox>);
    factory.Register("editbox", &WidgetFactory::Create<Editbox>);
    factory.Register("imagebutton", &WidgetFactory::Create<ImageButton>);
    factory.Register("listbox", &WidgetFactory::Create<Listbox>);
    factory.Register("mainmenu", &WidgetFactory::Create<MainMenu>);
    factory.Register("menuitem", &WidgetFactory::Create<MenuItem>);
    factory.Register("optionbutton", &WidgetFactory::Create<OptionButton>);
    factory.Register("popupmenu", &WidgetFactory::Create<PopupMenu>);
    factory.Register("radiobutton", &WidgetFactory::Create<RadioButton>);
    factory.Register("scrollbar", &WidgetFactory::Create<Scrollbar>);
    factory.Register("shape", &WidgetFactory::Create<Shape>);
    factory.Register("slider", &WidgetFactory::Create<Slider>);
    factory.Register("spinner", &WidgetFactory::Create<Spinner>);
    factory.Register("staticanim", &WidgetFactory::Create<StaticAnim>);
    factory.Register("staticimage", &WidgetFactory::Create<StaticImage>);
    factory.Register("statictext", &WidgetFactory::Create<StaticText>);
    factory.Register("stylebutton", &WidgetFactory::Create<StyleButton>);
    factory.Register("tooltip", &WidgetFactory::Create<Tooltip>);
    // The base class itself: its Draw is empty, so this element shows nothing of its own.
    factory.Register("widget", &WidgetFactory::Create<Widget>);
    factory.Register("window", &WidgetFactory::Create<Window>);
    // The map sorts its keys, so standing after the alphabetical run affects neither lookup nor
    // iteration.
    factory.Register("memo", &WidgetFactory::Create<Memo>);
}

} // namespace GUI
