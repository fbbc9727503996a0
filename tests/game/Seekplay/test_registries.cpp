// Every self-registering class of the scene model is in its registry before main: the game
// library is linked whole, so no registrar may be dropped by the linker. Also the shared folder
// and file names the game builds its data paths from.
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyNames.h"
#include "Seekplay/SpyObject.h"
#include "kernel/a_objfactory.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace {

// Base can't be deduced from the key list, so each caller names it, and that choice picks the
// registry searched. The void return type is required, because ASSERT_TRUE and ASSERT_NE leave the
// function with a plain return.
template <class Base>
void ExpectRegistered(std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        // A failed ASSERT returns from this helper only: the keys after the first missing one go
        // unchecked, while the calling test runs on.
        ASSERT_TRUE(aObjFactory<Base>::IsRegistered(key)) << key;
        // Create hands over a raw pointer; the unique_ptr owns the object and deletes it through
        // Base at the end of each pass.
        const std::unique_ptr<Base> made(aObjFactory<Base>::Create(key));
        ASSERT_NE(made, nullptr) << key;
        // The factory key and the class's own name agree, or the managers would warn.
        EXPECT_EQ(made->GetClassName(), key);
    }
}

} // namespace

TEST(SceneRegistries, EverySceneObjectKind)
{
    ExpectRegistered<CSpyObject>(
        {"object", "image", "animation", "adv_animation", "particles", "video", "strline", "text"});
}

TEST(SceneRegistries, EveryItemKind)
{
    ExpectRegistered<CSpyItem>({"Item", "Container", "Door", "ZoomRoom"});
}

// Checks that these four keys are present and can be created, not that they are the only ones; the
// exact list of rooms is compared in HoldTheGameKeysAndNoOthers.
TEST(SceneRegistries, TheRoomsBuiltSoFar)
{
    ExpectRegistered<CRoomBase>({"RoomBase", "EvidenceBox", "GlobalMap", "InvCards"});
}

namespace {

// The keys of a registry, leaving out the ones the test suites register for themselves.
template <class Base>
std::set<std::string> GameKeys()
{
    std::set<std::string> keys;
    // rfind with position 0 can match only at the start of the key, so "test_room" is left out
    // while "my_test_room" would stay in.
    for (const auto& [key, creator] : aObjFactory<Base>::Registry())
        if (key.rfind("test_", 0) != 0)
            keys.insert(key);
    return keys;
}

// Counts the calls, so a test can tell which creator a key holds.
int g_madeByImpostor = 0;
// Has the signature of a room creator but makes nothing. If it ever displaced a real creator,
// Create would give null for that key and the count would leave zero.
CRoomBase* MakeImpostor()
{
    ++g_madeByImpostor;
    return nullptr;
}

} // namespace

// Compares whole sets, so it fails both when a listed key is missing and when an unlisted one
// appears. A newly registered class has to be added here, unless its key starts with "test_".
TEST(SceneRegistries, HoldTheGameKeysAndNoOthers)
{
    // The parentheses around the set keep the commas between its braces from splitting the macro's
    // arguments. Sets are sorted, so the order of the names written here doesn't matter.
    EXPECT_EQ(GameKeys<CSpyItem>(), (std::set<std::string>{"Item", "Container", "Door", "ZoomRoom"}));
    EXPECT_EQ(GameKeys<CSpyObject>(), (std::set<std::string>{"object", "image", "animation",
                                          "adv_animation", "particles", "strline", "text", "video"}));
    // The game's rooms, and apart from them the demo's own puzzle screen.
    std::set<std::string> rooms{"RoomBase", "EvidenceBox", "GlobalMap", "InvCards"};
    rooms.insert({"BasementMaze", "Ostrelle", "Carousel", "DecodingRiddle", "FennicksDayCare",
        "TollerDesk"});
    rooms.insert({"CupOfJoe", "Safe", "Anagram", "LieDetector", "CrimeLabButtles", "CrimeLabMain"});
    rooms.insert({"JigsawCD", "JigsawPaper", "MapPuzzle", "MapPuzzle2", "PipeFlow", "WetPaint"});
    rooms.insert({"CrimeScene", "DeadWomen", "DeadWomenExam", "DeadWomenExam2", "RepairLamp",
        "MarrowbyAlley", "MarrowbyAlleyExam", "MotelCrimeScene", "TreeHollow"});
    rooms.insert({"CSFRegisterComputer", "CSFRegisterComputer2", "PoliceComputer",
        "LibraryDatabase", "QuarrowsHouse", "QuarrowsVictorian", "LibraryFrontDesk",
        "MarketBookstore", "WeaponsStore", "TouristCoupon", "TurantBox", "DressingRoom",
        "DrVollin", "LawArchives", "LibraryArchivesMaze"});
    rooms.insert("DemoPuzzle");
    EXPECT_EQ(GameKeys<CRoomBase>(), rooms);
}

