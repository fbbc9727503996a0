#include "Seekplay/Dialogs/DialogSpeakBase.h"

#include "gfx/a_imagemanager.h"
#include "gui/a_staticimage.h"
#include "gui/a_statictext.h"
#include "gui/a_widget.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "util/a_assert.h"
#include "util/a_log.h"

#include <algorithm>

namespace {

GUI::StaticImage* FindStaticImage(GUI::Widget* window, const std::string& name, const char* owner)
{
    GUI::Widget* widget = window ? window->FindChild(name, true) : nullptr;
    // A widget of that name but of another type also gives null here and is logged as not found.
    auto* image = dynamic_cast<GUI::StaticImage*>(widget);
    if (!image)
        a_log("%s: image \"%s\" not found", owner, name.c_str());
    return image;
}

// The portrait of that name from the portraits' group; a missing one is reported by the image
// manager and leaves the widget empty.
void SetPortrait(GUI::StaticImage* widget, const std::string& image)
{
    if (!widget)
        return;
    const CResManager* resources = CResManager::getSingleton();
    aImageManager* images = resources ? resources->GetImageManager() : nullptr;
    widget->SetImage(images ? images->GetImage(image, SDialogSide::kImageGroup) : nullptr);
}

void SetAlpha(GUI::Widget* widget, float alpha)
{
    if (widget)
        widget->SetAlpha(alpha);
}

} // namespace

// --- One side ----------------------------------------------------------------------------------

void SDialogSide::Bind(GUI::Widget* window, const std::string& sidePrefix, const char* owner)
{
    // Kept after binding because it is also part of the photo names: with "Left", personage "ann"
    // gets "ann_Left_1" in colour and "ann_Left_0" in grey.
    prefix = sidePrefix;
    photo = FindStaticImage(window, prefix + "PersPhoto", owner);
    photoGray = FindStaticImage(window, prefix + "PersPhotoGray", owner);
    name = FindStaticImage(window, prefix + "PersName", owner);
    nameGray = FindStaticImage(window, prefix + "PersNameGray", owner);
    fading = nullptr;
}

void SDialogSide::SetActive(const std::string& personage, bool crossFade)
{
    // Set before FinishFade, which does nothing while `fading` is null.
    fading = photo;
    SetPortrait(photo, personage + "_" + prefix + "_1");
    SetPortrait(name, personage + "_name");
    if (!crossFade)
        FinishFade();
}

void SDialogSide::SetGray(const std::string& personage, bool crossFade)
{
    fading = photoGray;
    SetPortrait(photoGray, personage + "_" + prefix + "_0");
    SetPortrait(nameGray, personage + "_name_gray");
    if (!crossFade)
        FinishFade();
}

// Needs a non-null `fading`; both callers check it first. With the grey photo fading in at 0.25,
// the grey pair gets 0.25 and the colour pair 0.75.
void SDialogSide::Apply(float a)
{
    fading->SetAlpha(a);
    if (fading == photoGray) {
        SetAlpha(photo, 1.f - a);
        SetAlpha(name, 1.f - a);
        SetAlpha(nameGray, a);
    } else {
        SetAlpha(photoGray, 1.f - a);
        SetAlpha(nameGray, 1.f - a);
        SetAlpha(name, a);
    }
}

void SDialogSide::FinishFade()
{
    if (!fading)
        return;
    Apply(1.f);
    fading = nullptr;
}

void SDialogSide::UpdateFade(float dt)
{
    if (!fading)
        return;
    // Starts from the alpha the widget already has. From 0 with dt 0.1 the steps are 0.3, 0.6, 0.9
    // and 1; a photo already at 1, as when the same speaker goes on, is done in one step.
    const float a = std::min(fading->GetAlpha(true) + kFadeSpeed * dt, 1.f);
    Apply(a);
    if (a >= 1.f)
        fading = nullptr;
}

void SDialogSide::ClearPhotos()
{
    if (photo)
        photo->SetImage(nullptr);
    if (photoGray)
        photoGray->SetImage(nullptr);
    fading = nullptr;
}

float SDialogSide::FadingAlpha() const
{
    return fading ? fading->GetAlpha(true) : -1.f;
}

// --- The exchange ------------------------------------------------------------------------------

