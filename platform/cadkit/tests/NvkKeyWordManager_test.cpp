#include <gtest/gtest.h>

#include <string>

#include "AcEdInput.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkKeyWordManager.h"

namespace {

// One line per item: "E kw,alias|global,alias|text|value|state", "S" for a separator,
// "M text{...}" for a submenu.
std::wstring describe(const std::vector<NvkMenuItem>& items)
{
    std::wstring out;
    for (const NvkMenuItem& item : items) {
        if (!out.empty()) out += L" ";
        switch (item.kind) {
        case NvkMenuItem::Kind::Separator:
            out += L"S";
            break;
        case NvkMenuItem::Kind::SubMenu:
            out += L"M[" + item.keyword.str() + L"|" + item.text.str() + L"]{" + describe(item.children) + L"}";
            break;
        case NvkMenuItem::Kind::Entry:
            out += L"E[" + item.keyword.str();
            if (!item.alias.IsEmpty()) out += L"," + item.alias.str();
            out += L"|" + item.global.str();
            if (!item.globalAlias.IsEmpty()) out += L"," + item.globalAlias.str();
            out += L"|" + item.text.str();
            if (item.hasValue) out += L"|=" + item.value.str();
            out += L"]";
            break;
        }
    }
    return out;
}

struct HostInputScope {
    HostInputScope()
    {
        HostInput::instance().clear();
        HostInput::instance().setSource(nullptr);
        HostLog::instance().clear();
    }
    ~HostInputScope()
    {
        HostInput::instance().clear();
        HostLog::instance().clear();
    }
};

}  // namespace

TEST(NvkKeyWordManager, MenuTextsParseIntoEntries)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* prompt;
        const wchar_t* items;
        const wchar_t* keywords;
    };
    const Case cases[] = {
        {"two fields", L"Wahl:|CMD|<Anbinden|Anbinden><Nicht|Nicht>", L"Wahl:",
         L"E[Anbinden||Anbinden] E[Nicht||Nicht]", L"Anbinden Nicht _ Anbinden Nicht"},
        {"empty global", L"|CMD|<SONDER||Komponente>", L"", L"E[SONDER||Komponente]", L"SONDER _ SONDER"},
        {"aliases and separators",
         L"Bogenwinkel zeigen oder [Ende/Zurück] :|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><ROHR|ROHR|Rohrleitung>"
         L"------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück>",
         L"Bogenwinkel zeigen oder [Ende/Zurück] :",
         L"E[Ende,E|Ende,E|Ende] S E[ROHR|ROHR|Rohrleitung] S E[Zurück,Z|Zurück,Z|Zurück]",
         L"Ende ROHR Zurück _ Ende ROHR Zurück"},
        {"values", L"|CMD|<LINKS|LINKS|-||37><RECHTS|RECHTS|-||39><ICON|Bild||1200><CHK|Haken||1>", L"",
         L"E[LINKS|LINKS|-|=37] E[RECHTS|RECHTS|-|=39] E[ICON||Bild|=1200] E[CHK||Haken|=1]",
         L"LINKS RECHTS ICON CHK _ LINKS RECHTS ICON CHK"},
        {"submenu with blank before its end",
         L"|CMD|<-|-|Bauteilwechsel<ROHR|ROHR|Rohrleitung><KAPPE|KAPPE|Rohrkappe> ><-|-|Optionen<A|A|Eins>>",
         L"", L"M[-|Bauteilwechsel]{E[ROHR|ROHR|Rohrleitung] E[KAPPE|KAPPE|Rohrkappe]} M[-|Optionen]{E[A|A|Eins]}",
         L"ROHR KAPPE A _ ROHR KAPPE A"},
        {"table menu", L"|CMD|<TAB1||Standard><SEPARATOR><NEW||Neue Abstandstabelle><DEL||Abstandstabelle löschen<DELTAB1||Standard>>",
         L"", L"E[TAB1||Standard] S E[NEW||Neue Abstandstabelle] M[DEL|Abstandstabelle löschen]{E[DELTAB1||Standard]}",
         L"TAB1 NEW DELTAB1 _ TAB1 NEW DELTAB1"},
        {"menu built by replacement", L"|CMD|<A||Alpha><B||Beta>>", L"", L"E[A||Alpha] E[B||Beta]", L"A B _ A B"},
        {"translation context stripped", L"@s.H.1@Punkt:|CMD|<X|Y>", L"Punkt:", L"E[X||Y]", L"X _ X"},
        {"no marker", L"Nur ein Prompt <mit> Klammern", L"Nur ein Prompt <mit> Klammern", L"", L""},
        {"prompt keeps its brackets", L"\n<Anbinden>/Nicht anbinden: |CMD|<Anbinden|Anbinden>",
         L"\n<Anbinden>/Nicht anbinden: ", L"E[Anbinden||Anbinden]", L"Anbinden _ Anbinden"},
        {"keyword with a blank goes encoded into the list", L"|CMD|<A B|Text>", L"", L"E[A B||Text]",
         L"A.0020B _ A.0020B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NvkKeyWordManager manager(true);
        manager.init(c.text, false, nullptr);
        EXPECT_EQ(manager.getPrompt().str(), c.prompt);
        EXPECT_EQ(describe(manager.items()), c.items);
        EXPECT_EQ(manager.getKeyWordList().str(), c.keywords);
    }
}

