/*
 * Runs a word puzzle where coins buy letters of masked words and the player types their common
 * theme. Loading fills the groups, themes, options and items in that order, and ResetMachine
 * starts the shuffle timer, during which StartTest deals random themes until OnShuffleFinished
 * picks the one played. An inserted coin travels through MoveCoin to EnableLetterPurchase; a click
 * on the alphabet then goes through BuyAtMouse, BuyLetter and OpenLetter to CheckAnswer. The board
 * holds what is shown, while m_themes holds the words and masks it is compared with. Update drives
 * the machine first, then the base room, then typed keys.
 */
#include "Seekplay/Rooms/CupOfJoe.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_gdi.h"
#include "gui/a_statictext.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>

A_OBJ_REGISTER(CRoomBase, CCupOfJoe);

namespace {

constexpr const char* kGroupNamesSection = "GroupNames";
constexpr const char* kOptionsSection = "Options";
constexpr const char* kTestSection = "Test";
constexpr const char* kFontFile = "fonts:Font_CapOJoe.ini";
constexpr const char* kCupOfJoeWinItem = "PUZZLE_WIN";
// Six word groups and, as the last name, the group of the common theme.
constexpr size_t kGroupCount = 7;
// Three rows shared by both word columns, then one for the theme and one for the alphabet.
constexpr size_t kRowCount = 5;
constexpr float kBoardScale = 0.9f;
constexpr float kCupOfJoePi = 3.14159274f;
// Colour without alpha: RenderItems puts the fading alpha into the top byte.
constexpr uint32_t kBoxColor = 0x00FF00;
// This one carries its own alpha byte. ShowPanelText takes a tint of 0 as "the background's
// default colour", so a real tint must not be 0.
constexpr uint32_t kOutOfTokensTint = 0xFFFF0000;
constexpr const char* kCaptions[]
    = { "MAINWINDOW_CAPTION", "TEXT_WORDS", "TEXT_COMMON_THEME", "TEXT_BUY_A_LETTER" };
constexpr const char* kTokens[] = { "TOKEN1", "TOKEN2", "TOKEN3", "TOKEN4", "TOKEN5" };

// The smallest record of a theme with no pair, and of a pair of two empty texts.
constexpr size_t kMinThemeBytes = 4 + 2;
constexpr size_t kMinPairBytes = 2;
// Three f32 values: x, y and age.
constexpr size_t kMinBoxBytes = 12;

// A count of a record, or -1 (the reader failed) for one below 0 or more than the bytes left can
// hold at minBytes each.
int32_t ReadCupCount(aByteReader& in, size_t minBytes)
{
    const int32_t n = in.readI32();
    // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 30
    // bytes left and 12 a box, 30 / 12 gives 2, so a count of 3 is refused before anything is
    // allocated for it.
    if (in.failed() || n < 0 || static_cast<size_t>(n) > in.remaining() / minBytes) {
        in.fail();
        // A loop up to -1 does not run, so callers may go on and test the reader's failed state
        // later.
        return -1;
    }
    return n;
}

// The word with every byte but the blank as "#".
std::string MaskOf(const std::string& word)
{
    // "RED CAT" becomes "### ###". The mask keeps the word's length, because OpenLetter and
    // IsFreeCandidate index both with the same position, and a position where mask and word agree
    // is a blank that needs no opening.
    std::string mask = word;
    for (char& c : mask)
        if (c != ' ')
            c = '#';
    return mask;
}

bool TextHasByte(const std::string& text, uint8_t c)
{
    return text.find(static_cast<char>(c)) != std::string::npos;
}

// A level of 0..1 as an alpha byte; levels from a record may lie anywhere, or be no number.
uint32_t CupAlphaByte(float level)
{
    // The comparison is false for a value that is no number, which gives 0 as a negative one does.
    // A level of 0.5 gives 127, and 1.5 is capped at 255.
    const float value = level * 255.f;
    return value >= 0.f ? static_cast<uint32_t>(std::min(value, 255.f)) : 0u;
}

// The timer stops where it stands: its running flag cleared, its time kept.
void StopTimer(cSimpleTimer& timer)
{
    // The record is filled from the timer's own values and applied back to it, so nothing but the
    // running flag changes.
    cSimpleTimer::Record record;
    record.running = false;
    record.ticksFired = timer.GetTicksFired();
    record.tickCount = timer.GetTickCount();
    record.duration = timer.GetDuration();
    record.elapsed = timer.GetElapsed();
    timer.Apply(record);
}

} // namespace

CCupOfJoe::CCupOfJoe()
    : m_adapter(*this)
    , m_board(kFontFile, m_adapter)
{
    m_propertys.m_puzzleRunning = true;
}

CCupOfJoe::~CCupOfJoe() = default;

// Gives the room's text in a code page with one byte per letter, so that a byte index is also a
// cell index on the board and in the masks. A missing resource manager or an empty key gives an
// empty string.
std::string CCupOfJoe::Text(const std::string& key) const
{
    if (!m_resources || key.empty())
        return std::string();
    return StrWideToCp1251(m_resources->GetString(key, m_name));
}

void CCupOfJoe::Play(const char* sound) const
{
    if (aSoundBase* s = GetSound(sound))
        s->Play(false, false);
}

// ---- Loading

void CCupOfJoe::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // When the base load did not reach the loaded state, the ini and the items are left unread.
    if (m_state != kLoaded)
        return;

    // The warning text is dropped here, and ShowWarning builds it again when it is next needed.
    m_warningText.reset();
    // The order matters: ReadThemes reads one word per group name, ReadOptions asks the board for
    // the position of the theme group added here, and MakeItems builds the lights from the
    // options.
    ReadGroupNames();
    ReadThemes();
    ReadOptions();
    MakeItems();
}

void CCupOfJoe::ReadGroupNames()
{
    // Emptied before any check, so each early return below leaves no group names. ReadThemes takes
    // that as its sign to load nothing, and an empty m_themeGroup is tested before the theme row
    // is moved.
    m_groupNames.clear();
    m_board.ClearGroups();
    m_themeGroup.clear();
    if (!m_roomIni.SelectSection(kGroupNamesSection)) {
        a_log("CCupOfJoe : room '%s' has no section [%s]: no game", m_name.c_str(),
            kGroupNamesSection);
        return;
    }
    std::vector<std::string> names;
    m_roomIni.GetList("Names", names);
    // Blank entries are taken out before the count is checked, so a stray separator in the list
    // does not count as a group.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    m_alphabet = Text(m_roomIni.GetStringDef("chars", std::string()));
    const int32_t free = m_roomIni.GetIntDef("OpenAtStartChars", 0);
    // Clamped before the cast: -1 becomes 0 instead of 65535, and 70000 becomes 65535 instead of
    // wrapping to 4464.
    m_freeLetters = static_cast<uint16_t>(std::clamp(free, 0, 0xFFFF));
    const float x = m_roomIni.GetFloatDef("wordsx", 0.f);
    const float dx = m_roomIni.GetFloatDef("wordsdx", 0.f);
    std::vector<int32_t> rows;
    m_roomIni.GetIntList("wordsy", rows);
    if (names.size() != kGroupCount || rows.size() < kRowCount) {
        a_log("CCupOfJoe : room '%s' needs %zu Names and %zu wordsy rows, has %zu and %zu: no game",
            m_name.c_str(), kGroupCount, kRowCount, names.size(), rows.size());
        return;
    }
    m_groupNames = names;
    // The first three names fill the left column and the next three the right one, on the same
    // rows: name 4 stands at x + dx on rows[1].
    for (size_t i = 0; i < 6; ++i)
        m_board.AddGroup(
            names[i], i < 3 ? x : x + dx, static_cast<float>(rows[i % 3]), std::string(), false);
    m_themeGroup = names[6];
    m_board.AddGroup(m_themeGroup, x, static_cast<float>(rows[3]), std::string(), false);
    m_board.AddGroup(kAlphabetGroup, x, static_cast<float>(rows[4]), std::string(), true);
    m_board.SetScale(kBoardScale);
}

// Sections are numbered from 1 without gaps, as the first missing one ends the list: with [Test1],
// [Test2] and [Test4] two themes are loaded. A theme's index is its section number less one.
void CCupOfJoe::ReadThemes()
{
    m_themes.clear();
    if (m_groupNames.empty())
        return;
    for (int n = 1;; ++n) {
        if (!m_roomIni.SelectSection(kTestSection + std::to_string(n)))
            break;
        STheme theme;
        // Words are stored in the order of m_groupNames, so the theme's own word comes last.
        // CheckAnswer relies on that when it compares with words.back(). The masks stay empty
        // until StartTest makes them.
        for (const std::string& group : m_groupNames) {
            SPair pair;
            pair.word = Text(m_roomIni.GetStringDef(group, std::string()));
            StrToUpperInPlace(pair.word);
            theme.words.push_back(std::move(pair));
        }
        theme.freeFirst = Text(m_roomIni.GetStringDef("autoshowwords", std::string()));
        StrToUpperInPlace(theme.freeFirst);
        theme.excluded = Text(m_roomIni.GetStringDef("disabledStartGenWords", std::string()));
        StrToUpperInPlace(theme.excluded);
        m_themes.push_back(std::move(theme));
    }
    if (m_themes.empty())
        a_log("CCupOfJoe : room '%s' has no theme ([%s1]): no game", m_name.c_str(), kTestSection);
}