TEST(SceneRegistries, KeysCompareWithCase)
{
    // The last key is the registered name plus a trailing space: keys are not trimmed either.
    for (const char* key : {"roombase", "ROOMBASE", "Roombase", "evidencebox", "RoomBase "}) {
        EXPECT_FALSE(aObjFactory<CRoomBase>::IsRegistered(key)) << key;
        // An unknown key gives null, not a default room, so a caller has to check the result.
        EXPECT_EQ(aObjFactory<CRoomBase>::Create(key), nullptr) << key;
    }
    for (const char* key : {"item", "door", "ZOOMROOM"})
        EXPECT_FALSE(aObjFactory<CSpyItem>::IsRegistered(key)) << key;
    // Object kinds are registered in lower case and item kinds with capitals, so the wrong
    // spellings here run the opposite way from those above.
    for (const char* key : {"Object", "Image", "VIDEO"})
        EXPECT_FALSE(aObjFactory<CSpyObject>::IsRegistered(key)) << key;
}

TEST(SceneRegistries, ASecondRegistrationKeepsTheFirstCreator)
{
    // This works on the live registry that the other tests read, so an accepted impostor would
    // stay in place for tests run later in the same process.
    for (const char* key : {"RoomBase", "EvidenceBox", "GlobalMap", "InvCards"}) {
        EXPECT_FALSE(aObjFactory<CRoomBase>::Register(key, &MakeImpostor)) << key;
        // Creating after the refusal shows that the stored creator is intact, which the false
        // result alone would not prove.
        const std::unique_ptr<CRoomBase> made(aObjFactory<CRoomBase>::Create(key));
        ASSERT_NE(made, nullptr) << key;
        EXPECT_EQ(made->GetClassName(), key);
    }
    EXPECT_EQ(g_madeByImpostor, 0);
    // The class's own registrar, run again, is refused the same way.
    EXPECT_FALSE((aObjFactoryRegister<CRoomBase, CInvDockets>()));
    // CSpyItem is both the registry's base and the class made, since the base is itself a
    // creatable kind. The extra parentheses shield the comma between the template arguments from
    // the macro.
    EXPECT_FALSE((aObjFactoryRegister<CSpyItem, CSpyItem>()));
}

