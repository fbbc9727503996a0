// aImageManager: the registry of named images. It reads image list files through the base
// registry's list and task machinery; each line names a file and the texture formats it takes in
// 16-bit and in 32-bit display mode:
//
//     Button.png 4444 8888
//
// registers the image Button (key "Button", or "Button:group" when loaded under a group) from
// the list's folder. Keys compare without regard to letter case. Main thread only.
#pragma once

#include "gfx/a_image.h"
#include "kernel/a_basemanager.h"
#include "kernel/a_file.h"

#include <functional>
#include <string>
#include <unordered_map>

class aImageManager : public aBaseManager {
public:
    aImageManager();
    // Releases every image.
    ~aImageManager() override;

    // The registered image, or null (logged). Owned by the manager; valid until it is unloaded.
    aImage* GetImage(const std::string& name, const std::string& group = std::string());
    bool Exists(const std::string& name, const std::string& group = std::string()) const;

    bool UnloadEntry(const std::string& line, const std::string& group) override;
    std::string GetFileFromLine(const std::string& line) override;
    // Creates the image of the line (loaded at once in the current colour depth's format)
    // unless its key exists. Faulty lines are logged and skipped.
    void LoadFile(const std::string& folder, const std::string& line,
        const std::string& group) override;

    // Lets the textures of the images loaded under the groups `idle` answers true for go until
    // each is next drawn or read (aImage::ImageData::releaseIdle); the number released.
    size_t ReleaseIdleTextures(const std::function<bool(const std::string& group)>& idle);

    // The format of a list code ("1555", "4444", "0565", "8888", "0888", "DXT1".."DXT5");
    // false for any other text.
    static bool FormatFromCode(const std::string& code, aImage::Format& format);

private:
    // Keyed by the name and group folded to lower case: names compare without regard to case,
    // and rooms look images up by the thousand.
    struct Entry {
        Entry(const std::string& file, aImage::Format format16, aImage::Format format32,
            const std::string& group)
            : image(file, format16, format32)
            , group(group)
        {
        }
        aImage image;
        std::string group; // as the list was loaded under, not folded
    };
    using ImageMap = std::unordered_map<std::string, Entry>;

    // "name" or "name:group", folded.
    static std::string MakeKey(const std::string& name, const std::string& group);
    static void AppendKey(std::string& key, const std::string& name, const std::string& group);
    // MakeKey into a buffer kept for lookups: rooms look images up by the thousand, and a key
    // of a name and a group rarely fits a short string.
    const std::string& LookupKey(const std::string& name, const std::string& group) const;
    ImageMap::const_iterator Find(const std::string& key) const;

    ImageMap m_images;
    mutable std::string m_lookupKey;
};
