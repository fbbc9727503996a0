// The profiles dialog driven by synthetic mouse and keyboard input on a small layout.
#include "profiles_fixture.h"

#include "util/a_string.h"

namespace {

using profiles_test::kEnter;
using profiles_test::kEscape;
using profiles_test::Profile;
using profiles_test::ProfilesDialogTest;
using NameList = std::vector<std::string>;

// With an empty list Escape is not a plain cancel: it creates a profile under the default name, so
// the dialog cannot be left without one. Once a profile exists, the same key only drops the name
// entry.
TEST_F(ProfilesDialogTest, EscapeOnTheFirstRunCreatesTheDefaultProfileAndWritesTheFile)
{
    // The save lies on disk before the manager opens, while the list has no profile to own it.
    // That is the case in which creating Rookie meets a game it did not make.
    WriteReal(SavePath("Rookie"), "an earlier game");
    CurrentProfile.m_musicVolume = 0.25f;
    ProfilesManager& m = Open();
    ASSERT_TRUE(m.ShowDialog(true));
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kFirstProfile);
    EXPECT_TRUE(Shown("new_profile_area"));
    EXPECT_FALSE(Shown("FadeProfileList"));
    // The name box starts empty, and OK stays disabled until there is a name to accept.
    EXPECT_FALSE(W("btn_ok")->IsEnabled());
    EXPECT_EQ(h.server->GetFocus(), NameBox());
    // ShowDialog answers false for an open dialog as well as for one that cannot be shown, so a
    // false result does not mean that the dialog is closed.
    EXPECT_FALSE(m.ShowDialog(true)) << "already open";

    Key(kEscape);
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
    EXPECT_FALSE(Shown("new_profile_area"));
    EXPECT_EQ(Names(m.GetProfiles()), NameList { "Rookie" });
    EXPECT_EQ(m.GetSelectedIndex(), 0);
    // The current profile is kept with its values, under the new name.
    EXPECT_EQ(CurrentProfile.m_name, "Rookie");
    EXPECT_EQ(CurrentProfile.m_musicVolume, 0.25f);
    EXPECT_EQ(Names(FileProfiles()), NameList { "Rookie" });
    // The save found under that name is the game of an earlier profile: kept, not wiped.
    EXPECT_FALSE(Exists(SavePath("Rookie")));
    EXPECT_EQ(vexo_test::readFile(SavePath("Rookie") + ".bak"), "an earlier game");
}

