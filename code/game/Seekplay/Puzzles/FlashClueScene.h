// CFlashClueScene: a dark scene examined with a flashlight, the part that the flashlight rooms
// (crime scene, victim examinations) share. The clues lie in the dark: a CFlashlightReveal shows
// them only inside a circle of light around the mouse while the player holds the item "FLASH" on
// the cursor and the mouse is inside the room. A click with the flashlight on a lit clue shows
// the clue's remark and picks it (it flies off); a found clue never lights again. Shortly after
// entering, the scene shows "SHOW_TIPS" for the room's events to tell the player what to do.
//
// Data: every section of the case's room_ext.ini named after an item of the room is a clue, with
// `textID` (the remark's text key) and `alpha` (its opacity under the light, 0..255; a clue
// without it never shows and is logged). Items: "UV" (the area whose clues light up), "FLASH",
// "SHOW_TIPS" and "SHOW_TIPS_FIRST" (the tip is over once it shows); each is looked up once, and
// a missing one is logged once with the room's name and its step skipped. Sound
// "alley_flashlight" (the room's, else the global one) on every crossing of the room's edge with
// the light on.
//
// The owning room keeps the record's order: the active clues (SaveClues), its own fields, the
// scene's flags (SaveFlags), as its layout says; a load reads into a Record and Apply takes it
// whole, rebuilding the reveal from the clues still to find.
//
// CFlashClueRoom is the room the flashlight scenes stand on: the scene's steps in the room's
// slots, with hooks for a room's own additions.
#pragma once

#include "Seekplay/Puzzles/FlashlightReveal.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class aSoundBase;
class cLoadContext;
class CRoomBase;
class CSpyItem;
class CSpyItemManager;

class CFlashClueScene {
public:
    static constexpr float kRadius = 40.f;
    static constexpr float kTipDelay = 1.5f;
    static constexpr const char* kFlashlight = "FLASH";
    static constexpr const char* kRevealArea = "UV";
    static constexpr const char* kShowTips = "SHOW_TIPS";
    static constexpr const char* kShowTipsFirst = "SHOW_TIPS_FIRST";
    static constexpr const char* kSound = "alley_flashlight";

    struct SFlashClue {
        CSpyItem* item = nullptr; // not owned
        std::string name;
        std::string textID;
        uint8_t alpha = 0;
    };
    // By key, in byte order: the order of saving, loading and registering.
    using ClueMap = std::map<std::string, SFlashClue>;

    // What a record holds of the scene, read before anything is applied.
    struct Record {
        ClueMap active;
        bool darkened = false;
        bool lightOn = false;
        bool tipsDone = false;
        float tipsTimer = 0.f;
    };

    // Once the room's items exist: the clue table from room_ext.ini, the named items, the sound.
    void Load(CRoomBase& room, const aOptionsFile& roomExt);
    // The item pointers go (the room unloads its items).
    void Clear();
    // A new start: the reveal over "UV" with every clue registered dark, none found.
    void Restart();
    // The tip timing and the light from the start; the clues stay as they are.
    void ResetState();

    // One frame before the room's own: darkness while paused, the tip timing, the light at the
    // mouse (when there is one) while "FLASH" is on the cursor.
    void Frame(CRoomBase& room, float dt, bool paused, bool mouseKnown, int32_t mx, int32_t my);
    // A left press with the cursor item on the focused item: true when it was the flashlight
    // on an active clue, which is then picked.
    bool ClickClue(CRoomBase& room, CSpyItem* focused, const CSpyItem* cursor);
    // The clue picked: remark, no longer active nor lit, flown off.
    void PickClue(CRoomBase& room, const std::string& key);
    // A press on an item with an empty cursor shows the tip at once.
    void ShowTipsNow();
    // The clue leaves the active ones and the light without being picked.
    void Forget(const std::string& key);

    bool IsFlashlight(const CSpyItem* cursor) const;
    const SFlashClue* FindActive(const std::string& key) const;

    void SaveClues(aByteWriter& out) const;
    void SaveFlags(aByteWriter& out) const;
    // Both false on a part that does not fit (the reader failed or a value no save holds);
    // clues whose item no longer resolves are left out.
    bool ReadClues(aByteReader& in, const cLoadContext& context, Record& record) const;
    bool ReadFlags(aByteReader& in, Record& record) const;
    // The record taken; the reveal rebuilt over "UV" with the active clues.
    void Apply(Record&& record);

    CFlashlightReveal& Reveal() { return m_reveal; }
    const CFlashlightReveal& Reveal() const { return m_reveal; }
    const ClueMap& GetClues() const { return m_clues; }
    const ClueMap& GetActiveClues() const { return m_active; }
    bool IsDarkened() const { return m_darkened; }
    bool IsLightOn() const { return m_lightOn; }
    bool IsTipsDone() const { return m_tipsDone; }
    float GetTipsTimer() const { return m_tipsTimer; }

private:
    // The reveal over "UV" with the active clues.
    void Rebuild();

    CFlashlightReveal m_reveal;
    ClueMap m_clues;
    ClueMap m_active;
    bool m_darkened = false;
    bool m_lightOn = false;
    bool m_tipsDone = false;
    float m_tipsTimer = 0.f;
    aSoundBase* m_sound = nullptr;
    CSpyItem* m_area = nullptr;
    CSpyItem* m_showTips = nullptr;
    CSpyItem* m_showTipsFirst = nullptr;
    CSpyItemManager* m_items = nullptr;
};

class CFlashClueRoom : public CRoomBase {
public:
    // The room's, then the clues of room_ext.ini.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the tip timing and the light from the start, then ResetOwn.
    void Reset() override;
    // The scene's frame, AfterSceneFrame, then the room's.
    int32_t Update(float dt, bool paused) override;
    // The room's, then every clue dark and still to find, then AfterRestart.
    void SetPosition(const aVector2& position, const aRect* rect) override;
    // A press on an item shows the tip; then the room's.
    void UpdateMouse(float dt) override;

    const CFlashClueScene& GetScene() const { return m_scene; }

protected:
    virtual void ResetOwn() { }
    virtual void AfterSceneFrame(bool paused) { (void)paused; }
    virtual void AfterRestart() { }
    void ReleaseItemRefs() override { m_scene.Clear(); }
    // The room's item; a missing one is logged once with the room's name.
    CSpyItem* Named(const char* name);
    // The text is logged the first time the key comes.
    void LogOnce(const std::string& key, const std::string& text);

    CFlashClueScene m_scene;

private:
    std::set<std::string> m_logged;
};