void CCupOfJoe::ReadOptions()
{
    m_themeHome = aVector2();
    // The home position is taken from the board before the row is ever moved; ToggleAnswerMode and
    // ResetMachine bring it back there.
    if (!m_themeGroup.empty())
        m_board.GetGroupPos(m_themeGroup, m_themeHome);
    const bool options = m_roomIni.SelectSection(kOptionsSection);
    if (!options)
        a_log("CCupOfJoe : room '%s' has no section [%s]", m_name.c_str(), kOptionsSection);
    auto value = [this, options](const char* key, float def) {
        // Without the section the ini is not asked at all and each option takes its default, so a
        // room lacking [Options] still loads.
        return options ? m_roomIni.GetFloatDef(key, def) : def;
    };
    m_answerPos = aVector2(value("entertheme.x", 0.f), value("entertheme.y", 0.f));
    m_coinSpeed = value("MoneyHole.moveSpeed", 0.f);
    m_ticketSpeed = value("TicketHole.moveSpeed", 0.f);
    const float time = value("SimpleTimer.time", 0.f);
    const int32_t count = options ? m_roomIni.GetIntDef("SimpleTimer.count", 0) : 0;
    m_shuffle.Setup(time, static_cast<uint16_t>(std::clamp(count, 0, 0xFFFF)));
    // An index into m_themes, so 0 means [Test1]; -1 means that no theme is fixed and the shuffle
    // chooses.
    m_targetTheme = options ? m_roomIni.GetIntDef("nTargetTest", -1) : -1;
    const int32_t perCoin = options ? m_roomIni.GetIntDef("nSmblsToVinACoin", 0) : 0;
    m_lettersPerCoin = static_cast<uint16_t>(std::clamp(perCoin, 0, 0xFFFF));
    m_boxLife = value("FindedSmblTime", 0.f);
    // Written as "not above 0" so that a value that is no number is caught too. RenderItems
    // repeats the test before it divides by this time.
    if (!(m_boxLife > 0.f) || !std::isfinite(m_boxLife))
        a_log("CCupOfJoe : room '%s', FindedSmblTime %g: no found-letter box is drawn",
            m_name.c_str(), static_cast<double>(m_boxLife));
    if (!(m_coinSpeed > 0.f) || !std::isfinite(m_coinSpeed))
        a_log("CCupOfJoe : room '%s', MoneyHole.moveSpeed %g: coins land at once", m_name.c_str(),
            static_cast<double>(m_coinSpeed));
    m_lightsY0 = value("Lights.y0", 0.f);
    m_lightsYN = value("Lights.yN", 0.f);
    m_lightsDy = value("Lights.dy", 0.f);
    m_lightsX1 = value("Lights.x1", 0.f);
    m_lightsX2 = value("Lights.x2", 0.f);
    m_lightsR = value("Lights.r", 0.f);
}

void CCupOfJoe::MakeLights()
{
    m_left.Stop();
    m_right.Stop();
    m_left.GetLights().clear();
    m_right.GetLights().clear();
    // One lamp for each of the three ENTER_TOKEN_SL items; UpdateMachine pairs them by index, and
    // LoadSelf refuses a record with another number.
    m_slotLamps.GetLights().assign(3, sLight { 0.f, 0.f, m_slotLamps.GetBaseLevel() });
    const bool spaced = std::isfinite(m_lightsDy) && m_lightsDy > 0.f && std::isfinite(m_lightsY0)
        && std::isfinite(m_lightsYN);
    if (!spaced) {
        a_log("CCupOfJoe : room '%s', Lights.dy %g: no lights", m_name.c_str(),
            static_cast<double>(m_lightsDy));
    } else {
        // The end is not included: from y0 = 10 to yN = 50 with a step of 20 there are lights at
        // 10 and 30. Both columns get a light in each pass, so they have the same length.
        for (float y = m_lightsY0; y < m_lightsYN; y += m_lightsDy) {
            if (m_left.GetLights().size() >= static_cast<size_t>(kMaxLightsPerColumn)) {
                a_log("CCupOfJoe : room '%s': more than %d lights a column, the rest left out",
                    m_name.c_str(), kMaxLightsPerColumn);
                break;
            }
            const float base = m_left.GetBaseLevel();
            m_left.GetLights().push_back(sLight { m_lightsX1, y, base });
            m_right.GetLights().push_back(sLight { m_lightsX2, y, base });
            // A step too small to move y on would never end the column.
            if (y + m_lightsDy == y)
                break;
        }
        if (m_left.GetLights().empty())
            a_log(
                "CCupOfJoe : room '%s', Lights.y0 not below Lights.yN: no lights", m_name.c_str());
    }
    m_left.Stop();
    m_right.Stop();

    m_lightItems.clear();
    // The items of both columns lie in one list, left column first, and this count tells where the
    // right one begins. LoadSelf also checks a record against it.
    m_leftCount = m_left.GetLights().size();
    const size_t total = m_leftCount + m_right.GetLights().size();
    CSpyItem* light = FindItem("LIGHT");
    if (!light || total == 0)
        return;
    light->Reset();
    m_lightItems.push_back(light);
    // LIGHT itself is the first item, so one clone fewer than lights is made: with 2 lights a
    // column the list is LIGHT, LIGHT0, LIGHT1 and LIGHT2.
    for (size_t i = 0; i + 1 < total; ++i)
        if (CSpyItem* clone = Clone("LIGHT", "LIGHT" + std::to_string(i)))
            m_lightItems.push_back(clone);
}

CSpyItem* CCupOfJoe::Clone(const std::string& source, const std::string& name)
{
    // A reload of the room's items finds the clones made before.
    CSpyItem* clone = FindItem(name);
    return clone ? clone : m_items.CloneItem(source, name, nullptr, nullptr);
}

void CCupOfJoe::MakeItems()
{
    m_ticket = GetItem("TICKET");
    m_ticketHole = GetItem("TICKET_HOLE");
    m_solve = GetItem("SOLVE");
    m_solvePushed = GetItem("SOLVE_PUSHED");
    m_solveDisabled = GetItem("SOLVE_DISABLED");
    m_hole = GetItem("MONEY_HOLE");
    m_holeLeft = GetItem("MONEY_HOLE_LEFT");
    m_holeRight = GetItem("MONEY_HOLE_RIGHT");
    m_coin = nullptr;
    m_enterToken = GetItem("ENTER_TOKEN");
    for (int i = 0; i < 3; ++i)
        m_lamps[i] = GetItem("ENTER_TOKEN_SL" + std::to_string(i + 1));

    m_money1 = GetItem("MONEY1");
    m_coins.clear();
    if (m_money1) {
        m_money1->Reset();
        // Makes kCoinCount coins named from MONEY2 on. MONEY1 is not one of them: it is their
        // source and the picture a token is shown with while it moves through the slot.
        for (int n = 2; n < 2 + kCoinCount; ++n)
            if (CSpyItem* coin = Clone("MONEY1", "MONEY" + std::to_string(n)))
                m_coins.push_back(coin);
    }
    m_disabledScreen = GetItem("DISABLED_SCREEN");
    // The timer calls back into this room for its ticks and its end, so it must have both before
    // ResetMachine starts it.
    m_shuffle.SetOnTick(&m_onTick);
    m_shuffle.SetOnFinish(&m_onFinish);
    MakeLights();
    m_countInfo = GetItem("COUNT_INFO");
    for (const char* caption : kCaptions)
        GetItem(caption);

    // Emptied before it is filled, so that loading the items a second time does not add the
    // buttons and decorations twice.
    m_answerMenu.Clear();
    m_answerMenu.SetBackground(GetItem("INPUT_MESSAGE"));
    m_answerMenu.GetDecorations().clear();
    for (const char* name : { "INPUT_STAR1", "INPUT_STAR2", "INPUT_CAPTION", "INPUT_CAPTION1" })
        if (CSpyItem* item = GetItem(name))
            m_answerMenu.GetDecorations().push_back(item);
    m_answerMenu.AddItem(
        GetItem("BTN_CANCEL"), &m_onCancel, GetItem("BTN_CANCEL_PRESSED"), nullptr, nullptr);
    m_answerMenu.AddItem(GetItem("BTN_ENTER_SOLUTION"), &m_onEnter,
        GetItem("BTN_ENTER_SOLUTION_PRESSED"), nullptr, nullptr);
    m_messageMenu.Clear();
    m_messageMenu.SetBackground(GetItem("MESSAGE_MENU"));
    m_messageMenu.GetDecorations().clear();
    m_board.SetTypeSound(GetSound("cupojoe_type_letter"));
}

// Forgets the item pointers, which this room does not delete here. The menus hold such pointers as
// well, as background, buttons and decorations, so they are emptied too. A new item pointer member
// needs a line here and one in MakeItems.
void CCupOfJoe::ReleaseItemRefs()
{
    m_hole = m_holeLeft = m_holeRight = m_enterToken = nullptr;
    for (CSpyItem*& lamp : m_lamps)
        lamp = nullptr;
    m_coin = m_ticket = m_ticketHole = nullptr;
    m_solve = m_solvePushed = m_solveDisabled = m_disabledScreen = nullptr;
    m_money1 = m_countInfo = nullptr;
    m_machineCoins.clear();
    m_coins.clear();
    m_lightItems.clear();
    m_answerMenu.Clear();
    m_answerMenu.SetBackground(nullptr);
    m_answerMenu.GetDecorations().clear();
    m_messageMenu.Clear();
    m_messageMenu.SetBackground(nullptr);
    m_messageMenu.GetDecorations().clear();
}

