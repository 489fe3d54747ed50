// The connection dialog driven through its template as a user would, from "aned" on a marker:
// each case queues the dialog's actions and checks what the marker stores afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AcDbAnschluss.h"
#include "AcDbLine.h"
#include "AnschlussDlgTemplate.h"
#include "CAnschlussDlg.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschlussBauteilData.h"
#include "TestDrawing.h"
#include "WinMessageBox.h"
#include "nvkAnedCommand.h"
#include "nvkPortsmithModule.h"
#include "resbuf.h"

namespace {

const wchar_t* const kFlangeMessage = L"Fehler: Der Wert für Flanschdicke ist nur bei Flanschen vorgesehen.";

struct XItem {
    int code;
    std::wstring text;
    bool operator==(const XItem& o) const { return code == o.code && text == o.text; }
};

// Runs "aned" against scripted input: addMarker puts a connection into the drawing, runAned
// answers the pick and queues the dialog's actions, and stored and xdata read the marker back from
// the drawing. The checks therefore cover loading, dialog and storing together.
class AnedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The type tables, input queue, dialog actions, box records and remembered trade are
        // reached through static calls and outlive a test, so they are reset here; otherwise a
        // special type or an unused action of one test would reach the next.
        NvkAnschlussBauteilData::initStaticData(L"");
        // The static initialiser registers the template on the first SetUp of the process and not
        // again.
        static const bool registered = (registerAnschlussDlgTemplate(nullptr), true);
        (void)registered;
        NvkAnschlussBauteilData::resetSpezialVerbindungen();
        HostInput::instance().clear();
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::clearRecords();
        CAnschlussDlg::rememberedTrade() = CAnschlussDlg::kHeating;
        // Extended data can be attached only under an application name registered in the drawing,
        // and each test has a new drawing.
        m_drawing.db()->registerApplication(kSpecialConnectionApp);
    }
    void TearDown() override { nvkDialogs::clearActions(); }

    AcDbObjectId addMarker(const NvkAnschlussBauteilData& data)
    {
        auto* marker = new AcDbAnschluss();
        marker->setBauteilData(data);
        return addToModelSpace(m_drawing.db(), marker);
    }

    // Picks the entity for "aned" and queues the dialog's actions.
    void runAned(AcDbObjectId id, const std::vector<std::wstring>& actions)
    {
        HostInput::instance().push(id.handle().text());
        for (const std::wstring& action : actions) ASSERT_TRUE(nvkDialogs::queueAction(L"124 " + action)) << action.c_str();
        portsmithEditConnection();
        // An action left over means that the dialog closed too early or did not open.
        EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    }

    // The data is copied out before the marker is closed. The command has to have closed it first,
    // as an object still open for writing cannot be opened for reading.
    static NvkAnschlussBauteilData stored(AcDbObjectId id)
    {
        AcDbAnschluss* marker = nullptr;
        EXPECT_EQ(acdbOpenObject(marker, id, AcDb::kForRead), Acad::eOk);
        if (!marker) return {};
        NvkAnschlussBauteilData data = marker->getBauteilData();
        marker->close();
        return data;
    }

    // The chain belongs to the caller and outlives the closing of the object; its texts are copied
    // before acutRelRb frees it. Each value is read as a string, which holds for the codes 1001
    // and 1000 that storeAnschlussDlg writes but not for numeric codes.
    static std::vector<XItem> xdata(AcDbObjectId id)
    {
        std::vector<XItem> items;
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return items;
        resbuf* chain = object->xData(kSpecialConnectionApp);
        object->close();
        for (resbuf* rb = chain; rb; rb = rb->rbnext)
            items.push_back({rb->restype, rb->resval.rstring ? rb->resval.rstring : L""});
        acutRelRb(chain);
        return items;
    }

    static std::vector<std::wstring> boxTexts()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
        return texts;
    }

    // Each case: the remembered trade, the connection the marker starts with, the dialog's
    // actions, the checks on what the marker stores, and the message boxes shown ("*": one box,
    // the framework's refusal, whatever its wording).
    struct DialogCase {
        const char* name;
        // 0 heating, 1 sanitary, 2 ventilation; it decides the trade when the start's usage key
        // tells none.
        int rememberedTrade;
        std::function<NvkAnschlussBauteilData()> start;
        std::vector<std::wstring> actions;
        std::function<void(const NvkAnschlussBauteilData&)> expect;
        std::vector<std::wstring> boxes;
    };

    // Each case adds its own marker to the same drawing and starts from an emptied box record. A
    // case that leads to a special connection does not belong here, because the extended data must
    // be empty afterwards.
    void runDialogCases(const std::vector<DialogCase>& cases)
    {
        for (const DialogCase& c : cases) {
            SCOPED_TRACE(c.name);
            nvkMessageBoxes::clearRecords();
            CAnschlussDlg::rememberedTrade() = c.rememberedTrade;
            const AcDbObjectId id = addMarker(c.start());
            runAned(id, c.actions);
            c.expect(stored(id));
            const std::vector<std::wstring> boxes = boxTexts();
            if (c.boxes.size() == 1 && c.boxes[0] == L"*") {
                EXPECT_EQ(boxes.size(), 1u);  // the framework's refusal, whatever its wording
            } else {
                EXPECT_EQ(boxes, c.boxes);
            }
            EXPECT_TRUE(xdata(id).empty());
            EXPECT_TRUE(m_drawing.nothingLeftOpen());
        }
    }

    TestDrawing m_drawing;
};

