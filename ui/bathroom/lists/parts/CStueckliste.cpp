/*
 * Builds the parts list of a washroom drawing from selected block references. collect reads the
 * output settings, settles which references belong to the list and passes each to countReference,
 * which sorts it by block name into a fixed line or, failing that, by catalogue product into
 * m_catalogueItems. Rails may then be cut into bars, cladding is measured, and connectors and
 * filler are converted into the units or packages the settings ask for. makeArticles finally turns
 * the collected quantities into numbered articles, so it has to run after collect.
 */
#include "CStueckliste.h"

#include <climits>
#include <cmath>
#include <cwctype>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "BlockRefEinfuegen.h"
#include "CArticle.h"
#include "CBeplankungsliste.h"
#include "CDlgCatalogOptions.h"
#include "CInstwand.h"
#include "WallKinds.h"
#include "CStabVerschnitt.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "WashplanModule.h"
#include "WinMessageBox.h"
#include "WholeWallSelection.h"
#include "nvkCatalogInfo.h"
#include "nvkCatalogManager.h"
#include "sformat.h"

namespace {

// Stands for a setting that cannot be read. It matches none of the modes tested below, so code
// that compares with 0 takes its other branch: long texts, whole walls, filler in packages.
constexpr int kUnset = 2147483647;
constexpr double kBoardArea = 1.5;  // m², one board of 1000 x 1500 mm
// Only the warning text uses this constant; countReference divides by its own 5000.0, so the two
// have to be changed together.
constexpr int kBarLength = 5000;
constexpr int kBeyondAnyBar = 1000000000;  // mm: a rail length no bar reaches, still a whole number

int setting(const wchar_t* key)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    return vars ? vars->getInt(key, kUnset, 2) : kUnset;
}

std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool startsWithNoCase(const std::wstring& name, const std::wstring& head)
{
    return name.size() >= head.size() && lower(name.substr(0, head.size())) == lower(head);
}

// The catalogue product named by a reference's NORVAK_PRODUCT data: the two texts after the
// version number are the catalogue and the article.
nvkCatalogProduct* productOf(AcDbObjectId reference)
{
    RESBUFCLASS data;
    if (!data.readFrom(reference, L"NORVAK_PRODUCT")) return nullptr;
    // Entries ahead of the version number (1071) are skipped, and after it only string entries
    // (1000) count, so other data between the two texts does no harm. Fewer than two texts means
    // no product.
    const resbuf* item = data.chain();
    while (item && item->restype != 1071) item = item->rbnext;
    std::wstring texts[2];
    int found = 0;
    for (item = item ? item->rbnext : nullptr; item && found < 2; item = item->rbnext)
        if (item->restype == 1000) texts[found++] = item->resval.rstring ? item->resval.rstring : L"";
    if (found < 2) return nullptr;
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    return manager ? manager->findProduct(texts[0], texts[1]) : nullptr;
}

// Cuts an article number at its first bar character: "4711|L" gives "4711", and a number without
// one is returned whole.
std::wstring beforeBar(const std::wstring& number)
{
    const std::size_t bar = number.find(L'|');
    return bar == std::wstring::npos ? number : number.substr(0, bar);
}

}  // namespace

