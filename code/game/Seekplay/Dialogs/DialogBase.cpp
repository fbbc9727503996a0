/*
 * Turns widget events into one polled integer state. BindEvent files a code under the widget's
 * name and subscribes OnBoundEvent, which looks up the sender's name and writes its code into
 * m_state; Show and Hide write 2 and 1 to the same field. While the state is 0 both do nothing, so
 * a subclass binds its widgets first and lets Init move the state to 1 last. The bindings also
 * keep the event connections, which the destructor needs to detach the dialog.
 */
#include "Seekplay/Dialogs/DialogBase.h"

#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_resmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

CDialogBase::CDialogBase() = default;

CDialogBase::~CDialogBase()
{
    // The subscribers made by BindEvent hold this dialog's address, so an event fired after its
    // destruction would call a dead object. A connection whose event pointer is null has nothing
    // to detach from and is skipped.
    for (auto& [name, binding] : m_bindings) {
        for (GUI::EventConnection* connection : binding.connections)
            if (connection && connection->event)
                connection->event->Unsubscribe(connection->subscriber);
        binding.connections.clear();
        binding.code = -1;
    }
}

GUI::Widget* CDialogBase::GetRoot()
{
    GUI::Server* server = GUI::Server::Get();
    return server ? server->GetRoot() : nullptr;
}

void CDialogBase::Init()
{
    if (m_state != 0)
        return;
    // Set before the call of Hide, which returns at once while the state is 0.
    m_state = 1;
    Hide();
}

void CDialogBase::Show()
{
    if (m_state == 0)
        return;
    // Result codes start at 3: with m_closeCode 4 and no window the owner reads 4 right after
    // Show, while with 0 the state goes on to 2.
    if (!m_window && m_closeCode >= 3) {
        m_state = m_closeCode;
        return;
    }
    if (m_window) {
        m_window->SetVisible(true);
        m_window->BringToFront();
    }
    if (GUI::Server* server = GUI::Server::Get())
        server->SetMouseOverWidget(nullptr);
    m_state = 2;
}

bool CDialogBase::IsVisible()
{
    return m_window && m_window->IsVisible(true);
}

void CDialogBase::Hide()
{
    if (m_state == 0)
        return;
    if (m_window)
        m_window->SetVisible(false);
    m_state = 1;
}

int32_t CDialogBase::GetState()
{
    return m_state;
}

aRect CDialogBase::GetArea()
{
    return m_window ? m_window->GetArea() : aRect { 0, 0, 0, 0 };
}

bool CDialogBase::BindEvent(GUI::Widget* widget, const std::string& event, int32_t code)
{
    if (!widget)
        return false;
    Binding& binding = m_bindings[widget->GetName()];
    // An entry made by BindHandler still has code -1, so a widget may get its own handler first
    // and a code afterwards.
    if (binding.code != -1)
        return false;
    binding.widget = widget;
    binding.connections.push_back(widget->SubscribeEvent(
        event, new GUI::_memberBinder<CDialogBase>(&CDialogBase::OnBoundEvent, this)));
    binding.code = code;
    return true;
}

void CDialogBase::BindHandler(
    GUI::Widget* widget, const std::string& event, GUI::Subscriber* subscriber)
{
    if (!widget) {
        delete subscriber;
        return;
    }
    Binding& binding = m_bindings[widget->GetName()];
    binding.widget = widget;
    binding.connections.push_back(widget->SubscribeEvent(event, subscriber));
}

bool CDialogBase::OnBoundEvent(const GUI::EventArgs& args)
{
    const auto* widgetArgs = dynamic_cast<const GUI::WidgetEventArgs*>(&args);
    if (!widgetArgs || !widgetArgs->window)
        return false;
    const auto found = m_bindings.find(widgetArgs->window->GetName());
    if (found == m_bindings.end())
        return false;
    m_state = found->second.code;
    return true;
}

GUI::Widget* CDialogBase::FindWidget(
    GUI::Widget* parent, const std::string& name, bool recursive, const char* owner)
{
    if (!parent)
        parent = GetRoot();
    GUI::Widget* widget = parent ? parent->FindChild(name, recursive) : nullptr;
    if (!widget)
        a_log("%s: widget \"%s\" not found", owner, name.c_str());
    return widget;
}

GUI::Widget* CDialogBase::InitWindow(const char* name, const char* owner)
{
    m_window = FindWidget(nullptr, name, true, owner);
    if (m_window) {
        m_window->SetNotifyRender(true);
        BindEvent(m_window, GUI::Widget::EventBeginRender, 2);
    }
    return m_window;
}

GUI::Widget* CDialogBase::BindButton(const char* name, int32_t code, const char* owner)
{
    if (!m_window)
        return nullptr;
    GUI::Widget* button = FindWidget(m_window, name, true, owner);
    // A missing button arrives here as null, which BindEvent refuses.
    BindEvent(button, GUI::Widget::EventClick, code);
    return button;
}

std::wstring CDialogBase::TextByKey(const std::string& key, const std::string& section)
{
    const CResManager* resources = CResManager::getSingleton();
    std::wstring text = resources ? resources->GetString(key, section) : std::wstring();
    // A key whose stored text is empty counts as missing too.
    if (text.empty())
        text = StrToWide("String '" + key + "' not found!", kCodePage1251);
    return text;
}

void CDialogBase::SetTextNow(GUI::Widget* widget, const std::wstring& text)
{
    if (!widget)
        return;
    widget->SetText(text);
    widget->Update(0.f);
}
