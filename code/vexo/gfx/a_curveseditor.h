// The curves editor: a set of named curves loaded from trajectory files and placed relative to an
// origin, with the two context menus (node menu, display menu) prepared for editing them. Rooms
// use it as the container of their walking paths: they load trajectory files into it, shift it
// with the room's origin and walk characters along the curves it hands out.
//
// aContextMenu holds a menu's items (caption, kind, submenu) and lays out the entries of one
// showing: vertical offsets, menu width and height in the shared menu font, item states. All
// living menus share one font, "ContextMenuFont", made by the first and deleted by the last.
// Captions are Windows-1251 text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/a_curve.h"

class aInputServer;

class aContextMenu {
public:
    enum Kind : int32_t { kPlain = 0, kCheck = 1, kRadio = 2, kSubmenu = 3 };
    // What setItemState changes.
    enum State : int32_t { kEnabled = 0, kChecked = 1, kParameter = 2 };
    // Ends the list given to layout.
    static constexpr int32_t kEndOfList = -1;
    static constexpr const char* kFontName = "ContextMenuFont";

    struct Item {
        std::string caption; // Windows-1251
        int32_t kind = kPlain;
        aContextMenu* submenu = nullptr; // not owned; for kSubmenu items
    };
    // One laid-out line of the menu.
    struct Entry {
        int32_t id = 0;
        bool enabled = true;
        bool checked = false;
        int32_t parameter = 0;
        float offset = 0.f; // pixels from the menu's top
    };

    aContextMenu();
    ~aContextMenu();
    aContextMenu(const aContextMenu&) = delete;
    aContextMenu& operator=(const aContextMenu&) = delete;

    // Replaces the items with plain ones with these captions. A maximum of 0 is the back buffer's.
    void setItems(const std::map<int32_t, std::string>& captions, int32_t separatorId,
        int32_t maxWidth = 0, int32_t maxHeight = 0);
    void setKind(int32_t id, int32_t kind);
    void setSubmenu(int32_t id, aContextMenu* menu);
    // Rebuilds the entries from the item ids in this order, up to kEndOfList when present.
    void layout(std::initializer_list<int32_t> ids);
    // For every entry of the item. Checking a radio entry unchecks the other radio entries next
    // to it (its group ends at the first entry of another kind).
    void setItemState(int32_t id, int32_t which, int32_t value);

    const std::map<int32_t, Item>& getItems() const { return m_items; }
    const std::vector<Entry>& getEntries() const { return m_entries; }
    int32_t getSeparatorId() const { return m_separatorId; }
    int32_t getMaxWidth() const { return m_maxWidth; }
    int32_t getMaxHeight() const { return m_maxHeight; }
    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }
    int32_t getSelected() const { return m_selected; }
    int32_t getHovered() const { return m_hovered; }

    // The shared menu font's size and line height in pixels.
    static int32_t fontSize();
    static int32_t lineHeight();

private:
    int32_t itemKind(int32_t id) const;

    std::map<int32_t, Item> m_items;
    int32_t m_separatorId = -1;
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    int32_t m_selected = -1; // entry index, -1 for none
    int32_t m_hovered = -1;
    float m_width = 0.f;
    float m_height = 0.f;
    std::vector<Entry> m_entries;
};

class aCurvesEditor {
public:
    // Menu item ids.
    enum MenuItem : int32_t {
        kShowAllNodes = 0,
        kHideNodes = 1,
        kShowSelectedNodes = 2,
        kSmoothNode = 3,
        kStraightNode = 4,
        kCornerNode = 5,
        kLockNode = 6,
        kDeleteNode = 7,
        kAddCatmullRom = 8,
        kAddBezier = 9,
        kAddStraight = 10,
        kDeleteCurve = 11,
        kCopyCurve = 12,
        kShowPath = 13,
        kClosedCurve = 14,
        kDeleteAll = 15,
        kSave = 16,
        kAddFromFile = 17,
        kExit = 18,
        kDisplay = 19,
        kSeparator = 255,
    };

    // Needs the application, its graphics server and input server (each missing one is logged).
    aCurvesEditor();
    ~aCurvesEditor();
    aCurvesEditor(const aCurvesEditor&) = delete;
    aCurvesEditor& operator=(const aCurvesEditor&) = delete;

    // Loads a trajectory file (virtual path), places it at the origin and appends it as a curve
    // named by the path. False when the file cannot be read.
    bool loadTrajectory(const std::string& path);
    // Null past the end. Curves live as long as the editor.
    aCurve* getCurve(int32_t index);
    size_t getCurveCount() const { return m_curves.size(); }
    // The path the curve was loaded from; empty past the end.
    std::string getCurveName(int32_t index) const;
    // Shifts every curve (forced) by the change of origin, then stores the new origin.
    void moveTo(int16_t x, int16_t y);
    int16_t getOriginX() const { return m_originX; }
    int16_t getOriginY() const { return m_originY; }
    uint16_t getScreenWidth() const { return m_screenWidth; }
    uint16_t getScreenHeight() const { return m_screenHeight; }

    // Captions by item id (Windows-1251).
    const std::map<int32_t, std::string>& getCaptions() const { return m_captions; }
    const aContextMenu& getNodeMenu() const { return m_nodeMenu; }
    const aContextMenu& getDisplayMenu() const { return m_displayMenu; }

private:
    struct CurveEntry {
        aCurve curve;
        std::string name;
    };

    std::vector<std::unique_ptr<CurveEntry>> m_curves;
    std::map<int32_t, std::string> m_captions;
    aContextMenu m_nodeMenu;
    aContextMenu m_displayMenu;
    aInputServer* m_inputServer = nullptr; // not owned
    int16_t m_originX = 0;
    int16_t m_originY = 0;
    uint16_t m_screenWidth = 0;
    uint16_t m_screenHeight = 0;
};
