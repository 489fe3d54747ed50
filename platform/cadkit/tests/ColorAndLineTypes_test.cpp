// Colour names, the colour button with its choice, and the line types offered from a line-type
// file of the installation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CColorButton.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "ColorNames.h"
#include "DataExchange.h"
#include "DialogAutomation.h"
#include "DialogTemplate.h"
#include "WinMessageBox.h"
#include "nvkLineTypeUtil.h"

namespace fs = std::filesystem;

TEST(ColorNames, NamesAndNumbersBothWays)
{
    // These names are the ones given out for their numbers, so each pair is checked in both
    // directions.
    const struct {
        const char* name;
        const wchar_t* text;
        int index;
    } cases[] = {
        {"red", L"rot", 1},        {"white", L"weiß", 7},          {"by block", L"VonBlock", 0},
        {"by layer", L"VonLayer", 256}, {"a number", L"253", 253}, {"cyan", L"cyan", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorUtils::GetColorName(c.index), c.text);
        EXPECT_EQ(ColorUtils::GetColorIndex(c.text), c.index);
    }
    // Input that is understood but not given back in the same form. The highest number is 256, so
    // 257 is refused, and 0000001 is refused as well although its value would be 1.
    const struct {
        const char* name;
        const wchar_t* typed;
        int index;
    } typed[] = {
        {"any case", L"Blau", 5},      {"English", L"ByLayer", 256}, {"blanks", L"  12 ", 12},
        {"too large", L"257", -1},     {"negative", L"-1", -1},      {"no colour", L"lila", -1},
        {"empty", L"", -1},            {"decimal", L"1.5", -1},      {"long number", L"0000001", -1},
    };
    for (const auto& c : typed) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorUtils::GetColorIndex(c.typed), c.index);
    }
}

namespace {

constexpr UINT kHostTemplate = 996;
// The same number stands as 1240 in the message map and in the queued actions, so a change has to
// be made in all three places.
constexpr int kButton = 1240;

// A dialog holding one colour button, counting what the button tells it.
class ColourHost : public CDialog {
public:
    ColourHost() : CDialog(kHostTemplate, nullptr) {}
    CColorButton button;
    int heard = 0;
    int colourWhenHeard = -1;

protected:
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kButton, button); }
    BOOL OnInitDialog() override
    {
        // The base class runs the data exchange that binds the button to its control, so it comes
        // before the colour is set.
        CDialog::OnInitDialog();
        button.SetColorIndex(3);
        return TRUE;
    }
    void onChosen()
    {
        // The colour is read at the moment of the message, which shows whether the button stored
        // it before telling the parent.
        ++heard;
        colourWhenHeard = button.GetColorIndex();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColourHost, CDialog)
ON_BN_CLICKED(1240, onChosen)
END_MESSAGE_MAP()

void registerHost()
{
    DlgTemplate t;
    t.id = kHostTemplate;
    t.cx = 120;
    t.cy = 60;
    t.items = {{kButton, DlgItemKind::OwnerDrawButton, 10, 10, 40, 12},
               {IDOK, DlgItemKind::DefPushButton, 60, 40, 50, 14, L"OK"}};
    mfcRegisterDialogTemplate(t);
}

// What is left after the dialog has closed, so that each test can compare plain numbers.
struct ButtonRun {
    int colour;
    int heard;
    int colourWhenHeard;
    std::size_t messages;
};

// Plays the given actions against the host dialog and then closes it with OK. The queue and the
// message records are shared by the process, so leftovers of an earlier test are cleared first.
ButtonRun runButton(const std::vector<std::wstring>& actions)
{
    registerHost();
    nvkDialogs::clearActions();
    nvkMessageBoxes::clearRecords();
    for (const std::wstring& action : actions) EXPECT_TRUE(nvkDialogs::queueAction(action));
    EXPECT_TRUE(nvkDialogs::queueAction(L"996 click IDOK"));
    ColourHost host;
    EXPECT_EQ(host.DoModal(), IDOK);
    // An action still waiting would mean that a dialog closed too early or did not open.
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    return {host.button.GetColorIndex(), host.heard, host.colourWhenHeard, nvkMessageBoxes::records().size()};
}

}  // namespace

TEST(CColorButton, AColourChosenIsKeptAndThenTheParentHearsOfIt)
{
    const ButtonRun run = runButton({L"996 click 1240", L"nvkColorSelect set 1001 blau", L"nvkColorSelect click IDOK"});
    EXPECT_EQ(run.colour, 5);
    EXPECT_EQ(run.heard, 1);
    EXPECT_EQ(run.colourWhenHeard, 5) << "the colour is there when the parent hears";
}

TEST(CColorButton, CancelKeepsTheColourAndSaysNothing)
{
    // The colour stays 3, the one set in OnInitDialog, and the parent's handler does not run.
    const ButtonRun run = runButton({L"996 click 1240", L"nvkColorSelect set 1001 blau", L"nvkColorSelect click IDCANCEL"});
    EXPECT_EQ(run.colour, 3);
    EXPECT_EQ(run.heard, 0);
}