// Leaves diameter, flange thickness and minimum PN unset. With the default switch point of 1 the
// box 1005 opens unchecked; -1 opens it checked.
NvkAnschlussBauteilData connection(int type, double dn, double pn, const std::wstring& usage, int switchPoint = 1)
{
    NvkAnschlussBauteilData data;
    data.setVerbindungsTyp(type);
    data.setDn(dn);
    data.setPn(pn);
    data.setVerwendung(usage);
    data.setSwpNr(switchPoint);
    data.setScrewCount(-1);
    return data;
}

TEST_F(AnedTest, DialogStoresWhatTheUserChose)
{
    runDialogCases({
        {"a flange stores its flange thickness", 0,
         [] {
             NvkAnschlussBauteilData d = connection(kVerbindungFlansch, 100, 16, L"H_VL");
             d.setDurchmesser(220);
             return d;
         },
         {L"set 1062 24", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             EXPECT_EQ(d.getFlanschDicke(), 24.0);
             EXPECT_EQ(d.getDurchmesser(), 220.0);
             EXPECT_EQ(d.getVerbindungsTyp(), kVerbindungFlansch);
         },
         {}},
        {"a thickness on a round connection that is no flange is refused after closing, the rest stored", 0,
         [] { return connection(kVerbindungFlansch, 50, 16, L"H_VL"); },
         {L"set 1062 5", L"select 1069 2", L"set 1064 65", L"set 1075 76.1", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             // 5 is typed while the type is still a flange. After type 2 is chosen the value stays
             // in m_lineValue, so storeAnschlussDlg, finding a round type that is no flange,
             // stores DN 65 and diameter 76.1, leaves the thickness at 0 and sets
             // flangeThicknessRefused, which brings the message.
             EXPECT_EQ(d.getVerbindungsTyp(), 2);
             EXPECT_EQ(d.getFlanschDicke(), 0.0);
             EXPECT_EQ(d.getDn(), 65.0);
             EXPECT_EQ(d.getDurchmesser(), 76.1);
         },
         {kFlangeMessage}},
        {"a rectangular point stores width and height", 2,
         [] { return connection(13, 0, 0, L"L_ZUL"); },
         {L"set 1075 400", L"set 1062 200", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             // Type 13 is not round, so 1075 is stored as width and 1062 as height, and the
             // diameter keeps its 0.
             EXPECT_EQ(d.getBreite(), 400.0);
             EXPECT_EQ(d.getHoehe(), 200.0);
             EXPECT_EQ(d.getDurchmesser(), 0.0);
         },
         {}},
        {"a PN 2.5 connection whose DN is edited keeps PN 2.5", 0, [] { return connection(2, 20, 2.5, L"H_VL"); },
         {L"set 1064 25", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             // The whole-number field shows 2 for 2.5. Untouched, it comes back as 2, equals
             // pnShown, and the rating is not written. The 16 typed in the next case differs from
             // 2 and is.
             EXPECT_EQ(d.getPn(), 2.5);
             EXPECT_EQ(d.getDn(), 25.0);
         },
         {}},
        {"a PN typed anew is stored", 0, [] { return connection(2, 20, 2.5, L"H_VL"); },
         {L"set 1063 16", L"click IDOK"}, [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d.getPn(), 16.0); }, {}},
        {"DN 0 and PN 0 are connection values (none given)", 0, [] { return connection(2, 20, 10, L"H_VL"); },
         {L"set 1064 0", L"set 1063 0", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             // 0 lies within both ranges, so no box appears; PN is written because 0 differs from
             // the 10 shown.
             EXPECT_EQ(d.getDn(), 0.0);
             EXPECT_EQ(d.getPn(), 0.0);
         },
         {}},
    });
}

