// The label and style editors driven by scripted answers, checked on the files they write.
#include "CDlgEditLabel.h"
#include "CDlgEditProfiles.h"
#include "CProNodeBase.h"
#include "DialogAutomation.h"
#include "LabelLibrary.h"
#include "WinMessageBox.h"
#include "LabelsTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the two modal editors without a user and judges them by the files they leave behind. A
// test queues scripted clicks and texts, and answers for message boxes where needed, then runs an
// editor on a file in its own folder. DoModal consumes the script, so everything must be queued
// before it runs. Afterwards the saved file is read back from disk and its attribute strings are
// compared, along with the recorded message texts. Actions, answers and records live outside the
// fixture, which is why SetUp empties them before a test starts.
class LabelEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp.write("Avery.lbl", kAveryLikeLabels);
        // newDefaultStyleTree hands over a raw pointer, so the unique_ptr takes ownership and
        // frees the tree once it is written.
        std::unique_ptr<CProNodeBase> style(newDefaultStyleTree());
        style->WriteToFile(std::filesystem::path(temp.file("format.tree")).wstring());
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::clearRecords();
    }
    void TearDown() override { nvkDialogs::clearActions(); }

    // An action reads as dialog id, verb, control id and value, with the ids of
    // TagsmithResources.h: "2001 click 1008" presses IDC_NEW_LABEL in IDD_EDIT_LABEL, and controls
    // 1 and 2 are IDOK and IDCANCEL. A failing ASSERT leaves just this helper; the calling test
    // carries on.
    static void queue(const std::vector<std::wstring>& actions)
    {
        for (const std::wstring& action : actions)
            ASSERT_TRUE(nvkDialogs::queueAction(action)) << CString(action).toUtf8();
    }

    INT_PTR runLabelEditor()
    {
        // The editor lives only for this call, so the checks see what reached the file and not
        // what the dialog held in memory.
        CDlgEditLabel editor;
        editor.m_path = CString(temp.file("Avery.lbl").c_str());
        return editor.DoModal();
    }

    INT_PTR runStyleEditor()
    {
        CDlgEditProfiles editor;
        editor.m_path = CString(temp.file("format.tree").c_str());
        return editor.DoModal();
    }

    std::unique_ptr<CProNodeBase> read(const std::string& name) const
    {
        return std::unique_ptr<CProNodeBase>(CProNodeBase::ReadFromFile(std::filesystem::path(temp.file(name)).wstring()));
    }

    // The value of an attribute of the child whose "Name" is name; "<none>" when missing.
    std::wstring valueOf(const std::string& file, const std::wstring& name, const wchar_t* attribute) const
    {
        // Reads the file anew on each call. A tree that cannot be read is null, skips the loop and
        // gives "<no such child>", so that result alone does not prove that the file was readable.
        auto tree = read(file);
        for (int i = 0; tree && i < tree->GetChildCount(); ++i) {
            const CProNodeBase* child = tree->GetChildAt(i);
            const CProAttBase* childName = child->findAttr(L"Name");
            // Children without a "Name" are passed over and the first match decides, so a second
            // child of the same name would go unnoticed.
            if (childName && childName->GetValue() == name) {
                const CProAttBase* value = child->findAttr(attribute);
                return value ? value->GetValue() : L"<none>";
            }
        }
        return L"<no such child>";
    }

    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> texts;
        for (const auto& r : nvkMessageBoxes::records())
            texts.push_back(r.text);
        return texts;
    }

    LabelTestFolder temp;
};

// Holds control ids, not zeros: width, height, the two gaps, the four sheet margins and the four
// inner margins of the label editor. The tests use it to reach all twelve fields.
const wchar_t* const kAllLengthsZero[] = {L"1035", L"1026", L"1027", L"1034", L"1032", L"1024",
                                          L"1028", L"1030", L"1033", L"1025", L"1029", L"1031"};

TEST_F(LabelEditorsTest, NewLabelTypeGetsItsUnitAndZeroLengths)
{
    // The new-label button first asks for a name in dialog 2003 and then for a unit in dialog
    // 2004. No length is typed, so the stored value is the unit followed by twelve zeros.
    queue({L"2001 click 1008", L"2003 set 1023 Klein", L"2003 click 1", L"2004 select 1037 inch", L"2004 click 1",
           L"2001 click 1"});
    EXPECT_EQ(runLabelEditor(), IDOK);
    EXPECT_EQ(valueOf("Avery.lbl", L"Klein", L"Dimensions"), L"inch:0:0:0:0:0:0:0:0:0:0:0:0");
}