// The profiles file lost, the player types their own name again: the box tells of the lost list
// once, and the save under that name is theirs to continue. A player who starts afresh instead
// keeps the save aside, without replacing one kept before, and is told where.
TEST_F(ProfilesDialogTest, ALostListIsToldOnceAndANewProfileMayContinueTheSaveOfItsName)
{
    // The old server is destroyed first on purpose. With the assignment alone, make_unique would
    // build the new server while the old one was still alive.
    m_texts.reset();
    m_texts = std::make_unique<aLocaleServer>();
    m_texts->Load(h.dir.write("found.txt",
                      "default_player = \"Rookie\"\n"
                      "profiles_damaged = \"The list of players was lost.\"\n"
                      "profiles_save_found = \"Continue the saved game?\"\n"
                      "profiles_save_kept = \"It is kept as:\"\n"),
        "");
    WriteReal(FilePath(), "not a profiles file at all");
    WriteReal(SavePath("Ann"), "the game of Ann");
    WriteReal(SavePath("Bo"), "the game of Bo");
    // Takes the first backup name in advance, so that the save of Bo has to move on to the next
    // free one.
    WriteReal(SavePath("Bo") + ".bak", "kept before");

    // The profiles file is read inside Open, so the capture has to start before it.
    // GetCapturedStderr ends the capture and hands over the text.
    testing::internal::CaptureStderr();
    ProfilesManager& m = Open();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Warning: the profiles file \"" + FilePath() + "\" cannot be read (checksum does not match"),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("kept as \"" + FilePath() + ".bad\""), std::string::npos) << told;
    // The unreadable file is set aside byte for byte, so its contents are still there after a new
    // list has been written to the old path.
    EXPECT_EQ(vexo_test::readFile(FilePath() + ".bad"), "not a profiles file at all");

    std::vector<std::string> asked;
    platform::Answer answer = platform::Answer::Yes;
    // Both variables are captured by reference: setting answer later changes the reply without
    // installing a new question, and asked keeps growing across the whole test.
    m.SetQuestion([&](const std::string& text) {
        asked.push_back(text);
        return answer;
    });
    // The log capture begins after Open, so the lost-list warning counted below must come from
    // showing the dialog, not from reading the file.
    vexo_test::LogCapture log;
    ASSERT_TRUE(m.ShowDialog(true));
    EXPECT_EQ(log.count("Warning! The list of players was lost."), 1u);
    Type("Ann");
    Key(kEnter);
    EXPECT_EQ(asked, NameList { "Continue the saved game?" });
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
    EXPECT_EQ(CurrentProfile.m_name, "Ann");
    // Yes leaves the save where it is: the same contents under the same name, and no backup beside
    // it.
    EXPECT_EQ(vexo_test::readFile(SavePath("Ann")), "the game of Ann");
    EXPECT_FALSE(Exists(SavePath("Ann") + ".bak"));

    // A second profile, made afresh: its save goes to the first free name.
    answer = platform::Answer::No;
    ASSERT_TRUE(m.ShowDialog(false));
    Click("new_profile");
    Type("Bo");
    Key(kEnter);
    // One question for Ann and one for Bo. The count is checked again after Cy, whose name has no
    // save, and must still be 2.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(Exists(SavePath("Bo")));
    // The older backup must survive unchanged. The game of Bo therefore goes to .bak.2, and the
    // save path itself is left free for the new profile.
    EXPECT_EQ(vexo_test::readFile(SavePath("Bo") + ".bak"), "kept before");
    EXPECT_EQ(vexo_test::readFile(SavePath("Bo") + ".bak.2"), "the game of Bo");
    EXPECT_EQ(log.count("Warning! It is kept as:"), 1u);
    EXPECT_TRUE(log.contains(SavePath("Bo") + ".bak.2"));
    // The lost list is told only once, and a name without a save asks nothing.
    Click("new_profile");
    Type("Cy");
    Key(kEnter);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(log.count("Warning! The list of players was lost."), 1u);
    EXPECT_EQ(Names(FileProfiles()), (NameList { "Ann", "Bo", "Cy" }));
}

TEST_F(ProfilesDialogTest, WithoutTheDefaultNameTextTheFirstProfileIsNamedPlayer)
{
    // With no text server there is no default_player text to look up, so the name has to come from
    // the built-in fallback.
    m_texts.reset();
    ProfilesManager& m = Open();
    ASSERT_TRUE(m.ShowDialog(true));
    Key(kEscape);
    EXPECT_EQ(Names(m.GetProfiles()), NameList { "Player" });
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
}