CStueckliste::CStueckliste()
{
    const struct {
        FixedItem item;
        const wchar_t* text;
        const wchar_t* unit;
    } fixed[] = {
        {kRailsInBars, L"Frambox Schiene 5m", L"Stck"},
        {kRailsInMetres, L"Frambox Schiene 5m", L"m"},
        {kConnectors, L"Frambox Verbinder", L"Stck"},
        {kJoints, L"Frambox Gelenk", L"Stck"},
        {kParallelConnectors, L"Frambox Parallelverbinder", L"Stck"},
        {kPackages10, L"Frambox Komplett-Paket für 10 qm", L"Stck"},
        {kPackages5, L"Frambox Komplett-Paket für 5 qm", L"Stck"},
        {kPackages3, L"Frambox Komplett-Paket für 3 qm", L"Stck"},
        {kPackages1, L"Frambox Komplett-Paket für 1 qm", L"Stck"},
        {kWallAngles, L"Frambox Wandwinkel", L"Stck"},
        {kBoardsInPieces, nullptr, L"Stck"},
        {kBoardsInArea, nullptr, L"m²"},
        {kFillerKilograms, L"Spachtelmasse", L"kg"},
        {kFillerPackages, L"Spachtelmasse - 5 kg", L"Stck"},
        {kScrews, L"Schnellbauschraube", L"Stck"},
        {kFasteningSets, L"Frambox-Befestigungsset", L"Stck"},
    };
    // The board's text is settled here, at construction, while fixedArticleNumber reads the same
    // setting when the articles are made. Both use 0 for the GKFI board and treat any other value
    // as the second kind.
    const bool gkfi = setting(L"IW_VERKLEIDUNGSPLATTE_TYP") == 0;
    const std::wstring board = washplanText(gkfi ? L"GKFI-Verkleidung" : L"Nereo-TX-Verkleidung") +
                               sformat(L" %ux%u", 1500u, 1000u);
    for (const auto& f : fixed) {
        m_fixed[f.item].text = f.text ? washplanText(f.text).c_str() : board.c_str();
        m_fixed[f.item].unit = washplanText(f.unit).c_str();
    }
}

CStueckliste::~CStueckliste() = default;

// Numbers for the fixed lines. Two lines that express the same goods in different units share one
// number. makeArticles replaces it with the product's own number for rails, connectors and joints
// when a product was found.
CString CStueckliste::fixedArticleNumber(FixedItem item)
{
    switch (item) {
    case kRailsInBars:
    case kRailsInMetres: return L"520100";
    case kPackages10: return L"520110";
    case kPackages5: return L"520105";
    case kPackages3: return L"520103";
    case kPackages1: return L"520101";
    case kConnectors: return L"520200";
    case kJoints: return L"520210";
    case kParallelConnectors: return L"520220";
    case kWallAngles: return L"520230";
    case kBoardsInPieces:
    case kBoardsInArea: return setting(L"IW_VERKLEIDUNGSPLATTE_TYP") == 0 ? L"520300" : L"520310";
    case kFillerKilograms:
    case kFillerPackages: return L"520400";
    case kScrews: return L"520410";
    case kFasteningSets: return L"520420";
    case kFixedItemCount: break;
    }
    return CString();
}