TEST(NvkKeyWordManager, ValuesAreCheckStatesKeysOrBitmaps)
{
    NvkKeyWordManager manager(true);
    manager.init(L"|CMD|<L|L|-||37><I|Bild||1200><C|Haken||1><U|Leer||0>");
    const auto entries = manager.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]->virtualKey(), 37);
    EXPECT_EQ(entries[0]->bitmapId(), 0);
    EXPECT_EQ(entries[1]->bitmapId(), 1200);
    EXPECT_TRUE(entries[2]->isChecked());
    EXPECT_FALSE(entries[3]->isChecked());
}

TEST(NvkKeyWordManager, KeywordsByInputAndNumber)
{
    NvkKeyWordManager manager(true);
    manager.init(L"|CMD|<Ende,E|Ende,E|Ende><ROHR|ROHR|Rohrleitung><Zurück,Z|Back,B|Zurück><LInks|LEFT|Nach links>");
    struct Case {
        const wchar_t* input;
        const wchar_t* keyword;
    };
    const Case cases[] = {
        {L"Ende", L"Ende"},   {L"e", L"Ende"},        {L"Z", L"Zurück"}, {L"_Back", L"Zurück"},
        {L"B", L"Zurück"},    {L"Rohrleitung", L"ROHR"}, {L"LI", L"LInks"}, {L"_LEFT", L"LInks"},
        {L"nichts", L""},     {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CString(c.input).toUtf8()));
        EXPECT_EQ(manager.getInternalKeyWordFor(c.input).str(), c.keyword);
    }
    EXPECT_EQ(manager.getInternalKeyWordAt(1).str(), L"Ende");
    EXPECT_EQ(manager.getInternalKeyWordAt(4).str(), L"LInks");
    EXPECT_EQ(manager.getInternalKeyWordAt(0).str(), L"");
    EXPECT_EQ(manager.getInternalKeyWordAt(5).str(), L"");
}