// ---- Reset and entry

void CCupOfJoe::Reset()
{
    // Cleared ahead of the MayAct test, so the last chance ends even when the rest of the reset is
    // not allowed.
    m_lastChance = false;
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    ResetMachine();
}

// Puts the machine back to the start of a round and sets the shuffle going. The history of played
// themes is left alone, so a new round after a loss still avoids the themes already seen.
void CCupOfJoe::ResetMachine()
{
    m_coin = nullptr;
    m_board.ResetCursor();
    m_shuffle.Start();
    m_lettersToBuy = 0;
    // The coins are not handed out here but by the next Enter, which clears this flag.
    m_startCoinsOwed = true;
    m_foundCount = 0;
    m_won = false;
    m_winDone = false;
    m_lost = false;
    m_answerMode = false;
    m_ticketMoving = false;
    m_boxes.clear();
    // Every coin is back in the machine and hidden, also those the player held, were paid or had
    // not picked up.
    m_machineCoins = m_coins;
    for (CSpyItem* coin : m_coins)
        coin->SetVisible(false);
    PlaceLights();
    m_slotLamps.Start();
    // Called only after the answer mode and the letter count were cleared, because the captions
    // are set from those two.
    FlashCaptions();
    // The menus' reset hides nothing: the machine hides both panels itself.
    m_answerMenu.Reset();
    m_answerMenu.SetVisible(false);
    m_messageMenu.Reset();
    m_messageMenu.SetVisible(false);
    m_messageSeen = false;
    if (!m_themeGroup.empty())
        m_board.SetGroupPos(m_themeGroup, m_themeHome);
    m_savedThemeRow.clear();
    // CheckOutOfTokens may have put the concede button in the place of cancel; this brings the
    // cancel button back.
    m_answerMenu.ReplaceItem(nullptr, FindItem("BTN_CANCEL"), FindItem("BTN_CANCEL_PRESSED"));
    StartPuzzle();
}

void CCupOfJoe::PlaceLights()
{
    m_left.Stop();
    m_right.Stop();
    m_slotLamps.Stop();
    const auto& left = m_left.GetLights();
    const auto& right = m_right.GetLights();
    for (size_t i = 0; i < m_lightItems.size(); ++i) {
        // Maps an item's place in the joint list to its light: with 3 lights on the left, item 1
        // takes left[1] and item 4 takes right[1]. Items beyond both columns keep their position
        // and only get an angle.
        const sLight* light = i < left.size() ? &left[i]
            : i - left.size() < right.size()  ? &right[i - left.size()]
                                              : nullptr;
        if (light)
            m_lightItems[i]->SetPosition(m_adapter.ToScreen(aVector2(light->x, light->y)), true);
        // A random angle from 0 to a full turn, in radians, so that the bulbs do not all look the
        // same.
        m_lightItems[i]->SetAngle(
            static_cast<float>(a_rand()) * 6.2831855f / static_cast<float>(A_RAND_MAX), true);
    }
}

void CCupOfJoe::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    const SGameSettings* settings = m_roomsManager ? m_roomsManager->GetSettings() : nullptr;
    // Without settings the language of default-constructed ones is used.
    const std::string language = settings ? settings->language : SGameSettings().language;
    if (m_personage && m_personage->GetRoomVisitCount(m_name) == 1 && language != "English")
        ShowWarning();
    if (m_personage) {
        CInventory& inventory = m_personage->GetInventory();
        // The names are collected first and removed afterwards: taking an item out during the walk
        // could move the next one into the index just passed, and it would be skipped.
        std::vector<std::string> getons;
        for (uint32_t i = 0; CSpyItem* item = inventory.GetItemAt(i); ++i)
            if (item->GetName().find("GETON") != std::string::npos)
                getons.push_back(item->GetName());
        for (const std::string& name : getons)
            inventory.RemoveItem(name);
    }
    // The flag is part of the record, so entering again after a load does not hand the coins out
    // twice.
    if (m_startCoinsOwed) {
        m_startCoinsOwed = false;
        GiveStartCoins();
    }
}

void CCupOfJoe::GiveStartCoins()
{
    if (!m_personage)
        return;
    // Coins leave from the back of the machine's list, which is also where MoveCoin returns them.
    // If the machine runs dry the player gets fewer than kStartCoins.
    for (int i = 0; i < kStartCoins && !m_machineCoins.empty(); ++i) {
        CSpyItem* coin = m_machineCoins.back();
        m_machineCoins.pop_back();
        m_personage->GetInventory().AddItem(coin);
    }
}

void CCupOfJoe::ShowWarning()
{
    if (!m_dialogs)
        return;
    CDialogPickEvidence& dialog = m_dialogs->GetPickEvidence();
    dialog.ArrangeForItem(300, 10, std::wstring());
    dialog.Show();
    // The inventory stays locked for as long as the warning shows; Update unlocks it when it hides
    // the dialog.
    m_propertys.m_inventoryUsable = false;
    m_warning = true;
    // Made the first time it shows: an English game never looks for the warning's font.
    if (!m_warningText) {
        m_warningText = std::make_unique<GUI::StaticText>("CapOJoePuzzleRoom_warning");
        m_warningText->BeginFillProperties();
        m_warningText->Set("Font", "blair");
        m_warningText->Set("Text", m_name + ":NOT_ENGLISH_WARNING");
        m_warningText->Set("VertFormatting", "center");
        m_warningText->Set("HorzFormatting", "center");
        m_warningText->EndFillProperties();
        m_warningText->Initialize();
    }
    {
        const aRect box = dialog.GetItemBoxRect();
        // Leaves 20 at the left, right and top and 60 at the bottom: a box of 300 by 200 gives a
        // text area of 260 by 120. The max calls keep a small box from giving a negative size.
        m_warningText->SetArea(aRect(
            box.x + 20, box.y + 20, std::max(0, box.width - 40), std::max(0, box.height - 80)));
        m_warningText->Update(0.f);
    }
}

// ---- The rules

void CCupOfJoe::StartTest(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_themes.size()) {
        a_log("cCapOJoePuzzleRoom : Cann't start test \xB9 %d", index);
        return;
    }
    Play("cupojoe_shuffling_letters");
    m_currentTheme = static_cast<int16_t>(index);
    STheme& theme = m_themes[static_cast<size_t>(index)];
    for (size_t i = 0; i < m_groupNames.size() && i < theme.words.size(); ++i) {
        theme.words[i].mask = MaskOf(theme.words[i].word);
        m_board.SetGroupText(m_groupNames[i], theme.words[i].mask);
    }
    m_board.SetGroupText(kAlphabetGroup, m_alphabet);
    // The alphabet takes no clicks until a coin has gone in, and the word rows take no typing
    // until answer mode opens the theme row.
    m_board.SetGroupInactive(kAlphabetGroup, true);
    m_board.SetGroupInactive(m_themeGroup, true);
    for (const std::string& group : m_groupNames)
        m_board.SetGroupInactive(group, true);
    // Comes after the masks are on the board, since it compares against them. OpenLetter adds a
    // box for each cell it opens, and the next line removes those again, so free letters show no
    // found-letter box.
    OpenFreeLetters(theme);
    m_boxes.clear();
    m_foundCount = 0;
    m_lettersToBuy = 0;
    m_answerMode = false;
}

// Opens one free letter and lowers the count owed only when a cell really changed. A letter that
// no word holds stays available in the alphabet and still leaves the count as it was.
bool CCupOfJoe::OpenAlphabetIndex(int32_t index, int32_t& owed)
{
    if (index < 0 || !m_board.SelectGroup(kAlphabetGroup) || !m_board.IsCellAvailable(index))
        return false;
    if (OpenLetter(m_board.GetCellChar(index), false))
        return false;
    // OpenLetter selected the word groups in turn, so the alphabet must be selected again before
    // its cell is marked as used.
    m_board.SelectGroup(kAlphabetGroup);
    m_board.SetCellAvailable(index, false);
    --owed;
    return true;
}

// Tells whether a draw of this letter would succeed, without changing the board or its selected
// group. It applies the conditions of OpenFreeLetters, OpenAlphabetIndex and OpenLetter together;
// if those change, this must follow, or the draw loop could run on a letter that never opens.
bool CCupOfJoe::IsFreeCandidate(int32_t index, const STheme& theme) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_alphabet.size())
        return false;
    const uint8_t letter = static_cast<uint8_t>(m_alphabet[static_cast<size_t>(index)]);
    const auto alphabet = m_board.GetGroups().find(kAlphabetGroup);
    if (TextHasByte(theme.excluded, letter) || alphabet == m_board.GetGroups().end()
        || static_cast<size_t>(index) >= alphabet->second->cells.size()
        || !(alphabet->second->cells[static_cast<size_t>(index)].flags & CLetterBoard::kAvailable))
        return false;
    // Opening it must show a cell that does not hold its letter yet.
    for (size_t g = 0; g < m_groupNames.size() && g < theme.words.size(); ++g) {
        const SPair& pair = theme.words[g];
        for (size_t i = 0; i < pair.word.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(pair.word[i]);
            // Setting bit 0x20 folds the case: 'A' is 0x41 and becomes 0x61, the same as 'a'.
            // Blanks and cells the mask never hid are passed over.
            if ((c | 0x20) != (letter | 0x20) || c == ' ' || i >= pair.mask.size()
                || pair.mask[i] == pair.word[i])
                continue;
            if (m_board.GetGroupChar(m_groupNames[g], static_cast<int32_t>(i)) != c)
                return true;
        }
    }
    return false;
}