TEST_F(AnedTest, DialogStoresTheUsageTheTradeAndTheSwitchPointChosen)
{
    runDialogCases({
        {"the second usage entry disables the value fields and clears the switch point's check box", 1,
         [] { return connection(2, 20, 10, L"S_KW", -1); },
         {L"select 1065 1", L"set 1064 80", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             EXPECT_EQ(d.getVerwendung(), L"NA");
             EXPECT_EQ(d.getDn(), 20.0);  // the field was disabled: the typing was refused
             // Choosing entry 1 clears m_notUsed, and onNotUsedClicked then raises the stored -1
             // to 0.
             EXPECT_EQ(d.getSwpNr(), 0);
         },
         {}},
        {"ventilation disables PN and min PN", 0,
         [] { return connection(14, 200, 0, L"L_ZUL"); },
         {L"set 1063 10", L"set 1077 6", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             // L_ZUL belongs to the ventilation table, so the trade becomes 2 although 0 was
             // remembered, and onUsageChanged disables 1063 and 1077 before the typing arrives.
             EXPECT_EQ(d.getPn(), 0.0);
             EXPECT_EQ(d.getMinPn(), 0.0);
             EXPECT_EQ(CAnschlussDlg::rememberedTrade(), CAnschlussDlg::kVentilation);
         },
         {}},
        {"the switch point's check box set stores -1", 0, [] { return connection(2, 20, 10, L"H_VL", 2); },
         {L"check 1005 1", L"click IDOK"}, [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d.getSwpNr(), -1); }, {}},
        {"the switch point's check box cleared stores at least 0", 0,
         [] { return connection(2, 20, 10, L"H_VL", -1); }, {L"check 1005 0", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d.getSwpNr(), 0); }, {}},
        {"a usage among records 0 and 1 takes the remembered trade", 1, [] { return connection(2, 20, 10, L"NA"); },
         {L"select 1065 2", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d.getVerwendung(), L"S_KW"); }, {}},
        {"a usage from record 2 on tells the trade, whatever was remembered", 2,
         [] { return connection(6, 0, 0, L"H_BNN"); }, {L"select 1065 2", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             // tradeOfUsage finds H_BNN among the heating usages, so entry 2 is taken from the
             // heating table and not from that of the remembered ventilation.
             EXPECT_EQ(d.getVerwendung(), L"H_VL");
             EXPECT_EQ(CAnschlussDlg::rememberedTrade(), CAnschlussDlg::kHeating);
         },
         {}},
        {"another trade shows its usages", 0, [] { return connection(2, 20, 10, L"UDF"); },
         {L"check 1068 1", L"select 1065 \"Warmwasser\"", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             // UDF tells no trade, so the dialog opens with the remembered heating. Checking 1068
             // refills the list with the sanitary usages, where the text can be found, and OnOK
             // remembers the new trade.
             EXPECT_EQ(d.getVerwendung(), L"S_WW");
             EXPECT_EQ(CAnschlussDlg::rememberedTrade(), CAnschlussDlg::kSanitary);
         },
         {}},
    });
}

