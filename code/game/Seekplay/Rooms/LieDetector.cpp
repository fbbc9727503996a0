/*
 * Runs an interrogation in which the player judges each answer of a subject as truth or lie.
 * Subjects come from numbered sections of the room's settings and from the locale texts, and Reset
 * starts the first one with a new machine, dialog and fidgets. From then on Update follows
 * m_phase: pictures fade, the questions run, then a message shows, and the next subject or the win
 * follows once it has closed. A right judgement takes its question out of the dialog, and an empty
 * dialog ends the subject, which is also how Skip reaches the win.
 */
#include "Seekplay/Rooms/LieDetector.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Puzzles/AsksDialog.h"
#include "Seekplay/Puzzles/FidgetAnims.h"
#include "Seekplay/Puzzles/LieDetectorMachine.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CLieDetector);

namespace {

constexpr const char* kBtnLie = "#N_BTN_LIE";
constexpr const char* kBtnTruth = "#N_BTN_TRUTH";
constexpr const char* kResponse = "#N_RESPONSE";
constexpr const char* kResponseArrow = "#N_RESPONSE_ARROW";
constexpr const char* kFirstDone = "VeskaMessage1";
constexpr const char* kLastDone = "VeskaMessage2";
constexpr const char* kWrongJudgement = "WrongJudgement";
// The room questions the first two subjects; a third is loaded but never questioned.
constexpr int32_t kPlayedSubjects = 2;
// The tip balloon of the hint.
constexpr int32_t kLieDetectorHintX = 160;
constexpr int32_t kLieDetectorHintY = 60;
constexpr int32_t kLieDetectorHintAlignment = 1;

std::string SubjectSection(int32_t number)
{
    return "subject" + std::to_string(number);
}

// Checks timers that come from a record. An infinite or NaN answer timer would never count down to
// the answer, and the questioning would stand still.
bool ValidTimer(float seconds)
{
    return std::isfinite(seconds) && seconds >= 0.f;
}

} // namespace

void LieDetectorSubject::FadeIn()
{
    if (!item)
        return;
    // Alpha goes to 0 before the picture is made visible, so it does not flash up at full
    // strength. UpdateFading raises it from there.
    item->SetAlpha(0.f, true);
    item->SetVisible(true);
    fadingIn = true;
    fadingOut = false;
}

CLieDetector::CLieDetector() = default;
CLieDetector::~CLieDetector() = default;

// ---- Loading ------------------------------------------------------------------------------------

void CLieDetector::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_subjects.clear();
    // Sections are numbered without gaps: the first missing one ends the list, so a subject3
    // without a subject2 is not loaded.
    for (int32_t n = 1; m_roomIni.SelectSection(SubjectSection(n)); ++n)
        m_subjects.push_back(LoadSubject(n));
}

LieDetectorSubject CLieDetector::LoadSubject(int32_t number)
{
    LieDetectorSubject subject;
    const std::string section = SubjectSection(number);
    const std::string answers = m_roomIni.GetStringDef(section, "answersKey", std::string());
    const std::string fidgets = m_roomIni.GetStringDef(section, "fidgetAsks", std::string());
    const std::string prefix = m_roomIni.GetStringDef(section, "prefix", std::string());
    for (const char* key : { "answersKey", "fidgetAsks", "prefix" })
        if (!m_roomIni.HasKey(section, key))
            a_log("CLieDetector : room '%s', [%s] has no key '%s'", m_name.c_str(), section.c_str(),
                key);
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    // The texts decide how many questions there are: with the prefix "bob" these are bob_ask1,
    // bob_ask2 and so on until one is missing or empty. Without a locale server the subject gets
    // none, and UpdateQuestioning ends it at once.
    for (size_t i = 1; texts; ++i) {
        const std::string key = prefix + "_ask" + std::to_string(i);
        const std::wstring* text = texts->Find(key, m_name);
        if (!text || text->empty())
            break;
        LieDetectorAnswer answer;
        answer.answerKey = prefix + "_answer" + std::to_string(i);
        // Character i - 1 of each string belongs to question i. An answersKey of "101" makes
        // answers 1 and 3 true and answer 2 a lie; question 4 is past the end and counts as a lie.
        // In the same way a question past the end of fidgetAsks gets no fidget.
        answer.truth = i <= answers.size() && answers[i - 1] == '1';
        answer.fidget = i <= fidgets.size() && fidgets[i - 1] == '1';
        subject.questions.emplace(key, std::move(answer));
    }
    const std::string item = m_roomIni.GetStringDef(section, "item", std::string());
    if (!item.empty())
        subject.item = m_items.GetItem(item);
    else
        a_log("CLieDetector : room '%s', [%s] names no picture", m_name.c_str(), section.c_str());
    return subject;
}