TEST_F(LabelEditorsTest, ApplyingValuesWithTheRangeCheck)
{
    struct Case {
        const char* name;
        const wchar_t* width;
        std::wstring stored;
    };
    // The upper limit is included: 1000 is stored, 1000.5 is not. A refusal covers the whole form,
    // so the third case also keeps the old height 140 and the gap and margins of 5, although 37
    // and zeros were typed there.
    const Case cases[] = {
        {"70 by 37, the rest 0", L"70", L"mm:70:37:0:0:0:0:0:0:0:0:0:0"},
        {"1000 is accepted", L"1000", L"mm:1000:37:0:0:0:0:0:0:0:0:0:0"},
        {"1000.5 is refused and nothing changes", L"1000.5", L"mm:100:140:5:0:0:0:0:0:5:5:5:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted values were saved by the case before, so the file is put back for the next one.
        temp.write("Avery.lbl", kAveryLikeLabels);
        // The text "4x" is enough to select "4x 100x140". Control 1003 then opens the fields for
        // editing.
        std::vector<std::wstring> actions = {L"2001 select 1018 4x", L"2001 click 1003"};
        // Zeroing the twelve fields first removes the old gap and margins of 5 from the expected
        // text. Width and height are set again below, and the later value counts.
        for (const wchar_t* id : kAllLengthsZero)
            actions.push_back(std::wstring(L"2001 set ") + id + L" 0");
        actions.push_back(std::wstring(L"2001 set 1035 ") + c.width);
        actions.push_back(L"2001 set 1026 37");
        actions.push_back(L"2001 click 1015");
        actions.push_back(L"2001 click 1000");  // discard, in case the values were refused
        actions.push_back(L"2001 click 1");
        queue(actions);
        EXPECT_EQ(runLabelEditor(), IDOK);
        EXPECT_EQ(valueOf("Avery.lbl", L"4x 100x140", L"Dimensions"), c.stored);
    }
}

// Texts no label can be measured with, typed into each of the twelve lengths: "Übernehmen"
// refuses them with one message and the label type keeps its dimensions.
TEST_F(LabelEditorsTest, AbsurdTextsInEveryLengthAreRefusedAndTheLabelKept)
{
    // 1 followed by 399 zeros is beyond the largest double (about 1.8e308), while 1e300 fits in
    // one and fails on the range alone. "nan" is false in every ordered comparison, so a check
    // written as "below 0 or above 1000" would let it through. "12a" starts with a valid number,
    // and the last text is empty.
    const std::wstring texts[] = {L"1" + std::wstring(399, L'0'), L"-1e300", L"1e300", L"-5", L"nan", L"inf", L"12a", L""};
    for (const wchar_t* id : kAllLengthsZero) {
        for (const std::wstring& typed : texts) {
            // Names the field and at most twelve characters of the text, which keeps the 400-digit
            // number out of the failure output.
            SCOPED_TRACE(testing::Message() << "field " << std::string(id, id + 4) << " text \""
                                            << std::string(typed.begin(), typed.begin() + std::min<std::size_t>(typed.size(), 12)) << "\"");
            temp.write("Avery.lbl", kAveryLikeLabels);
            // Twelve fields times eight texts make 96 runs; clearing here makes the count of one
            // message below hold for a single run.
            nvkMessageBoxes::clearRecords();
            queue({L"2001 select 1018 4x", L"2001 click 1003", std::wstring(L"2001 set ") + id + L" \"" + typed + L"\"",
                   L"2001 click 1015", L"2001 click 1000", L"2001 click 1"});
            EXPECT_EQ(runLabelEditor(), IDOK);
            EXPECT_EQ(messages().size(), 1u) << "the planner is told why";
            EXPECT_EQ(valueOf("Avery.lbl", L"4x 100x140", L"Dimensions"), L"mm:100:140:5:0:0:0:0:0:5:5:5:5");
        }
    }
}

TEST_F(LabelEditorsTest, EditsNeverReachADeletedLabelType)
{
    // Confirms the deletion question, the first message box of this script.
    nvkMessageBoxes::pushAnswer(IDYES);
    // After the deletion, a width of 55 is typed and applied; it must reach neither the deleted
    // type nor the remaining one. The deleted name is then offered for a new type and refused as
    // taken, so it stays reserved while the editor is open. The refusal leaves dialog 2003 open,
    // hence the click on 2 to cancel it.
    queue({L"2001 select 1018 4x", L"2001 click 1002", L"2001 click 1003", L"2001 set 1035 55", L"2001 click 1015",
           L"2001 click 1008", L"2003 set 1023 4x 100x140", L"2003 click 1", L"2003 click 2", L"2001 click 1"});
    EXPECT_EQ(runLabelEditor(), IDOK);
    auto tree = read("Avery.lbl");
    // Stops the test here, because the next line dereferences the tree.
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetChildCount(), 1);
    EXPECT_EQ(valueOf("Avery.lbl", L"4x 100x140", L"Dimensions"), L"<no such child>");
    EXPECT_EQ(valueOf("Avery.lbl", L"3x8 70x37", L"Dimensions"), L"mm:70:37:0:0:0:0:0:0:2:2:2:2");
    const auto texts = messages();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"Soll das Etikett 4x 100x140 wirklich gelöscht werden?");
    EXPECT_EQ(texts[1], L"Ein Etikett dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!");
}