// A refusal case queues IDCANCEL after the refused IDOK. Had the first click closed the dialog,
// the second would stay queued and runAned would fail.
TEST_F(AnedTest, DialogRefusesWhatNoConnectionCarriesAndKeepsWhatWasStored)
{
    runDialogCases({
        {"cancel stores nothing", 0, [] { return connection(2, 20, 10, L"H_VL"); },
         {L"set 1064 99", L"set 1003 X", L"click IDCANCEL"},
         [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d, connection(2, 20, 10, L"H_VL")); }, {}},
        {"a negative DN is refused with a message and the dialog stays open", 0,
         [] { return connection(2, 20, 10, L"H_VL"); }, {L"set 1064 -5", L"click IDOK", L"click IDCANCEL"},
         [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d.getDn(), 20.0); }, {L"*"}},
        {"a DN that is not a number is refused", 0, [] { return connection(2, 20, 10, L"H_VL"); },
         {L"set 1064 abc", L"click IDOK", L"click IDCANCEL"},
         [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d.getDn(), 20.0); }, {L"*"}},
        {"stored values outside the ranges open without a message and OK keeps them", 0,
         [] {
             // None of these fields is retyped, so each still shows the text recorded on opening
             // and exchangeBounded returns before its range check.
             NvkAnschlussBauteilData d = connection(kVerbindungFlansch, 20000, 5000, L"H_VL", 5000);
             d.setDurchmesser(250000);
             d.setFlanschDicke(-7);
             d.setMinPn(2000);
             d.setScrewCount(4000);
             return d;
         },
         {L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             EXPECT_EQ(d.getDn(), 20000.0);
             EXPECT_EQ(d.getPn(), 5000.0);
             EXPECT_EQ(d.getSwpNr(), 5000);
             EXPECT_EQ(d.getDurchmesser(), 250000.0);
             EXPECT_EQ(d.getFlanschDicke(), -7.0);
             EXPECT_EQ(d.getMinPn(), 2000.0);
             EXPECT_EQ(d.getScrewCount(), 4000);
         },
         {}},
        {"another field typed beside a stored value outside its range is stored, the stored value kept", 0,
         [] { return connection(2, 20000, 16, L"H_VL"); }, {L"set 1063 25", L"click IDOK"},
         [](const NvkAnschlussBauteilData& d) {
             EXPECT_EQ(d.getDn(), 20000.0);
             EXPECT_EQ(d.getPn(), 25.0);
         },
         {}},
        {"a value typed over a stored one outside its range is checked", 0,
         [] { return connection(2, 20000, 16, L"H_VL"); }, {L"set 1064 30000", L"click IDOK", L"click IDCANCEL"},
         [](const NvkAnschlussBauteilData& d) { EXPECT_EQ(d.getDn(), 20000.0); }, {L"*"}},
    });
}