// Counts one reference, adding to what is already there. The block name decides first and the
// catalogue product only when no name matches. At most one entry is appended to railLengths per
// call, which collect relies on to pair lengths with references.
void CStueckliste::countReference(AcDbObjectId reference, int railMode, std::vector<int>& railLengths)
{
    double scaleX = 0.0;
    {
        // The inner scope closes the reference again before productOf and getBlockname read from
        // it. An object that cannot be opened as a block reference is not counted.
        AcDbObjectPointer<AcDbBlockReference> block(reference, AcDb::kForRead);
        if (block.openStatus() != Acad::eOk) return;
        scaleX = block->scaleFactors().sx;
    }
    nvkCatalogProduct* product = productOf(reference);
    const std::wstring name = getBlockname(reference);
    const std::wstring lowered = lower(name);

    if (lowered == L"profil" || lowered == L"_profil") {
        const double length = std::fabs(scaleX);  // a mirrored rail is scaled by minus its length
        // A scale beyond any bar (damaged data, a wild scale) stays a length too long to cut
        // instead of turning into some other whole number; counted in metres or in bars such a
        // rail is left out and named by the caller rather than swelling the rails' line to a
        // figure nobody can order; a length that is no number fails the test as well.
        const bool beyond = !(length < kBeyondAnyBar);
        if ((railMode == 0 || railMode == 1) && beyond) railLengths.push_back(kBeyondAnyBar);
        else if (railMode == 0) m_fixed[kRailsInMetres].quantity += length / 1000.0;
        else if (railMode == 1) m_fixed[kRailsInBars].quantity += length / 5000.0;
        else if (railMode == 2) railLengths.push_back(beyond ? kBeyondAnyBar : static_cast<int>(length));
        // The first rail that has a product supplies text and number for both rail lines, since
        // only the rail mode decides which of them gets a quantity.
        if (!m_fixed[kRailsInBars].product) {
            m_fixed[kRailsInBars].product = product;
            m_fixed[kRailsInMetres].product = product;
        }
        return;
    }
    if (startsWithNoCase(name, L"Verbinder") || startsWithNoCase(name, L"_Verbinder")) {
        m_fixed[kConnectors].quantity += 1;
        if (!m_fixed[kConnectors].product) m_fixed[kConnectors].product = product;
        return;
    }
    // Nine characters of "StepVerbinder" are "StepVerbi"; ten of "_StepVerbinder" "_StepVerbi".
    // The frame builds its hinged connector as a block "Kwixverbinder_<angle>" of two connector
    // halves on a hinge screw: the same parts.
    if (startsWithNoCase(name, L"StepVerbi") || startsWithNoCase(name, L"_StepVerbi") ||
        startsWithNoCase(name, L"Kwixverbinder_") || startsWithNoCase(name, L"_Kwixverbinder_")) {
        // One hinged connector adds two connectors and one joint. Its product is kept for the
        // joint line only, so the connector line takes its product from plain connectors.
        m_fixed[kConnectors].quantity += 2;
        m_fixed[kJoints].quantity += 1;
        if (!m_fixed[kJoints].product) m_fixed[kJoints].product = product;
        return;
    }
    // Unlike the other name tests this one is case-sensitive; a name in different case falls
    // through to the tests below.
    if (name.compare(0, 17, L"Parallelverbinder") == 0 && name.size() >= 17) {
        m_fixed[kParallelConnectors].quantity += 1;
        return;
    }
    if (lowered == L"doppelverbinder") {
        m_fixed[kParallelConnectors].quantity += 1;
        return;
    }
    if (startsWithNoCase(name, L"Winkel") || startsWithNoCase(name, L"_Winkel")) {
        m_fixed[kWallAngles].quantity += 1;
        return;
    }
    // Anything not recognised by name needs a catalogue product to be listed. Items are matched by
    // product pointer, so a second reference to the same product raises the quantity instead of
    // adding a line.
    if (!product) return;
    for (auto& item : m_catalogueItems) {
        if (item->product != product) continue;
        item->quantity += 1;
        return;
    }
    auto item = std::make_unique<tItem>();
    item->quantity = 1;
    item->unit = washplanText(L"Stck").c_str();
    item->product = product;
    m_catalogueItems.push_back(std::move(item));
}

// Turns the connector count into what is ordered. Mode 0 leaves connectors single and adds
// fixings, 1 and 2 fill packages, 3 gives the share of the largest package. Any other value leaves
// the count alone. It needs the final connector count and the area in m², so collect calls it
// after both are known.
void CStueckliste::countConnectorPackages(int connectorMode, double cladArea)
{
    double connectors = m_fixed[kConnectors].quantity;
    if (connectorMode == 0) {
        if (connectors > 0) {
            // Both figures are rounded up to whole pieces: 2.3 m² gives 73.6, so 74 screws, and
            // 1.15, so 2 fastening sets.
            m_fixed[kScrews].quantity = std::ceil(cladArea * 32);
            m_fixed[kFasteningSets].quantity = std::ceil(cladArea * 0.5);
        }
        return;
    }
    if (connectorMode == 3) {
        m_fixed[kPackages10].quantity = connectors / 70;
        return;
    }
    if (connectorMode != 1 && connectorMode != 2) return;
    const struct {
        FixedItem item;
        double size;
    } packages[] = {{kPackages10, 70}, {kPackages5, 40}, {kPackages3, 27}, {kPackages1, 10}};
    // Largest package first, the remainder passed on to the next size. 100 connectors take one
    // package of 70, leave 30, take one of 27 and leave 3; the 40 and the 10 are not used.
    for (const auto& p : packages) {
        while (connectors >= p.size) {
            m_fixed[p.item].quantity += 1;
            connectors -= p.size;
        }
    }
    // Mode 2 puts the remainder into one more of the smallest package, so those 3 connectors
    // become a package and the connector line drops to 0. Mode 1 keeps them as 3 single
    // connectors.
    if (connectorMode == 2 && connectors > 0) {
        m_fixed[kPackages1].quantity += 1;
        connectors = 0;
    }
    m_fixed[kConnectors].quantity = connectors;
}

