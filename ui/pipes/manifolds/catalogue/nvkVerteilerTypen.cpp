/*
 * Turns the content file of a manifold catalogue into the list of types the dialogs can offer.
 * readVerteilerTypes walks the "VERTEILERTYP" nodes, gathers what a type's records share in a
 * TypeDefaults and picks a reader by the construction word. readVariants takes the measures from
 * the file, readRvSet derives them from the tables of the parts set, and readRvSetVariants mixes
 * both. Each reader copies the defaults first, lays the variant's values over them and appends the
 * record only if plausible accepts it, so one bad variant does not cost the others.
 */
#include "nvkVerteilerTypen.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "CNode.h"
#include "Catabase.h"
#include "CTranslationModule.h"
#include "HostLog.h"
#include "NvkAnschlussBauteilData.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerPartsSets.h"
#include "sformat.h"

namespace {

using TypeList = std::vector<std::unique_ptr<nvkVerteilerBalkenDaten>>;

// Indexes into the dictionaries arrays; kDictLeaves and the kinds in getTypeDictRecord have to
// keep the same order.
enum Dict { kPipe = 0, kEnd = 1, kBend = 2, kReducer = 3, kFlange = 4 };
const wchar_t* const kDictLeaves[5] = {L"PIPE_DICT", L"END_DICT", L"BOGEN_DICT", L"REDU_DICT", L"FLANSCH_DICT"};

// The pattern must take a wide string first and a double second, as in "%ls %.0f".
std::wstring format(const wchar_t* pattern, const std::wstring& text, double value)
{
    return sformat(pattern, text.c_str(), value);
}

// The values of a leaf, 1-based as the tree counts them; empty without the leaf.
std::wstring value(const CNode& node, const wchar_t* key, int n = 1)
{
    // A missing leaf and an empty value look the same to the caller; where the difference matters,
    // has() is asked as well.
    const CLeaf* leaf = node.FindLeaf(key);
    return leaf ? leaf->GetStrLeafValue(n, L':') : std::wstring();
}

int valueCount(const CNode& node, const wchar_t* key)
{
    // Zero without the leaf, so loops over the values simply do not run.
    const CLeaf* leaf = node.FindLeaf(key);
    return leaf ? leaf->NrOfValues(L':') : 0;
}

bool has(const CNode& node, const wchar_t* key) { return node.FindLeaf(key) != nullptr; }

double number(const std::wstring& text)
{
    // Reading stops at the first character that does not belong to a number: "12mm" gives 12 and
    // "abc" gives 0. "nan" and "1e300" do come through as numbers, which is why the records go
    // through plausible afterwards.
    return text.empty() ? 0.0 : std::wcstod(text.c_str(), nullptr);
}

int integer(const std::wstring& text)
{
    // The cast narrows without notice, so flags, the fixed pitch and thicknesses are checked as
    // text with fitsInt too.
    return text.empty() ? 0 : static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// Whether a whole number of the file is one an int holds: a flag of 4294967297 would otherwise
// wrap to 1 (and 4294967296 to 0), a thickness beyond the range to a negative one.
bool fitsInt(const std::wstring& text)
{
    if (text.empty()) return true;
    // wcstoll sets errno on failure but does not clear it on success, so a leftover ERANGE would
    // reject a good number.
    errno = 0;
    const long long whole = std::wcstoll(text.c_str(), nullptr, 10);
    return errno != ERANGE && whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max();
}

// The values of a leaf from the second on, up to the first empty one, joined.
std::wstring joinedFrom2(const CNode& node, const wchar_t* key, const wchar_t* separator)
{
    // "a:b:c" with a blank as separator gives "b c"; "a:b::d" gives "b", since the empty third
    // value ends the text.
    std::wstring joined;
    const int count = valueCount(node, key);
    for (int n = 2; n <= count; ++n) {
        const std::wstring part = value(node, key, n);
        if (part.empty()) break;
        if (n > 2) joined += separator;
        joined += part;
    }
    return joined;
}

// A content file is installation data that may be damaged: a variant whose sizes no manifold
// has ("nan", "1e300", a negative width) would reach the beam's block and every nozzle
// distance. It is named on the command line and not offered. No beam is wider, higher or
// longer between nozzles than 10 m; amplitudes are lengths of the same kind.
constexpr double kMostMeasure = 10000.0;

// Both ends belong to the range: 0 and 10000 pass, while -1, 10000.5 and NaN fail.
bool withinMeasure(double value) { return std::isfinite(value) && value >= 0.0 && value <= kMostMeasure; }

// Call this last, when all measures of the record are set. wholesFit carries the caller's checks
// on the raw texts, because a number that wrapped on its way into an int can no longer be told
// from a good one in the record.
bool plausible(const nvkVerteilerBalkenDaten& record, const std::wstring& folder, bool wholesFit = true)
{
    // The heat output is no length, so it has no upper limit here and only has to be finite and
    // not negative.
    bool sound = wholesFit && std::isfinite(record.heatOutput) && record.heatOutput >= 0.0 &&
                 withinMeasure(record.nominalSize) && withinMeasure(record.largestNozzle);
    for (double measure : {record.width, record.height, record.startDistance, record.endDistance, record.nozzlePitch,
                           record.endPitch})
        sound = sound && withinMeasure(measure);
    // The list holds nozzle sizes and amplitudes in turn; both are held to the same limit.
    for (double amplitude : record.amplitudes) sound = sound && withinMeasure(amplitude);
    if (!sound)
        acutPrintf(L"\n%ls: %ls: %ls", folder.c_str(), record.displayName.c_str(),
                   nvkTubeplanText(L"Unmögliche Maße im Verteilerkatalog, nicht angeboten").c_str());
    return sound;
}

// What every record of a type starts with.
struct TypeDefaults {
    // Collected once per type node and only read afterwards. The picture and drawing already carry
    // the folder of the content file; title and body are the fallback for variants without a
    // description of their own.
    std::wstring id, name, word, picture, drawing, partsSet, title, body;
    std::wstring dictionaries[5];
    int connectionType = 1;
    int frontRear = 0;
    int downward = 0;
};

// Has to run before a variant's own values are read, because it overwrites the fields without
// looking at them. The id, title and body are not copied here: the readers build the display name
// from the id, and readDescription deals with the texts.
void applyDefaults(nvkVerteilerBalkenDaten& record, const TypeDefaults& type)
{
    record.constructionWord = type.word;
    record.kind = verteilerKindOf(type.word);
    record.picture = type.picture;
    record.typeName = type.name;
    record.frontRearForbidden = type.frontRear;
    record.downwardForbidden = type.downward;
    record.partsSet = type.partsSet;
    for (int i = 0; i < 5; ++i) record.dictionaries[i] = type.dictionaries[i];
    record.blockDrawing = type.drawing;
    record.connectionType = type.connectionType;
}

// "beschreibung" of a variant: its own title and body, else the type's.
void readDescription(nvkVerteilerBalkenDaten& record, const CNode& variant, const TypeDefaults& type)
{
    // Title and body are taken together from one source: a variant with a title but no further
    // values gets an empty body, not the type's. The variant's lines are joined with line breaks,
    // whereas the type's were joined with blanks.
    const std::wstring title = value(variant, L"beschreibung");
    if (has(variant, L"beschreibung") && !title.empty()) {
        record.descriptionTitle = title;
        record.descriptionBody = joinedFrom2(variant, L"beschreibung", L"\r\n");
    } else {
        record.descriptionTitle = type.title;
        record.descriptionBody = type.body;
    }
}

// "P-100:2:3": P-102 under 2 and P-103 under 3; the base is cut at its last dash.
void readArticleTable(std::map<int, std::wstring>& table, const CNode& variant, const wchar_t* key)
{
    // For "A-B-100:4" the last dash gives the prefix "A-B" and the number 100, so the table gets
    // "A-B-104" under 4.
    const std::wstring base = value(variant, key);
    if (base.empty()) return;
    const std::size_t dash = base.rfind(L'-');
    const std::wstring prefix = dash == std::wstring::npos ? std::wstring() : base.substr(0, dash);
    // Article numbers are the catalogue's: one at the end of the int range goes on counting
    // instead of wrapping round.
    const std::wstring baseText = dash == std::wstring::npos ? base : base.substr(dash + 1);
    const long long baseNumber = baseText.empty() ? 0 : std::wcstoll(baseText.c_str(), nullptr, 10);
    const int count = valueCount(variant, key);
    for (int n = 2; n <= count; ++n) {
        const std::wstring countText = value(variant, key, n);
        // An empty count is passed over and the following ones still count, unlike in joinedFrom2,
        // where an empty value ends the reading.
        if (countText.empty()) continue;
        const int k = integer(countText);
        long long number = 0;
        // A sum that does not fit gives no entry for this count rather than a wrong article
        // number.
        if (__builtin_add_overflow(baseNumber, static_cast<long long>(k), &number)) continue;
        // A count that appears twice keeps the later entry.
        table[k] = sformat(L"%ls-%lld", prefix.c_str(), number);
    }
}

std::unique_ptr<CnvkVerteilerZubehoer> readAccessory(const CNode& node)
{
    // Works through the leaves in stored order, so a repeated key overwrites the earlier value,
    // and keys not named below are ignored.
    auto accessory = std::make_unique<CnvkVerteilerZubehoer>();
    for (int i = 0; i < node.NrOfLeaves(); ++i) {
        const CLeaf* leaf = node.GetLeafAt(i);
        const std::wstring& key = leaf->GetKey();
        const std::wstring first = leaf->GetStrLeafValue(1, L':');
        if (key == L"artnr") {
            accessory->catalogue = first;
            accessory->article = leaf->GetStrLeafValue(2, L':');
            // The catalogue's material database gives the texts of a known article.
            if (!accessory->catalogue.empty() && matLoadDatabase(accessory->catalogue.c_str(), 1) == 0) {
                // An id of 0 counts as an unknown article; both texts then stay empty and the
                // short text falls back on "beschreibung" below.
                if (const unsigned long id = matIdOfKey(accessory->article.c_str())) {
                    matShortText(accessory->shortText, id);
                    matLongText(accessory->longText, id);
                }
            }
        } else if (key == L"standart") {
            accessory->selected = integer(first);
        } else if (key == L"konsole") {
            accessory->console = integer(first);
        } else if (key == L"einheit") {
            // A unit that is none of these words leaves the default, counting in pieces.
            if (first == L"stk") accessory->unit = CnvkVerteilerZubehoer::kPieces;
            else if (first == L"len") accessory->unit = CnvkVerteilerZubehoer::kPerLength;
            else if (first == L"vlstutzen") accessory->unit = CnvkVerteilerZubehoer::kPerFlowNozzle;
            else if (first == L"rlstutzen") accessory->unit = CnvkVerteilerZubehoer::kPerReturnNozzle;
        } else if (key == L"isolierungdicke") {
            accessory->insulationThickness = integer(first);
            // The leaf alone makes the accessory an insulation offer, even with a thickness of 0.
            accessory->insulation = 1;
        }
    }
    // The catalogue text stands before the type's own.
    if (accessory->shortText.empty())
        if (const CLeaf* leaf = node.FindLeaf(L"beschreibung")) leaf->GetOnlyValue(accessory->shortText);
    return accessory;
}

// The accessories of a variant's "zubehör" node and the set-up itself as the last one; a
// variant without the node has none.
void readAccessories(nvkVerteilerBalkenDaten& record, const CNode& variant, bool setUpArticle)
{
    const CNode* list = variant.FindChild(L"zubehör");
    if (!list) return;
    for (int i = 0; i < list->NrOfChildren(); ++i) record.accessories.push_back(readAccessory(*list->GetChildAt(i)));
    // Added even when the node has no children, so an empty "zubehör" still gives one accessory,
    // already selected.
    auto setUp = std::make_unique<CnvkVerteilerZubehoer>();
    setUp->shortText = nvkTubeplanText(L"Verteileraufbau");
    setUp->unit = CnvkVerteilerZubehoer::kPerSetUp;
    setUp->selected = 1;
    // readVariants asks for the article "aufbau"; readRvSetVariants leaves the article empty.
    if (setUpArticle) setUp->article = L"aufbau";
    record.accessories.push_back(std::move(setUp));
}

// Every accessory's insulation thickness is a whole number of mm an int holds, none negative.
bool thicknessesFit(const CNode& variant)
{
    // Works on the tree and not on the finished accessories, because there a thickness that
    // wrapped could pass for a sensible one.
    const CNode* list = variant.FindChild(L"zubehör");
    if (!list) return true;
    for (int i = 0; i < list->NrOfChildren(); ++i) {
        const CNode& node = *list->GetChildAt(i);
        for (int n = 0; n < node.NrOfLeaves(); ++n) {
            const CLeaf* leaf = node.GetLeafAt(n);
            if (leaf->GetKey() != L"isolierungdicke") continue;
            const std::wstring first = leaf->GetStrLeafValue(1, L':');
            if (!fitsInt(first) || integer(first) < 0) return false;
        }
    }
    return true;
}

// One record per child node, with the measures taken from the file itself. A child is left out
// when it has no "Masse" or when its numbers are not plausible.
void readVariants(const CNode& typeNode, const TypeDefaults& type, const std::wstring& folder, TypeList& list)
{
    for (int i = 0; i < typeNode.NrOfChildren(); ++i) {
        const CNode& variant = *typeNode.GetChildAt(i);
        auto record = std::make_unique<nvkVerteilerBalkenDaten>();
        applyDefaults(*record, type);
        // The variant's own word replaces the type's for the beam kind only; which reader handles
        // the variant was already decided by the type's word.
        if (has(variant, L"TYP")) {
            record->constructionWord = value(variant, L"TYP");
            record->kind = verteilerKindOf(record->constructionWord);
        }
        record->selectionLabel = value(variant, L"Select");
        // The id names the variant and the selection label stands in for it: type "A" with
        // "Select" 50 and no "ID" is shown as "A 50".
        const std::wstring variantId = has(variant, L"ID") ? value(variant, L"ID") : record->selectionLabel;
        record->displayName = type.id + L" " + variantId;
        // Only a leaf that is there replaces the type's drawing; the same goes for the picture
        // below.
        if (has(variant, L"DWG")) record->blockDrawing = folder + value(variant, L"DWG");
        if (has(variant, L"BMP")) record->picture = folder + value(variant, L"BMP");
        record->heatOutput = number(value(variant, L"Leistung20K"));
        // Without measures the variant cannot be built: not offered.
        if (!has(variant, L"Masse")) continue;
        record->width = number(value(variant, L"Masse", 1));
        record->height = number(value(variant, L"Masse", 2));
        record->largestNozzle = number(value(variant, L"MaxStutzen"));
        // The four values are start distance, end distance, nozzle pitch and fixed pitch. Without
        // the leaf they stay 0, which plausible accepts.
        if (has(variant, L"Raster")) {
            record->startDistance = number(value(variant, L"Raster", 1));
            record->endDistance = number(value(variant, L"Raster", 2));
            record->nozzlePitch = number(value(variant, L"Raster", 3));
            record->fixedPitch = integer(value(variant, L"Raster", 4));
        }
        record->description = value(variant, L"Descr");
        // Pairs of nozzle size and amplitude; a lone last value has no amplitude and is left out.
        const int amplitudeValues = valueCount(variant, L"sinusamplitude");
        // With five values the loop takes 1 with 2 and 3 with 4, then stops because a sixth is
        // missing. The list thus has an even length, and readers can step through it in twos.
        for (int n = 1; n + 1 <= amplitudeValues; n += 2) {
            record->amplitudes.push_back(number(value(variant, L"sinusamplitude", n)));
            record->amplitudes.push_back(number(value(variant, L"sinusamplitude", n + 1)));
        }
        readDescription(*record, variant, type);
        readArticleTable(record->flangedArticles, variant, L"artnr_fl");
        readArticleTable(record->threadedArticles, variant, L"artnr_gew");
        // "artnr_var" goes first; "artnr" is used when it is missing or empty.
        if (has(variant, L"artnr_var")) record->articleNumber = value(variant, L"artnr_var");
        if (record->articleNumber.empty()) record->articleNumber = value(variant, L"artnr");
        readAccessories(*record, variant, true);
        // The fixed pitch is the fourth "Raster" value and went through integer(), so its text is
        // checked here. Without the leaf the text is empty, which fits.
        if (!plausible(*record, folder, fitsInt(value(variant, L"Raster", 4)) && thicknessesFit(variant))) continue;
        list.push_back(std::move(record));
    }
}

// "RV_SET": one record per size that the pipe table and the end-cap table both have, but the
// smallest: its nozzles are one size below the beam.
void readRvSet(const TypeDefaults& type, const std::wstring& folder, TypeList& list)
{
    // The child nodes play no part for this word: the parts set alone decides which sizes there
    // are. If the set or one of its two tables cannot be opened, the type adds no records.
    const AcDbObjectId setId = findOrLoadPartsSet(type.partsSet);
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return;
    const AcDbObjectId pipeId = set->getDataDictId(type.dictionaries[kPipe]);
    const AcDbObjectId endId = set->getDataDictId(type.dictionaries[kEnd]);
    // The set was only needed for the two ids and is closed before the tables are opened.
    set.close();
    AcDbObjectPointer<nvkPartsDataDict> pipes(pipeId, AcDb::kForRead);
    AcDbObjectPointer<nvkPartsDataDict> ends(endId, AcDb::kForRead);
    if (pipes.openStatus() != Acad::eOk || ends.openStatus() != Acad::eOk) return;
    std::vector<double> pipeSizes, endSizes, sizes;
    pipes->getDataArray(1, pipeSizes);
    ends->getDataArray(1, endSizes);
    // Keeps the order of the pipe table, and the break stops a size from being taken twice for one
    // pipe entry. Pipes 50, 65, 80, 100 and caps 65, 80, 100 leave 65, 80, 100. The loop below
    // takes the entry before as the next smaller size, so it relies on the table running upwards.
    for (double dn : pipeSizes)
        for (double end : endSizes)
            if (std::fabs(dn - end) <= 1e-10) {
                sizes.push_back(dn);
                break;
            }
    double width = 0.0;
    // Starts at the second size, as each record needs the one before for its largest nozzle. Sizes
    // 65, 80, 100 give a DN 80 beam with nozzles up to 65 and a DN 100 beam with nozzles up to 80;
    // fewer than two sizes give no record.
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        double pitch = 0.0;
        AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> cap(ends->getAt(sizes[i]), AcDb::kForRead);
        if (cap.openStatus() == Acad::eOk) {
            // Half the largest nozzle with a fifth added, plus the length of the cap: a nozzle
            // size of 80 and a cap of 40 give 48 + 40 = 88. The result serves as start distance,
            // end distance and end pitch alike.
            pitch = sizes[i - 1] * 0.5 * 1.2 + cap->laenge;
            width = cap->durchmesser;
        }
        auto record = std::make_unique<nvkVerteilerBalkenDaten>();
        applyDefaults(*record, type);
        record->kind = nvkVerteilerBalkenDaten::kTubular;
        record->selectionLabel = basekit::formatNumber(L"DN %.0f", sizes[i]);
        record->description = basekit::formatNumber(L"Rundrohrverteiler DN %.0f\n", sizes[i]);
        record->fixedPitch = 0;
        record->largestNozzle = sizes[i - 1];
        record->startDistance = record->endDistance = record->endPitch = pitch;
        record->width = record->height = width;
        // The type's table names give way to the ids of the two tables really used. The other
        // three stay empty, so getTypeDictRecord finds no bends, reducers or flanges for such a
        // record.
        for (int d = 0; d < 5; ++d) record->dictionaries[d].clear();
        record->dictionaries[kPipe] = pipes->getStrId();
        record->dictionaries[kEnd] = ends->getStrId();
        record->nominalSize = sizes[i];
        record->displayName = format(L"%ls %.0f", type.id, sizes[i]);
        // A damaged end-cap row would reach the beam's length and width as it is.
        if (!plausible(*record, folder)) continue;
        list.push_back(std::move(record));
    }
}

// "RV_SET_2" and "RV_SET_PURAVENT": one record per child, its size from "DN".
void readRvSetVariants(const CNode& typeNode, const TypeDefaults& type, const std::wstring& folder, TypeList& list)
{
    // Here the children name the sizes and the pipe table only supplies the outer measure. Without
    // the set or its pipe table the type adds no records.
    const AcDbObjectId setId = findOrLoadPartsSet(type.partsSet);
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return;
    const AcDbObjectId pipeId = set->getDataDictId(type.dictionaries[kPipe]);
    set.close();
    AcDbObjectPointer<nvkDbRohrDataDict> pipes(pipeId, AcDb::kForRead);
    if (pipes.openStatus() != Acad::eOk) return;
    const bool puravent = type.word == L"RV_SET_PURAVENT";
    for (int i = 0; i < typeNode.NrOfChildren(); ++i) {
        const CNode& variant = *typeNode.GetChildAt(i);
        auto record = std::make_unique<nvkVerteilerBalkenDaten>();
        applyDefaults(*record, type);
        record->kind = puravent ? nvkVerteilerBalkenDaten::kPuravent : nvkVerteilerBalkenDaten::kTubular;
        const double dn = number(value(variant, L"DN"));
        record->nominalSize = dn;
        AcDbObjectPointer<nvkDbRohrDataDictRecord> row(pipes->getAt(dn), AcDb::kForRead);
        // A tube is as high as it is wide, so one diameter from the table fills both.
        if (row.openStatus() == Acad::eOk) record->width = record->height = row->durchmesser;
        record->selectionLabel = basekit::formatNumber(L"DN %.0f", dn);
        record->description = basekit::formatNumber(L"Rundrohrverteiler DN %.0f\n", dn);
        record->fixedPitch = 0;
        record->displayName = format(L"%ls %.0f", type.id, dn);
        record->largestNozzle = number(value(variant, L"MaxStutzen"));
        record->startDistance = record->endDistance = 0.0;
        // "Raster" has another layout here than in readVariants: the first value is the end pitch
        // and the second the nozzle pitch.
        if (has(variant, L"Raster")) {
            record->endPitch = number(value(variant, L"Raster", 1));
            record->nozzlePitch = number(value(variant, L"Raster", 2));
        } else if (puravent) {
            // Without "Raster" the distances follow from the size: DN 100 gives an end pitch of
            // 300 and a nozzle pitch of 250. The other word gives 250 for the nozzle pitch and
            // both end distances, and its end pitch stays 0.
            record->endPitch = 3.0 * dn;
            record->nozzlePitch = 2.5 * dn;
        } else {
            record->nozzlePitch = record->startDistance = record->endDistance = 2.5 * dn;
        }
        if (record->articleNumber.empty()) record->articleNumber = value(variant, L"artnr");
        // Replaces the description made from the size above, so it has to come after it.
        if (has(variant, L"Descr")) record->description = value(variant, L"Descr");
        readDescription(*record, variant, type);
        readAccessories(*record, variant, false);
        // These records have no fixed pitch from the file, so the thicknesses are the only whole
        // numbers to check.
        if (!plausible(*record, folder, thicknessesFit(variant))) continue;
        list.push_back(std::move(record));
    }
}

}  // namespace