void CCupOfJoe::OpenFreeLetters(const STheme& theme)
{
    // Letters named by the theme come first, in their written order; the rest are drawn at random.
    // Excluded letters are left out of both.
    int32_t owed = m_freeLetters;
    for (const char c : theme.freeFirst) {
        if (owed <= 0)
            break;
        if (TextHasByte(theme.excluded, static_cast<uint8_t>(c)))
            continue;
        OpenAlphabetIndex(m_board.FindChar(kAlphabetGroup, static_cast<uint8_t>(c)), owed);
    }
    const int32_t length = static_cast<int32_t>(m_alphabet.size());
    int32_t previous = 0;
    while (owed > 0) {
        // Draws go on only while some letter other than the one just drawn can still be opened:
        // with too few findable letters the data owes more than it holds.
        bool any = false;
        for (int32_t i = 0; i < length && !any; ++i)
            any = i != previous && IsFreeCandidate(i, theme);
        // This also covers an empty alphabet: no candidate is found then, and the loop ends before
        // the remainder by a length of 0 is taken.
        if (!any) {
            a_log("CCupOfJoe : room '%s', theme %d: %d free letters owed that no word holds",
                m_name.c_str(), m_currentTheme, owed);
            break;
        }
        const int32_t index = a_rand() % length;
        if (index != previous
            && !TextHasByte(
                theme.excluded, static_cast<uint8_t>(m_alphabet[static_cast<size_t>(index)])))
            OpenAlphabetIndex(index, owed);
        // Set after every draw, successful or not, so the same index is not tried twice in a row.
        previous = index;
    }
}

// Shows a letter in every word of the current theme, the theme word included, or the whole of all
// words with openAll. The result is the reverse of what one may expect: true means that nothing
// was opened. With openAll it is false whenever a theme is set, and the letter is ignored.
bool CCupOfJoe::OpenLetter(uint8_t letter, bool openAll)
{
    bool nothing = true;
    if (m_currentTheme < 0 || static_cast<size_t>(m_currentTheme) >= m_themes.size())
        return nothing;
    const STheme& theme = m_themes[static_cast<size_t>(m_currentTheme)];
    int counted = 0;
    for (size_t g = 0; g < m_groupNames.size() && g < theme.words.size(); ++g) {
        const std::string& group = m_groupNames[g];
        if (!m_board.SelectGroup(group))
            continue;
        const SPair& pair = theme.words[g];
        for (size_t i = 0; i < pair.word.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(pair.word[i]);
            // Mask and word agree where there is a blank, so that cell has nothing to open.
            if (i < pair.mask.size() && pair.mask[i] == pair.word[i])
                continue;
            if (!openAll && c != (letter | 0x20) && c != (letter & ~0x20))
                continue;
            const int32_t index = static_cast<int32_t>(i);
            // A cell that already shows its letter is neither counted nor boxed. Asking for a
            // letter that is fully open therefore counts 0 and is reported as nothing found.
            if (m_board.GetCellChar(index) != c) {
                ++counted;
                const aVector2 pos = m_board.GetCellPos(index);
                m_boxes.push_back(SBox { pos.x, pos.y, 0.f });
            }
            m_board.SetCellChar(c, index, true);
        }
    }
    return counted == 0 && !openAll;
}

// Spends an alphabet cell on a letter. True means that an available cell was hit, not that a word
// holds the letter; BuyAtMouse tells the two apart by the boxes added. With showMessage a miss
// brings up a message, and with consumeAlways the cell is used up by a miss too.
bool CCupOfJoe::BuyLetter(int32_t index, bool showMessage, bool consumeAlways)
{
    if (!m_board.SelectGroup(kAlphabetGroup) || index < 0 || !m_board.IsCellAvailable(index))
        return false;
    const bool nothing = OpenLetter(m_board.GetCellChar(index), false);
    // Needed again because OpenLetter leaves a word group selected, and the cell to mark belongs
    // to the alphabet.
    m_board.SelectGroup(kAlphabetGroup);
    if (showMessage) {
        if (!nothing) {
            m_board.SetCellAvailable(index, false);
            return true;
        }
        ShowMessage("MSG_NotFindSymbols");
    }
    if (!nothing || consumeAlways)
        m_board.SetCellAvailable(index, false);
    return true;
}

// Compares the theme row with the theme's word, ignoring case, and wins on a match. It does not
// matter whether the row was typed or filled by bought letters. Otherwise it pays a coin when
// enough purchases found something.
bool CCupOfJoe::CheckAnswer()
{
    if (m_won)
        return true;
    if (m_currentTheme >= 0 && static_cast<size_t>(m_currentTheme) < m_themes.size()
        && !m_themes[static_cast<size_t>(m_currentTheme)].words.empty()
        && StrEqualNoCase(m_board.GetGroupText(m_themeGroup),
            m_themes[static_cast<size_t>(m_currentTheme)].words.back().word)) {
        Win();
        return true;
    }
    // m_foundCount counts successful purchases, not cells. With 3 letters a coin, the third
    // success makes 3 >= 3, the count returns to 0 and a coin comes out.
    if (m_foundCount >= m_lettersPerCoin) {
        m_foundCount = 0;
        PayBonusCoin();
    }
    return false;
}

// Sends a coin out of the slot. With m_coinInto false and m_coinSide true MoveCoin gives it a
// negative step, so it rolls left until it is clear of the left edge. If the machine is empty, a
// message takes the coin's place.
void CCupOfJoe::PayBonusCoin()
{
    if (m_machineCoins.empty()) {
        ShowMessage("MSG_NoManey");
        return;
    }
    CSpyItem* coin = m_machineCoins.back();
    m_machineCoins.pop_back();
    m_coin = coin;
    m_coinInto = false;
    m_coinSide = true;
    if (m_hole && m_holeRight) {
        const aVector2 centre = GetItemCenter(*m_hole);
        // Half the coin's height above the slot's middle, so that both centres lie on one line.
        coin->SetPosition(aVector2(m_holeRight->GetPosition().x,
                              centre.y - static_cast<float>(coin->GetHeightInt()) * 0.5f),
            true);
    }
    m_items.BringToFront(coin, true);
    // Brought forward after the coin, so the right part of the slot covers the coin as it comes
    // out.
    m_items.BringToFront(m_holeRight, true);
    coin->SetVisible(true);
    ShowPanelText("TEXT_TOKEN_BONUS", 0);
    Play("cupojoe_token_bonus");
}

void CCupOfJoe::ShowPanelText(const char* item, uint32_t tint)
{
    m_messageMenu.SetVisible(false);
    m_messageMenu.GetDecorations().clear();
    // The panel is shared by several texts, so the colour is set each time; otherwise the tint of
    // the out-of-tokens text would stay for the next one.
    if (CSpyItem* background = m_messageMenu.GetBackground())
        background->SetColor(tint ? tint : background->GetDefaultColor(), true);
    if (CSpyItem* text = FindItem(item))
        m_messageMenu.GetDecorations().push_back(text);
    m_messageMenu.SetVisible(true);
}

void CCupOfJoe::ToggleAnswerMode()
{
    Play("cupojoe_solve");
    // Uses the mode before it is flipped: when answer mode is about to open, m_answerMode is still
    // false and the theme row becomes active.
    m_board.SetGroupInactive(m_themeGroup, m_answerMode);
    m_answerMode = !m_answerMode;
    for (const std::string& group : m_groupNames)
        if (group != m_themeGroup)
            m_board.SetGroupInactive(group, true);
    FlashCaptions();
    m_answerMenu.SetVisible(m_answerMode);
    m_board.SetGroupPos(m_themeGroup, m_answerMode ? m_answerPos : m_themeHome);
    if (m_answerMode) {
        // Keeps the row as it was before typing. Leaving without a win puts it back, so letters
        // typed in a wrong answer do not remain on the board as if they were found.
        m_savedThemeRow = m_board.GetGroupText(m_themeGroup);
        m_board.SelectFirstEmptyCell(m_themeGroup);
    } else {
        // After a win the row is kept, as Win has just filled it with the full word.
        if (!m_won)
            m_board.SetGroupText(m_themeGroup, m_savedThemeRow);
        m_board.SetGroupInactive(m_themeGroup, true);
    }
}

void CCupOfJoe::OnEnterSolution()
{
    // A "#" left in the row is a cell that was not filled in yet. The answer panel stays open and
    // no attempt is used.
    if (m_board.GetGroupText(m_themeGroup).find('#') != std::string::npos) {
        ShowMessage("MSG_ANSWER_NOT_ENTERED");
        return;
    }
    m_messageMenu.SetVisible(false);
    Play("cupojoe_close_msg");
    // Must come before ToggleAnswerMode, which restores the saved row when the game is not won and
    // so wipes what was typed.
    CheckAnswer();
    ToggleAnswerMode();
    if (!m_won) {
        ShowMessage("MSG_WRONGANSWER");
        // On the last chance a wrong answer ends the game the same way as giving up does.
        if (m_lastChance)
            OnCancel();
    }
}

