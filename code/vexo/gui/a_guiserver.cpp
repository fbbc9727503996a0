/*
 * Builds the GUI from layout files and owns the named fonts, regions, styles, cursors, templates
 * and widgets they define. OnSectionBegin picks a kind from the section header; its handle comes
 * back to OnKey and OnSectionEnd, which use it to choose the object to fill. That object is
 * tracked in the m_current pointers, with m_parents as the stack of enclosing widgets, so sections
 * must end in the reverse order of their beginning. Names are taken by the first definition, and a
 * later one is logged and ignored. The lookup methods hand out pointers that the server keeps
 * owning, while NewSound gives the caller a copy.
 */
#include "gui/a_guiserver.h"

#include "gfx/a_font.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_mousecursor.h"
#include "gui/a_region.h"
#include "gui/a_widget.h"
#include "gui/a_style.h"
#include "gui/a_widgetfactory.h"
#include "kernel/a_application.h"
#include "sound/a_sound.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

namespace GUI {

namespace {

// The value of a key line: the tokens after the key joined with single blanks.
std::string joinValue(const std::vector<std::string>& tokens)
{
    // The tokens "area", "0", "0", "64", "32" give "0 0 64 32"; a key without a value gives an
    // empty string.
    std::string value;
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (i > 1)
            value += ' ';
        value += tokens[i];
    }
    return value;
}

// A template reference: "<name>" with a non-empty name.
bool isTemplateToken(const std::string& token)
{
    // Three characters are the least that leave a name between the brackets, so "<>" is refused.
    return token.size() >= 3 && token.front() == '<' && token.back() == '>';
}

bool sameText(const std::string& a, const char* b)
{
    const aCaselessLess less;
    // Texts are equal when neither orders before the other, the same test that std::map applies to
    // its keys.
    return !less(a, b) && !less(b, a);
}

// Works for maps that hold their values in smart pointers. The pointer returned is borrowed, and
// null means the name is absent.
template <class Map>
typename Map::mapped_type::pointer findIn(const Map& map, const std::string& name)
{
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
}

} // namespace

Server::Server(aImageManager* images, aSoundManager* sounds) : m_images(images), m_sounds(sounds)
{
    aApplication* app = aApplication::Get();
    m_input = app ? app->GetInputServer() : nullptr;

    m_root.reset(WidgetFactory::Get().NewWidget("Widget", "__root__"));
    // The other methods use m_root without a null test, so a plain widget steps in when the
    // factory makes none.
    if (!m_root)
        m_root = std::make_unique<Widget>("__root__");
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    // The root covers the whole back buffer as it is now; without a graphics server its area is
    // left as built.
    if (graph)
        m_root->SetArea(aRect{0, 0, graph->getBackBufferWidth(), graph->getBackBufferHeight()});
    m_currentWidget = m_root.get();
}

Server::~Server()
{
    // Widgets forget the focus and hover through the server as they go, so it must still be
    // the instance here. Children go before their parents: each detaches itself on the way.
    for (auto it = m_layoutWidgets.rbegin(); it != m_layoutWidgets.rend(); ++it)
        it->reset();
    m_layoutWidgets.clear();
    m_root.reset();
    // The registries go after the widgets, since their lookups hand out plain pointers that must
    // not outlive these objects.
    m_fonts.clear();
    m_templates.clear();
    m_styles.clear();
    m_regions.clear();
    m_cursors.clear();
}

// --- Layout files ----------------------------------------------------------------------------

void Server::OnBegin(const std::string& path)
{
    a_log("GUI script '%s' parsing started", path.c_str());
    // Each file starts at the root with an empty stack, so its outermost widgets become children
    // of the root.
    m_parents.clear();
    m_currentWidget = m_root.get();
}

int Server::OnEnd(const std::string& path)
{
    a_log("GUI script '%s' parsing finished", path.c_str());
    // A file that ends inside open sections leaves its enclosing widgets behind.
    m_parents.clear();
    m_currentWidget = m_root.get();
    return 0;
}

void* Server::KindHandle(int kind)
{
    // aScriptLoader carries one pointer per open section; the kind is all the server needs, the
    // objects being read are tracked here.
    static int kinds[] = {kRefused, kFontList, kRegionList, kStyle, kTemplate, kWidget, kCursor};
    // Each kind must sit at the index equal to its value, because KindOf reads the kind back
    // through this pointer. The array is static, so a handle stays valid between callbacks. A
    // refused section gets null.
    return kind > kRefused && kind <= kCursor ? &kinds[kind] : nullptr;
}

int Server::KindOf(const void* handle) { return handle ? *static_cast<const int*>(handle) : 0; }