TEST_F(ProfilesDialogTest, TypedNameIsTrimmedAndATakenNameSelectsTheExistingProfile)
{
    ProfilesManager& m = Open();
    ASSERT_TRUE(m.ShowDialog(true));
    Type("  Ann  ");
    // The box keeps the spaces as typed. Trimming happens when the name is accepted, so the
    // profile below is Ann without them.
    EXPECT_EQ(NameBox()->GetText(), L"  Ann  ");
    EXPECT_TRUE(W("btn_ok")->IsEnabled());
    Key(kEnter);
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
    EXPECT_EQ(Names(m.GetProfiles()), NameList { "Ann" });
    EXPECT_EQ(CurrentProfile.m_name, "Ann");
    EXPECT_EQ(Names(FileProfiles()), NameList { "Ann" });

    // The options changed the current profile; the list shows it and stores it at once.
    CurrentProfile.m_soundVolume = 0.3f;
    ASSERT_TRUE(m.ShowDialog(false));
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kList);
    EXPECT_TRUE(Shown("FadeProfileList"));
    EXPECT_EQ(W("slotA")->GetText(), L"Ann");
    EXPECT_TRUE(Shown("slotA"));
    EXPECT_FALSE(Shown("slotB"));
    EXPECT_TRUE(Shown("selection"));
    EXPECT_EQ(W("selection")->GetArea().y, W("slotA")->GetArea().y);
    EXPECT_TRUE(W("new_profile")->IsEnabled());
    EXPECT_FALSE(W("del_profile")->IsEnabled()) << "the last profile cannot be deleted";
    // Read back from the file while the list is still open: showing the list has already stored
    // the changed volume, before any close.
    EXPECT_EQ(FileProfiles()[0].m_soundVolume, 0.3f);

    Click("new_profile");
    EXPECT_TRUE(Shown("new_profile_area"));
    EXPECT_EQ(NameBox()->GetText(), L"");
    // Differs from Ann only in case. Names are compared without regard to case, so this counts as
    // taken: the notice appears, the area stays open for another try and no second entry is made.
    Type("ann");
    Key(kEnter);
    EXPECT_TRUE(Shown("profile_exist"));
    EXPECT_TRUE(Shown("new_profile_area"));
    EXPECT_EQ(Names(m.GetProfiles()), NameList { "Ann" });
    EXPECT_EQ(m.GetSelectedIndex(), 0);

    // The box still holds "ann", so one more letter makes "anne", a free name. The edit itself
    // takes the notice away, before OK is pressed.
    Type("e");
    EXPECT_FALSE(Shown("profile_exist"));
    Click("btn_ok");
    EXPECT_FALSE(Shown("new_profile_area"));
    // The new name keeps the case it was typed in, is added at the end of the list and becomes the
    // selected entry.
    EXPECT_EQ(Names(m.GetProfiles()), (NameList { "Ann", "anne" }));
    EXPECT_EQ(m.GetSelectedIndex(), 1);
    EXPECT_EQ(W("slotB")->GetText(), L"anne");
    EXPECT_EQ(W("selection")->GetArea().y, W("slotB")->GetArea().y);
    EXPECT_TRUE(W("del_profile")->IsEnabled());
    // Written at creation, not only at exit; the new profile has its own volumes.
    const auto stored = FileProfiles();
    ASSERT_EQ(Names(stored), (NameList { "Ann", "anne" }));
    // The current profile had 0.3 at this point. Reading 1 here shows that a profile added from
    // the list starts from its own defaults and is no copy, unlike the first profile, which takes
    // over the current values.
    EXPECT_EQ(stored[1].m_soundVolume, 1.f);

    Click("close");
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
    EXPECT_FALSE(Shown("FadeProfileList"));
    // Closing the list makes the selected profile the current one, which is how the choice reaches
    // the rest of the game.
    EXPECT_EQ(CurrentProfile.m_name, "anne");
}

TEST_F(ProfilesDialogTest, CancelAndEscapeInTheListCloseOnlyTheNewProfileArea)
{
    // The first argument is the stored current profile, the second the list. The two are separate,
    // so the current one need not be in the list.
    WriteFile(Profile("Ann"), { Profile("Ann") });
    ProfilesManager& m = Open();
    ASSERT_TRUE(m.ShowDialog(false));
    Click("new_profile");
    Type("Zed");
    Click("btn_cancel");
    EXPECT_FALSE(Shown("new_profile_area"));
    Click("new_profile");
    // The name is typed again because the first attempt was dropped by the button. Both ways out
    // must discard it and leave the list itself open.
    Type("Zed");
    Key(kEscape);
    EXPECT_FALSE(Shown("new_profile_area"));
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kList);
    EXPECT_EQ(Names(m.GetProfiles()), NameList { "Ann" });
}