TEST(NvkKeyWordManager, ItemStatesSetAndClear)
{
    NvkKeyWordManager manager(true);
    manager.init(L"|CMD|<USE-DEFAULTANGLE|USE-DEFAULTANGLE|Standardwinkel><-|-|Mehr<CHANGE-WEICHHEIT|CW|Weich>>");
    EXPECT_TRUE(manager.setMenuItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, 1));
    EXPECT_TRUE(manager.setMenuItemState(L"CHANGE-WEICHHEIT", kNvkMenuChecked, 1));
    EXPECT_TRUE(manager.findItem(L"USE-DEFAULTANGLE")->isChecked());
    EXPECT_TRUE(manager.findItem(L"CHANGE-WEICHHEIT")->isChecked());
    EXPECT_TRUE(manager.setMenuItemState(L"CHANGE-WEICHHEIT", kNvkMenuChecked, 0));
    EXPECT_FALSE(manager.findItem(L"CHANGE-WEICHHEIT")->isChecked());
    EXPECT_FALSE(manager.setMenuItemState(L"NONE", kNvkMenuChecked, 1));
}

// A menu text met again (the next step of a pass) starts with the states of its text, whatever
// an earlier menu of that text was set to; another text is parsed for itself.
TEST(NvkKeyWordManager, AMenuTextMetAgainStartsFresh)
{
    const CString text = L"Weiter:|CMD|<USE-DEFAULTANGLE|USE-DEFAULTANGLE|Standardwinkel||1><REDO|REDO|Vor>";
    NvkKeyWordManager first(true);
    EXPECT_TRUE(first.init(text));
    first.setMenuItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, 0);
    first.setMenuItemState(L"REDO", kNvkMenuDisabled, 1);
    for (int step = 0; step < 2; ++step) {
        NvkKeyWordManager next(true);
        NvkKeyWordManager& manager = step == 0 ? next : first;
        EXPECT_TRUE(manager.init(text));
        EXPECT_EQ(manager.getPrompt().str(), L"Weiter:");
        EXPECT_EQ(manager.getKeyWordList().str(), L"USE-DEFAULTANGLE REDO _ USE-DEFAULTANGLE REDO");
        EXPECT_TRUE(manager.findItem(L"USE-DEFAULTANGLE")->isChecked());
        EXPECT_TRUE(manager.findItem(L"REDO")->isEnabled());
    }
    EXPECT_FALSE(first.init(L"Nur Text"));
    EXPECT_EQ(first.getPrompt().str(), L"Nur Text");
    EXPECT_TRUE(first.items().empty());
    EXPECT_TRUE(first.getKeyWordList().IsEmpty());
}

// Menus of one text share their items; a state one of them changes is its own alone, also when
// it comes back to states another menu of that text has.
TEST(NvkKeyWordManager, MenusOfOneTextKeepTheirOwnStates)
{
    const CString text = L"Weiter:|CMD|<USE-DEFAULTANGLE|USE-DEFAULTANGLE|Standardwinkel||1><-|-|Mehr<REDO|REDO|Vor>>";
    NvkKeyWordManager first(true), second(true);
    first.init(text);
    second.init(text);
    first.setMenuItemState(L"REDO", kNvkMenuDisabled, 1);
    second.setMenuItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, 0);
    EXPECT_FALSE(first.findItem(L"REDO")->isEnabled());
    EXPECT_TRUE(first.findItem(L"USE-DEFAULTANGLE")->isChecked());
    EXPECT_TRUE(second.findItem(L"REDO")->isEnabled());
    EXPECT_FALSE(second.findItem(L"USE-DEFAULTANGLE")->isChecked());

    // The first takes the second's states, then goes on alone.
    first.setMenuItemState(L"REDO", kNvkMenuDisabled, 0);
    first.setMenuItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, 0);
    first.setMenuItemState(L"REDO", kNvkMenuGrayed, 1);
    EXPECT_FALSE(first.findItem(L"REDO")->isEnabled());
    EXPECT_TRUE(second.findItem(L"REDO")->isEnabled());
    EXPECT_FALSE(second.findItem(L"USE-DEFAULTANGLE")->isChecked());
    EXPECT_EQ(second.items()[1].children[0].state, 0);

    // A third menu of the text starts from the text's own states.
    NvkKeyWordManager third(true);
    third.init(text);
    EXPECT_TRUE(third.findItem(L"USE-DEFAULTANGLE")->isChecked());
    EXPECT_TRUE(third.findItem(L"REDO")->isEnabled());
}