TEST_F(LabelEditorsTest, CopyLeavesDescriptionAndSheetBehind)
{
    queue({L"2001 select 1018 3x8", L"2001 click 1001", L"2003 set 1023 Kopie", L"2003 click 1", L"2001 click 1"});
    EXPECT_EQ(runLabelEditor(), IDOK);
    EXPECT_EQ(valueOf("Avery.lbl", L"Kopie", L"Dimensions"), L"mm:70:37:0:0:0:0:0:0:2:2:2:2");
    EXPECT_EQ(valueOf("Avery.lbl", L"Kopie", L"Description"), L"<none>");
    EXPECT_EQ(valueOf("Avery.lbl", L"Kopie", L"Sheet"), L"<none>");
}

TEST_F(LabelEditorsTest, AFailedSaveIsReportedAndTheEditorStaysOpen)
{
    // A full disk, simulated by a file size limit for this process: the write fails even for a
    // user the file permissions do not stop.
    queue({L"2001 click 1", L"2001 click 2"});
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignoring it
    // before the limit is lowered turns the event into an ordinary write error that the editor can
    // report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Eight bytes are fewer than any label file needs. Only the soft limit is lowered, so the
    // process may raise it again afterwards.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int answer = runLabelEditor();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    // The click on OK fails to save and leaves the dialog open, so the second queued click, on 2,
    // is what closes it.
    EXPECT_EQ(answer, IDCANCEL);
    const auto texts = messages();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(L"Avery.lbl' konnte nicht gespeichert werden"), std::wstring::npos);
}

TEST_F(LabelEditorsTest, AnUnreadableFileEndsTheEditor)
{
    // The root node has no closing [ENDE_Label_Definitions], so the file cannot be read as a tree.
    // No action is queued: the editor has to end by itself.
    temp.write("Avery.lbl", "[Label_Definitions]\r\n");
    EXPECT_EQ(runLabelEditor(), IDCANCEL);
}

TEST_F(LabelEditorsTest, AFifoEndsEitherEditorWithoutWaiting)
{
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does here, so an editor that simply opened its file would hang the test run.
    ASSERT_TRUE(temp.fifo("Avery.lbl"));
    ASSERT_TRUE(temp.fifo("format.tree"));
    EXPECT_EQ(runLabelEditor(), IDCANCEL);
    EXPECT_EQ(runStyleEditor(), IDCANCEL);
}

TEST_F(LabelEditorsTest, AlignmentAndFonts)
{
    // Dialog 1543 is the font dialog and has its own control numbers: 1044 there takes the colour,
    // while in dialog 2002 it is IDC_ALIGN_LEFT. Colour 255,0,0 is stored as 255 because red is
    // the lowest byte of a COLORREF. The second font dialog, for the highlight font, is cancelled
    // with 2.
    queue({L"2002 click 1003", L"2002 check 1043 1", L"2002 click 1016", L"1543 set 1152 DejaVu Sans Mono",
           L"1543 set 1154 12", L"1543 set 1044 255,0,0", L"1543 click 1", L"2002 click 1005", L"1543 click 2",
           L"2002 click 1015", L"2002 click 1"});
    EXPECT_EQ(runStyleEditor(), IDOK);
    EXPECT_EQ(valueOf("format.tree", L"Default", L"Alignment"), L"c");
    // 12 pt on the 96-dpi screen is 16 pixels, which is 120 tenths of a point again.
    EXPECT_EQ(valueOf("format.tree", L"Default", L"Text"), L"120:0:0:0:400:0:0:0:0:3:2:1:34:DejaVu Sans Mono:255");
    // The cancelled font dialog leaves face, weight, italics and colour.
    const StyleFont highlight = parseStyleFont(valueOf("format.tree", L"Default", L"Highlight"));
    EXPECT_EQ(std::wstring(highlight.logFont.lfFaceName), L"Arial");
    // lfItalic is a byte in which any non-zero value means italic; the profile's own 255 must
    // survive, not be turned into 1.
    EXPECT_EQ(highlight.logFont.lfItalic, 255);
    EXPECT_EQ(highlight.colour, 0u);
}