TEST_F(ProfilesDialogTest, DeletingTheLastEntrySelectsTheNewLastAndDeletingAnotherKeepsTheIndex)
{
    // Cy is the current profile and the third entry, so the dialog opens with index 2, the last
    // one, selected.
    WriteFile(Profile("Cy"), { Profile("Ann"), Profile("Bo"), Profile("Cy") });
    WriteReal(SavePath("Ann"), "game of Ann");
    WriteReal(SavePath("Cy"), "game of Cy");
    ProfilesManager& m = Open();
    ASSERT_TRUE(m.ShowDialog(false));
    EXPECT_EQ(m.GetSelectedIndex(), 2);

    Click("del_profile");
    EXPECT_TRUE(Shown("profile_delete_area"));
    // The search starts at the confirmation widget because the box for a new name has a child
    // called "name" too.
    EXPECT_EQ(W("confirm_profile_delete")->FindChild("name", true)->GetText(), L"Cy");
    Click("btn_no");
    EXPECT_FALSE(Shown("profile_delete_area"));
    EXPECT_EQ(m.GetProfiles().size(), 3u);

    Click("del_profile");
    Click("btn_yes");
    EXPECT_FALSE(Shown("profile_delete_area"));
    EXPECT_EQ(Names(m.GetProfiles()), (NameList { "Ann", "Bo" }));
    // Index 2 no longer exists in a list of two, so the selection falls back to 1, which is Bo.
    // The current profile follows at once, with the dialog still open.
    EXPECT_EQ(m.GetSelectedIndex(), 1);
    EXPECT_EQ(CurrentProfile.m_name, "Bo");
    // Deleting a profile removes its save outright. No backup is left, unlike when a new profile
    // displaces a save it found.
    EXPECT_FALSE(Exists(SavePath("Cy")));
    EXPECT_FALSE(Exists(SavePath("Cy") + ".bak"));
    EXPECT_EQ(W("selection")->GetArea().y, W("slotB")->GetArea().y);
    EXPECT_FALSE(Shown("slotC"));
    EXPECT_EQ(Names(FileProfiles()), (NameList { "Ann", "Bo" }));

    Click("slotA");
    EXPECT_EQ(m.GetSelectedIndex(), 0);
    Click("del_profile");
    Click("btn_yes");
    EXPECT_EQ(Names(m.GetProfiles()), NameList { "Bo" });
    // Entry 0 is removed and Bo moves down from 1 to 0. The index stays the same but now names
    // another profile, so the current profile has to be refreshed even though the number did not
    // change.
    EXPECT_EQ(m.GetSelectedIndex(), 0);
    EXPECT_EQ(CurrentProfile.m_name, "Bo");
    EXPECT_FALSE(Exists(SavePath("Ann")));
    EXPECT_FALSE(W("del_profile")->IsEnabled());
    EXPECT_TRUE(W("new_profile")->IsEnabled());
}

TEST_F(ProfilesDialogTest, MoreProfilesThanSlotsShowTheFirstAndNoBarForAProfileBeyondThem)
{
    WriteFile(Profile("Eve"),
        { Profile("Ann"), Profile("Bo"), Profile("Cy"), Profile("Dee"), Profile("Eve") });
    ProfilesManager& m = Open();
    // Slots are renumbered in child order; the untagged title is none of them.
    EXPECT_EQ(W("slotA")->GetTag(), 0);
    EXPECT_EQ(W("slotB")->GetTag(), 1);
    EXPECT_EQ(W("slotC")->GetTag(), 2);
    EXPECT_TRUE(W("slotB")->GetMultiClick());
    ASSERT_TRUE(m.ShowDialog(false));
    // The selection is an index into the profiles, not into the slots: 4 is valid here although
    // the last slot shows index 2. The bar is hidden, yet Eve can still be deleted.
    EXPECT_EQ(m.GetSelectedIndex(), 4);
    EXPECT_EQ(W("slotA")->GetText(), L"Ann");
    EXPECT_EQ(W("slotC")->GetText(), L"Cy");
    EXPECT_TRUE(Shown("slotC"));
    EXPECT_FALSE(Shown("selection"));
    EXPECT_FALSE(W("new_profile")->IsEnabled()) << "every slot is used";
    EXPECT_TRUE(W("del_profile")->IsEnabled());

    Click("slotB");
    EXPECT_EQ(m.GetSelectedIndex(), 1);
    EXPECT_TRUE(Shown("selection"));
    EXPECT_EQ(W("selection")->GetArea().y, W("slotB")->GetArea().y);
}

