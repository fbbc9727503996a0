// CAsksDialog: the questions the player may put to the lie-detector room's current subject, made
// of the room's own scene items: a panel "#N_ASKS_DIALOG" with text lines "#N_ASK1", "#N_ASK2", ...
// (numbered from 1 without gap), each with a selector "#N_ASK_SELECTOR<n>" shown while the mouse
// is over the line. A click on a line selects its question, which the room takes. The pool holds
// the question keys not yet judged right; each filling of the lines goes on through the pool where
// the last one stopped. Question lines are texts of the owner's class section ("LieDetector").
// A line without its selector is filled but never picked (logged once when the dialog is made).
//
// Record, little-endian: u8 shown; the selected key with its zero byte; u32 nextIndex; u32 slot
// count, per slot its key with its zero byte and u32 selectorHidden (1 hidden, 0 shown); u32 pool
// count, then each key with its zero byte. Loading leaves the items' visibility alone; slots past
// the dialog's own are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class aByteReader;
class aByteWriter;
class aSoundBase;
class CInputSource;
class CResManager;
class CRoomBase;
class CSpyItem;
class CSpyItemManager;

class CAsksDialog {
public:
    struct SSlot {
        CSpyItem* line = nullptr;
        CSpyItem* selector = nullptr; // may be null: the line cannot be picked
        std::string key; // empty for a blank line
        int32_t selectorHidden = 1;
    };

    // Any of the three may be null: without resources or items the dialog stays empty and silent.
    CAsksDialog(CResManager* resources, CSpyItemManager* items, CRoomBase* owner);
    CAsksDialog(const CAsksDialog&) = delete;
    CAsksDialog& operator=(const CAsksDialog&) = delete;

    void Show();
    void Hide();
    // The lines from the pool, going on where the last filling stopped; the rest blank.
    void FillLines();
    // Hover and click from the room's input; nothing while hidden or while the owner holds an
    // item on the cursor.
    void Update(float dt, const CInputSource& input);
    // The key clicked last (empty when none), which is then forgotten.
    std::string TakeSelected();
    void AddQuestion(const std::string& key);
    // The first pool entry equal to the key, if any.
    void RemoveQuestion(const std::string& key);
    void ClearQuestions();
    size_t GetQuestionCount() const { return m_pool.size(); }

    bool IsShown() const { return m_shown; }
    CSpyItem* GetDialogItem() const { return m_dialogItem; }
    const std::vector<SSlot>& GetSlots() const { return m_slots; }
    const std::vector<std::string>& GetPool() const { return m_pool; }
    uint32_t GetNextIndex() const { return m_nextIndex; }
    const std::string& GetSelected() const { return m_selected; }
    const std::string& GetTextSection() const { return m_textSection; }

    void Save(aByteWriter& out) const;
    // The record, read whole before any of it is applied.
    struct Record {
        bool shown = false;
        std::string selected;
        uint32_t nextIndex = 0;
        std::vector<std::pair<std::string, int32_t>> slots; // key, selectorHidden; own slots only
        std::vector<std::string> pool;
    };
    // False (the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);
    // A record that does not fit changes nothing, fails the reader and is logged.
    void Load(aByteReader& in);

private:
    void Init();

    CResManager* m_resources = nullptr;
    CSpyItemManager* m_items = nullptr;
    CSpyItem* m_dialogItem = nullptr;
    std::vector<SSlot> m_slots;
    std::vector<std::string> m_pool;
    uint32_t m_nextIndex = 0;
    CRoomBase* m_owner = nullptr;
    std::string m_textSection;
    std::string m_selected;
    bool m_shown = false;
    aSoundBase* m_clickSound = nullptr;
};
