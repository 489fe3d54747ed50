// The maker's dialog helpers: number fields exchanged with drop-down lists and edits, the
// window-position memory, optional messages and help topics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CHelpManager.h"
#include "CModelessDialog.h"
#include "CNumString.h"
#include "DDX_CBNumiString.h"
#include "DialogTemplate.h"
#include "OptionalMessages.h"
#include "WinMessageBox.h"

namespace {

// Registration, constructor and Create have to use the same id, since the template is found by it.
constexpr UINT kTemplate = 61200;
constexpr int kCombo = 1157;
constexpr int kEdit = 1203;

// A field that knows one word, as the pre-wall fields know theirs.
class WordField : public CNumString {
public:
    using CNumString::operator=;
    // Returning 1 tells the caller that the word is known and value has been set; 0 leaves value
    // alone, and a text such as abc is then refused.
    int examineVariables(double& value, const wchar_t* word) override
    {
        if (std::wstring(word) != L"zeigen") return 0;
        value = -1;
        return 1;
    }
};

// A small dialog with one number field for each control. UpdateData runs the exchange below in
// both directions: FALSE writes the fields into the controls, TRUE reads the typed texts back.
class FieldDialog : public CModelessDialog {
public:
    FieldDialog() : CModelessDialog(kTemplate, nullptr) {}
    WordField height;
    WordField inclination;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_CBNumiString(exchange, kCombo, height);
        DDX_NumiString(exchange, kEdit, inclination);
        DDX_CBNumfString(exchange, 4711, height);  // no such control: nothing happens
    }
};

// Registers the dialog template and points XDG_CONFIG_HOME to a fresh folder before each test, so
// settings stored there by an earlier test or by the user are not found.
class DialogHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DlgTemplate t;
        t.id = kTemplate;
        t.caption = L"Felder";
        t.cx = 200;
        t.cy = 100;
        // The height of 80 covers the opened list of the drop-down, as is usual for combo boxes in
        // dialog templates.
        t.items = {DlgItemTemplate(kCombo, DlgItemKind::DropDown, 5, 5, 60, 80),
                   DlgItemTemplate(kEdit, DlgItemKind::Edit, 5, 30, 40, 12)};
        mfcRegisterDialogTemplate(t);
        std::string pattern = (std::filesystem::temp_directory_path() / "dlghelpXXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    }
    void TearDown() override
    {
        // The template was registered without naming a module, so it is removed under null.
        mfcUnregisterDialogTemplates(nullptr);
        std::filesystem::remove_all(m_home);
    }
    std::filesystem::path m_home;
};

}  // namespace

TEST_F(DialogHelpersTest, NumberFieldsTakeWordsAndExpressionsAndRefuseTheRest)
{
    FieldDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplate, nullptr));
    dialog.height = L"1150";
    dialog.inclination = L"0";
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    CString text;
    dialog.GetDlgItem(kCombo)->GetWindowText(text);
    EXPECT_EQ(text.str(), L"1150");

    // Each case starts with 1150 in the field. An accepted text replaces it, so 1000+70 gives 1070
    // and the known word gives -1, while a refused text leaves 1150.
    const struct {
        const char* name;
        const wchar_t* typed;
        bool accepted;
        double value;  // of the field afterwards
    } cases[] = {
        {"number", L"1000", true, 1000},
        {"expression", L"1000+70", true, 1070},
        {"the field's word", L"zeigen", true, -1},
        {"not a number", L"abc", false, 1150},
        {"empty", L"", false, 1150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is reset but not written to the control, so the exchange sees only the typed
        // text. The edit still holds 0 from the first transfer, which leaves the drop-down to
        // decide the result.
        dialog.height = L"1150";
        dialog.GetDlgItem(kCombo)->SetWindowText(c.typed);
        EXPECT_EQ(dialog.UpdateData(TRUE) != FALSE, c.accepted);
        EXPECT_DOUBLE_EQ(dialog.height.Value(), c.value) << "a refused text keeps the field's value";
    }
    dialog.DestroyWindow();
}

TEST_F(DialogHelpersTest, TheWindowComesBackWhereItWasLeft)
{
    FieldDialog first;
    ASSERT_TRUE(first.Create(kTemplate, nullptr));
    first.SetRegistryPath(L"Software\\Norvak\\Washplan18\\Dialogs", L"VorwandDlg_WndPos");
    EXPECT_FALSE(first.RestorePosition(0, -1, -1)) << "nothing stored yet";
    first.MoveWindow(120, 80, 300, 200);
    EXPECT_TRUE(first.SavePosition());
    first.DestroyWindow();

    // A different window object finds the stored position because it uses the same path and value
    // name.
    FieldDialog second;
    ASSERT_TRUE(second.Create(kTemplate, nullptr));
    second.SetRegistryPath(L"Software\\Norvak\\Washplan18\\Dialogs", L"VorwandDlg_WndPos");
    EXPECT_TRUE(second.RestorePosition(0, -1, -1));
    CRect rect;
    second.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 80);
    // Restoring a position does not count as a change; the flag is set by OnModified.
    EXPECT_FALSE(second.IsModified());
    second.OnModified();
    EXPECT_TRUE(second.IsModified());
    second.DestroyWindow();
}

TEST_F(DialogHelpersTest, SilencedMessagesAndHelpTopics)
{
    // Silenced keys are shared state, so the list is cleared before the first check and again
    // after the last use.
    OptionalMessages::ResetAll();
    EXPECT_FALSE(OptionalMessages::IsSilenced(L"EckeCreateVorwand"));
    OptionalMessages::Silence(L"EckeCreateVorwand");
    // A silenced message has to answer IDOK by itself, as nobody is there to close a box.
    EXPECT_EQ(OptionalMessages::ShowMessage(L"Hinweis", 64, L"EckeCreateVorwand"), IDOK);
    EXPECT_TRUE(OptionalMessages::IsSilenced(L"EckeCreateVorwand"));
    OptionalMessages::ResetAll();

    // Only the difference is compared, because the counter may already have been raised elsewhere
    // in the process.
    const int before = CHelpManager::openedCount();
    EXPECT_TRUE(CHelpManager::OpenHelpTopic(0x36B70000));
    EXPECT_EQ(CHelpManager::lastTopic(), 0x36B70000u);
    EXPECT_EQ(CHelpManager::openedCount(), before + 1);
}