TEST_F(ProfilesDialogTest, WithoutASelectionNothingIsDeletedAndCloseCopiesNothing)
{
    WriteFile(Profile("Nobody", 0.3f), { Profile("Ann"), Profile("Bo") });
    ProfilesManager& m = Open();
    ASSERT_TRUE(m.ShowDialog(false));
    // The stored current profile is not in the list, so nothing matches and the index is -1.
    EXPECT_EQ(m.GetSelectedIndex(), -1);
    EXPECT_FALSE(Shown("selection"));
    EXPECT_FALSE(W("del_profile")->IsEnabled());

    // Called directly because the disabled button would not pass a click on. The handlers have to
    // check the selection themselves, or -1 would be used as an index into the list.
    m.ShowDeleteConfirm();
    EXPECT_FALSE(Shown("profile_delete_area"));
    m.OnDeleteAnswer(W("btn_yes"));
    EXPECT_EQ(Names(m.GetProfiles()), (NameList { "Ann", "Bo" }));

    // With no selection there is nothing to copy, so the current profile keeps both its name and
    // its volume.
    Click("close");
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
    EXPECT_EQ(CurrentProfile.m_name, "Nobody");
    EXPECT_EQ(CurrentProfile.m_soundVolume, 0.3f);
    EXPECT_EQ(Names(FileProfiles()), (NameList { "Ann", "Bo" }));
}

TEST_F(ProfilesDialogTest, DoubleClickOnASlotClosesWithThatProfileCurrent)
{
    WriteFile(Profile("Ann"), { Profile("Ann"), Profile("Bo", 0.2f) });
    ProfilesManager& m = Open();
    ASSERT_TRUE(m.ShowDialog(false));
    // One gesture both selects the slot and closes the dialog. The volume of 0.2 shows that the
    // whole profile was taken over, not just its name.
    DoubleClick(W("slotB"));
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
    EXPECT_FALSE(Shown("FadeProfileList"));
    EXPECT_EQ(CurrentProfile.m_name, "Bo");
    EXPECT_EQ(CurrentProfile.m_soundVolume, 0.2f);
}

// A layout without the name box and the list screen: each missing widget is logged once, the
// dialog answers that it cannot show, and nothing else fails.
TEST_F(ProfilesDialogTest, MissingWidgetsAreLoggedOnceAndADialogThatCannotShowAnswersFalse)
{
    const char* layout = R"(
widget new_profile_area
{
    AreaRect 0 0 1024 768
    Visible 0
    widget create_new_profile
    {
        AreaRect 200 200 400 200
        widget btn_ok
        {
            Tag 1
        }
    }
}
)";
    vexo_test::LogCapture log;
    ProfilesManager& m = Open(layout);
    // Taken right after creation and compared again once every handler has run. A handler that
    // looked its widget up anew would raise the count.
    const size_t missing = log.count("ProfilesManager::CreateDialog(). Widget");
    EXPECT_EQ(missing, 5u); // FadeProfileList, btn_cancel, profile_exist, name, profile_delete_area
    EXPECT_EQ(log.count("\"name\" not found"), 1u);

    EXPECT_FALSE(m.ShowDialog(true));
    EXPECT_EQ(m.GetDialogMode(), ProfilesManager::kClosed);
    // The handlers run with widgets unbound and some with a null sender. Getting through them
    // without a crash is the check, since they return nothing to compare.
    m.ShowNewProfileArea();
    m.OnNewProfileKey(kEnter);
    m.OnNewProfileKey(kEscape);
    m.ShowDeleteConfirm();
    m.OnDeleteAnswer(nullptr);
    m.OnSlotMouseDown(nullptr);
    m.RefreshList();
    m.SelectProfile();
    EXPECT_EQ(log.count("ProfilesManager::CreateDialog(). Widget"), missing);

    WriteFile(Profile("Ann"), { Profile("Ann") });
    // The manager above had no profiles and took the first-profile path. This one loads Ann and so
    // needs the list screen, which this layout lacks as well. Its own log lines come after the
    // count was compared.
    ProfilesManager withProfiles;
    withProfiles.Load();
    withProfiles.CreateDialog(h.server->GetRoot());
    EXPECT_FALSE(withProfiles.ShowDialog(false));
    EXPECT_EQ(withProfiles.GetDialogMode(), ProfilesManager::kClosed);
}