void CLieDetector::ReleaseItemRefs()
{
    // The dialog and the fidgets hold items of the room.
    m_asksDialog.reset();
    m_fidgets.reset();
    m_machine.reset();
    m_subjects.clear();
}

// ---- A new game ---------------------------------------------------------------------------------

void CLieDetector::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_machine = std::make_unique<CLieDetectorMachine>(m_roomIni, this);
    m_asksDialog = std::make_unique<CAsksDialog>(m_resources, &m_items, this);
    // A game after a won one starts from nothing of it.
    m_won = false;
    m_answerTimer = 0.f;
    m_responseTimer = 0.f;
    m_currentQuestion.clear();
    m_machineStarted = false;
    for (LieDetectorSubject& subject : m_subjects)
        subject.fadingIn = subject.fadingOut = false;
    m_subjectIndex = -1;
    NextSubject();
    // This delay runs down in kQuestioning alone, so the dialog opens that long after the fade has
    // ended, not after the reset.
    m_dialogDelay = kDialogDelay;
    StartPuzzle();
}

int32_t CLieDetector::LastSubject() const
{
    // The result is an index: three subjects give 1, one gives 0 and none gives -1, so that even a
    // room without subjects passes the test for the last one in CheckSubjectDone.
    return std::min<int32_t>(static_cast<int32_t>(m_subjects.size()), kPlayedSubjects) - 1;
}

std::unique_ptr<CFidgetAnims> CLieDetector::MakeFidgets(int32_t subjectIndex)
{
    return std::make_unique<CFidgetAnims>(
        this, m_roomsManager, m_roomIni, SubjectSection(subjectIndex + 1));
}

void CLieDetector::NextSubject()
{
    const int32_t old = m_subjectIndex;
    m_subjectIndex = old + 1;
    if (m_asksDialog) {
        LieDetectorSubject* leaving = old >= 0 && old < static_cast<int32_t>(m_subjects.size())
            ? &m_subjects[old]
            : nullptr;
        // The change takes two steps. The old picture fades out first, and UpdateFading then calls
        // StartSubject with m_subjectIndex, which already points at the new subject.
        if (leaving && leaving->item) {
            leaving->fadingIn = false;
            leaving->fadingOut = true;
            m_phase = kFading;
        } else {
            // Nothing fades out: the next one comes at once.
            StartSubject(m_subjectIndex);
        }
        // The new questions go in while the old picture still fades. A dialog that was empty when
        // kQuestioning began would count as a finished subject.
        FillAsksDialog();
    }
    m_fidgets = MakeFidgets(m_subjectIndex);
}

void CLieDetector::StartSubject(int32_t index)
{
    if (index >= 0 && index < static_cast<int32_t>(m_subjects.size()) && m_subjects[index].item) {
        m_subjects[index].FadeIn();
        m_phase = kFading;
        return;
    }
    // No picture to fade in: the questions start at once.
    m_phase = kQuestioning;
}

void CLieDetector::FillAsksDialog()
{
    if (!m_asksDialog || m_subjectIndex < 0
        || m_subjectIndex >= static_cast<int32_t>(m_subjects.size()))
        return;
    m_asksDialog->ClearQuestions();
    for (const auto& question : m_subjects[m_subjectIndex].questions)
        m_asksDialog->AddQuestion(question.first);
}

const LieDetectorAnswer* CLieDetector::FindAnswer(const std::string& question) const
{
    if (m_subjectIndex < 0 || m_subjectIndex >= static_cast<int32_t>(m_subjects.size()))
        return nullptr;
    const auto& questions = m_subjects[m_subjectIndex].questions;
    const auto found = questions.find(question);
    return found == questions.end() ? nullptr : &found->second;
}

void CLieDetector::CheckSubjectDone()
{
    if (!m_asksDialog || m_asksDialog->GetQuestionCount() != 0)
        return;
    // The phase is set here, but Update acts on it only when no talk is on screen, so the message
    // comes before the next subject or the win. With two subjects, index 0 leads to kNextSubject
    // and index 1 to kWinPending.
    if (m_subjectIndex >= LastSubject()) {
        m_phase = kWinPending;
        ShowMessage(kLastDone);
    } else {
        m_phase = kNextSubject;
        ShowMessage(kFirstDone);
    }
}