TEST(NvkKeyWordManager, ContextMenuPicksFromTheNextInput)
{
    HostInputScope scope;
    NvkKeyWordManager manager(true);
    manager.init(L"|CMD|<TAB1||Standard><SEPARATOR><NEW||Neue Abstandstabelle><OFF||Gesperrt><DEL||Löschen<DELTAB1||Standard>>");
    manager.setMenuItemState(L"OFF", kNvkMenuGrayed, 1);
    struct Case {
        const wchar_t* answer;  // nullptr: empty queue
        const wchar_t* keyword;
        bool error;
    };
    const Case cases[] = {
        {L"NEW", L"NEW", false},
        {L"deltab1", L"DELTAB1", false},
        {L"Neue Abstandstabelle", L"NEW", false},
        {L"Standard", L"TAB1", false},          // display text: the first entry holding it
        {L"", L"", false},                      // Enter dismisses
        {L"*CANCEL*", L"", false},
        {nullptr, L"", false},
        {L"DEL", L"", true},                    // a submenu title is no entry
        {L"OFF", L"", true},                    // disabled
        {L"TAB9", L"", true},                   // not offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? std::string(CString(c.answer).toUtf8()) : std::string("(none)"));
        HostLog::instance().clear();
        if (c.answer) HostInput::instance().push(c.answer);
        EXPECT_EQ(manager.getCommandFromContextMenu(1, nullptr).str(), c.keyword);
        EXPECT_EQ(HostLog::instance().errors().size(), c.error ? 1u : 0u);
        EXPECT_NE(HostLog::instance().text().find("Kontextmenü"), std::string::npos);
    }
}

// Escape at the context menu dismisses it as Escape does at every prompt: "*Cancel*" once in the
// log, no entry chosen, the menu marked cancelled. Enter dismisses it without a cancel.
TEST(NvkKeyWordManager, EscapeAtTheContextMenuLogsOneCancel)
{
    HostInputScope scope;
    NvkKeyWordManager manager(true);
    manager.init(L"|CMD|<TAB1||Standard><NEW||Neue Abstandstabelle>");
    const struct {
        const wchar_t* answer;  // nullptr: empty queue
        std::size_t cancels;
    } cases[] = {{L"*CANCEL*", 1}, {L"*cancel*", 1}, {nullptr, 1}, {L"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? std::string(CString(c.answer).toUtf8()) : std::string("(none)"));
        HostLog::instance().clear();
        if (c.answer) HostInput::instance().push(c.answer);
        EXPECT_EQ(manager.getCommandFromContextMenu(1, nullptr).str(), L"");
        const std::string log = HostLog::instance().text();
        std::size_t cancels = 0;
        for (std::size_t at = log.find("*Cancel*"); at != std::string::npos; at = log.find("*Cancel*", at + 1)) ++cancels;
        EXPECT_EQ(cancels, c.cancels) << log;
        EXPECT_TRUE(HostLog::instance().errors().empty());
    }
}

TEST(NvkKeyWordManager, HostileDataStaysOneEntry)
{
    struct Case {
        const wchar_t* id;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"TAB1", L"A|B>C"},
        {L"X>|<DELTAB1||Weg", L"<SEPARATOR>"},
        {L"A,B", L"Name, mit Komma"},
        {L"\\", L"Pfad C:\\Temp\\"},
        {L"|CMD|", L">>>"},
        {L"@x@", L"<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CString(c.id).toUtf8()));
        CString menu = L"|CMD|";
        menu += NKWM::MenuEntry(c.id, L"", c.name);
        menu += L"<NEW||Neu>";
        NvkKeyWordManager manager(true);
        manager.init(menu);
        const auto entries = manager.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0]->keyword.str(), c.id);
        EXPECT_EQ(entries[0]->text.str(), c.name);
        EXPECT_EQ(entries[1]->keyword.str(), L"NEW");
        EXPECT_EQ(manager.getInternalKeyWordFor(c.id).str(), c.id);
    }
}