// The parent handle decides what may open here. Without one, any header known to BeginTopLevel is
// accepted; inside a widget the header is read as a child widget; inside the other kinds a section
// is refused.
void* Server::OnSectionBegin(void* parent, const Tokens& tokens)
{
    if (tokens.empty())
        return nullptr;
    const int enclosing = KindOf(parent);
    int kind = kRefused;
    if (enclosing == kRefused)
        kind = BeginTopLevel(tokens);
    else if (enclosing == kWidget)
        kind = BeginWidget(tokens);
    return KindHandle(kind);
}

// The fixed section words are tested first, and any other word is passed on as a widget class
// name.
int Server::BeginTopLevel(const Tokens& tokens)
{
    const std::string& head = tokens[0];
    if (sameText(head, "fontlist"))
        return kFontList;
    if (sameText(head, "regionlist"))
        return kRegionList;

    if (sameText(head, "style")) {
        if (tokens.size() < 2) {
            a_log("Server - style name not specified in section header");
            return kRefused;
        }
        // Refusing a duplicate gives its section a null handle, so OnKey drops its key lines and
        // the first style stays untouched.
        if (m_styles.count(tokens[1])) {
            a_log("Server - style '%s' already exists", tokens[1].c_str());
            return kRefused;
        }
        auto style = std::make_unique<Style>();
        // Taken before the move into the map. The style itself stays at the same address, so the
        // pointer remains good until OnSectionEnd clears it.
        m_currentStyle = style.get();
        // Opens the fill that OnSectionEnd closes; the key lines between them become Set calls.
        m_currentStyle->BeginFillProperties();
        m_styles.emplace(tokens[1], std::move(style));
        return kStyle;
    }

    if (sameText(head, "cursor")) {
        if (tokens.size() < 2) {
            a_log("Server - mouse cursor name not specified in section header");
            return kRefused;
        }
        if (m_cursors.count(tokens[1])) {
            a_log("Server - mouse cursor '%s' already exists", tokens[1].c_str());
            return kRefused;
        }
        auto cursor = std::make_unique<MouseCursor>();
        m_currentCursorSection = cursor.get();
        m_currentCursorSection->BeginFillProperties();
        m_cursors.emplace(tokens[1], std::move(cursor));
        return kCursor;
    }

    if (sameText(head, "template")) {
        if (tokens.size() < 2) {
            a_log("Server. Template name not specified section header");
            return kRefused;
        }
        if (m_templates.count(tokens[1])) {
            a_log("Server - template '%s' already exists", tokens[1].c_str());
            return kRefused;
        }
        // A template has no properties of its own to fill. It collects key and value pairs as text
        // until ApplyTemplate replays them.
        auto created = std::make_unique<Template>();
        m_currentTemplate = created.get();
        m_templates.emplace(tokens[1], std::move(created));
        return kTemplate;
    }

    return BeginWidget(tokens);
}

int Server::BeginWidget(const Tokens& tokens)
{
    std::string name;
    size_t firstTemplate = 2;
    // The name is optional: a missing, one-character or "<" token means none was given. "Button
    // <plain>" with the counter at 7 is named "auto0007", and its templates start at token 1
    // instead of 2.
    if (tokens.size() < 2 || tokens[1].size() < 2 || tokens[1][0] == '<') {
        name = StrFormat("auto%04d", m_autoName++);
        firstTemplate = 1;
    } else {
        name = tokens[1];
    }

    // Made before the parent stack is touched, so a class the factory refuses needs no undoing.
    std::unique_ptr<Widget> widget(WidgetFactory::Get().NewWidget(tokens[0], name));
    if (!widget)
        return kRefused;

    // Remembers the enclosing widget for OnSectionEnd to return to. The parent gets a plain
    // pointer, while m_layoutWidgets holds the ownership.
    m_parents.push_back(m_currentWidget);
    m_currentWidget->AddChild(widget.get());
    m_currentWidget = widget.get();
    m_layoutWidgets.push_back(std::move(widget));
    // The fill must be open before the templates are applied, because beginning it clears the
    // assigned flags and their values would not count.
    m_currentWidget->BeginFillProperties();

    // Templates are applied in header order and before the section's own key lines, so for one
    // property a later template beats an earlier one and a key line beats both. A malformed token
    // is logged and skipped, and the widget is still built.
    for (size_t i = firstTemplate; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (!isTemplateToken(token)) {
            a_log("Server - invalid template parameter %d", static_cast<int>(i - firstTemplate + 1));
            continue;
        }
        // Strips the brackets: "<big>" has five characters, so three are taken from position 1,
        // giving "big".
        ApplyTemplate(token.substr(1, token.size() - 2), *m_currentWidget);
    }
    return kWidget;
}