void CCupOfJoe::OnCancel()
{
    if (m_lastChance) {
        // Only marks the loss. Update starts the new round, and not before the message dialog is
        // gone, because it returns early while that dialog shows.
        m_lost = true;
        ShowMessage("MSG_LOST");
        Play("cupojoe_lost");
        return;
    }
    m_messageMenu.SetVisible(false);
    Play("cupojoe_close_msg");
    if (m_answerMode)
        ToggleAnswerMode();
}

// Opens the last chance when the player has no way left to buy a letter: none paid for, no token
// held, and all coins back in the machine.
void CCupOfJoe::CheckOutOfTokens()
{
    bool token = false;
    if (m_personage)
        for (const char* name : kTokens)
            token = token || m_personage->GetInventory().HasItem(name);
    // BuyAtMouse calls this before it takes off the letter just bought, hence the test for more
    // than 1: at the last paid letter the count is still 1 and the check goes on. Fewer than
    // kCoinCount coins in the machine means that one is still with the player or lying in the
    // room.
    if (m_lettersToBuy > 1 || m_foundCount > m_lettersPerCoin || token
        || m_machineCoins.size() < static_cast<size_t>(kCoinCount) || m_answerMode
        || m_shuffle.IsRunning())
        return;
    m_lastChance = true;
    ShowPanelText("TEXT_OUT_OF_TOKENS", kOutOfTokensTint);
    Play("cupojoe_out_of_tockens");
    m_answerMenu.ReplaceItem(
        nullptr, FindItem("BTN_CONCEDE_GAME"), FindItem("BTN_CONCEDE_GAME_PRESSED"));
    ToggleAnswerMode();
}

void CCupOfJoe::Win()
{
    // Sounds, lights and the ticket start only once, whereas the code after this block runs on
    // every call. LoadSelf sets m_winDone from the won flag, so a loaded win does not play them
    // again.
    if (!m_winDone) {
        m_winDone = true;
        Play("cupojoe_won");
        m_board.ResetCursor();
        // A later tick would deal another theme over the words opened next.
        StopTimer(m_shuffle);
        // Runs before m_won is set and before any caller leaves answer mode, so the theme row
        // already holds the full word by then.
        OpenLetter(0, true);
        m_won = true;
        m_left.Start();
        m_right.Start();
        if (m_ticket) {
            m_ticket->SetVisible(true);
            m_ticketMoving = true;
        }
        for (const char* caption : kCaptions)
            if (CSpyItem* item = FindItem(caption))
                item->SetFlashMode(1);
    }
    // Covers MONEY1 and all clones: the last number is kCoinCount + 1, the same as in MakeItems.
    if (m_personage)
        for (int n = 1; n < 2 + kCoinCount; ++n)
            m_personage->GetInventory().RemoveItem("MONEY" + std::to_string(n));
    CompletePuzzle(std::string());
}

void CCupOfJoe::OnShuffleTick()
{
    const int32_t count = static_cast<int32_t>(m_themes.size());
    if (count == 0) {
        a_log("CCupOfJoe : room '%s' has no theme to shuffle", m_name.c_str());
        return;
    }
    // With a single theme the draw below could never find an index other than the current one and
    // would not end.
    if (count == 1) {
        StartTest(0);
        return;
    }
    int32_t index = 0;
    // Drawn until it differs from the theme on the board, so that each tick visibly changes the
    // words.
    do
        index = a_rand() % count;
    while (index == m_currentTheme);
    StartTest(index);
}

void CCupOfJoe::OnShuffleFinished()
{
    const int32_t count = static_cast<int32_t>(m_themes.size());
    // A theme fixed in the options wins over the random choice and is not entered in the history.
    // One out of range is ignored.
    if (m_targetTheme != -1 && m_targetTheme >= 0 && m_targetTheme < count) {
        StartTest(m_targetTheme);
    } else if (count == 0) {
        a_log("CCupOfJoe : room '%s' has no theme: no game starts", m_name.c_str());
        return;
    } else if (count == 1) {
        StartTest(0);
    } else {
        int32_t previous = m_history.empty() ? 0 : m_history.back();
        int32_t index = 0;
        for (;;) {
            do
                index = a_rand() % count;
            while (index == previous);
            // A theme already in the history is drawn again. This ends because the history holds
            // at most one entry fewer than there are themes, a limit that LoadSelf checks as well.
            if (std::find(m_history.begin(), m_history.end(), index) == m_history.end())
                break;
            previous = index;
        }
        StartTest(index);
        // With 3 themes the history grows to 1 and then 2; the third game takes the only one left,
        // finds 2 >= 2, clears the list and enters itself. So each theme comes up once before any
        // is repeated, and the last one is not repeated at once.
        if (static_cast<int32_t>(m_history.size()) >= count - 1)
            m_history.clear();
        m_history.push_back(static_cast<int16_t>(index));
    }
    ShowPanelText("TEXT_5_FREE_LETTERS", 0);
    Play("cupojoe_5_free_letters");
}

void CCupOfJoe::OnTokenArrived()
{
    Play("cupojoe_token_putting");
    EnableLetterPurchase();
}

// One coin or token pays for one letter. The count stops at 65535 instead of wrapping to 0, and
// the captions follow last because they read it.
void CCupOfJoe::EnableLetterPurchase()
{
    m_board.SetGroupInactive(kAlphabetGroup, false);
    if (m_lettersToBuy < 0xFFFF)
        ++m_lettersToBuy;
    FlashCaptions();
}

void CCupOfJoe::DisableLetterPurchase()
{
    m_board.SetGroupInactive(kAlphabetGroup, true);
    FlashCaptions();
}

// Sets the captions from the current mode and letter count, so it has to be called after either of
// them changes.
void CCupOfJoe::FlashCaptions()
{
    if (CSpyItem* words = FindItem("TEXT_WORDS"))
        words->SetFlashMode(m_answerMode ? 0 : 1);
    if (CSpyItem* theme = FindItem("TEXT_COMMON_THEME"))
        theme->SetFlashMode(m_answerMode ? 1 : 0);
    if (CSpyItem* buy = FindItem("TEXT_BUY_A_LETTER"))
        buy->SetFlashMode(m_lettersToBuy != 0 ? 1 : 0);
}

void CCupOfJoe::PutPickedItemToInventory()
{
    // Tested before the base call, while the picked item is still known to be the ticket. Taking
    // the ticket is what shows the win item, not the win itself.
    if (m_state == kItemPicked && m_pickedItem && m_pickedItem->GetName() == "TICKET")
        if (CSpyItem* win = FindItem(kCupOfJoeWinItem))
            win->SetVisible(true);
    CRoomBase::PutPickedItemToInventory();
}

void CCupOfJoe::Skip()
{
    // During the shuffle the board may show any theme, so the fixed one is dealt first and its
    // words are the ones Win opens.
    if (m_shuffle.IsRunning() && m_targetTheme >= 0
        && static_cast<size_t>(m_targetTheme) < m_themes.size())
        StartTest(m_targetTheme);
    // Closed before Win, so the theme row returns to its home place and the answer panel does not
    // stay over the solved board.
    if (m_answerMode)
        ToggleAnswerMode();
    Win();
    ++m_skipCount;
}

// ---- The machine

int32_t CCupOfJoe::Update(float dt, bool paused)
{
    // An open message dialog holds everything: the machine, the base room and a restart after a
    // loss.
    if (m_dialogs && m_dialogs->GetMessageDialog().IsVisible())
        return m_state;
    if (m_lost) {
        m_lost = false;
        // The room's scale and position are kept over the reset and put back, so the new round
        // appears where the old one stood. Enter then hands out the start coins that ResetMachine
        // marked as owed.
        const aVector2 scale = m_scale;
        const aVector2 position = m_position;
        Reset();
        SetScale(scale, false);
        SetPosition(position, nullptr);
        Enter(nullptr);
    }
    if (!m_dialogs || !m_dialogs->GetPickEvidence().IsVisible()) {
        // Taken before UpdateMachine, which may close the panel on this frame's click. The mouse
        // handlers test the flag, so that same click cannot also buy a letter or drop a coin.
        m_messageSeen = m_messageMenu.IsVisible();
        UpdateMachine(dt);
        // UpdateBoard sets this flag. If the mouse handling inside the base update already ran it,
        // the keys are not read a second time in the same frame.
        m_boardRead = false;
        const int32_t state = CRoomBase::Update(dt, paused);
        // With the mouse over the panel the room's mouse handling does not run, but the keys are
        // the board's wherever the mouse rests.
        if (!m_boardRead && !paused && m_state == kPlaying && !m_cursorItem && !m_coin
            && !m_messageMenu.IsVisible() && !m_messageSeen)
            UpdateBoard(dt, CKeysOnlyInput(Input()));
        return state;
    }
    // Reached only while the evidence dialog is visible, so m_dialogs is known to be set.
    if (m_warning && m_dialogs->GetPickEvidence().GetState() == 3) {
        m_dialogs->GetPickEvidence().Hide();
        m_propertys.m_inventoryUsable = true;
        m_warning = false;
    }
    return m_state;
}