void CDialogSpeakBase::BindCommon(const char* textName, const char* owner)
{
    m_left.Bind(m_window, "Left", owner);
    m_right.Bind(m_window, "Right", owner);
    m_text = FindWidget(m_window, textName, true, owner);
    if (auto* text = dynamic_cast<GUI::StaticText*>(m_text))
        text->SetHorzFormatting(GUI::StaticText::kFormatCenter);
    if (GUI::Widget* button = FindWidget(m_window, "Continue", true, owner))
        BindHandler(button, GUI::Widget::EventClick,
            new GUI::_memberBinder<CDialogSpeakBase>(&CDialogSpeakBase::OnContinue, this));
}

bool CDialogSpeakBase::Start(const std::string& dialogId, const std::string& section,
    const std::string& ownPersonage, const std::vector<std::string>& dialogWithPersonages,
    const char* who)
{
    if (m_state == 0 || !m_window)
        return false;
    // Callers promise another personage; a script that names none must not end the game.
    if (dialogWithPersonages.empty()) {
        a_assertLog(who, "!dialogWithPersonages.empty()", __FILE__, __LINE__);
        return false;
    }
    m_dialogId = dialogId;
    m_section = section;
    m_ownPersonage = ownPersonage;
    m_personages = dialogWithPersonages;
    // The own personage goes last, so when a line has keys for two speakers the other one wins.
    // The list must be complete before the first FindLine.
    m_personages.push_back(ownPersonage);
    m_line = 0;
    m_left.ClearPhotos();
    m_right.ClearPhotos();

    m_otherParty = dialogWithPersonages.front();
    std::string speaker;
    std::string key;
    for (unsigned n = 1; n <= kMaxLines && FindLine(n, speaker, key); ++n)
        if (speaker != m_ownPersonage) {
            m_otherParty = speaker;
            break;
        }
    // Has to come before NextLine, which asks IsOneSpeaker and LineTextWidget.
    ScanSpeakers();

    if (!NextLine(false))
        return false;
    Show();
    return true;
}

bool CDialogSpeakBase::FindLine(unsigned n, std::string& speaker, std::string& key) const
{
    const CResManager* resources = CResManager::getSingleton();
    const aLocaleServer* texts = resources ? resources->GetLocaleServer() : nullptr;
    if (!texts)
        return false;
    const std::string suffix = "_" + std::to_string(n);
    for (const std::string& personage : m_personages) {
        std::string candidate = m_dialogId + "_" + personage + suffix;
        if (texts->Find(candidate, m_section)) {
            speaker = personage;
            key = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool CDialogSpeakBase::NextLine(bool crossFade)
{
    ++m_line;
    std::string speaker;
    std::string key;
    if (m_line < 1 || static_cast<unsigned>(m_line) > kMaxLines
        || !FindLine(static_cast<unsigned>(m_line), speaker, key))
        return false;
    if (speaker == m_ownPersonage) {
        m_left.SetActive(m_ownPersonage, crossFade);
        m_right.SetGray(m_otherParty, crossFade);
    } else {
        m_otherParty = speaker;
        // A lone other speaker takes the left side; the right one is not touched and keeps the
        // empty photo from Start.
        if (IsOneSpeaker()) {
            m_left.SetActive(speaker, crossFade);
        } else {
            m_left.SetGray(m_ownPersonage, crossFade);
            m_right.SetActive(m_otherParty, crossFade);
        }
    }
    if (GUI::Widget* text = LineTextWidget())
        text->SetText(TextByKey(key, m_section));
    return true;
}

void CDialogSpeakBase::Update(float dt)
{
    if (m_state != 2)
        return;
    m_left.UpdateFade(dt);
    m_right.UpdateFade(dt);
    if (!m_text)
        return;
    // The text follows the portrait that fades in.
    const float left = m_left.FadingAlpha();
    const float right = m_right.FadingAlpha();
    // An idle side reports -1 and counts as 1 here, so the lower running alpha wins: left 0.3 with
    // right idle gives 0.3. With both idle `side` is -1 and the text gets full alpha.
    const float a = left < 0.f ? 1.f : left;
    const float b = right < 0.f ? 1.f : right;
    const float side = b > a ? left : right;
    m_text->SetAlpha(side < 0.f ? 1.f : side);
}

bool CDialogSpeakBase::OnContinue(const GUI::EventArgs&)
{
    // Ending the old fades first leaves the outgoing pair at 0, so when the next line brings it
    // back it fades in from 0 and not from somewhere midway.
    m_left.FinishFade();
    m_right.FinishFade();
    if (!NextLine(true))
        Hide();
    return true;
}