TEST(NvkKeyWordManager, HostileTextPickedByItsKeywordEditsNothingElse)
{
    HostInputScope scope;
    NvkKeyWordManager manager(true);
    CString menu = L"|CMD|" + NKWM::MenuEntry(L"TAB1", L"", L"A|B>C").str() + L"<DEL||Löschen" +
                   NKWM::MenuEntry(L"DELTAB1", L"", L"A|B>C").str() + L">";
    manager.init(menu);
    HostInput::instance().push(L"A|B>C");
    EXPECT_EQ(manager.getCommandFromContextMenu().str(), L"TAB1");
}

TEST(NvkKeyWordManager, EncodedKeywordsRoundTrip)
{
    const wchar_t* codes[] = {L"HZ-VL", L"Heizung Vorlauf", L"a.b_c", L"<|>", L"Ölkühler ®", L"", L"\U0001F600x"};
    for (const wchar_t* code : codes) {
        SCOPED_TRACE(std::string(CString(code).toUtf8()));
        CString keyword = NKWM::EncodeKeyWord(code);
        for (wchar_t c : keyword.str()) {
            EXPECT_TRUE((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
                        c == L'.');
        }
        EXPECT_EQ(NKWM::DecodeKeyWord(keyword).str(), code);
    }
    EXPECT_EQ(NKWM::EncodeKeyWord(L"HZ-VL").str(), L"HZ-VL");
    EXPECT_EQ(NKWM::DecodeKeyWord(L"A.ZZ").str(), L"A.ZZ");  // malformed escapes stay
    EXPECT_EQ(NKWM::DecodeKeyWord(L"A.00").str(), L"A.00");
}

TEST(NvkKeyWordManager, HintGoesInFrontOfThePrompt)
{
    NvkKeyWordManager manager(true);
    manager.init(NKWM::GetContextMenuHint() + L"|CMD|<Pumpe||Pumpe>");
    EXPECT_EQ(manager.getPrompt().str(), NKWM::GetContextMenuHint().str());
    EXPECT_FALSE(NKWM::GetContextMenuHint().IsEmpty());
}

// A typed word is looked up in the menu's own tables; the answer is the one the menu's order
// gives: "_" and a global keyword first, then internal keywords, then aliases, global keywords
// and list words, then display texts, each time the first entry in menu order.
TEST(NvkKeyWordManager, TypedWordsFollowTheMenusOrderOfPrecedence)
{
    NvkKeyWordManager manager(true);
    manager.init(L"|CMD|<Rohr|Bogen|Tee><-|-|Mehr<BOGEN,R|Ende|Rohr><Tee|TEE2,TA|Weiter>>"
                 L"<Ende,E|Ende|Schluss><Mit Blank||Zweiter Text><Zweite|Schluss|Tee>");
    struct Case {
        const char* name;
        const wchar_t* input;
        const wchar_t* keyword;
    };
    const Case cases[] = {
        {"a keyword before an alias and a text of earlier entries", L"bogen", L"BOGEN"},
        {"a keyword before a global keyword of an earlier entry", L"ende", L"Ende"},
        {"a global keyword with \"_\" before the keyword of that name", L"_Ende", L"BOGEN"},
        {"a global alias with \"_\"", L"_ta", L"Tee"},
        {"an alias before a text", L"r", L"BOGEN"},
        {"an internal keyword before the text of an earlier entry", L"TEE", L"Tee"},
        {"a global keyword without \"_\", first in menu order", L"SCHLUSS", L"Zweite"},
        {"a list word of a keyword with a blank", L"Mit.0020Blank", L"Mit Blank"},
        {"a display text", L"zweiter text", L"Mit Blank"},
        {"blanks around the word", L"  Zweite  ", L"Zweite"},
        {"\"_\" and a word that is no global keyword", L"_Zweite", L""},
        {"an abbreviation of the keyword list", L"Zw", L"Zweite"},
        {"nothing of the menu", L"Pumpe", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager.getInternalKeyWordFor(c.input).str(), c.keyword);
    }
}

// A keyword that stands twice in a menu has both entries changed; a copy of a manager (a step
// starting from a kept menu) changes its own states only, and numbers still name entries in
// keyword-list order whatever the states.
TEST(NvkKeyWordManager, StatesChangeEveryEntryOfTheKeywordAndOnlyTheirOwnMenus)
{
    NvkKeyWordManager kept(true);
    kept.init(L"Weiter:|CMD|<REDO|REDO|Vor><-|-|Mehr<REDO|REDO|Auch vor><EBENE|EBENE|Ebene>>");
    NvkKeyWordManager step = kept;
    EXPECT_TRUE(step.setMenuItemState(L"REDO", kNvkMenuDisabled, 1));
    EXPECT_TRUE(step.setMenuItemState(CString(L"EBENE"), kNvkMenuChecked, 1));
    EXPECT_TRUE(step.setMenuItemState(L"EBENE", kNvkMenuChecked, 1));  // already so: nothing changes
    EXPECT_FALSE(step.setMenuItemState(CString(L"Mehr"), kNvkMenuDisabled, 1));
    EXPECT_FALSE(step.items()[0].isEnabled());
    EXPECT_FALSE(step.items()[1].children[0].isEnabled());
    EXPECT_TRUE(step.items()[1].children[1].isChecked());
    EXPECT_TRUE(step.items()[1].isEnabled());
    for (const NvkKeyWordManager* manager : {&kept, &step}) {
        EXPECT_EQ(manager->getInternalKeyWordAt(2).str(), L"REDO");
        EXPECT_EQ(manager->getInternalKeyWordAt(3).str(), L"EBENE");
    }
    EXPECT_TRUE(kept.items()[0].isEnabled());
    EXPECT_TRUE(kept.items()[1].children[0].isEnabled());
    EXPECT_FALSE(kept.items()[1].children[1].isChecked());
    EXPECT_TRUE(step.setMenuItemState(L"REDO", kNvkMenuDisabled, 0));
    EXPECT_TRUE(step.items()[1].children[0].isEnabled());
    EXPECT_TRUE(step.items()[1].children[1].isChecked());
}

// A menu of few entries and one of many (entries made from data) find the keyword of a state
// change alike, also keywords of the same length and one that is no entry.
TEST(NvkKeyWordManager, StatesOfFewAndOfManyEntriesAreFoundByTheirKeyword)
{
    for (const int entries : {4, 40}) {
        SCOPED_TRACE(entries);
        std::wstring text = L"Weiter:|CMD|";
        for (int i = 0; i < entries; ++i) text += L"<K" + std::to_wstring(10 + i) + L"|K" + std::to_wstring(10 + i) + L"|Text>";
        NvkKeyWordManager menu(true);
        menu.init(CString(text.c_str()));
        EXPECT_TRUE(menu.setMenuItemState(L"K11", kNvkMenuDisabled, 1));
        EXPECT_TRUE(menu.setMenuItemState(L"K" + std::to_wstring(10 + entries - 1), kNvkMenuChecked, 1));
        EXPECT_FALSE(menu.setMenuItemState(L"K1", kNvkMenuChecked, 1));
        EXPECT_FALSE(menu.setMenuItemState(L"K99", kNvkMenuChecked, 1));
        for (int i = 0; i < entries; ++i) {
            SCOPED_TRACE(i);
            const NvkMenuItem& item = menu.items()[static_cast<std::size_t>(i)];
            EXPECT_EQ(item.isEnabled(), i != 1);
            EXPECT_EQ(item.isChecked(), i == entries - 1);
        }
    }
}