// Moves what is in motion and decides what must wait. An open panel stops the coin's followers:
// shuffle, lights and box ages stand still until it is closed, and the same holds while a coin is
// moving. The ticket, the coin and the menus are handled before those returns and keep going.
void CCupOfJoe::UpdateMachine(float dt)
{
    if (m_won)
        MoveTicket(dt);
    if (m_coin)
        MoveCoin(dt);
    if (m_answerMenu.IsVisible())
        m_answerMenu.Update(dt * kCupOfJoePi);
    if (m_messageMenu.IsVisible()) {
        if (CSpyItem* background = m_messageMenu.GetBackground())
            background->Update(dt * kCupOfJoePi);
        if (!m_cursorItem && LeftPressed() && m_state == kPlaying) {
            m_messageMenu.SetVisible(false);
            Play("cupojoe_close_msg");
        }
        // Also taken in the frame that closes the panel, so the machine resumes with the next one.
        return;
    }
    if (m_coin)
        return;
    m_left.Update(2.f * dt);
    m_right.Update(2.f * dt);
    m_slotLamps.Update(6.f * dt);
    m_shuffle.Update(dt);
    for (SBox& box : m_boxes)
        box.age += dt;
    const float life = m_boxLife;
    // Written so that an age that is no number, which a record could hold, is removed as well.
    m_boxes.erase(std::remove_if(m_boxes.begin(), m_boxes.end(),
                      [life](const SBox& box) { return !(box.age <= life); }),
        m_boxes.end());
    ColourLightItems(m_left, 0);
    ColourLightItems(m_right, m_leftCount);
    for (size_t i = 0; i < 3; ++i)
        if (m_lamps[i])
            m_lamps[i]->SetColor(
                CupAlphaByte(m_slotLamps.GetBrightness(i)) << 24 | 0xFFFFFFu, false);
}

void CCupOfJoe::ColourLightItems(const cAnimatedLights& chain, size_t first)
{
    const size_t count = chain.GetLights().size();
    for (size_t i = 0; i < count && first + i < m_lightItems.size(); ++i) {
        // The three colour bytes are offsets of one value that grows by 32 per light and wraps at
        // 256, so the colours repeat after eight lights. Light 0 has c = 0x22 and the colour
        // 0xFF6622; light 1 has c = 0x42 and 0x1F8642.
        const uint32_t c = static_cast<uint32_t>(0x22 + 32 * i) & 0xFF;
        const uint32_t alpha = CupAlphaByte(chain.GetBrightness(i));
        m_lightItems[first + i]->SetColor(
            alpha << 24 | ((c - 0x23) & 0xFF) << 16 | ((c + 0x44) & 0xFF) << 8 | c, false);
    }
}

void CCupOfJoe::MoveTicket(float dt)
{
    if (!m_ticketMoving || !m_ticket)
        return;
    const float home = m_adapter.ToScreen(m_ticket->GetDefaultPosition()).y;
    // Screen y grows downwards, so a risen ticket has the smaller y and this is positive. With
    // home at 400 and a width of 60, the ticket stops once its y is below 340.
    const float risen = home - m_ticket->GetPosition().y;
    if (static_cast<float>(m_ticket->GetWidthInt()) < risen) {
        m_ticketMoving = false;
        return;
    }
    // A ticket that cannot rise stops where it is.
    if (!(m_ticketSpeed > 0.f) || !std::isfinite(m_ticketSpeed)) {
        m_ticketMoving = false;
        return;
    }
    const aVector2 pos = m_ticket->GetPosition();
    m_ticket->SetPosition(aVector2(pos.x, pos.y - m_ticketSpeed * dt), true);
}

// An item whose name starts with "T", a token, is shown rolling as MONEY1; a coin is its own
// picture. The result is null when MONEY1 is missing, which both callers check.
CSpyItem* CCupOfJoe::CoinPicture(CSpyItem* item) const
{
    return item && !item->GetName().empty() && item->GetName()[0] == 'T' ? m_money1 : item;
}

// Rolls the coin one frame further, into the slot or out of it. While m_coin is set, the board and
// the mouse are held, so each way out has to clear it, also the one for missing items.
void CCupOfJoe::MoveCoin(float dt)
{
    CSpyItem* picture = CoinPicture(m_coin);
    if (!picture || !m_hole || !m_holeLeft) {
        m_coin = nullptr;
        return;
    }
    const float width = static_cast<float>(picture->GetWidthInt());
    const float x = picture->GetPosition().x;
    const bool instant = !(m_coinSpeed > 0.f) || !std::isfinite(m_coinSpeed);
    if (m_coinInto) {
        const float holeX = m_hole->GetPosition().x;
        // A coin from the left is in when it is half its width past the slot's x, one from the
        // right when it is width / 2.5 before it. With the slot at 200 and a width of 50 that
        // means x above 225 or x below 180.
        const bool done
            = instant || (m_coinSide ? holeX + 0.5f * width < x : x < holeX - width / 2.5f);
        if (done) {
            CSpyItem* inserted = m_coin;
            // A coin goes back to the machine and can be paid out again; a token is used up. The
            // search keeps a coin from being listed twice.
            if (inserted->GetName().empty() || inserted->GetName()[0] != 'T')
                if (std::find(m_machineCoins.begin(), m_machineCoins.end(), inserted)
                    == m_machineCoins.end())
                    m_machineCoins.push_back(inserted);
            // For a token these are two items, MONEY1 and the token itself; for a coin they are
            // the same one.
            picture->SetVisible(false);
            inserted->SetVisible(false);
            m_coin = nullptr;
            OnTokenArrived();
            return;
        }
    } else if (instant || x <= m_holeLeft->GetPosition().x - width) {
        if (instant)
            picture->SetPosition(
                aVector2(m_holeLeft->GetPosition().x - width, picture->GetPosition().y), true);
        m_coin = nullptr;
        return;
    }
    // The two signs multiply: in from the left and out to the right are positive, in from the
    // right and out to the left are negative.
    const float dx = m_coinSpeed * dt * (m_coinInto ? 1.f : -1.f) * (m_coinSide ? 1.f : -1.f);
    const uint16_t height = picture->GetHeightInt();
    if (height > 0)
        picture->SetAngle(picture->GetAngle() - 2.f * dx / static_cast<float>(height), true);
    picture->SetPosition(aVector2(x + dx, picture->GetPosition().y), true);
}

bool CCupOfJoe::IsCoinOrToken(const CSpyItem* item)
{
    if (!item)
        return false;
    // Works on a copy, since the trailing number is cut off in place: "MONEY3" is compared as
    // "MONEY".
    std::string name = item->GetName();
    StrSplitTrailingNumber(name);
    return StrEqualNoCase(name, "MONEY") || StrEqualNoCase(name, "TOKEN");
}

void CCupOfJoe::BringSlotToFront(bool lamps)
{
    if (!lamps)
        return;
    m_items.BringToFront(m_enterToken, true);
    for (CSpyItem* lamp : m_lamps)
        m_items.BringToFront(lamp, true);
}

// Starts the roll into the slot when a coin or token is clicked onto it. False leaves the click to
// the base room; true means that the item has left the cursor and the inventory and MoveCoin now
// has it.
bool CCupOfJoe::StartInsertion()
{
    CSpyItem* item = m_cursorItem;
    if (m_won || m_shuffle.IsRunning() || !LeftPressed() || !m_hole || !m_hole->IsVisible()
        || !m_holeLeft || !m_holeRight || !IsCoinOrToken(item))
        return false;
    const aVector2 p = item->GetPosition();
    const float w = item->GetWidthInt();
    const float h = item->GetHeightInt();
    const aVector2 hole = m_hole->GetPosition();
    // The item need only touch the slot. With an item height of 40 and a slot from y = 300 that is
    // 60 high, any y from 260 to 360 will do; sideways the span runs from the left part to the far
    // edge of the right part.
    if (!(hole.y - h <= p.y && p.y <= hole.y + m_hole->GetHeightInt()
            && m_holeLeft->GetPosition().x - w <= p.x
            && p.x <= m_holeRight->GetPosition().x + m_holeRight->GetWidthInt()))
        return false;
    CSpyItem* picture = CoinPicture(item);
    if (!picture)
        return false;
    m_coin = item;
    m_coinInto = true;
    // True means in from the left: the click was on the left part, or the item's centre is not
    // right of the slot's centre.
    m_coinSide = m_focusedItem == m_holeLeft || GetItemCenter(*m_hole).x >= GetItemCenter(*item).x;
    const float pw = picture->GetWidthInt();
    const float y = GetItemCenter(*m_hole).y
        - static_cast<float>(m_money1 ? m_money1->GetHeightInt() : picture->GetHeightInt()) * 0.5f;
    float x = 0.f;
    if (m_coinSide) {
        // The start is moved back if needed so that the coin is seen rolling in: with the slot at
        // 200, a width of 50 and a drop at 180 it starts at 150. The other side does the same with
        // max.
        x = std::min(p.x, hole.x - pw);
        // Later calls end up further in front, so the order here is the drawing order: the coin
        // first, then the part of the slot it disappears behind.
        m_items.BringToFront(picture, true);
        m_items.BringToFront(m_holeRight, true);
        m_items.BringToFront(m_enterToken, true);
    } else {
        x = std::max(p.x, hole.x + pw);
        BringSlotToFront(true);
        m_items.BringToFront(picture, true);
        m_items.BringToFront(m_holeLeft, true);
        for (CSpyItem* lamp : m_lamps)
            m_items.BringToFront(lamp, true);
    }
    picture->SetPosition(aVector2(x, y), true);
    picture->SetVisible(true);
    // The cursor lets go of the item before it leaves the inventory.
    SetItemOnCursor(nullptr, nullptr, nullptr);
    item->SetInInventory(false);
    return true;
}

