// CLieDetector: the polygraph room (room key "LieDetector"). The heroine questions the subjects one
// at a time: a subject fades in, the player picks a question in the questions dialog, the
// polygraph reacts half a second later (strongly for a lie, gently for the truth), the subject
// may fidget first, and one second after the pick (later by the fidget's time) the answer shows
// beside the buttons LIE and TRUTH. A right judgement removes the question; a wrong one (said with
// "WrongJudgement"), or none within 15 s, leaves it to be asked again, and the dialog comes back
// one second later. When the
// first subject's questions are all judged right the heroine says "VeskaMessage1" and the next
// subject fades in; after the last one (at most the second) she says "VeskaMessage2" and the room
// shows "WINPUZZLE". The panel's Skip wins at once, after "VeskaMessage2". While a message, a
// conversation or the hint's balloon is on screen, timers, fades and the polygraph stand still:
// an answer waiting for its judgement waits for the player to have read the hint.
//
// Content: "#N_BTN_LIE", "#N_BTN_TRUTH", the answer text "#N_RESPONSE" and its "#N_RESPONSE_ARROW",
// "WINPUZZLE", the subjects' pictures, and the questions dialog's "#N_ASKS_DIALOG", "#N_ASK<n>",
// "#N_ASK_SELECTOR<n>" (CAsksDialog). The buttons are clicked through the personage's scripts
// (UseTo = ONESELF). room.ini: [LieDetector] the polygraph (CLieDetectorMachine); [subject1],
// [subject2], ... up to the first missing one: `item` (the picture), `answersKey` (a '1' per true
// answer, in question order), `fidgetAsks` (a '1' where the subject fidgets first), `prefix` of the
// subject's texts and its fidgetAnim<n> (CFidgetAnims). Texts of the room: <prefix>_ask<i> (from 1,
// up to the first missing or empty one) and <prefix>_answer<i>, "Hint", "WrongJudgement",
// "VeskaMessage1", "VeskaMessage2". Sounds: "polygraph" (the tracks).
//
// A subject without picture is questioned at once; one without questions is done at once.
//
// Record: the room's own, then f32 answer timer, f32 response timer, f32 dialog delay (each finite
// and not negative), the question asked last ended by a zero byte, u8 polygraph started, u8 won,
// i32 subject index (-1 up to the last subject), i32 phase (1 to 4), u32 subject count (the
// room's), per subject u8 fading in and u8 fading out; then the polygraph's, the dialog's and the
// fidget set's records, each only when the room has it. The fidget record is read into a set made
// for the saved subject.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAsksDialog;
class CFidgetAnims;
class CLieDetectorMachine;

// One question's answer: its text key, whether it is true, whether the subject fidgets first.
struct LieDetectorAnswer {
    std::string answerKey;
    bool truth = false;
    bool fidget = false;
};

// A subject at the polygraph: its questions by text key (ascending byte order) and its picture.
struct LieDetectorSubject {
    std::map<std::string, LieDetectorAnswer> questions;
    CSpyItem* item = nullptr; // may be null
    bool fadingIn = false;
    bool fadingOut = false;

    // The picture at alpha 0, shown and fading in; nothing without a picture.
    void FadeIn();
};

class CLieDetector : public CRoomBase {
public:
    SPY_ROOM_CLASS("LieDetector")

    // The phases of the questioning.
    enum Phase : int32_t {
        kNextSubject = 1, // the next update brings the next subject
        kWinPending = 2, // the next update wins
        kQuestioning = 3,
        kFading = 4,
    };
    // Seconds: from the pick to the answer, of the answer on screen, before the dialog reopens;
    // the polygraph starts this long before the answer shows; a fade's rate per second.
    static constexpr float kAnswerDelay = 1.0f;
    static constexpr float kResponseTime = 15.0f;
    static constexpr float kDialogDelay = 1.0f;
    static constexpr float kMachineLead = 0.5f;
    static constexpr float kFadeRate = 0.5f;

    CLieDetector();
    ~CLieDetector() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the subjects; the panel offers Skip.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then a new polygraph and dialog, the questioning as new and the first subject.
    void Reset() override;
    int32_t Update(float dt, bool paused) override;
    // The room's, then the polygraph.
    void Render() override;
    // The room's click, then a judgement by LIE or TRUTH; a wrong one is said.
    bool ClickAtFocusedItem() override;
    // The room's, then the questions cleared and the win on its way.
    void Skip() override;
    // The text "Hint" in the tip balloon.
    void ShowHint() override;
    // Until won: the hint is the room's text, whatever the items.
    bool IsHintAvailable() const override;

    const std::vector<LieDetectorSubject>& GetSubjects() const { return m_subjects; }
    int32_t GetSubjectIndex() const { return m_subjectIndex; }
    int32_t GetPhase() const { return m_phase; }
    bool IsWon() const { return m_won; }
    bool IsMachineStarted() const { return m_machineStarted; }
    float GetAnswerTimer() const { return m_answerTimer; }
    float GetResponseTimer() const { return m_responseTimer; }
    float GetDialogDelay() const { return m_dialogDelay; }
    const std::string& GetCurrentQuestion() const { return m_currentQuestion; }
    CLieDetectorMachine* GetMachine() const { return m_machine.get(); }
    CAsksDialog* GetAsksDialog() const { return m_asksDialog.get(); }
    CFidgetAnims* GetFidgets() const { return m_fidgets.get(); }
    // The answer of the question for the current subject, or null.
    const LieDetectorAnswer* FindAnswer(const std::string& question) const;

private:
    void ReleaseItemRefs() override;
    LieDetectorSubject LoadSubject(int32_t number);
    void NextSubject();
    // The subject at the index fades in, or is questioned at once without a picture.
    void StartSubject(int32_t index);
    void FillAsksDialog();
    void CheckSubjectDone();
    void ShowAnswerButtons(bool show);
    void ShowResponse(bool show);
    // The judgement made or the answer's time over: buttons and answer gone, the dialog later.
    void EndAnswer();
    void UpdateQuestioning(float dt);
    void UpdateFading(float dt);
    void Win();
    std::unique_ptr<CFidgetAnims> MakeFidgets(int32_t subjectIndex);
    // The index of the last subject the room questions (it plays two at most).
    int32_t LastSubject() const;
    // A message, a conversation or the hint's balloon over the room.
    bool TalkOnScreen() const;

    std::unique_ptr<CLieDetectorMachine> m_machine;
    std::unique_ptr<CAsksDialog> m_asksDialog;
    std::unique_ptr<CFidgetAnims> m_fidgets;
    std::vector<LieDetectorSubject> m_subjects;
    float m_answerTimer = 0.f;
    float m_responseTimer = 0.f;
    float m_dialogDelay = 0.f;
    std::string m_currentQuestion;
    int32_t m_subjectIndex = -1;
    int32_t m_phase = kFading;
    bool m_machineStarted = false;
    bool m_won = false;
};
