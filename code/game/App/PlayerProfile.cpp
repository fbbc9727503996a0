/*
 * Turns a player's settings into a fixed-layout record and back, and derives the path of the save
 * file from the player's name. Writing and reading rely on the same field order, so the two must
 * change together. Deleting and setting aside both start from that path and count an empty path or
 * an absent file as success.
 */
#include "App/PlayerProfile.h"

#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_saveload.h"
#include "platform/files.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <cmath>
#include <cstdio>

PlayerProfile CurrentProfile;
std::string ApplicationName;

namespace {

bool isPlainNameByte(unsigned char c)
{
    // Explicit ranges, not isalnum, so that no locale can let a Windows-1251 letter through
    // unescaped.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A volume from a file: NaN takes the new-profile value, anything else is held to 0..1.
float checkedVolume(float value, float fallback, const char* what, const std::string& name)
{
    // NaN compares false with both bounds, so the range test below would let it through.
    if (std::isnan(value)) {
        a_log("PlayerProfile::ReadFromBuffer(). Profile \"%s\": %s volume is not a number, "
              "%.2f used",
            name.c_str(), what, static_cast<double>(fallback));
        return fallback;
    }
    if (value < 0.f || value > 1.f) {
        const float held = value < 0.f ? 0.f : 1.f;
        a_log("PlayerProfile::ReadFromBuffer(). Profile \"%s\": %s volume %g out of range, "
              "%.0f used",
            name.c_str(), what, static_cast<double>(value), static_cast<double>(held));
        return held;
    }
    return value;
}

} // namespace

PlayerProfile::PlayerProfile(const std::string& name, const PlayerProfile& from)
    : m_name(name)
{
    // The other settings keep their in-class values: a template with music at 0.2 still gives a
    // new profile 0.5.
    m_reservedByte = from.m_reservedByte;
    m_fullScreen = from.m_fullScreen;
}

std::string PlayerProfile::EncodeName(const std::string& name)
{
    std::string encoded;
    encoded.reserve(name.size());
    bool inEscape = false;
    for (const char ch : name) {
        // Without the cast a signed char holding 0xCF would widen to ffffffcf and be cut to three
        // digits by the buffer.
        const auto byte = static_cast<unsigned char>(ch);
        if (isPlainNameByte(byte)) {
            if (inEscape)
                encoded += '+';
            encoded += ch;
            inEscape = false;
        } else {
            // One '+' opens a whole run and another closes it before a plain byte: "Ann 2" becomes
            // "Ann+%20+2".
            if (!inEscape)
                encoded += '+';
            char hex[4];
            // The width pads with a blank, not a zero: byte 0x09 gives "% 9". Another format would
            // look for existing saves under other names.
            std::snprintf(hex, sizeof hex, "%2x", static_cast<unsigned>(byte));
            encoded += '%';
            encoded += hex;
            inEscape = true;
        }
    }
    return encoded;
}

std::string PlayerProfile::GetSaveFileName() const
{
    const aApplication* app = aApplication::Get();
    if (!app || app->GetSaveGameFolder().empty() || ApplicationName.empty())
        return std::string();
    return app->GetSaveGameFolder() + ApplicationName + "_" + EncodeName(m_name) + ".save";
}

bool PlayerProfile::DeleteSaveFile() const
{
    const std::string path = GetSaveFileName();
    if (path.empty() || !file_exists(path))
        return true;
    if (const aFileServer* files = aFileServer::Get())
        return files->deleteFile(path);
    const std::string real = platform::resolveCaseless(file_mangle(path));
    const bool removed = platform::removeFile(real);
    file_changedOnDisk(real);
    return removed;
}

bool PlayerProfile::SetAsideSaveFile(std::string* keptAs) const
{
    // Cleared before any return, so the caller never takes a stale path for a renamed file.
    if (keptAs)
        keptAs->clear();
    const std::string path = GetSaveFileName();
    if (path.empty() || !file_exists(path))
        return true;
    SaveLoadSystem::SetAside names;
    if (!SaveLoadSystem::KeepAside(path, ".bak", names)) {
        a_log("PlayerProfile: cannot rename the earlier save \"%s\" to \"%s\"", names.from.c_str(),
            names.to.c_str());
        return false;
    }
    a_log("PlayerProfile: an earlier save of profile \"%s\" is kept as \"%s\"", m_name.c_str(),
        names.to.c_str());
    if (keptAs)
        *keptAs = names.to;
    return true;
}

void PlayerProfile::WriteToBuffer(aByteWriter& out) const
{
    // The tail must add up to kRecordTail, 3 * 4 + 4 + 3 * 1 = 19 bytes, because the check of the
    // profile count on loading divides by the record size built on it.
    out.writeString(m_name);
    out.writeF32(m_soundVolume);
    out.writeF32(m_musicVolume);
    out.writeF32(m_ambientVolume);
    out.writeI32(m_reservedInt);
    out.writeU8(m_reservedByte);
    out.writeU8(m_showTips ? 1 : 0);
    out.writeU8(m_fullScreen ? 1 : 0);
}

void PlayerProfile::ReadFromBuffer(aByteReader& in)
{
    // A local takes the values, and this profile is assigned only once the flags have passed.
    // Nothing is returned, so a caller must ask the reader whether it failed.
    PlayerProfile read;
    read.m_name = in.readString();
    const float sound = in.readF32();
    const float music = in.readF32();
    const float ambient = in.readF32();
    read.m_reservedInt = in.readI32();
    read.m_reservedByte = in.readU8();
    // A flag byte other than 0 or 1 fails the reader: the whole file is refused.
    if (!in.readFlag(read.m_showTips) || !in.readFlag(read.m_fullScreen))
        return;
    // A default-built profile supplies the fallbacks, which keeps the in-class values their only
    // definition: a NaN music volume becomes 0.5.
    const PlayerProfile fresh;
    read.m_soundVolume = checkedVolume(sound, fresh.m_soundVolume, "sound", read.m_name);
    read.m_musicVolume = checkedVolume(music, fresh.m_musicVolume, "music", read.m_name);
    read.m_ambientVolume = checkedVolume(ambient, fresh.m_ambientVolume, "ambient", read.m_name);
    *this = std::move(read);
}