void CLieDetector::ShowAnswerButtons(bool show)
{
    ShowItem(FindItem(kBtnLie), show);
    ShowItem(FindItem(kBtnTruth), show);
}

void CLieDetector::ShowResponse(bool show)
{
    ShowItem(FindItem(kResponse), show);
    ShowItem(FindItem(kResponseArrow), show);
}

// Ends an answer after a judgement, when its time has run out, or when the question is unknown.
// The new m_dialogDelay brings the dialog back, and a question that was not removed can then be
// picked again.
void CLieDetector::EndAnswer()
{
    ShowAnswerButtons(false);
    ShowResponse(false);
    m_responseTimer = 0.f;
    m_dialogDelay = kDialogDelay;
}

void CLieDetector::Win()
{
    m_won = true;
    CompletePuzzle(SpyNames::kWinPuzzle, false);
}

// ---- Frames -------------------------------------------------------------------------------------

bool CLieDetector::TalkOnScreen() const
{
    return m_dialogs
        && (m_dialogs->GetMessageDialog().IsVisible() || m_dialogs->GetSpeakPersonages().IsVisible()
            || m_dialogs->GetTipManager().IsTipShown());
}

int32_t CLieDetector::Update(float dt, bool paused)
{
    const int32_t result = CRoomBase::Update(dt, paused);
    if (paused || !IsActive() || TalkOnScreen())
        return result;
    if (m_phase == kNextSubject)
        NextSubject();
    else if (m_phase == kWinPending && !m_won)
        Win();
    if (m_won)
        return result;
    if (m_phase == kQuestioning)
        UpdateQuestioning(dt);
    else if (m_phase == kFading)
        UpdateFading(dt);
    return result;
}

// One question takes three timers in turn: m_dialogDelay opens the dialog, a pick starts
// m_answerTimer, its end shows the answer and starts m_responseTimer, and EndAnswer sets
// m_dialogDelay again. The branches test the dialog's delay first, so while it runs the other two
// stand still.
void CLieDetector::UpdateQuestioning(float dt)
{
    if (!m_machine || !m_asksDialog || !m_fidgets)
        return;
    // A subject without questions (or with none left) is done at once.
    if (m_asksDialog->GetQuestionCount() == 0) {
        CheckSubjectDone();
        return;
    }
    m_machine->Update(dt);
    m_fidgets->Update(dt);
    m_asksDialog->Update(dt, Input());

    const std::string picked = m_asksDialog->TakeSelected();
    if (!picked.empty()) {
        m_asksDialog->Hide();
        m_currentQuestion = picked;
        m_answerTimer = kAnswerDelay;
        m_machineStarted = false;
    }

    if (m_dialogDelay > 0.f) {
        m_dialogDelay -= dt;
        if (m_dialogDelay <= 0.f) {
            m_dialogDelay = 0.f;
            m_asksDialog->FillLines();
            m_asksDialog->Show();
        }
    } else if (m_answerTimer <= 0.f) {
        if (m_responseTimer > 0.f) {
            m_responseTimer -= dt;
            if (m_responseTimer <= 0.f)
                EndAnswer();
        }
    } else if (m_answerTimer - dt <= 0.f) {
        // The test looks one step ahead: with 0.02 s left and a dt of 0.03 the answer shows in
        // this frame. The countdown below therefore leaves m_answerTimer above 0, and 0 keeps
        // meaning that no answer is awaited.
        m_answerTimer = 0.f;
        const LieDetectorAnswer* answer = FindAnswer(m_currentQuestion);
        if (!answer) {
            // A question the subject does not have: nothing to answer, the dialog comes back.
            EndAnswer();
            return;
        }
        if (CSpyItem* response = FindItem(kResponse))
            response->SetText(m_resources
                    ? m_resources->GetLocaleServer()->GetString(answer->answerKey, m_name)
                    : std::wstring());
        ShowAnswerButtons(true);
        ShowResponse(true);
        m_responseTimer = kResponseTime;
    } else {
        // The machine turns to truth or lie when kMachineLead or less is left before the answer
        // shows. m_machineStarted limits this to once per question, which matters because a fidget
        // adds its time to the timer and would otherwise be started again.
        if (m_answerTimer <= kMachineLead && !m_machineStarted) {
            if (const LieDetectorAnswer* answer = FindAnswer(m_currentQuestion)) {
                if (answer->truth)
                    m_machine->SetTruthMode();
                else
                    m_machine->SetLieMode();
                if (answer->fidget)
                    m_answerTimer += m_fidgets->Start();
            }
            m_machineStarted = true;
        }
        m_answerTimer -= dt;
    }
}

