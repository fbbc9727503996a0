/*
 * Keeps loaded curves placed against one movable origin and prepares two context menus for editing
 * them. A trajectory is read into a temporary path, shifted by the current origin and stored as a
 * named curve that callers reach by index; a later change of origin shifts the stored curves by
 * the difference. Menus are built in a fixed order: items, kinds and submenus, layout, then entry
 * states, because setItems drops the kinds and layout drops the states. Caption widths come from
 * one font shared through file-level globals.
 */
#include "gfx/a_curveseditor.h"

#include <algorithm>

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "util/a_log.h"
#include "util/a_string.h"

namespace {

struct Servers {
    aApplication* app = nullptr;
    aGraphServer* graph = nullptr;
    aInputServer* input = nullptr;
};

// The editor and its menus cannot work without these; each missing one is logged under the
// owner's name.
Servers lookUpServers(const char* owner)
{
    Servers servers;
    servers.app = aApplication::Get();
    if (!servers.app) {
        a_log("%s. Error, aApplication object not created!", owner);
    } else {
        servers.graph = servers.app->GetGraphServer();
        servers.input = servers.app->GetInputServer();
    }
    if (!servers.graph)
        a_log("%s. Error, aGraphServer object not created!", owner);
    if (!servers.input)
        a_log("%s. Error, aInputServer object not created!", owner);
    return servers;
}

// Shared by every living menu; the first menu makes the font and the last one deletes it.
constexpr int32_t kMenuFontSize = 16;
int g_livingMenus = 0;
aDebugFont* g_menuFont = nullptr;
bool g_menuFontCreated = false;

// Captions as written by the editor's developer, kept in the source as UTF-8.
struct CaptionText {
    int32_t id;
    const char* utf8;
};
constexpr CaptionText kCaptions[] = {
    {aCurvesEditor::kShowAllNodes, "Показать все узлы"},
    {aCurvesEditor::kHideNodes, "Не показывать узлы"},
    {aCurvesEditor::kShowSelectedNodes, "Показывать выделенные узлы"},
    {aCurvesEditor::kSmoothNode, "Гладкий узел"},
    {aCurvesEditor::kStraightNode, "Прямой узел"},
    {aCurvesEditor::kCornerNode, "Угловой узел"},
    {aCurvesEditor::kLockNode, "Зафиксировать"},
    {aCurvesEditor::kDeleteNode, "Удалить узел"},
    {aCurvesEditor::kAddCatmullRom, "Добавить простую кривую"},
    {aCurvesEditor::kAddBezier, "Добавить кривую Безье"},
    {aCurvesEditor::kAddStraight, "Добавить ломаную кривую"},
    {aCurvesEditor::kDeleteCurve, "Удалить"},
    {aCurvesEditor::kCopyCurve, "Копировать"},
    {aCurvesEditor::kShowPath, "Показать путь"},
    {aCurvesEditor::kClosedCurve, "Замкнутая кривая"},
    {aCurvesEditor::kDeleteAll, "Удалить всё"},
    {aCurvesEditor::kSave, "Сохранить"},
    {aCurvesEditor::kAddFromFile, "Добавить из файла"},
    {aCurvesEditor::kExit, "Выйти"},
    {aCurvesEditor::kDisplay, "Отображение"},
    {aCurvesEditor::kSeparator, ""},
};

} // namespace

// --- aContextMenu

int32_t aContextMenu::fontSize() { return kMenuFontSize; }

int32_t aContextMenu::lineHeight() { return kMenuFontSize + kMenuFontSize / 5; }

aContextMenu::aContextMenu()
{
    // The count goes up before the test, so just the menu that raises it from 0 tries to make the
    // font; the others rely on that attempt.
    if (g_livingMenus++ > 0)
        return;
    const Servers servers = lookUpServers("aContextMenu");
    if (!servers.graph)
        return;
    aFontDesc desc;
    desc.face = "Arial";
    desc.height = kMenuFontSize;
    desc.weight = 400;
    desc.charSet = 1; // the default character set
    servers.graph->createFont(kFontName, desc, &g_menuFont);
    g_menuFontCreated = true;
}