// Texts no connection can carry, typed into every number field: OK refuses them with a message
// and the dialog stays open; the field typed back to what it showed and OK then stores the
// connection as it was, nothing of the refused text.
TEST_F(AnedTest, AbsurdTextsInEveryNumberFieldAreRefusedAndTheValueKept)
{
    // The flange type, the heating usage and the switch point 2 leave all seven number fields
    // enabled; typing into a disabled one would be refused. The values all differ, so a mix-up of
    // fields would show.
    NvkAnschlussBauteilData start = connection(kVerbindungFlansch, 50, 16, L"H_VL", 2);
    start.setDurchmesser(220);
    start.setFlanschDicke(24);
    start.setMinPn(6);
    start.setScrewCount(8);
    // The texts must match the dialog's own formatting letter for letter, since exchangeBounded
    // compares texts: 24.0 is shown as 24.
    const struct {
        int id;
        const wchar_t* shown;
    } fields[] = {{1062, L"24"}, {1063, L"16"}, {6002, L"2"}, {1064, L"50"}, {1075, L"220"}, {1077, L"6"}, {1071, L"8"}};
    // The first text is a 1 with 399 zeros, beyond what a double can hold (about 1.8e308); 1e300
    // fits a double but not the range. Eight texts in seven fields make 56 runs.
    const std::wstring texts[] = {L"1" + std::wstring(399, L'0'), L"-1e300", L"1e300", L"-5", L"1e9", L"nan", L"12a", L""};
    for (const auto& field : fields) {
        for (const std::wstring& typed : texts) {
            // The text is cut to 12 characters for the trace, as the first one is 400 long.
            SCOPED_TRACE(testing::Message() << "field " << field.id << " text \""
                                            << std::string(typed.begin(), typed.begin() + std::min<std::size_t>(typed.size(), 12)) << "\"");
            nvkMessageBoxes::clearRecords();
            const AcDbObjectId id = addMarker(start);
            const std::wstring set = L"set " + std::to_wstring(field.id) + L" ";
            // The first IDOK is refused and the member keeps its value. With the shown text typed
            // back, exchangeBounded treats the field as untouched, so the second IDOK closes the
            // dialog without another box. The quotes let the empty text be passed.
            runAned(id, {set + L"\"" + typed + L"\"", L"click IDOK", set + field.shown, L"click IDOK"});
            EXPECT_EQ(boxTexts().size(), 1u) << "the planner is told why";
            const NvkAnschlussBauteilData now = stored(id);
            EXPECT_EQ(now.getFlanschDicke(), 24.0);
            EXPECT_EQ(now.getPn(), 16.0);
            EXPECT_EQ(now.getSwpNr(), 2);
            EXPECT_EQ(now.getDn(), 50.0);
            EXPECT_EQ(now.getDurchmesser(), 220.0);
            EXPECT_EQ(now.getMinPn(), 6.0);
            EXPECT_EQ(now.getScrewCount(), 8);
            EXPECT_TRUE(m_drawing.nothingLeftOpen());
        }
    }
}