void CCupOfJoe::UpdateMouseWithItem(float dt)
{
    // The click that closed the panel in this frame counts as still belonging to the panel.
    if (m_coin || m_messageMenu.IsVisible() || m_messageSeen)
        return;
    if (!StartInsertion())
        CRoomBase::UpdateMouseWithItem(dt);
}

// Shows exactly one of the disabled, normal and pushed pictures. It sets stop when the board takes
// no clicks, after a win or during the shuffle; with the answer panel open stop stays false,
// because UpdateMouse must still reach the panel's buttons.
void CCupOfJoe::UpdateSolveButton(bool& stop)
{
    stop = false;
    const auto show = [](CSpyItem* item, bool visible) {
        if (item && item->IsVisible() != visible)
            item->SetVisible(visible);
    };
    if (m_won || m_shuffle.IsRunning() || m_answerMenu.IsVisible()) {
        show(m_solveDisabled, true);
        show(m_solve, false);
        show(m_solvePushed, false);
        stop = !m_answerMenu.IsVisible();
        return;
    }
    show(m_solveDisabled, false);
    const bool over = m_focusedItem && (m_focusedItem == m_solve || m_focusedItem == m_solvePushed);
    const int32_t button = Input().GetButtonState(0);
    // Pushed only while the button is down over either picture, as the two are swapped under the
    // mouse.
    const bool pushed = over && (button == INPUT_PRESSED || button == INPUT_HELD);
    show(m_solvePushed, pushed);
    show(m_solve, !pushed);
    if (m_solvePushed && m_solvePushed->IsVisible() && LeftPressed())
        ToggleAnswerMode();
}

void CCupOfJoe::BuyAtMouse()
{
    if (m_lettersToBuy == 0) {
        DisableLetterPurchase();
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    if (!MousePos(x, y) || !m_board.SelectGroup(kAlphabetGroup))
        return;
    // A click outside the cells must not cost anything: BuyLetter turns down a negative index or a
    // used cell, and the function returns before the letter count is lowered.
    const int32_t index = m_board.HitTest(x, y);
    // Every cell that opens gets its found-letter box: more boxes, something opened.
    const size_t boxes = m_boxes.size();
    if (!BuyLetter(index, true, true))
        return;
    if (m_boxes.size() > boxes) {
        if (m_foundCount < 0xFFFF)
            ++m_foundCount;
        CheckAnswer();
    }
    // Checked while the letter just spent is still in m_lettersToBuy; CheckOutOfTokens is written
    // for that.
    if (!m_won)
        CheckOutOfTokens();
    // A miss costs a letter as well, since BuyLetter returns true for any available cell.
    if (m_lettersToBuy > 0)
        --m_lettersToBuy;
    if (m_lettersToBuy == 0)
        DisableLetterPurchase();
}

void CCupOfJoe::UpdateBoard(float dt, const CInputSource& input)
{
    CLetterBoard::SInput typed;
    m_board.Update(dt, input, typed);
    // Return acts like the enter button, but only while the answer panel is open.
    if (m_answerMenu.IsVisible() && input.KeyPressed(aKey::kReturn))
        OnEnterSolution();
    // Tells Update that this frame's keys have been used.
    m_boardRead = true;
}

void CCupOfJoe::UpdateMouse(float dt)
{
    if (m_coin || m_messageMenu.IsVisible() || m_messageSeen)
        return;
    UpdateBoard(dt, Input());
    CRoomBase::UpdateMouse(dt);
    bool stop = false;
    UpdateSolveButton(stop);
    if (stop)
        return;
    // The solve button was handled just before, so the click that opened the answer panel finds it
    // visible here and buys nothing. The panel's own buttons come after this line, so a click that
    // closes it buys nothing either.
    if (LeftPressed() && !m_answerMenu.IsVisible())
        BuyAtMouse();
    m_answerMenu.ProcessMouse(m_focusedItem, Input());
    m_messageMenu.ProcessMouse(m_focusedItem, Input());
}

// ---- Drawing

void CCupOfJoe::RenderItems()
{
    CRoomBase::RenderItems();
    // The room's alpha comes from its record: what the machine draws takes it within 0..1.
    const float roomAlpha = m_alpha >= 0.f ? std::min(m_alpha, 1.f) : 0.f;
    if (m_boxLife > 0.f && std::isfinite(m_boxLife))
        for (const SBox& box : m_boxes) {
            // The box fades in a straight line: with a life of 2 s and an age of 0.5 s the level
            // is 0.75 and the alpha 191.
            const uint32_t a = CupAlphaByte((1.f - box.age / m_boxLife) * roomAlpha);
            m_board.DrawCellBox(box.x, box.y, a << 24 | kBoxColor);
        }
    m_board.Render(roomAlpha);
    if (m_messageMenu.IsVisible())
        m_messageMenu.Render(roomAlpha);
    if (m_answerMenu.IsVisible()) {
        m_answerMenu.Render(roomAlpha);
        // The theme row is drawn once more because the answer panel has just covered the board,
        // and the row is what the player types into.
        m_board.RenderGroup(m_themeGroup, roomAlpha);
    }
    if (m_disabledScreen) {
        // Visible only for this one call, so that it is drawn here, over the board and the menus,
        // and stays hidden otherwise.
        m_disabledScreen->SetVisible(true);
        m_disabledScreen->SetAlpha(roomAlpha, false);
        m_disabledScreen->Render();
        m_disabledScreen->SetVisible(false);
    }
    if (m_ticket && m_ticket->IsVisible()) {
        for (CSpyItem* item : { m_ticket, m_ticketHole }) {
            if (!item)
                continue;
            // The alpha is scaled for drawing and then restored. Without that, each frame would
            // multiply it again and the item would fade away.
            const float own = item->GetAlpha();
            item->SetAlpha(own * roomAlpha, false);
            item->Render();
            item->SetAlpha(own, false);
        }
    }
    if (m_warning && m_resources) {
        aGDI& gdi = m_resources->GetGDI();
        // Black at half strength over the whole room: at full room alpha this gives an alpha byte
        // of 127.
        gdi.color = CupAlphaByte(roomAlpha * 0.5f) << 24;
        gdi.drawRectShort(m_roomRect, true);
    }
}

void CCupOfJoe::RenderCursorItem()
{
    // Drawn at this late point so that the text lies over the darkened room and still under the
    // item on the cursor.
    if (m_warning && m_warningText)
        m_warningText->Render();
    CRoomBase::RenderCursorItem();
}

// ---- The record

void CCupOfJoe::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    // The fields carry no names or tags, so the read lambda of LoadSelf must take them in exactly
    // this order and with the same types. A field added here has to be added there in the same
    // place.
    CRoomBase::SaveSelf(system, out);
    m_board.Save(out);
    out.writeString(m_alphabet);
    out.writeI16(m_currentTheme);
    out.writeString(m_themeGroup);
    out.writeU16(m_foundCount);
    out.writeI32(m_targetTheme);
    out.writeU16(m_lettersToBuy);
    out.writeU16(m_freeLetters);
    out.writeU16(m_lettersPerCoin);
    out.writeU8(m_answerMode ? 1 : 0);
    out.writeString(m_savedThemeRow);
    out.writeU8(m_won ? 1 : 0);
    m_shuffle.Save(out);
    for (const CSpyItem* item : { m_hole, m_holeLeft, m_holeRight, m_coin })
        SaveItemRef(out, item);
    out.writeU8(m_coinSide ? 1 : 0);
    out.writeF32(m_coinSpeed);
    out.writeU8(m_coinInto ? 1 : 0);
    SaveItemList(out, m_machineCoins);
    SaveItemList(out, m_coins);
    SaveItemRef(out, m_ticket);
    SaveItemRef(out, m_ticketHole);
    out.writeF32(m_ticketSpeed);
    out.writeU8(m_ticketMoving ? 1 : 0);
    out.writeI32(static_cast<int32_t>(m_boxes.size()));
    for (const SBox& box : m_boxes) {
        out.writeF32(box.x);
        out.writeF32(box.y);
        out.writeF32(box.age);
    }
    out.writeF32(m_boxLife);
    m_left.Save(out);
    m_right.Save(out);
    m_slotLamps.Save(out);
    m_answerMenu.Save(out);
    out.writeF32(m_answerPos.x);
    out.writeF32(m_answerPos.y);
    out.writeF32(m_themeHome.x);
    out.writeF32(m_themeHome.y);
    m_messageMenu.Save(out);
    out.writeF32(m_lightsR);
    SaveItemRef(out, m_money1);
    SaveItemRef(out, m_countInfo);
    out.writeU8(m_lastChance ? 1 : 0);
    out.writeU8(m_messageSeen ? 1 : 0);
    out.writeU8(m_lost ? 1 : 0);
    // The themes are written in full, masks included, so a loaded game goes on with these words
    // and not with those read from the ini.
    out.writeI32(static_cast<int32_t>(m_themes.size()));
    for (const STheme& theme : m_themes) {
        out.writeI32(static_cast<int32_t>(theme.words.size()));
        for (const SPair& pair : theme.words) {
            out.writeString(pair.word);
            out.writeString(pair.mask);
        }
        out.writeString(theme.freeFirst);
        out.writeString(theme.excluded);
    }
    out.writeU8(m_startCoinsOwed ? 1 : 0);
    out.writeI32(static_cast<int32_t>(m_history.size()));
    for (const int16_t index : m_history)
        out.writeI16(index);
}