aContextMenu::~aContextMenu()
{
    // The decrement stands first in the condition so that it runs on each destruction, even when
    // there is no font to delete.
    if (--g_livingMenus > 0 || !g_menuFontCreated)
        return;
    g_menuFontCreated = false;
    // Asked again rather than kept: the server may have gone (taking the font with it) meanwhile.
    if (aApplication* app = aApplication::Get()) {
        if (aGraphServer* graph = app->GetGraphServer())
            graph->deleteFont(kFontName);
    }
    g_menuFont = nullptr;
}

void aContextMenu::setItems(const std::map<int32_t, std::string>& captions, int32_t separatorId,
    int32_t maxWidth, int32_t maxHeight)
{
    // Kinds and submenus go with the old items, so setKind and setSubmenu have to follow this
    // call. Entries of an earlier layout stay until the next one.
    m_items.clear();
    for (const auto& [id, caption] : captions)
        m_items[id].caption = caption;
    m_separatorId = separatorId;
    // Each limit is filled in separately: 300 and 0 keeps 300 and takes the back buffer's height.
    // Without a graphics server a zero stays zero.
    if (maxWidth == 0 || maxHeight == 0) {
        const aApplication* app = aApplication::Get();
        const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
        if (graph) {
            maxWidth = maxWidth ? maxWidth : graph->getBackBufferWidth();
            maxHeight = maxHeight ? maxHeight : graph->getBackBufferHeight();
        }
    }
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
}

// Indexing the map creates a missing item, so an id that setItems did not supply gets an empty
// caption.
void aContextMenu::setKind(int32_t id, int32_t kind) { m_items[id].kind = kind; }

void aContextMenu::setSubmenu(int32_t id, aContextMenu* menu) { m_items[id].submenu = menu; }

// Looks the id up without adding it. Unknown ids count as plain and therefore end a radio group in
// setItemState.
int32_t aContextMenu::itemKind(int32_t id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? kPlain : it->second.kind;
}

void aContextMenu::layout(std::initializer_list<int32_t> ids)
{
    // New entries start enabled, unchecked and with parameter 0, so states must be set again after
    // each layout.
    m_entries.clear();
    // The list has a margin of 4 pixels above and below. With a line height of 16 + 3 = 19, three
    // ordinary entries get offsets 4, 23 and 42, and the height is 61 + 4 = 65.
    float running = 4.f;
    int32_t widest = 0;
    for (int32_t id : ids) {
        if (id == kEndOfList)
            break;
        Entry entry;
        entry.id = id;
        entry.offset = running;
        m_entries.push_back(entry);
        if (id == m_separatorId) {
            running += 0.6f * static_cast<float>(kMenuFontSize);
            continue;
        }
        running += static_cast<float>(lineHeight());
        const auto it = m_items.find(id);
        if (g_menuFont && it != m_items.end())
            widest = std::max(widest, g_menuFont->measure(it->second.caption).width);
    }
    m_height = running + 4.f;
    // Adds 2 x 16 + 8 = 40 pixels to the widest caption, so 120 gives 160. Without a font nothing
    // is measured and the width is 40.
    m_width = static_cast<float>(widest + 2 * kMenuFontSize + 8);
}

void aContextMenu::setItemState(int32_t id, int32_t which, int32_t value)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.id != id)
            continue;
        switch (which) {
        case kEnabled:
            entry.enabled = value != 0;
            break;
        case kChecked:
            entry.checked = value != 0;
            if (entry.checked && itemKind(id) == kRadio) {
                // Clears outwards in both directions up to the first entry that is not a radio
                // one. In the node menu kLockNode stands between the display choices and the node
                // shapes, so checking kSmoothNode clears the two shapes after it and leaves the
                // display choices alone.
                for (size_t j = i; j-- > 0 && itemKind(m_entries[j].id) == kRadio;)
                    m_entries[j].checked = false;
                for (size_t j = i + 1; j < m_entries.size() && itemKind(m_entries[j].id) == kRadio; ++j)
                    m_entries[j].checked = false;
            }
            break;
        case kParameter:
            entry.parameter = value;
            break;
        default:
            break;
        }
    }
}

