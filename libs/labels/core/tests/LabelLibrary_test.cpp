/*
 * Checks the file and registry side of the label library: copying the caller's tree, collecting
 * label files, creating and reading the style file, and choosing the first profile. Tests that
 * touch the disk or the registry first make a LabelTestFolder, which supplies an empty directory
 * and points the registry at a file inside it. That object has to outlive the calls that use it,
 * since its destructor resets the registry path and deletes the directory.
 */
#include "LabelLibrary.h"

#include "CNode.h"
#include "CProNodeBase.h"
#include "LabelsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

TEST(LabelLibrary, CopiesTheDataTree)
{
    // In the copy, leaves become attributes and nodes become children, at every depth. "Other" has
    // nothing below it but was added as a node, so it must still arrive as a child.
    CNode data(L"Data");
    data.AddLeaf(L"Information", L"");
    CNode* label = data.AddChild(L"Label");
    label->AddLeaf(L"Properties", L"2:x");
    CNode* content = label->AddChild(L"Content");
    content->AddLeaf(L"Header", L"A:B");
    content->AddLeaf(L"Text", L"C");
    data.AddChild(L"Other");

    CProNodeBase copy;
    copyDataTree(data, copy);
    EXPECT_EQ(copy.GetName(), L"Data");
    ASSERT_EQ(copy.GetChildCount(), 2);
    ASSERT_EQ(copy.GetAttrCount(), 1);
    const CProNodeBase* copiedLabel = copy.GetChildAt(0);
    EXPECT_EQ(copiedLabel->findAttr(L"Properties")->GetValue(), L"2:x");
    const CProNodeBase* copiedContent = copiedLabel->findChild(L"Content");
    ASSERT_NE(copiedContent, nullptr);
    // The attributes are then read by index, which shows that the leaves keep their order.
    ASSERT_EQ(copiedContent->GetAttrCount(), 2);
    EXPECT_EQ(copiedContent->GetAttrAt(0)->GetName(), L"Header");
    EXPECT_EQ(copiedContent->GetAttrAt(0)->GetValue(), L"A:B");
    EXPECT_EQ(copy.GetChildAt(1)->GetName(), L"Other");
}

TEST(LabelLibrary, LabelFilesOfSeveralFoldersGetUniqueKeys)
{
    LabelTestFolder temp;
    const std::string first = temp.folder("first");
    const std::string second = temp.folder("second");
    temp.write("first/Avery.lbl", kAveryLikeLabels);
    temp.write("first/Herma.lbl", kAveryLikeLabels);
    temp.write("first/notes.txt", "");
    temp.write("second/Avery.lbl", kAveryLikeLabels);

    // Folder order decides which file gets the plain key: the first "Avery" keeps its name and the
    // one from the second folder becomes "Avery (2)".
    CStringList folders;
    folders.AddTail(CString(first.c_str()));
    folders.AddTail(CString(second.c_str()));
    CMapStringToString table;
    const CString libraryFolder = collectLabelFiles(&folders, table);
    EXPECT_EQ(libraryFolder, CString(first.c_str()));
    // Three of the four files count, because notes.txt does not end in ".lbl".
    ASSERT_EQ(table.GetCount(), 3);
    CString path;
    ASSERT_TRUE(table.Lookup(L"Avery", path));
    // The collected paths join folder and file with a backslash, although the test wrote the files
    // with a slash.
    EXPECT_EQ(path, CString((first + "\\Avery.lbl").c_str()));
    ASSERT_TRUE(table.Lookup(L"Avery (2)", path));
    EXPECT_EQ(path, CString((second + "\\Avery.lbl").c_str()));
    EXPECT_TRUE(table.Lookup(L"Herma", path));

    CMapStringToString taken;
    taken.SetAt(L"A", L"");
    taken.SetAt(L"A (2)", L"");
    // Counting goes on until a key is free: "A" and "A (2)" are taken, so the result is "A (3)". A
    // free name comes back unchanged.
    EXPECT_EQ(uniqueLabelFileKey(taken, L"A"), CString(L"A (3)"));
    EXPECT_EQ(uniqueLabelFileKey(taken, L"B"), CString(L"B"));
}