void CCupOfJoe::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Holds the values until all of them are read and checked; only apply moves them into the
    // room, so a bad record does not leave it half changed.
    struct Own {
        CLetterBoard::Record board;
        std::string alphabet;
        int16_t currentTheme = -1;
        std::string themeGroup;
        uint16_t foundCount = 0;
        int32_t targetTheme = -1;
        uint16_t lettersToBuy = 0;
        uint16_t freeLetters = 0;
        uint16_t lettersPerCoin = 0;
        bool answerMode = false;
        std::string savedThemeRow;
        bool won = false;
        cSimpleTimer::Record shuffle;
        CSpyItem* refs[4] = {};
        bool coinSide = false;
        float coinSpeed = 0.f;
        bool coinInto = false;
        std::vector<CSpyItem*> machineCoins;
        std::vector<CSpyItem*> coins;
        CSpyItem* ticket = nullptr;
        CSpyItem* ticketHole = nullptr;
        float ticketSpeed = 0.f;
        bool ticketMoving = false;
        std::vector<SBox> boxes;
        float boxLife = 0.f;
        cAnimatedLightsWave::Record left;
        cAnimatedLightsWave::Record right;
        cAnimatedLights::Record lamps;
        cMenu::Record answerMenu;
        aVector2 answerPos;
        aVector2 themeHome;
        cMenu::Record messageMenu;
        float lightsR = 0.f;
        CSpyItem* money1 = nullptr;
        CSpyItem* countInfo = nullptr;
        bool lastChance = false;
        bool messageSeen = false;
        bool lost = false;
        std::vector<STheme> themes;
        bool startCoinsOwed = false;
        std::vector<int16_t> history;
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        if (!m_board.ReadRecord(part, own.board))
            return false;
        own.alphabet = part.readString();
        own.currentTheme = part.readI16();
        own.themeGroup = part.readString();
        own.foundCount = part.readU16();
        own.targetTheme = part.readI32();
        own.lettersToBuy = part.readU16();
        own.freeLetters = part.readU16();
        own.lettersPerCoin = part.readU16();
        if (!part.readFlag(own.answerMode))
            return false;
        own.savedThemeRow = part.readString();
        if (!part.readFlag(own.won) || !m_shuffle.ReadRecord(part, own.shuffle))
            return false;
        for (CSpyItem*& item : own.refs)
            context.LoadItemRef(part, item);
        if (!part.readFlag(own.coinSide))
            return false;
        own.coinSpeed = part.readF32();
        if (!part.readFlag(own.coinInto))
            return false;
        context.LoadItemList(part, own.machineCoins);
        context.LoadItemList(part, own.coins);
        context.LoadItemRef(part, own.ticket);
        context.LoadItemRef(part, own.ticketHole);
        own.ticketSpeed = part.readF32();
        if (!part.readFlag(own.ticketMoving))
            return false;
        const int32_t boxes = ReadCupCount(part, kMinBoxBytes);
        for (int32_t i = 0; i < boxes; ++i) {
            SBox box;
            box.x = part.readF32();
            box.y = part.readF32();
            box.age = part.readF32();
            own.boxes.push_back(box);
        }
        own.boxLife = part.readF32();
        // Also catches a refused box count: ReadCupCount then gave -1, the loop did not run, and
        // the reader is marked as failed.
        if (part.failed() || !m_left.ReadRecord(part, own.left)
            || !m_right.ReadRecord(part, own.right) || !m_slotLamps.ReadRecord(part, own.lamps)
            || !m_answerMenu.ReadRecord(part, context, own.answerMenu))
            return false;
        own.answerPos.x = part.readF32();
        own.answerPos.y = part.readF32();
        own.themeHome.x = part.readF32();
        own.themeHome.y = part.readF32();
        if (!m_messageMenu.ReadRecord(part, context, own.messageMenu))
            return false;
        own.lightsR = part.readF32();
        context.LoadItemRef(part, own.money1);
        context.LoadItemRef(part, own.countInfo);
        if (!part.readFlag(own.lastChance)
            || !part.readFlag(own.messageSeen)
            || !part.readFlag(own.lost))
            return false;
        const int32_t themes = ReadCupCount(part, kMinThemeBytes);
        for (int32_t t = 0; t < themes; ++t) {
            STheme theme;
            const int32_t pairs = ReadCupCount(part, kMinPairBytes);
            // Every theme holds one word per group of the board.
            if (pairs != static_cast<int32_t>(m_groupNames.size()))
                return false;
            for (int32_t p = 0; p < pairs; ++p) {
                SPair pair;
                pair.word = part.readString();
                pair.mask = part.readString();
                // The mask is empty for a theme that was never dealt. Otherwise it must match the
                // word's length, since both are read with one index.
                if (!pair.mask.empty() && pair.mask.size() != pair.word.size())
                    return false;
                theme.words.push_back(std::move(pair));
            }
            theme.freeFirst = part.readString();
            theme.excluded = part.readString();
            own.themes.push_back(std::move(theme));
        }
        if (!part.readFlag(own.startCoinsOwed))
            return false;
        const int32_t history = ReadCupCount(part, 2);
        // The shuffle's end searches for an index not in the history: one must be left over.
        if (part.failed() || history >= std::max<int32_t>(themes, 1))
            return false;
        for (int32_t i = 0; i < history; ++i) {
            const int16_t index = part.readI16();
            if (index < 0 || index >= themes)
                return false;
            own.history.push_back(index);
        }
        // -1 stands for no theme dealt yet. The light counts must agree with the items built from
        // the ini, because lights and items are paired by index and m_leftCount is not part of the
        // record.
        return !part.failed() && own.currentTheme >= -1 && own.currentTheme < themes
            && own.left.lights.size() + own.right.lights.size() == m_lightItems.size()
            && own.left.lights.size() == m_leftCount && own.lamps.lights.size() == 3;
    };
    const auto apply = [this, &own] {
        m_board.Apply(own.board);
        m_alphabet = own.alphabet;
        m_currentTheme = own.currentTheme;
        m_themeGroup = own.themeGroup;
        m_foundCount = own.foundCount;
        m_targetTheme = own.targetTheme;
        m_lettersToBuy = own.lettersToBuy;
        m_freeLetters = own.freeLetters;
        m_lettersPerCoin = own.lettersPerCoin;
        m_answerMode = own.answerMode;
        m_savedThemeRow = own.savedThemeRow;
        m_won = own.won;
        // Not saved on its own; taking it from the won flag keeps Win from running its effects a
        // second time.
        m_winDone = own.won;
        m_shuffle.Apply(own.shuffle);
        m_hole = own.refs[0];
        m_holeLeft = own.refs[1];
        m_holeRight = own.refs[2];
        m_coin = own.refs[3];
        m_coinSide = own.coinSide;
        m_coinSpeed = own.coinSpeed;
        m_coinInto = own.coinInto;
        m_machineCoins.clear();
        // References that led to no item are dropped here, because ResetMachine and GiveStartCoins
        // use the entries without a null test.
        for (CSpyItem* coin : own.machineCoins)
            if (coin)
                m_machineCoins.push_back(coin);
        m_coins.clear();
        for (CSpyItem* coin : own.coins)
            if (coin)
                m_coins.push_back(coin);
        m_ticket = own.ticket;
        m_ticketHole = own.ticketHole;
        m_ticketSpeed = own.ticketSpeed;
        m_ticketMoving = own.ticketMoving;
        m_boxes = own.boxes;
        m_boxLife = own.boxLife;
        m_left.Apply(own.left);
        m_right.Apply(own.right);
        m_slotLamps.Apply(own.lamps);
        m_answerMenu.Apply(own.answerMenu);
        m_answerPos = own.answerPos;
        m_themeHome = own.themeHome;
        m_messageMenu.Apply(own.messageMenu);
        m_lightsR = own.lightsR;
        m_money1 = own.money1;
        m_countInfo = own.countInfo;
        m_lastChance = own.lastChance;
        m_messageSeen = own.messageSeen;
        m_lost = own.lost;
        // Moved out of the local, which is of no further use afterwards.
        m_themes = std::move(own.themes);
        m_startCoinsOwed = own.startCoinsOwed;
        m_history = own.history;
        // The warning is not part of the record: a game saved under it comes back without it, and
        // with the inventory usable.
        m_warning = false;
        m_propertys.m_inventoryUsable = true;
    };
    LoadRoomRecord(system, in, "CCupOfJoe", { read, apply });
}