// --- aCurvesEditor

aCurvesEditor::aCurvesEditor()
{
    const Servers servers = lookUpServers("aCurvesEditor");
    m_inputServer = servers.input;
    if (servers.graph) {
        m_screenWidth = servers.graph->getBackBufferWidth();
        m_screenHeight = servers.graph->getBackBufferHeight();
    }
    for (const CaptionText& caption : kCaptions)
        m_captions[caption.id] = StrWideToCp1251(StrUtf8ToWide(caption.utf8));

    m_displayMenu.setItems(m_captions, kSeparator);
    for (int32_t id : {kShowAllNodes, kHideNodes, kShowSelectedNodes})
        m_displayMenu.setKind(id, aContextMenu::kRadio);
    m_displayMenu.layout({kShowAllNodes, kHideNodes, kShowSelectedNodes, aContextMenu::kEndOfList});
    // Has to follow both setKind and layout: the entry must exist, and its kind decides whether
    // its neighbours are cleared.
    m_displayMenu.setItemState(kShowSelectedNodes, aContextMenu::kChecked, 1);

    m_nodeMenu.setItems(m_captions, kSeparator);
    m_nodeMenu.setKind(kClosedCurve, aContextMenu::kCheck);
    m_nodeMenu.setKind(kShowPath, aContextMenu::kCheck);
    m_nodeMenu.setKind(kLockNode, aContextMenu::kCheck);
    for (int32_t id : {kShowAllNodes, kHideNodes, kShowSelectedNodes, kSmoothNode, kStraightNode,
             kCornerNode})
        m_nodeMenu.setKind(id, aContextMenu::kRadio);
    m_nodeMenu.setKind(kDisplay, aContextMenu::kSubmenu);
    // Points to a sibling member, which holds because the editor cannot be copied and both menus
    // last as long as it does.
    m_nodeMenu.setSubmenu(kDisplay, &m_displayMenu);
    m_nodeMenu.layout({kClosedCurve, kShowPath, kShowAllNodes, kHideNodes, kShowSelectedNodes,
        kLockNode, kSmoothNode, kStraightNode, kCornerNode, kDisplay, aContextMenu::kEndOfList});
}

aCurvesEditor::~aCurvesEditor() = default;

bool aCurvesEditor::loadTrajectory(const std::string& path)
{
    aTrajectory trajectory;
    if (!trajectory.load(path))
        return false;
    // Forced, so that locked points move too. Shifting the plain path before assign means the
    // polyline is built already in place.
    trajectory.move(m_originX, m_originY, true);
    auto entry = std::make_unique<CurveEntry>();
    entry->curve.assign(trajectory);
    entry->name = path;
    // The vector holds pointers to the entries, so curves handed out by getCurve keep their
    // address when it grows.
    m_curves.push_back(std::move(entry));
    return true;
}

aCurve* aCurvesEditor::getCurve(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_curves.size())
        return nullptr;
    return &m_curves[static_cast<size_t>(index)]->curve;
}

std::string aCurvesEditor::getCurveName(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_curves.size())
        return std::string();
    return m_curves[static_cast<size_t>(index)]->name;
}

void aCurvesEditor::moveTo(int16_t x, int16_t y)
{
    // The subtraction is done in int, so the extremes of int16_t cannot overflow it. Going from
    // origin 100 to 140 shifts the curves by 40, since they already contain the first 100.
    const float dx = static_cast<float>(x - m_originX);
    const float dy = static_cast<float>(y - m_originY);
    for (auto it = m_curves.rbegin(); it != m_curves.rend(); ++it)
        (*it)->curve.move(dx, dy, true);
    m_originX = x;
    m_originY = y;
}