TEST(LabelLibrary, MissingStyleFileIsCreatedWithOneDefaultProfile)
{
    LabelTestFolder temp;
    const CString path = styleFilePath(CString(temp.path().c_str()));
    // Starts at a value other than the expected one, so Created can only come from the call.
    StyleFileStatus status = StyleFileStatus::Read;
    std::unique_ptr<CProNodeBase> tree(loadStyleFile(path, status));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(status, StyleFileStatus::Created);
    // Reads the file again instead of looking at the returned tree, which proves that the default
    // profile reached the disk.
    std::unique_ptr<CProNodeBase> reread(CProNodeBase::ReadFromFile(path.str()));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetName(), L"Data");
    ASSERT_EQ(reread->GetChildCount(), 1);
    const CProNodeBase* profile = reread->GetChildAt(0);
    EXPECT_EQ(profile->GetName(), L"Profile");
    const wchar_t* const expected[][2] = {{L"Name", L"Default"},
                                          {L"Alignment", L"l"},
                                          {L"Text", L"80:0:0:0:400:0:0:0:0:3:2:1:34:Arial:0"},
                                          {L"Highlight", L"80:0:0:0:400:255:0:0:0:3:2:1:34:Arial:0"},
                                          {L"Header", L"100:0:0:0:700:0:0:0:0:3:2:1:34:Arial:0"}};
    ASSERT_EQ(profile->GetAttrCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(profile->GetAttrAt(i)->GetName(), expected[i][0]);
        EXPECT_EQ(profile->GetAttrAt(i)->GetValue(), expected[i][1]);
    }

    // The file now exists, so a second load must read it and not report another creation.
    StyleFileStatus second = StyleFileStatus::Created;
    std::unique_ptr<CProNodeBase> again(loadStyleFile(path, second));
    EXPECT_EQ(second, StyleFileStatus::Read);
}

