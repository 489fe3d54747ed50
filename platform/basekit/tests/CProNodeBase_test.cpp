/*
 * Checks a node tree whose text form opens a node with [Name], writes attributes as Name:value and
 * closes with [ENDE_Name]. Trees are built, written, read back and searched; malformed text must
 * give a null tree and a message with source and line. The readers return a new root that the
 * caller owns.
 */
#include "CProNodeBase.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

TEST(CProNodeBase, TextFormOfALabelFile)
{
    CProNodeBase root(L"Label_Definitions");
    root.AddAttr(L"Producer", L"");
    CProNodeBase* label = root.AddChild(L"Label");
    label->AddAttr(L"Name", L"Etikett 70x37");
    label->AddAttr(L"Dimensions", L"mm:70:37:0:0:0:0:2:2:2:2:0:0");
    // An attribute without a value still gets its line, and the colons inside Dimensions are
    // written unchanged.
    EXPECT_EQ(root.WriteToText(),
              L"[Label_Definitions]\r\nProducer:\r\n[Label]\r\nName:Etikett 70x37\r\n"
              L"Dimensions:mm:70:37:0:0:0:0:2:2:2:2:0:0\r\n[ENDE_Label]\r\n[ENDE_Label_Definitions]\r\n");
}

TEST(CProNodeBase, FileRoundTripAndLookups)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "protreeXXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable string; the result is a fresh
    // folder for this run.
    const std::filesystem::path dir(::mkdtemp(pattern.data()));
    const std::wstring path = basekit::fromUtf8Lenient((dir / "format.tree").string());

    CProNodeBase root(L"Formats");
    CProNodeBase* a = root.AddChild(L"Profil");
    a->AddAttr(L"Name", L"Standard");
    // The colon in the name would end the name after Font, and the line break would end the
    // attribute, unless the writer protects them.
    a->AddAttr(L"Font:1", L"DejaVu Sans\r\nzweite Zeile \\ C:\\new\\");
    CProNodeBase* b = root.AddChild(new CProNodeBase(L"Profil"));
    b->AddAttr(L"Name", L"[Fett]");
    root.AddChild(L"");
    // This name makes an opening line that looks like the closing line of the root Formats, so the
    // writer has to keep the two apart.
    root.AddChild(L"ENDE_Formats")->AddAttr(L"x", L"y");
    EXPECT_EQ(root.AddChild(b), nullptr) << "a node that already has a parent";
    EXPECT_EQ(root.AddChild(static_cast<CProNodeBase*>(nullptr)), nullptr);
    ASSERT_TRUE(root.WriteToFile(path, false, false));

    std::unique_ptr<CProNodeBase> read(CProNodeBase::ReadFromFile(path, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->WriteToText(), root.WriteToText());
    // A second search that is given the first hit continues behind it, so nodes of equal name are
    // reached in order.
    CProNodeBase* first = read->findChild(L"Profil");
    CProNodeBase* second = read->findChild(L"Profil", first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(read->findChild(L"Profil", second), nullptr);
    EXPECT_EQ(first->findAttr(L"Font:1")->GetValue(), L"DejaVu Sans\r\nzweite Zeile \\ C:\\new\\");
    EXPECT_EQ(second->findAttr(L"Name")->GetValue(), L"[Fett]");
    EXPECT_EQ(first->findAttr(L"Farbe"), nullptr);
    EXPECT_TRUE(read->DeleteChild(first));
    EXPECT_EQ(read->findChild(L"Profil"), second);
    std::filesystem::remove_all(dir);
}

TEST(CProNodeBase, HandWrittenWindowsFileReads)
{
    std::wstring error;
    // The backslashes in Pfad are not doubled, and the reader has to keep them as plain text. Only
    // the first colon of a line separates name and value.
    std::unique_ptr<CProNodeBase> tree(CProNodeBase::ReadFromText(
        L"[Label_Definitions]\r\nProducer:Herma: Etiketten\r\nPfad:C:\\Daten\\x\r\n[ENDE_Label_Definitions]\r\n",
        L"herma.lbl", &error));
    ASSERT_NE(tree, nullptr) << basekit::toUtf8(error);
    EXPECT_EQ(tree->findAttr(L"Producer")->GetValue(), L"Herma: Etiketten");
    EXPECT_EQ(tree->findAttr(L"Pfad")->GetValue(), L"C:\\Daten\\x");
}

TEST(CProNodeBase, UnreadableFilesGiveNoTree)
{
    struct Case {
        const char* name;
        std::wstring text;
        const wchar_t* messagePart;
    };
    // Each text breaks one rule. In the wrong close, for example, [ENDE_A] arrives while B is
    // still the innermost open node.
    const Case cases[] = {
        {"empty", L"", L"no node"},
        {"cut off", L"[A]\r\nx:1\r\n[B]\r\n", L"not closed"},
        {"wrong close", L"[A]\r\n[B]\r\n[ENDE_A]\r\n", L"does not close"},
        {"close without open", L"[ENDE_A]\r\n", L"no node is open"},
        {"attribute outside", L"x:1\r\n[A]\r\n[ENDE_A]\r\n", L"outside"},
        {"line without colon", L"[A]\r\nkein Attribut\r\n[ENDE_A]\r\n", L"neither"},
        {"second root", L"[A]\r\n[ENDE_A]\r\n[B]\r\n[ENDE_B]\r\n", L"second root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring error;
        EXPECT_EQ(CProNodeBase::ReadFromText(c.text, L"t.lbl", &error), nullptr);
        EXPECT_NE(error.find(L"t.lbl, line"), std::wstring::npos) << basekit::toUtf8(error);
        EXPECT_NE(error.find(c.messagePart), std::wstring::npos) << basekit::toUtf8(error);
    }
    EXPECT_EQ(CProNodeBase::ReadFromFile(L"/nonexistent/x.lbl"), nullptr);
}