// Compares whole words, case included. Any other word, the empty one too, counts as a scale block,
// so a variant with an unfamiliar "TYP" is still read.
int verteilerKindOf(const std::wstring& word)
{
    if (word == L"EV_SCALEBLOCK") return nvkVerteilerBalkenDaten::kScaleBlock;
    if (word == L"EV_DOUBLE_SCALEBLOCK") return nvkVerteilerBalkenDaten::kDoubleScaleBlock;
    if (word == L"KV_SINUS_BOGEN") return nvkVerteilerBalkenDaten::kSinusBogen;
    if (word == L"KV_SINUS1" || word == L"KV_SCALEBLOCK") return nvkVerteilerBalkenDaten::kSinus;
    if (word == L"RV_SET" || word == L"RV_SET_2") return nvkVerteilerBalkenDaten::kTubular;
    if (word == L"RV_SET_PURAVENT") return nvkVerteilerBalkenDaten::kPuravent;
    return nvkVerteilerBalkenDaten::kScaleBlock;
}

// Appends to the list and does not clear it. The result is 0 only when there is no file name or
// the file cannot be read; a file that yields no types still gives 1.
int readVerteilerTypes(const std::wstring& contentFile, TypeList& list)
{
    CNode root;
    if (contentFile.empty() || !root.ReadFromFile(contentFile, L':')) return 0;
    // The translation may be null. The wordbook files are scanned before the types are read,
    // because texts such as the name of the set-up accessory are looked up along the way.
    if (CTranslationModule* translation = nvkTubeplanTranslation()) translation->ScanWordbookFiles(contentFile);
    // Either kind of slash ends the folder, which keeps its last slash so that file names can be
    // appended directly. A bare file name gives an empty folder, and the names stay relative.
    const std::size_t slash = contentFile.find_last_of(L"/\\");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : contentFile.substr(0, slash + 1);
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        const CNode& typeNode = *root.GetChildAt(i);
        if (typeNode.GetName() != L"VERTEILERTYP") continue;
        // The three leaves only have to be there, and a type without one of them is passed over
        // without a message.
        if (!has(typeNode, L"ID") || !has(typeNode, L"NAME") || !has(typeNode, L"TYP")) continue;
        TypeDefaults type;
        type.id = value(typeNode, L"ID");
        type.name = value(typeNode, L"NAME");
        type.word = value(typeNode, L"TYP");
        if (has(typeNode, L"BMP")) type.picture = folder + value(typeNode, L"BMP");
        if (has(typeNode, L"DWG")) type.drawing = folder + value(typeNode, L"DWG");
        if (has(typeNode, L"VERTEILERANSCHLUSS"))
            type.connectionType =
                NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(value(typeNode, L"VERTEILERANSCHLUSS"));
        type.partsSet = value(typeNode, L"SET");
        // A dictionary the type does not name stays empty, which getTypeDictRecord takes as no
        // table.
        for (int d = 0; d < 5; ++d) type.dictionaries[d] = value(typeNode, kDictLeaves[d]);
        const std::wstring frontRear = value(typeNode, L"FRONTREARNOTPOSSIBLE");
        const std::wstring downward = value(typeNode, L"STUTZENUNTENNOTPOSSIBLE");
        if (!fitsInt(frontRear) || !fitsInt(downward)) {
            // A wrapped flag would allow what the type forbids: the type is named and not offered.
            acutPrintf(L"\n%ls: %ls: %ls", folder.c_str(), type.id.c_str(),
                       nvkTubeplanText(L"Unmögliche Maße im Verteilerkatalog, nicht angeboten").c_str());
            continue;
        }
        type.frontRear = integer(frontRear);
        type.downward = integer(downward);
        const std::wstring title = value(typeNode, L"beschreibung");
        if (!title.empty()) {
            type.title = title;
            type.body = joinedFrom2(typeNode, L"beschreibung", L" ");
        }
        // Only the first three characters are compared: "EV_SCALEBLOCK" goes to readVariants, and
        // so does any word without "RV_" in front. An "RV_" word other than the three named here
        // matches no branch and adds no records.
        if (type.word.compare(0, 3, L"RV_") != 0) readVariants(typeNode, type, folder, list);
        else if (type.word == L"RV_SET") readRvSet(type, folder, list);
        else if (type.word == L"RV_SET_2" || type.word == L"RV_SET_PURAVENT") readRvSetVariants(typeNode, type, folder, list);
    }
    return 1;
}