TEST(LabelLibrary, StyleFileFailures)
{
    LabelTestFolder temp;
    StyleFileStatus status = StyleFileStatus::Read;
    // The folder "missing" does not exist, so the default file cannot be written. The caller still
    // gets a tree to work with and learns of the failure from the status alone.
    std::unique_ptr<CProNodeBase> notWritten(loadStyleFile(CString((temp.path() + "/missing/format.tree").c_str()), status));
    EXPECT_EQ(status, StyleFileStatus::NotWritten);
    EXPECT_NE(notWritten, nullptr);

    // The section opens as "Data" and closes as "Other". Such a file gives no tree, unlike the
    // failed write above.
    temp.write("format.tree", "[Data]\r\n[ENDE_Other]\r\n");
    std::unique_ptr<CProNodeBase> unreadable(loadStyleFile(styleFilePath(CString(temp.path().c_str())), status));
    EXPECT_EQ(status, StyleFileStatus::Unreadable);
    EXPECT_EQ(unreadable, nullptr);

    // What is not a regular file is refused as unreadable, without waiting and without
    // writing a default file in its place.
    temp.folder("fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened it would hang the test here.
    ASSERT_TRUE(temp.fifo("fifo/format.tree"));
    temp.folder("folder/format.tree");
    for (const char* folder : {"fifo", "folder"}) {
        SCOPED_TRACE(folder);
        // Reset for each folder, so the result of the previous pass cannot satisfy the check.
        status = StyleFileStatus::Read;
        std::unique_ptr<CProNodeBase> tree(loadStyleFile(styleFilePath(CString(temp.file(folder).c_str())), status));
        EXPECT_EQ(status, StyleFileStatus::Unreadable);
        EXPECT_EQ(tree, nullptr);
    }
    EXPECT_EQ(readLabelTree(CString(temp.file("fifo/format.tree").c_str())), nullptr);
}

TEST(LabelLibrary, ProfilePrecedence)
{
    LabelTestFolder temp;
    CProNodeBase style(L"Data");
    // This nameless profile is child 0. The searches by name pass over it, yet it is still the one
    // taken when no name matches.
    style.AddChild(L"Profile");  // without a name: skipped by the searches
    addDefaultProfile(style, L"Erster");
    addDefaultProfile(style, L"Zweiter");
    addDefaultProfile(style, L"Dritter");
    CProNodeBase notAProfile(L"Other");
    style.AddChild(L"Other")->AddAttr(L"Name", L"Anderer");

    struct Case {
        const char* name;
        const wchar_t* treeProfile;  // the data root's "Profile", or none
        const wchar_t* registry;     // "LastFormatProfile", or none
        const wchar_t* expected;     // the chosen profile's name; null: the nameless first one
    };
    // One character more than the 129 that readLastChoice accepts, as the round trip test below
    // shows.
    const std::wstring overLong(130, L'x');
    const Case cases[] = {
        {"the tree names one", L"Dritter", L"Zweiter", L"Dritter"},
        {"the registry when the tree names none", nullptr, L"Zweiter", L"Zweiter"},
        {"the registry when the tree names a missing one", L"Fehlt", L"Zweiter", L"Zweiter"},
        {"the first when neither names one", L"Fehlt", L"Fehlt", nullptr},
        {"a name of another kind of child is not a profile", L"Anderer", nullptr, nullptr},
        {"case counts", L"dritter", nullptr, nullptr},
        {"an over-long registry value is not read", nullptr, overLong.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProNodeBase data(L"Data");
        if (c.treeProfile)
            data.AddAttr(L"Profile", c.treeProfile);
        std::wstring last;
        bool haveLast = false;
        // The registry file lives through the whole loop, so a row without a registry value must
        // skip reading as well as writing, or it would see the value of an earlier row.
        if (c.registry) {
            ASSERT_TRUE(writeLastChoices(L"Avery", L"3x8", c.registry));
            haveLast = readLastChoice(L"LastFormatProfile", last);
        }
        // A null pointer tells the function that there is no remembered choice, which is different
        // from a remembered name that matches nothing.
        const CProNodeBase* chosen = chooseFirstProfile(style, data, haveLast ? &last : nullptr);
        ASSERT_NE(chosen, nullptr);
        const CProAttBase* name = chosen->findAttr(L"Name");
        if (c.expected) {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->GetValue(), c.expected);
        } else {
            // The expected profile has no name to compare, so the node itself is compared.
            EXPECT_EQ(chosen, style.GetChildAt(0));
        }
    }
    CProNodeBase empty(L"Data");
    // Without any children there is nothing to fall back on, and the result is null.
    EXPECT_EQ(chooseFirstProfile(empty, CProNodeBase(L"Data"), nullptr), nullptr);
}

TEST(LabelLibrary, LastChoicesRoundTripUpToTheReadLimit)
{
    LabelTestFolder temp;
    std::wstring value;
    // The folder is new and nothing has been written yet, so a missing value must be reported as
    // false.
    EXPECT_FALSE(readLastChoice(L"LastLabel", value));
    const std::wstring longest(129, L'y');
    ASSERT_TRUE(writeLastChoices(L"Avery (2)", longest, L"Default"));
    ASSERT_TRUE(readLastChoice(L"LastLabelFile", value));
    EXPECT_EQ(value, L"Avery (2)");
    ASSERT_TRUE(readLastChoice(L"LastLabel", value));
    EXPECT_EQ(value, longest);
    // Writing 130 characters succeeds, but reading refuses the value as a whole instead of
    // returning it shortened.
    ASSERT_TRUE(writeLastChoices(L"Avery", longest + L"y", L"Default"));
    EXPECT_FALSE(readLastChoice(L"LastLabel", value));
}

}  // namespace