// A size typed into the font dialog beyond what printing accepts keeps the font as it was.
TEST_F(LabelEditorsTest, AFontSizeTooLargeToPrintIsRefused)
{
    struct Case {
        const wchar_t* size;
        std::wstring stored;
    };
    // Sizes are stored in tenths of a point, so 1638 pt becomes 16380, the largest height
    // accepted. On a 96-dpi screen it is 2184 pixels, which converts back without a rounding loss.
    const Case cases[] = {
        {L"99999999", kDefaultHeaderFont},
        {L"2000", kDefaultHeaderFont},
        {L"1638", L"16380:0:0:0:700:0:0:0:0:3:2:1:34:Arial:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.size).toUtf8());
        std::unique_ptr<CProNodeBase> style(newDefaultStyleTree());
        style->WriteToFile(std::filesystem::path(temp.file("format.tree")).wstring());
        nvkMessageBoxes::clearRecords();
        queue({L"2002 click 1003", L"2002 click 1004", std::wstring(L"1543 set 1154 ") + c.size, L"1543 click 1",
               L"2002 click 1015", L"2002 click 1"});
        EXPECT_EQ(runStyleEditor(), IDOK);
        EXPECT_EQ(valueOf("format.tree", L"Default", L"Header"), c.stored);
        // The expected message follows from the table: a header that stays at the default means
        // the size was refused.
        const bool refused = c.stored == kDefaultHeaderFont;
        EXPECT_EQ(messages(), refused ? std::vector<std::wstring>{L"Diese Schriftgröße ist zu groß. Bitte wählen Sie höchstens 1638 Punkt!"}
                                      : std::vector<std::wstring>{});
    }
}

TEST_F(LabelEditorsTest, ProfilesAddCopyAndDelete)
{
    // One answer for each message box, in the order they appear: the only profile, a name already
    // taken, the deletion question, and a name already taken again.
    for (int answer : {IDOK, IDOK, IDYES, IDOK})
        nvkMessageBoxes::pushAnswer(answer);
    // Refused names leave dialog 2003 open: after "Default" the script types "Kopie" into the same
    // dialog, and the last "Neu" is given up with 2. "Neu" is refused although it was just
    // deleted, so a deleted profile's name stays taken until the editor closes.
    queue({L"2002 click 1002",  // the only profile: refused
           L"2002 click 1010", L"2003 set 1023 Neu", L"2003 click 1",
           L"2002 click 1001", L"2003 set 1023 Default", L"2003 click 1", L"2003 set 1023 Kopie", L"2003 click 1",
           L"2002 select 1021 Neu", L"2002 click 1002",
           L"2002 click 1010", L"2003 set 1023 Neu", L"2003 click 1", L"2003 click 2",
           L"2002 click 1"});
    EXPECT_EQ(runStyleEditor(), IDOK);
    const auto texts = messages();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], L"Dieser Stil ist der einzige, daher kann er nicht gelöscht werden!");
    EXPECT_EQ(texts[1], L"Ein Stil dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!");
    EXPECT_EQ(texts[2], L"Soll der Stil Neu wirklich gelöscht werden?");
    EXPECT_EQ(texts[3], L"Ein Stil dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!");
    EXPECT_EQ(valueOf("format.tree", L"Neu", L"Alignment"), L"<no such child>");
    // The copy carries its fonts along: 100 tenths of a point, which is 10 pt, at weight 700.
    EXPECT_EQ(valueOf("format.tree", L"Kopie", L"Header"), L"100:0:0:0:700:0:0:0:0:3:2:1:34:Arial:0");
}

}  // namespace
