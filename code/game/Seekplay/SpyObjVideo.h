// CSpyObjVideo: a scene object that plays a room video (class key "video"): the Ogg Theora file
// named like the object with ".ogv" in the "Video/" sub-folder of the room folder, looping. Every
// PlayAnim, and so every Reset, opens the file afresh, so the video starts from its first frame.
// A file that cannot be opened is logged by the player and the object shows nothing. It has no
// inventory form of its own.
//
// No save bytes beyond the base 38.
#pragma once

#include "Seekplay/SpyObject.h"

#include <memory>
#include <string>

class aTheoraVideo;

class CSpyObjVideo : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("video")

    CSpyObjVideo();
    ~CSpyObjVideo() override;

    // The copy gets an idle player of its own when the other has one; the room folder is not
    // copied (as for every kind), so a copy has no video until it is given a folder.
    void CopyFrom(const CSpyObject& other) override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // Base keys and an idle player; no file is opened yet.
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override;
    void Update(float dt) override;
    void Render() override;
    void RenderIcon() override;
    // The frame's size times the zoom.
    float GetWidth() const override;
    float GetHeight() const override;
    // Opens the object's video, looping. A name that is not a single path component is refused
    // (logged) and nothing plays.
    void PlayAnim() override;
    // A file is open.
    bool IsAnimPlaying() const override;

    // The file PlayAnim opens.
    std::string GetVideoPath() const;
    // Null for an object that was never initialised.
    const aTheoraVideo* GetPlayer() const { return m_player.get(); }

private:
    std::shared_ptr<aTheoraVideo> m_player;
    std::string m_roomFolder; // the room's data folder, where the "Video/" folder lies
};