TEST_F(AnedTest, SpecialConnectionsKeepTheirNameAndPartners)
{
    const int special = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"SYS_A");
    const int partner = NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"SYS_B");
    ASSERT_TRUE(NvkAnschlussBauteilData::addGueltigeVerbindung(special, partner));

    // Opened as it is: no type selected, name and partners shown.
    CAnschlussDlg dialog;
    loadAnschlussDlg(dialog, connection(special, 50, 10, L"H_VL"));
    nvkDialogs::queueAction(L"124 click IDOK");
    {
        // nullptr is the instance under which SetUp registered the template.
        CMfcResourceScope resources(nullptr);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    // With nothing selected, reading the list back gives -1. storeAnschlussDlg would write that -1
    // at first and then replace it with the type found by the name SYS_A.
    EXPECT_EQ(dialog.m_connectionType, -1);
    EXPECT_EQ(dialog.m_name, CString(L"SYS_A"));
    EXPECT_EQ(dialog.m_partners, CString(L"SYS_B"));

    struct Case {
        const char* name;
        NvkAnschlussBauteilData start;
        std::vector<std::wstring> actions;
        std::wstring expectedName;
        std::vector<std::wstring> expectedPartners;
    };
    // In the partner text "A;;B" the middle part is empty and skipped. " A ; ;B" splits into " A
    // ", " " and "B"; trimming leaves A, nothing and B. Both therefore give two partners.
    const std::vector<Case> cases = {
        {"OK without choosing a type keeps it special", connection(special, 50, 10, L"H_VL"), {L"click IDOK"},
         L"SYS_A", {L"SYS_B"}},
        {"a name typed on an ordinary point makes it special; an empty partner is skipped",
         connection(2, 50, 10, L"H_VL"), {L"set 1003 NEU", L"set 1004 A;;B", L"click IDOK"}, L"NEU", {L"A", L"B"}},
        {"blanks round a name or a partner are not part of it; a partner of blanks is none",
         connection(2, 50, 10, L"H_VL"), {L"set 1003 \" NEU2 \"", L"set 1004 \" A ; ;B\"", L"click IDOK"}, L"NEU2", {L"A", L"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = addMarker(c.start);
        runAned(id, c.actions);
        const int type = stored(id).getVerbindungsTyp();
        EXPECT_EQ(type, NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(c.expectedName));
        // The chain's order is fixed: application name, connection name, then the partners as
        // typed.
        std::vector<XItem> expected = {{1001, kSpecialConnectionApp}, {1000, c.expectedName}};
        std::vector<int> partnerTypes;
        for (const std::wstring& p : c.expectedPartners) {
            expected.push_back({1000, p});
            partnerTypes.push_back(NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(p));
        }
        EXPECT_EQ(xdata(id), expected);
        // In the first case SYS_B was already a partner of SYS_A before storing added it again;
        // the list must still hold it once.
        EXPECT_EQ(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(type), partnerTypes);
        EXPECT_TRUE(m_drawing.nothingLeftOpen());
    }
}

// A name of blanks only is no name: the point keeps its ordinary type and gets no special data.
TEST_F(AnedTest, ANameOfBlanksOnlyLeavesTheConnectionOrdinary)
{
    const AcDbObjectId id = addMarker(connection(0, 50, 10, L"H_VL"));
    // The blanks are trimmed to an empty name, so storeAnschlussDlg returns before it looks at the
    // partner A.
    runAned(id, {L"set 1003 \"   \"", L"set 1004 A", L"click IDOK"});
    EXPECT_EQ(stored(id).getVerbindungsTyp(), 0);
    EXPECT_TRUE(xdata(id).empty());
    EXPECT_TRUE(m_drawing.nothingLeftOpen());
}

// The command returns before opening the dialog in all three cases, so the queued IDOK stays
// unused. runAned cannot serve here, as it expects an empty queue.
TEST_F(AnedTest, PickThatIsNoConnectionChangesNothing)
{
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    const AcDbObjectId lineId = addToModelSpace(m_drawing.db(), line);
    const AcDbObjectId markerId = addMarker(connection(2, 20, 10, L"H_VL"));

    struct Case {
        const char* name;
        std::vector<std::wstring> input;  // empty: nothing left to answer (a cancel)
        std::vector<std::wstring> boxes;
    };
    const std::vector<Case> cases = {
        {"another entity", {lineId.handle().text()}, {L"Gewähltes Objekt ist kein Norvak-Anschluss"}},
        {"escape at the pick", {L"*CANCEL*"}, {}},
        {"no answer", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        // With no token pushed the pick finds no input and must end like a cancel.
        for (const std::wstring& token : c.input) HostInput::instance().push(token);
        nvkDialogs::queueAction(L"124 click IDOK");
        portsmithEditConnection();
        // Only the picked line brings a box; an abandoned pick ends silently.
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(nvkDialogs::pendingActions(), 1u);  // no dialog opened
        nvkDialogs::clearActions();
        EXPECT_EQ(stored(markerId), connection(2, 20, 10, L"H_VL"));
        EXPECT_TRUE(m_drawing.nothingLeftOpen());
    }
}

}  // namespace