void Server::OnKey(void* section, const Tokens& tokens)
{
    if (tokens.empty())
        return;
    const std::string& key = tokens[0];
    // The handle tells just the kind; the object filled is whatever the matching current pointer
    // names.
    switch (KindOf(section)) {
    case kFontList:
        if (tokens.size() < 2)
            return;
        if (m_fonts.count(key)) {
            a_log("Server - font with name '%s' already exists", key.c_str());
            return;
        }
        // The first token after the key is used, and further ones are ignored.
        m_fonts.emplace(key, std::make_unique<aFont>(tokens[1]));
        return;
    case kRegionList: {
        if (tokens.size() < 2)
            return;
        if (m_regions.count(key)) {
            a_log("Server - region with name '%s' already exists", key.c_str());
            return;
        }
        // Kept even when the bitmap is refused: an empty region never reports a hit.
        auto region = std::make_unique<Region>();
        region->LoadFromBitmap(tokens[1]);
        m_regions.emplace(key, std::move(region));
        return;
    }
    case kStyle:
        m_currentStyle->Set(key, joinValue(tokens));
        return;
    case kTemplate:
        // Keys are not checked here, since the target is unknown. A name the target lacks is
        // logged by Set when the template is applied.
        m_currentTemplate->emplace_back(key, joinValue(tokens));
        return;
    case kWidget:
        m_currentWidget->Set(key, joinValue(tokens));
        return;
    case kCursor:
        m_currentCursorSection->Set(key, joinValue(tokens));
        return;
    default:
        return;
    }
}

void Server::OnSectionEnd(void* section)
{
    switch (KindOf(section)) {
    case kStyle:
        m_currentStyle->EndFillProperties();
        m_currentStyle = nullptr;
        return;
    case kCursor:
        m_currentCursorSection->EndFillProperties();
        m_currentCursorSection = nullptr;
        return;
    case kTemplate:
        m_currentTemplate = nullptr;
        return;
    case kWidget:
        // Runs while this is still the current widget. Child sections have already ended, so
        // children finish their fill before their parent does.
        m_currentWidget->EndFillProperties();
        if (m_parents.empty()) {
            m_currentWidget = m_root.get();
        } else {
            m_currentWidget = m_parents.back();
            m_parents.pop_back();
        }
        return;
    default:
        return;
    }
}

// --- Registries ------------------------------------------------------------------------------

void Server::ApplyTemplate(const std::string& name, PropertySet& set)
{
    // The template must have been read before the section that names it; otherwise this logs and
    // the set stays as it was.
    const Template* found = findIn(m_templates, name);
    if (!found) {
        a_log("Server::ApplyTemplate - template '%s' not found", name.c_str());
        return;
    }
    // Neither begins nor ends a fill, so the caller must have one open for the values to take
    // effect.
    for (const auto& [key, value] : *found)
        set.Set(key, value);
}

aFont* Server::GetFont(const std::string& name) const
{
    aFont* font = findIn(m_fonts, name);
    if (!font)
        a_log("Server::GetFont - font '%s' not found!", name.c_str());
    return font;
}

Region* Server::GetRegion(const std::string& name) const
{
    Region* region = findIn(m_regions, name);
    if (!region)
        a_log("Server::GetRegion - region '%s' not found!", name.c_str());
    return region;
}

Style* Server::GetStyle(const std::string& name) const
{
    Style* style = findIn(m_styles, name);
    if (!style)
        a_log("Server::GetStyle - style '%s' not found!", name.c_str());
    return style;
}

MouseCursor* Server::GetMouseCursor(const std::string& name) const
{
    MouseCursor* cursor = findIn(m_cursors, name);
    if (!cursor)
        a_log("Server::GetMouseCursor - mouse cursor '%s' not found!", name.c_str());
    return cursor;
}

const Server::Template* Server::GetTemplate(const std::string& name) const
{
    // Unlike the other lookups, a missing name is not logged here.
    return findIn(m_templates, name);
}

aImage* Server::GetImage(const std::string& name) const
{
    // A missing image manager is handled and logged like a missing image.
    aImage* image = m_images ? m_images->GetImage(name, std::string()) : nullptr;
    if (!image)
        a_log("GUI::Server::GetImage - image \"%s\" not found!", name.c_str());
    return image;
}

std::unique_ptr<aSound> Server::NewSound(const std::string& name) const
{
    const aSound* sound = m_sounds ? m_sounds->GetSound(name, std::string()) : nullptr;
    if (!sound) {
        a_log("Server::NewSound - sound '%s' not found!", name.c_str());
        return nullptr;
    }
    // A copy, so the caller owns its sound object apart from the one the manager returned.
    return std::make_unique<aSound>(*sound);
}

} // namespace GUI