// Fills the quantities from the selection, or from one the user makes when it is empty. Quantities
// are added up and not reset here, so each list needs its own object. The return value is the
// number of objects examined, not of parts found; 0 also means that the selection was not made.
int CStueckliste::collect(const AcDbObjectIdArray& selection)
{
    // A rail or board mode that is none of the settings page's choices (an old or damaged
    // drawing) would count no rail or no board at all: it counts as the module's default.
    auto mode = [](const wchar_t* key, int choices, int fallback) {
        const int stored = setting(key);
        return stored >= 0 && stored < choices ? stored : fallback;
    };
    const int railMode = mode(L"STL_AUSGABE_SCHIENE_TYP", 3, 2);
    // Connector and filler modes are taken as stored: an unknown connector mode converts nothing,
    // and any filler mode but 0 means packages.
    const int connectorMode = setting(L"STL_AUSGABE_VERBINDER_TYP");
    const int boardMode = mode(L"STL_AUSGABE_BEPLANKUNGS_TYP", 3, 1);
    const int fillerMode = setting(L"STL_AUSGABE_SPACHTEL_TYP");

    AcDbObjectIdArray ids = selection;
    if (ids.isEmpty()) {
        if (!selectListObjects(ids)) return 0;
    }
    const int wholeWalls = setting(L"STL_GANZEWAND");
    // Has to come before the counting loop, because the objects added here are to be counted and
    // measured for cladding as well.
    if (wholeWalls != 0) extendToWholeWalls(ids);

    std::vector<int> railLengths;
    std::vector<AcDbObjectId> railIds;
    for (int i = 0; i < ids.length(); ++i) {
        const std::size_t before = railLengths.size();
        countReference(ids[i], railMode, railLengths);
        // Keeps railIds in step with railLengths, so the same index names a length and the
        // reference it came from, as both warnings need.
        if (railLengths.size() > before) railIds.push_back(ids[i]);
    }

    // In the metre and bar modes countReference stores a length only for a rail it refused, so any
    // entry here is a rail left out. One message is shown, naming the wall of the first.
    if (railMode != 2 && !railLengths.empty()) {
        std::wstring wall = washplanText(L"ohne Installationswand");
        if (std::unique_ptr<CInstwand> owner{openInstwand(railIds.front(), 0)}) wall = owner->getDisplayName();
        MessageBoxW(nullptr,
                    sformat(washplanText(L"Eine Schiene (%s) ist länger als %d mm oder hat keine gültige Länge; "
                                         L"sie fehlt in der Stückliste.")
                                .c_str(),
                            wall.c_str(), kBeyondAnyBar)
                        .c_str(),
                    nullptr, MB_OK | MB_ICONWARNING);
    }
    if (railMode == 2 && !railLengths.empty()) {
        std::vector<tStabStueck> pieces;
        // Pieces are added in the order of railLengths; the index from findTooLongPiece can
        // therefore be used on railLengths and railIds directly.
        for (int length : railLengths) pieces.push_back(tStabStueck{length, CString()});
        std::vector<t5mStab> bars;
        CStabVerschnitt cutter;
        if (cutter.cutPieces(pieces, bars)) {
            m_fixed[kRailsInBars].quantity = static_cast<double>(bars.size());
        } else if (const int tooLong = CStabVerschnitt::findTooLongPiece(pieces); tooLong >= 0) {
            // The rails stay out of the list; the planner learns which rail is at fault.
            std::wstring wall = washplanText(L"ohne Installationswand");
            if (std::unique_ptr<CInstwand> owner{openInstwand(railIds[static_cast<std::size_t>(tooLong)], 0)})
                wall = owner->getDisplayName();
            MessageBoxW(nullptr,
                        sformat(washplanText(L"Die Schiene von %d mm (%s) ist länger als ein Stab von %d mm und kann "
                                             L"nicht zugeschnitten werden.\nDie Schienen fehlen in der Stückliste.")
                                    .c_str(),
                                railLengths[static_cast<std::size_t>(tooLong)], wall.c_str(), kBarLength)
                            .c_str(),
                        nullptr, MB_OK | MB_ICONWARNING);
        }
    }

    CBeplankungsliste cladding;
    double area = 0.0;
    if (cladding.collect(ids)) {
        for (const tFlaechenStueck& piece : cladding.pieces()) area += piece.area();
    }
    // From mm² to m²; the board, filler and fixing figures below all work in m².
    area /= 1000000.0;
    // Mode 2 divides the area by the size of a board and may give a fraction, 6.75 m² being 4.5
    // boards; mode 1 counts the boards the cladding list laid out.
    if (boardMode == 0) m_fixed[kBoardsInArea].quantity = area;
    else if (boardMode == 2) m_fixed[kBoardsInPieces].quantity = area / kBoardArea;
    else if (boardMode == 1) m_fixed[kBoardsInPieces].quantity = static_cast<double>(cladding.boards().size());

    countConnectorPackages(connectorMode, area);

    // 0.3 kg of filler per m²: 10 m² need 3 kg, which is 3 on the kilogram line or 0.6 on the line
    // of 5 kg packages.
    const double filler = area * 0.3;
    if (fillerMode == 0) m_fixed[kFillerKilograms].quantity = filler;
    else m_fixed[kFillerPackages].quantity = filler / 5;
    return ids.length();
}

