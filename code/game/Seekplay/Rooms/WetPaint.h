// CWetPaint: the close-up of a house front whose number is hidden under wet paint (room key
// "WetPaint"; the street "QuarrowsVictorian" has six such houses, "WetPaintH2721" and the others).
// At every reset the number goes to a random place under one of the paint layers. The player
// first finds the street's search items; one of the close-up's own wet items, once found, earns
// the rag "#N_RAG" of the street. With the rag on the cursor a press and a drag over the paint rub
// it off pixel by pixel (CWetEraser); once the paint over the number has thinned to the
// threshold the number is readable and "WINPUZZLE" shows. The panel's Skip is offered once the
// street shows "ALL_SPY_ITEMS_FOUND"; it rubs the paint off automatically.
//
// Items: "HNUM" the number's picture, "HNUM_RECT" the area that must be clean (sized to the
// number), the paint layers "STEP1" ... "STEP<count>" (pictures with alpha over the number),
// "WINPUZZLE". room.ini: [STEPS] count; [PuzzleData] HomeNumberTransparency (the most paint left
// over the number, its mean alpha, default 0.05), EraseSpeed (alpha a pass removes, default
// 0.002; above 1/510, or a pass would remove nothing), WetItems (name fragments of the room's wet
// items), WetSound (rubbing), HomeNumberClearedSound, WetItem (the rag: an item of this room, or
// "room:item"). Texts: "CannotRemovePaint", "Hint", "FindAllISpyBefore".
//
// Record: the room's own, then f32 x, y of HNUM; f32 x, y of HNUM_RECT; the painted layer's name
// and a zero byte; i32 count; per layer its name, a zero byte and one RLE block (a_rle.h) of its
// picture's width × height f32 alphas (0..1), rows top to bottom. A block of a layer the room
// lacks, or not of its picture's size, is passed over. A loaded room showing WINPUZZLE is solved.
#pragma once

#include "Seekplay/Puzzles/WetEraser.h"
#include "Seekplay/Puzzles/WetPaintItems.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "gfx/a_image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWetPaint : public CRoomBase {
public:
    SPY_ROOM_CLASS("WetPaint")

    static constexpr float kDefaultThreshold = 0.05f;
    static constexpr double kDefaultEraseSpeed = 0.002;
    // Seconds between two moves of the automatic wipe, and its distance between two strokes.
    static constexpr float kWipeInterval = 0.03f;
    static constexpr float kWipeRowStep = 10.f;
    // The rubbing sound ends this long after the last pass that touched paint.
    static constexpr float kRubSoundTail = 0.2f;

    CWetPaint();
    ~CWetPaint() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the settings, the rag, the layers and a copy of each layer's paint.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then fresh paint over a newly placed number; Skip not offered yet.
    void Reset() override;
    // The room's; the number shows a moment later; the tracker follows the personage.
    void Enter(CSpyItem* entryItem) override;
    void Leave() override;
    // The room's frame; then the tracker, the rag and the Skip offer, the rubbing or the wipe.
    int32_t Update(float dt, bool paused) override;
    // The wipe starts below the number.
    void Skip() override;
    void ShowHint() override;
    bool IsHintAvailable() const override;
    // The rag on the cursor is neither applied nor rejected: the frame rubs with it.
    void UpdateMouseWithItem(float dt) override;

    // The number to a random place under a random layer, at least 20 pixels in from its sides and
    // centred on it vertically (centred both ways on a layer too narrow for that).
    void PlaceNumber();
    // A copy of the paint of every "STEP<n>" item that has a picture.
    void BackupPaint();
    // Every layer with a copy gets its paint back.
    void RestorePaint();
    // The mean alpha (0..1) over the number's rectangle on the painted layer; 1 when it cannot be
    // measured. Pixels outside the layer's picture count as painted.
    float GetPaintCover() const;
    // Solved by play once the cover is down to the threshold.
    void CheckSolved();
    void Solve();
    // A step of the zig-zag of Skip over the number's rectangle.
    void AutoWipe(float dt);
    void UpdateRubSound(bool rubbing, float dt);
    // An item of this room named with a wet fragment is no longer shown.
    bool HasFoundWetItem() const;

    bool IsSolved() const { return m_solved; }
    bool IsSkipping() const { return m_skipping; }
    float GetThreshold() const { return m_threshold; }
    double GetEraseSpeed() const { return m_eraseSpeed; }
    CSpyItem* GetRag() const { return m_rag; }
    CSpyItem* GetPaintedLayer() const { return m_paintedLayer; }
    const std::vector<CSpyItem*>& GetLayers() const { return m_layers; }
    const std::vector<std::string>& GetWetFragments() const { return m_wetFragments; }
    CWetEraser* GetEraser() const { return m_eraser.get(); }
    CWetPaintItems* GetTracker() const { return m_tracker.get(); }
    aVector2 GetWipePoint() const { return m_wipePoint; }
    static float GetWipeStep() { return s_wipeStep; }

private:
    void ReleaseItemRefs() override;
    // The rag named by WetItem, quietly null while it is not there.
    CSpyItem* FindRag() const;
    // The cover, or nothing when a part it is measured on is missing.
    std::optional<float> MeasureCover() const;
    // The street's item, quietly null.
    CSpyItem* StreetItem(const std::string& name) const;
    // The street's completion item exists and is still hidden: no rubbing yet.
    bool StreetSearchPending() const;
    // The street is missing, or its tracker reports a wet item still shown here.
    bool WetItemsPending() const;
    // The rag goes to the personage once the room's wet item is found; Skip once the street's
    // search is complete.
    void UpdateRagAndSkip();
    void UpdateRubbing(float dt);
    void ShowTextHint(const std::string& key);

    std::unique_ptr<CWetEraser> m_eraser;
    CSpyItem* m_rag = nullptr;
    std::string m_ragName; // WetItem as written
    std::unique_ptr<CWetPaintItems> m_tracker;
    std::map<std::string, aImage> m_paintCopies;
    double m_eraseSpeed = kDefaultEraseSpeed;
    std::vector<CSpyItem*> m_layers;
    std::vector<std::string> m_wetFragments;
    bool m_solved = false;
    bool m_skipping = false;
    float m_threshold = kDefaultThreshold;
    CSpyItem* m_numberRect = nullptr;
    CSpyItem* m_paintedLayer = nullptr;
    float m_wipeTimer = 0.f;
    aVector2 m_wipePoint;
    aSoundBase* m_rubSound = nullptr;
    aSoundBase* m_clearedSound = nullptr;
    float m_rubStopTimer = 0.f;
    float m_numberDelay = 0.f;
    // The automatic wipe's end when the paint stops thinning: its lowest cover so far, and the
    // moves made since the cover last went below it.
    float m_wipeBestCover = 1.f;
    int64_t m_wipeIdleMoves = 0;

    // The wipe's vertical step, one for every room of the class.
    static inline float s_wipeStep = kWipeRowStep;
};