void CLieDetector::UpdateFading(float dt)
{
    for (LieDetectorSubject& subject : m_subjects) {
        CSpyItem* picture = subject.item;
        if (!picture)
            continue;
        if (subject.fadingIn) {
            // Each step adds dt * kFadeRate, so a full fade lasts about 1 / kFadeRate seconds. The
            // clamp keeps alpha from passing 1, and the end of the fade opens the questions.
            float alpha = picture->GetAlpha() + dt * kFadeRate;
            if (alpha >= 1.f) {
                alpha = 1.f;
                subject.fadingIn = false;
                m_phase = kQuestioning;
            }
            picture->SetAlpha(alpha, true);
        } else if (subject.fadingOut) {
            float alpha = picture->GetAlpha() - dt * kFadeRate;
            if (alpha <= 0.f) {
                alpha = 0.f;
                subject.fadingOut = false;
                picture->SetVisible(false);
                // NextSubject has already moved m_subjectIndex on, so this starts the new picture,
                // or the questions if there is none. The new picture comes later in the list, so
                // it takes its first step in this same pass.
                StartSubject(m_subjectIndex);
            }
            picture->SetAlpha(alpha, true);
        }
    }
}

void CLieDetector::Render()
{
    CRoomBase::Render();
    if (m_machine && m_resources)
        m_machine->Render(m_resources->GetGDI());
}

// ---- The player's moves -------------------------------------------------------------------------

bool CLieDetector::ClickAtFocusedItem()
{
    const bool result = CRoomBase::ClickAtFocusedItem();
    const CSpyItem* item = m_focusedItem;
    if (!item || m_won)
        return result;
    const bool saysLie = item->IsName(kBtnLie);
    const bool saysTruth = item->IsName(kBtnTruth);
    if (!saysLie && !saysTruth)
        return result;
    // saysTruth is false when the lie button was clicked, so one comparison covers both buttons: a
    // lie judged as a lie has false on both sides. A wrong judgement leaves the question in the
    // dialog, to be asked and judged again.
    const LieDetectorAnswer* answer = FindAnswer(m_currentQuestion);
    if (answer && m_asksDialog && answer->truth == saysTruth)
        m_asksDialog->RemoveQuestion(m_currentQuestion);
    else if (answer)
        ShowMessage(kWrongJudgement);
    EndAnswer();
    m_machineStarted = false;
    CheckSubjectDone();
    return result;
}

void CLieDetector::Skip()
{
    if (m_state != kPlaying || m_won)
        return;
    CRoomBase::Skip();
    if (m_asksDialog) {
        m_asksDialog->ClearQuestions();
        m_asksDialog->Hide();
    }
    // No answer stays up, and no picture stays half faded.
    ShowAnswerButtons(false);
    ShowResponse(false);
    m_answerTimer = 0.f;
    m_responseTimer = 0.f;
    for (LieDetectorSubject& subject : m_subjects) {
        // Each fade is settled at its end: a picture coming in shows in full, one going out is
        // hidden. The hidden one gets its alpha back too, so it is not left half transparent.
        if (subject.item && subject.fadingIn)
            subject.item->SetAlpha(1.f, true);
        if (subject.item && subject.fadingOut) {
            subject.item->SetVisible(false);
            subject.item->SetAlpha(1.f, true);
        }
        subject.fadingIn = subject.fadingOut = false;
    }
    // The highest index takes CheckSubjectDone into its last branch, as it is never below
    // LastSubject. The phase is also set here because that call returns early without a dialog.
    // Update calls Win once the message has closed.
    m_subjectIndex = static_cast<int32_t>(m_subjects.size()) - 1;
    m_phase = kWinPending;
    CheckSubjectDone();
}

bool CLieDetector::IsHintAvailable() const
{
    // The room's hint is its text: the base's item hints would have none to point at.
    return !m_won;
}

void CLieDetector::ShowHint()
{
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    if (m_dialogs && m_resources)
        m_dialogs->GetTipManager().ShowUserTip(
            m_resources->GetLocaleServer()->GetString("Hint", m_name), kLieDetectorHintX,
            kLieDetectorHintY, -1, -1, kLieDetectorHintAlignment);
}