// The demo's own layout: every widget the dialog binds is found, and a profile can be made.
TEST_F(ProfilesDialogTest, DemoLayoutProvidesEveryWidget)
{
    // Must exist before the layout is opened, because unbound widgets are reported while the
    // dialog is being created.
    vexo_test::LogCapture log;
    OpenDemoLayout();
    EXPECT_FALSE(log.contains("ProfilesManager::CreateDialog()"));
    EXPECT_FALSE(log.contains("not found"));

    ASSERT_TRUE(Manager().ShowDialog(true));
    Type("Ann");
    Click("btn_ok");
    EXPECT_EQ(Names(Manager().GetProfiles()), NameList { "Ann" });
    // Answers true only if OK has already closed the dialog, since an open one answers false.
    ASSERT_TRUE(Manager().ShowDialog(false));
    EXPECT_EQ(W("slot1")->GetText(), L"Ann");
    EXPECT_TRUE(Shown("selection"));
    EXPECT_FALSE(Shown("slot6"));
    DoubleClick(W("slot1"));
    EXPECT_EQ(Manager().GetDialogMode(), ProfilesManager::kClosed);
}

// Names typed on a German or French layout, in the demo's own dialog: the letters the game's
// 8-bit text lacks are written as a reader takes them, in the name shown, the name stored and
// the save file's name.
TEST_F(ProfilesDialogTest, NamesTypedOnTheLayoutKeepTheirLettersAsTheGamesTextWritesThem)
{
    struct Case {
        const wchar_t* typed;
        const char* name;
        const char* saveFile;
    };
    // Letters may turn into one or two: é becomes e, while Æ becomes Ae and ß becomes ss.
    // "Annegreta Strau" is 15 letters, and the final ss would make 17. A space in a name becomes
    // +%20+ in the file name.
    const Case cases[] = {
        { L"Jörg", "Jorg", "QELM3_Jorg.save" },
        { L"Zoé Ærø", "Zoe Aero", "QELM3_Zoe+%20+Aero.save" },
        { L"Straße", "Strasse", "QELM3_Strasse.save" },
        // Sixteen letters at most: the last ß finds one place left and is not typed in half.
        { L"Annegreta Strauß", "Annegreta Strau", "QELM3_Annegreta+%20+Strau.save" },
    };
    ProfilesManager& m = OpenDemoLayout();
    NameList names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profiles pile up over the cases. Only the first pass meets an empty list, where the
        // name box opens by itself; later passes go through the list.
        if (names.empty()) {
            ASSERT_TRUE(m.ShowDialog(true));
        } else {
            ASSERT_TRUE(m.ShowDialog(false));
            Click("new_profile");
        }
        TypeOnLayout(c.typed);
        const std::string shown = StrToNarrow(NameBox()->GetText(), kCodePageUtf8);
        EXPECT_EQ(shown, c.name);
        Key(kEnter);
        names.push_back(c.name);
        EXPECT_EQ(Names(m.GetProfiles()), names);
        EXPECT_EQ(Names(FileProfiles()), names);
        // Slot names count from 1, so the size of the list after adding is the number of the
        // newest slot.
        EXPECT_EQ(W("slot" + std::to_string(names.size()))->GetText(),
            StrCp1251ToWide(c.name));
        EXPECT_EQ(std::filesystem::path(SavePath(c.name)).filename().string(), c.saveFile);
        // Creating the first profile closes the dialog, while creating later ones returns to the
        // list. Left open, it would make the next ShowDialog answer false.
        if (m.GetDialogMode() != ProfilesManager::kClosed)
            Click("close");
    }
}

} // namespace
