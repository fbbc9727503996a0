// The folder and file names every part of the game builds its data paths from. Folder names end
// with '/' and are joined by plain concatenation.
#pragma once

#include <string>

namespace SpyNames {

// Item class keys a room treats as ways out: a door to another room and a close-up.
inline constexpr const char* kDoorClass = "Door";
inline constexpr const char* kZoomRoomClass = "ZoomRoom";
// An item's click-use that sends it to the evidence box (the box opens it at once with the "Wt"
// form) or to the cards board.
inline constexpr const char* kClickUseEvidence = "EVIDENCE";
inline constexpr const char* kClickUseEvidenceWt = "EVIDENCE_WT";
inline constexpr const char* kClickUseInvCard = "INVCARD";
// The item a puzzle room shows once the puzzle is solved.
inline constexpr const char* kWinPuzzle = "WINPUZZLE";
// The panel's puzzle buttons.
inline constexpr const char* kSolveBtnPanel = "SolveBtnPanel";
inline constexpr const char* kBackBtnPanel = "BackBtnPanel";

// The channel group room and menu sound effects play in.
inline constexpr const char* kSfxGroup = "~SFX~";
// Room names, and class keys, of the travel map and the cards board.
inline constexpr const char* kGlobalMap = "GlobalMap";
inline constexpr const char* kInvCards = "InvCards";

inline constexpr const char* kInvestigationsDataRoot = "gamedata:_Investigations/";
inline constexpr const char* kInvestigationsLanguageRoot = "language:_Investigations/";
inline constexpr const char* kLocationsDataRoot = "gamedata:_Locations/";
inline constexpr const char* kLocationsLanguageRoot = "language:_Locations/";
inline constexpr const char* kComicsFolder = "language:Comics/";
// Inside a case's folder: the personages' scripts for the travel map.
inline constexpr const char* kGlobalMapAiFolder = "GlobalMap.AI/";
// The localised sub-folder of a case's folder and of a room's data folder.
inline constexpr const char* kInvestigationLocaleFolder = "Locale/";
inline constexpr const char* kRoomLocaleFolder = "Locale/";
// Sub-folders of a room's data folder.
inline constexpr const char* kImagesFolder = "Images/";
inline constexpr const char* kImagesExtFolder = "ImagesExt/";
inline constexpr const char* kSoundsFolder = "Sounds/";
inline constexpr const char* kParticlesFolder = "Particles/";
inline constexpr const char* kVideoFolder = "Video/";
inline constexpr const char* kAdvAnimsFolder = "AdvAnims/";
// The data folders of the two global rooms.
inline const std::string kGlobalMapDataFolder
    = std::string(kLocationsDataRoot) + "Global/" + kGlobalMap + "/";
inline const std::string kInvCardsDataFolder
    = std::string(kLocationsDataRoot) + "Global/" + kInvCards + "/";

inline constexpr const char* kImagesList = "_images.list";
inline constexpr const char* kSoundsList = "_sounds.list";
inline constexpr const char* kAmbientIni = "ambient.ini";
inline constexpr const char* kParticlesList = "_particles.list";
inline constexpr const char* kAnimationsIni = "animations.ini";
inline constexpr const char* kAdvAnimsList = "_animations.list";
inline constexpr const char* kEventsIni = "_events.ini";
inline constexpr const char* kInvestigationsList = "_investigations.list";
inline constexpr const char* kInvestigationIni = "_investigation.ini";
inline constexpr const char* kInvestigationTexts = "investigation.txt";
inline constexpr const char* kRoomsList = "_rooms.list";
inline constexpr const char* kRoomIni = "room.ini";
inline constexpr const char* kRoomExtIni = "room_ext.ini";
inline constexpr const char* kRoomTexts = "room.txt";
inline constexpr const char* kItemTexts = "items.txt";
inline constexpr const char* kItemsIni = "items.ini";
inline constexpr const char* kItemsExtIni = "items_ext.ini";
inline constexpr const char* kLayoutsList = "layouts.list";
inline constexpr const char* kObjectsIni = "objects.ini";
inline constexpr const char* kInvCommonTexts = "language:Text/Inv_common.txt";
inline constexpr const char* kRoomCommonTexts = "language:Text/Room_common.txt";

// The class key of an item that leads out of the room (a door or a close-up).
inline bool IsDoorClass(const std::string& classKey)
{
    return classKey == kDoorClass || classKey == kZoomRoomClass;
}

} // namespace SpyNames
