// PlayerProfile: one player's settings (volumes, tips, full screen) under the name that also
// names the player's save file. CurrentProfile holds the settings in force: the options dialog
// edits it, the sound code and the tip managers read it, the application keeps its full-screen
// flag, and the play controller takes its save-file name from it. ApplicationName begins the
// names of the profiles file and of every save file; the application sets it at start-up.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

class aByteReader;
class aByteWriter;

class PlayerProfile {
public:
    // Bytes of one record after the name's zero byte: three volumes, the reserved int and byte,
    // the tips and full-screen bytes.
    static constexpr size_t kRecordTail = 19;
    // The smallest record: an empty name's zero byte and the tail.
    static constexpr size_t kMinRecordSize = 1 + kRecordTail;

    // "Player" with the values a profile has before anything is loaded.
    PlayerProfile() = default;
    // A new profile of that name; the reserved byte and the full-screen flag come from the
    // template (the current profile), the rest are the new-profile values.
    PlayerProfile(const std::string& name, const PlayerProfile& from);

    // The save file: the user's "Saved Games" folder, ApplicationName, "_", the encoded name and
    // ".save" (a virtual path). Empty while there is no application object or no
    // ApplicationName, so nothing is ever written beside the program.
    std::string GetSaveFileName() const;
    // Deletes the save file when it exists; false when one exists and could not be deleted.
    bool DeleteSaveFile() const;
    // Renames an existing save file to the same name + ".bak" (".bak.2", ... when that is taken:
    // an earlier player's game found under a name that is being created afresh stays
    // recoverable); true when none is left under the save name. keptAs, when given, receives the
    // real path it now has (empty when there was none).
    bool SetAsideSaveFile(std::string* keptAs = nullptr) const;

    // One record: the name and its zero byte, then the 19 bytes of the tail.
    void WriteToBuffer(aByteWriter& out) const;
    // Reads one record into this profile; nothing changes when the record is cut short or a flag
    // byte is neither 0 nor 1 (the reader then fails). Volumes outside 0..1 are clamped, a volume that is not a number takes
    // the new-profile value; both with a log line.
    void ReadFromBuffer(aByteReader& in);

    // The name as it appears in a file name: letters, digits and '_' stay; every run of other
    // bytes is opened by '+' and each of its bytes written as '%' and "%2x" of the unsigned
    // byte; a letter after a run is preceded by '+' again.
    static std::string EncodeName(const std::string& name);

    bool operator==(const PlayerProfile&) const = default;

    std::string m_name = "Player"; // Windows-1251
    float m_soundVolume = 1.f; // 0..1, the "~SFX~" group
    float m_musicVolume = 0.5f; // 0..1, the music manager
    float m_ambientVolume = 1.f; // 0..1, the "~Ambients~" group
    int32_t m_reservedInt = 0; // stored and restored, not consulted
    uint8_t m_reservedByte = 1; // stored and restored, not consulted
    bool m_showTips = true;
    bool m_fullScreen = true;
};

// The settings in force.
extern PlayerProfile CurrentProfile;
// Set by the application before the profiles are loaded ("QELM3").
extern std::string ApplicationName;