// ---- Record -------------------------------------------------------------------------------------

void CLieDetector::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeF32(m_answerTimer);
    out.writeF32(m_responseTimer);
    out.writeF32(m_dialogDelay);
    out.writeString(m_currentQuestion);
    out.writeU8(m_machineStarted ? 1 : 0);
    out.writeU8(m_won ? 1 : 0);
    out.writeI32(m_subjectIndex);
    out.writeI32(m_phase);
    out.writeU32(static_cast<uint32_t>(m_subjects.size()));
    for (const LieDetectorSubject& subject : m_subjects) {
        out.writeU8(subject.fadingIn ? 1 : 0);
        out.writeU8(subject.fadingOut ? 1 : 0);
    }
    // The parts are written without a mark of their presence. LoadSelf tests the same pointers
    // before it reads them, so the record fits a room in which the same parts have been made, as
    // Reset does.
    if (m_machine)
        m_machine->Save(out);
    if (m_asksDialog)
        m_asksDialog->Save(out);
    if (m_fidgets)
        m_fidgets->Save(out);
}

void CLieDetector::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        float answerTimer = 0.f;
        float responseTimer = 0.f;
        float dialogDelay = 0.f;
        std::string currentQuestion;
        bool machineStarted = false;
        bool won = false;
        int32_t subjectIndex = -1;
        int32_t phase = kFading;
        std::vector<std::pair<bool, bool>> fades;
        CLieDetectorMachine::Record machine;
        CAsksDialog::Record dialog;
        // Made for the saved subject: its record counts that subject's animations.
        std::unique_ptr<CFidgetAnims> fidgets;
        CFidgetAnims::Record fidgetRecord;
    } own;
    // Reading fills own, so no timer, phase or fade flag of the room has been touched when this
    // returns false.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        own.answerTimer = part.readF32();
        own.responseTimer = part.readF32();
        own.dialogDelay = part.readF32();
        own.currentQuestion = part.readString();
        part.readFlag(own.machineStarted);
        part.readFlag(own.won);
        own.subjectIndex = part.readI32();
        own.phase = part.readI32();
        const uint32_t count = part.readU32();
        const int32_t subjects = static_cast<int32_t>(m_subjects.size());
        // The record must fit this room. Index -1 is allowed because Skip gives it in a room
        // without subjects, and 0 because NextSubject reaches it there too; with three subjects
        // the highest is 2. The equal count keeps apply within m_subjects when it sets the fade
        // flags.
        if (part.failed() || !ValidTimer(own.answerTimer) || !ValidTimer(own.responseTimer)
            || !ValidTimer(own.dialogDelay) || own.subjectIndex < -1
            || own.subjectIndex > std::max(subjects - 1, 0) || own.phase < kNextSubject
            || own.phase > kFading || count != static_cast<uint32_t>(subjects))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            bool fadingIn = false;
            bool fadingOut = false;
            if (!part.readFlag(fadingIn) || !part.readFlag(fadingOut))
                return false;
            own.fades.emplace_back(fadingIn, fadingOut);
        }
        if (m_machine && !m_machine->ReadRecord(part, own.machine))
            return false;
        if (m_asksDialog && !m_asksDialog->ReadRecord(part, own.dialog))
            return false;
        if (m_fidgets) {
            own.fidgets = MakeFidgets(own.subjectIndex);
            if (!own.fidgets->ReadRecord(part, own.fidgetRecord))
                return false;
        }
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_answerTimer = own.answerTimer;
        m_responseTimer = own.responseTimer;
        m_dialogDelay = own.dialogDelay;
        m_currentQuestion = own.currentQuestion;
        m_machineStarted = own.machineStarted;
        m_won = own.won;
        m_subjectIndex = own.subjectIndex;
        m_phase = own.phase;
        for (size_t i = 0; i < own.fades.size(); ++i) {
            m_subjects[i].fadingIn = own.fades[i].first;
            m_subjects[i].fadingOut = own.fades[i].second;
        }
        if (m_machine)
            m_machine->Apply(own.machine);
        if (m_asksDialog)
            m_asksDialog->Apply(own.dialog);
        if (own.fidgets) {
            m_fidgets = std::move(own.fidgets);
            m_fidgets->Apply(own.fidgetRecord);
        }
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CLieDetector", { read, apply });
}