// Rebuilds the articles from the current quantities, so calling it again does not double them.
// Fixed lines come first in enum order, then catalogue items in the order they were first met,
// numbered without gaps. With nothing to list the user is told and the result is false.
bool CStueckliste::makeArticles()
{
    m_articles.clear();
    const bool longTexts = setting(L"STL_LANGTEXT") != 0;
    int position = 0;
    // Falls back to the short text when long texts are switched off or the product has none. The
    // product must not be null; both callers check that first.
    auto productText = [&](const nvkCatalogProduct* product) {
        std::wstring text = longTexts ? product->getLtext() : std::wstring();
        if (text.empty()) text = product->getKtext();
        return text;
    };
    for (int i = 0; i < kFixedItemCount; ++i) {
        const tItem& item = m_fixed[i];
        // Written as a negation so that a quantity that is not a number is skipped along with
        // zero, before a position is used up.
        if (!(item.quantity > 0)) continue;
        const FixedItem which = static_cast<FixedItem>(i);
        const bool takesProduct =
            which == kRailsInBars || which == kRailsInMetres || which == kConnectors || which == kJoints;
        CString text = item.text;
        CString number = fixedArticleNumber(which);
        if (takesProduct && item.product) {
            text = productText(item.product).c_str();
            number = item.product->getArtNr().c_str();
        }
        m_articles.push_back(std::make_unique<CArticle>(++position, item.quantity, item.unit, text, number));
    }
    for (const auto& item : m_catalogueItems) {
        std::wstring text = item->text.str();
        if (text.empty() && item->product) text = productText(item->product);
        std::wstring cleaned;
        for (wchar_t c : text) {
            if (c == L'\r') continue;
            cleaned += c == L'\t' ? L' ' : c;
        }
        // Text that already has line breaks keeps its own layout; only a single long line is
        // wrapped. Carriage returns are dropped and tabs turned into blanks beforehand.
        if (cleaned.find(L'\n') == std::wstring::npos) wrapArticleText(cleaned, 40, true);
        const std::wstring number = item->product ? beforeBar(item->product->getArtNr()) : std::wstring();
        m_articles.push_back(std::make_unique<CArticle>(++position, item->quantity, washplanText(L"Stck").c_str(),
                                                        cleaned.c_str(), number.c_str()));
    }
    if (!m_articles.empty()) return true;
    MessageBoxW(nullptr, washplanText(L"Keine Bauteile erkannt.").c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
}