TEST(SceneRegistries, RoomKeysMakeTheirClasses)
{
    const std::unique_ptr<CRoomBase> plain(aObjFactory<CRoomBase>::Create("RoomBase"));
    ASSERT_NE(plain, nullptr);
    // typeid of the dereferenced pointer gives the object's dynamic type and must match exactly: a
    // class derived from CRoomBase would fail here. The null check comes first because typeid on a
    // dereferenced null pointer throws.
    EXPECT_EQ(typeid(*plain), typeid(CRoomBase));
    const std::unique_ptr<CRoomBase> box(aObjFactory<CRoomBase>::Create("EvidenceBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(typeid(*box), typeid(CInvDockets));
}

TEST(SharedNames, EveryNameAndTheDerivedFolders)
{
    struct Name {
        // Held as std::string so that EXPECT_EQ compares characters; two const char* values would
        // be compared by address.
        std::string value;
        const char* expected;
    };
    // In the order they are defined.
    const Name names[] = {
        {SpyNames::kSfxGroup, "~SFX~"},
        {SpyNames::kGlobalMap, "GlobalMap"},
        {SpyNames::kInvCards, "InvCards"},
        {SpyNames::kInvestigationsDataRoot, "gamedata:_Investigations/"},
        {SpyNames::kInvestigationsLanguageRoot, "language:_Investigations/"},
        {SpyNames::kLocationsDataRoot, "gamedata:_Locations/"},
        {SpyNames::kLocationsLanguageRoot, "language:_Locations/"},
        {SpyNames::kComicsFolder, "language:Comics/"},
        {SpyNames::kGlobalMapAiFolder, "GlobalMap.AI/"},
        {SpyNames::kInvestigationLocaleFolder, "Locale/"},
        {SpyNames::kRoomLocaleFolder, "Locale/"},
        {SpyNames::kImagesFolder, "Images/"},
        {SpyNames::kImagesExtFolder, "ImagesExt/"},
        {SpyNames::kSoundsFolder, "Sounds/"},
        {SpyNames::kParticlesFolder, "Particles/"},
        {SpyNames::kVideoFolder, "Video/"},
        {SpyNames::kAdvAnimsFolder, "AdvAnims/"},
        {SpyNames::kGlobalMapDataFolder, "gamedata:_Locations/Global/GlobalMap/"},
        {SpyNames::kInvCardsDataFolder, "gamedata:_Locations/Global/InvCards/"},
        {SpyNames::kImagesList, "_images.list"},
        {SpyNames::kSoundsList, "_sounds.list"},
        {SpyNames::kAmbientIni, "ambient.ini"},
        {SpyNames::kParticlesList, "_particles.list"},
        {SpyNames::kAnimationsIni, "animations.ini"},
        {SpyNames::kAdvAnimsList, "_animations.list"},
        {SpyNames::kEventsIni, "_events.ini"},
        {SpyNames::kInvestigationsList, "_investigations.list"},
        {SpyNames::kInvestigationIni, "_investigation.ini"},
        {SpyNames::kInvestigationTexts, "investigation.txt"},
        {SpyNames::kRoomsList, "_rooms.list"},
        {SpyNames::kRoomIni, "room.ini"},
        {SpyNames::kRoomExtIni, "room_ext.ini"},
        {SpyNames::kRoomTexts, "room.txt"},
        {SpyNames::kItemTexts, "items.txt"},
        {SpyNames::kItemsIni, "items.ini"},
        {SpyNames::kItemsExtIni, "items_ext.ini"},
        {SpyNames::kLayoutsList, "layouts.list"},
        {SpyNames::kObjectsIni, "objects.ini"},
        {SpyNames::kInvCommonTexts, "language:Text/Inv_common.txt"},
        {SpyNames::kRoomCommonTexts, "language:Text/Room_common.txt"},
    };
    for (const Name& name : names)
        EXPECT_EQ(name.value, name.expected);
    // The derived folders are the data root, the fifth kind folder, the room and a '/'.
    EXPECT_EQ(SpyNames::kGlobalMapDataFolder,
        std::string(SpyNames::kLocationsDataRoot) + "Global/" + SpyNames::kGlobalMap + "/");
    // Worked through: "gamedata:_Locations/" + "Global/" + "InvCards" + "/" gives
    // "gamedata:_Locations/Global/InvCards/".
    EXPECT_EQ(SpyNames::kInvCardsDataFolder,
        std::string(SpyNames::kLocationsDataRoot) + "Global/" + SpyNames::kInvCards + "/");
    // Ties the literal "Global/" used above to the manager's own table; a kind folder appended
    // after it would fail here.
    EXPECT_STREQ(CRoomsManager::kKindFolders.back(), "Global/");
}