TEST(CColorButton, ANameThatIsNoColourIsRefusedAndTheChoiceStaysOpen)
{
    // The first OK meets 300, which is above 256: one message box appears and the choice stays
    // open. The same dialog then takes 240, so the parent hears once and not twice.
    const ButtonRun run = runButton({L"996 click 1240", L"nvkColorSelect set 1001 300", L"nvkColorSelect click IDOK",
                                     L"nvkColorSelect set 1001 240", L"nvkColorSelect click IDOK"});
    EXPECT_EQ(run.messages, 1u);
    EXPECT_EQ(run.colour, 240);
    EXPECT_EQ(run.heard, 1);
    // Without a window the button checks the range too, and a refused number leaves its initial 7
    // in place.
    CColorButton unbound;
    EXPECT_FALSE(unbound.SetColorIndex(257));
    EXPECT_FALSE(unbound.SetColorIndex(-1));
    EXPECT_EQ(unbound.GetColorIndex(), 7);
}

TEST(CColorButton, TheChoiceOutlivesTheModuleWhoseResourcesWereCurrentAtTheFirstClick)
{
    // Just the address of this variable is used, as a module handle that differs from others.
    static int moduleMark = 0;
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleMark);
    {
        // The module's resources are current in this block alone, and the scope ends before the
        // module's templates are removed.
        CMfcResourceScope resources(module);
        EXPECT_EQ(runButton({L"996 click 1240", L"nvkColorSelect set 1001 2", L"nvkColorSelect click IDOK"}).colour, 2);
    }
    // runButton registers the host dialog again on each call, so it is the colour choice that has
    // to survive this.
    mfcUnregisterDialogTemplates(module);
    EXPECT_EQ(runButton({L"996 click 1240", L"nvkColorSelect set 1001 6", L"nvkColorSelect click IDOK"}).colour, 6);
}

namespace {

class LineTypeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("norvak-linetypes-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder / "linetypes");
        // The sample has a comment line, both kinds of line ending and a second DASHED, so reading
        // has to skip, trim and drop duplicates.
        std::ofstream(m_folder / "linetypes" / "acad.lin")
            << ";; comment\n*DASHED,Dashed __ __\nA,12.7,-6.35\n*HIDDEN,Hidden\r\nA,6.35,-3.175\r\n*DASHED,again\nA,1,-1\n";
        registerCombo();
    }
    void TearDown() override { fs::remove_all(m_folder); }
    static void registerCombo()
    {
        DlgTemplate t;
        t.id = 997;
        t.cx = 120;
        t.cy = 60;
        t.items = {{1213, DlgItemKind::DropDownList, 10, 10, 100, 80}};
        mfcRegisterDialogTemplate(t);
    }
    // Fills the list of a real dialog and reads it back in list order. The count reported by
    // fillAllTypes goes out through added, so a test can compare it with the list itself.
    std::vector<std::wstring> fill(const std::wstring& file, bool withContinuous, int& added)
    {
        CDialog dialog(static_cast<UINT>(997));
        EXPECT_TRUE(dialog.Create(997, nullptr));
        // The combo box belongs to the dialog, so it is used before DestroyWindow and not deleted
        // here.
        auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(1213));
        added = nvkLineTypeUtil::fillAllTypes(combo, file.c_str(), withContinuous);
        std::vector<std::wstring> names;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            names.push_back(text.str());
        }
        dialog.DestroyWindow();
        return names;
    }
    fs::path m_folder;
};

}  // namespace

TEST_F(LineTypeFiles, EveryTypeOfTheFileOnceInFileOrderAfterContinuous)
{
    int added = 0;
    const std::wstring file = (m_folder / "linetypes" / "acad.lin").wstring();
    // Continuous is not in the file but comes first and is counted, hence 3; the repeated DASHED
    // adds nothing.
    EXPECT_EQ(fill(file, true, added), (std::vector<std::wstring>{L"Continuous", L"DASHED", L"HIDDEN"}));
    EXPECT_EQ(added, 3);
    EXPECT_EQ(fill(file, false, added), (std::vector<std::wstring>{L"DASHED", L"HIDDEN"}));
}

TEST_F(LineTypeFiles, ABareNameIsReadFromTheInstallationAndAMissingFileLeavesContinuous)
{
    const char* saved = std::getenv("NORVAK_DATA_DIR");
    // Copied at once, because the pointer from getenv may no longer hold after setenv.
    const std::string before = saved ? saved : "";
    setenv("NORVAK_DATA_DIR", m_folder.c_str(), 1);
    int added = 0;
    EXPECT_EQ(fill(L"acad.lin", true, added), (std::vector<std::wstring>{L"Continuous", L"DASHED", L"HIDDEN"}));
    EXPECT_EQ(fill(L"missing.lin", true, added), (std::vector<std::wstring>{L"Continuous"}));
    EXPECT_EQ(added, 1);
    // A variable that was not set is removed again and not left behind empty, since later code
    // could tell the two apart.
    if (saved)
        setenv("NORVAK_DATA_DIR", before.c_str(), 1);
    else
        unsetenv("NORVAK_DATA_DIR");
}

TEST(LineTypeFile, TheSampleInstallationOffersItsTypes)
{
    std::vector<std::wstring> names;
    ASSERT_TRUE(nvkLineTypeUtil::readTypeNames(
        (fs::path(NORVAK_SOURCE_DIR) / "data" / "linetypes" / "acad.lin").wstring(), names));
    EXPECT_NE(std::find(names.begin(), names.end(), L"DASHED"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L"HIDDEN"), names.end());
}
