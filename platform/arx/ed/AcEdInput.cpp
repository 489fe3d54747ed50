/*
 * Draws tokens from HostInput and turns them into points, numbers, strings, keywords or entities.
 * Most prompts hand a parser to runPrompt, which deals with Escape, Enter, keywords and asking
 * again; acedGetString and the entity picks read a single token themselves. All share one
 * PromptState: acedInitGet loads flags and keywords that the next prompt uses up, while the last
 * input and last point stay for acedGetInput and for relative coordinates. Keyword lists are read
 * into tables, kept per thread and searched by arxMatchKeyword.
 */
#include "AcEdInput.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <numbers>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdPick.h"
#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"
#include "AcRxClass.h"
#include "HostInput.h"
#include "HostLog.h"

namespace {

// The flags and keywords serve one prompt and are then cleared; lastInput and lastPoint outlive it
// until another answer replaces them.
struct PromptState {
    int flags = 0;
    std::wstring keywords;  // the list of the next prompt
    std::wstring lastInput;
    double lastPoint[3] = {0, 0, 0};
};

PromptState& state()
{
    static PromptState s;
    return s;
}

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Escape typed at a prompt: the host shows "*Cancel*" whichever kind of prompt it was.
int escaped()
{
    HostLog::instance().write(L"*Cancel*\n");
    return RTCAN;
}

// One prompt's common loop: Escape and an empty queue cancel; Enter is "none" unless
// RSG_NONULL; keywords answer RTKWORD; everything else goes to the parser.
template <typename Parser>
int runPrompt(const wchar_t* prompt, Parser parse, const wchar_t* requirement)
{
    // Flags and keywords are moved into locals before the loop. Every retry of this prompt still
    // sees them, and the shared state is already empty for the next prompt, however this one ends.
    const int flags = state().flags;
    state().flags = 0;
    std::wstring keywords;
    keywords.swap(state().keywords);
    for (;;) {
        InputToken token;
        if (!HostInput::instance().prompt(prompt ? prompt : L"", token)) return RTCAN;
        if (upper(token.text) == kEscapeToken) return escaped();
        if (token.isEnter()) {
            // With RSG_NONULL an Enter uses up its token, reports the requirement and asks again
            // with the next token.
            if (flags & RSG_NONULL) {
                HostLog::instance().error(requirement);
                continue;
            }
            return RTNONE;
        }
        std::wstring keyword;
        // Keywords are tried before the parser, so a list containing the word "3" makes a typed 3
        // a keyword even at a number prompt. What acedGetInput later returns is the global name,
        // not the text as typed.
        if (arxMatchKeyword(keywords, token.text, keyword) > 0) {
            state().lastInput = keyword;
            return RTKWORD;
        }
        int result = parse(token.text, flags);
        if (result == RTNORM) return RTNORM;
        // Arbitrary text is taken only after the parser has refused it, so a valid number still
        // answers RTNORM. A value refused by the flags also lands here: "-5" under RSG_NONEG and
        // RSG_OTHER comes back as RTKWORD with the text "-5".
        if (flags & RSG_OTHER) {
            state().lastInput = token.text;
            return RTKWORD;
        }
        HostLog::instance().error(std::wstring(requirement) + L" (script line " + std::to_wstring(token.line) + L")");
    }
}

bool parseNumber(const std::wstring& text, double& value)
{
    try {
        // std::stod stops at the first character it cannot use: "12abc" gives 12 with used at 2,
        // and the comparison with the length 5 refuses it. It also reads "inf" and "nan", which
        // isfinite turns away, and throws when there is no number or it is out of range. The
        // output may already be changed when the result is false.
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && std::isfinite(value);
    } catch (...) {
        return false;
    }
}

bool numberAllowed(double value, int flags)
{
    // Zero is not negative, so RSG_NONEG alone lets 0 through; a strictly positive value needs
    // both flags, 2 + 4 = 6.
    if ((flags & RSG_NOZERO) && value == 0) return false;
    if ((flags & RSG_NONEG) && value < 0) return false;
    return true;
}

void copyOut(const std::wstring& text, wchar_t* result, std::size_t size)
{
    if (!result || size == 0) return;
    // wcsncpy writes no terminator when the text fills the count, so the last element is set by
    // hand. A buffer of 133 holds at most 132 characters, and longer text is cut.
    std::wcsncpy(result, text.c_str(), size - 1);
    result[size - 1] = L'\0';
}

// Length the host assumes for the old, unsized result buffers.
constexpr std::size_t kDefaultResultSize = 133;

}  // namespace

bool arxParsePoint(const std::wstring& input, ads_point point)
{
    std::wstring text = input;
    bool relative = !text.empty() && text[0] == L'@';
    if (relative) text.erase(0, 1);
    if (relative && text.empty()) {
        // "@" alone: no distance from the last point, the last point itself.
        for (int i = 0; i < 3; ++i) point[i] = state().lastPoint[i];
        return true;
    }
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        // An empty piece is kept: "1,,2" becomes "1", "" and "2", and parseNumber then refuses the
        // middle one.
        std::size_t comma = text.find(L',', start);
        parts.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    // A single number is not a point, which lets the distance and angle prompts go on to read it
    // as a plain value.
    if (parts.size() < 2 || parts.size() > 3) return false;
    double values[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parseNumber(parts[i], values[i])) return false;
    }
    // The output is written only once every part has parsed. A missing z counts as 0 before the
    // last point is added: with the last point at 10,10,3, "@5,2" gives 15,12,3, while "5,2" gives
    // 5,2,0.
    for (int i = 0; i < 3; ++i) point[i] = values[i] + (relative ? state().lastPoint[i] : 0.0);
    return true;
}

void arxLastPoint(ads_point point)
{
    for (int i = 0; i < 3; ++i) point[i] = state().lastPoint[i];
}

void arxSetLastPoint(const ads_point point)
{
    for (int i = 0; i < 3; ++i) state().lastPoint[i] = point[i];
}

// A keyword list read into its words, with what matching needs of each word worked out once.
class ArxKeywordList {
public:
    struct Word {
        std::wstring local, global;            // as written
        std::wstring localUpper, globalUpper;  // for the case-insensitive comparison
        std::size_t localCapitals = 0, globalCapitals = 0;  // the leading capitals and digits
    };
    // The exact text the table was read from; arxReadKeywordList compares it to find a list it has
    // kept.
    std::wstring source;
    std::vector<Word> words;
    // The upper-case first characters of the local and of the global words: a typed text that
    // starts with none of them (a point, a number) is no keyword, whatever the list's length.
    std::wstring localFirsts, globalFirsts;
};

namespace {

// "LInks" gives 2 and "2P" gives 2. "eXit" gives 0 because it starts in lower case, and such a
// word matches only when typed in full.
std::size_t leadingCapitals(const std::wstring& word)
{
    std::size_t capitals = 0;
    while (capitals < word.size() && (std::iswupper(word[capitals]) || std::iswdigit(word[capitals]))) ++capitals;
    return capitals;
}

std::shared_ptr<ArxKeywordList> readKeywordList(const std::wstring& keywordList)
{
    std::vector<std::wstring> locals, globals;
    bool inGlobals = false;
    std::wstring word;
    // Ends the current word. Runs of blanks leave it empty and are skipped, so no stored word is
    // empty. Only "_" standing alone switches to the global names; "_Yes" would be an ordinary
    // word.
    auto flush = [&] {
        if (word.empty()) return;
        if (word == L"_") inGlobals = true;
        else (inGlobals ? globals : locals).push_back(word);
        word.clear();
    };
    for (wchar_t c : keywordList) {
        if (c == L' ' || c == L'\t') flush();
        else word += c;
    }
    // The last word has no blank after it and has to be stored here.
    flush();
    auto table = std::make_shared<ArxKeywordList>();
    table->source = keywordList;
    for (std::size_t i = 0; i < locals.size(); ++i) {
        ArxKeywordList::Word entry;
        entry.local = locals[i];
        // Names pair up by position: "Ja Nein _ Yes No" ties Nein to No. A local word without a
        // partner serves as its own global name, and surplus global names are dropped.
        entry.global = i < globals.size() ? globals[i] : locals[i];
        entry.localUpper = upper(entry.local);
        entry.globalUpper = upper(entry.global);
        entry.localCapitals = leadingCapitals(entry.local);
        entry.globalCapitals = leadingCapitals(entry.global);
        if (table->localFirsts.find(entry.localUpper[0]) == std::wstring::npos) table->localFirsts += entry.localUpper[0];
        if (table->globalFirsts.find(entry.globalUpper[0]) == std::wstring::npos) table->globalFirsts += entry.globalUpper[0];
        table->words.push_back(std::move(entry));
    }
    return table;
}

}  // namespace

// A prompt asks with the same list for every input of a step and the steps of a command repeat
// their lists: the last few lists read are kept, so matching a typed word reads no list again.
std::shared_ptr<const ArxKeywordList> arxReadKeywordList(const std::wstring& keywordList)
{
    constexpr std::size_t kKept = 8;
    // Each thread keeps its own tables, so no lock is needed.
    thread_local std::vector<std::shared_ptr<const ArxKeywordList>> kept;
    thread_local std::size_t next = 0;
    for (const auto& table : kept) {
        if (table->source == keywordList) return table;
    }
    std::shared_ptr<const ArxKeywordList> table = readKeywordList(keywordList);
    if (kept.size() < kKept) {
        kept.push_back(table);
    } else {
        // Once eight lists are kept, new ones overwrite the slots in turn: the ninth takes slot 0,
        // the tenth slot 1. A hit does not change that order. A caller still holding a replaced
        // table keeps it alive through its shared_ptr.
        kept[next] = table;
        next = (next + 1) % kKept;
    }
    return table;
}

const std::wstring& arxKeywordListText(const ArxKeywordList& keywordList) { return keywordList.source; }

int arxMatchKeyword(const ArxKeywordList& table, const std::wstring& typed, std::wstring& global)
{
    const bool wantsGlobal = !typed.empty() && typed[0] == L'_';
    const std::size_t first = wantsGlobal ? 1 : 0;
    // Empty input and a lone "_" name no keyword.
    if (typed.size() <= first) return 0;
    const std::wstring& firsts = wantsGlobal ? table.globalFirsts : table.localFirsts;
    // This test spares most points and numbers the upper-case copy and the walk through the words.
    if (firsts.find(static_cast<wchar_t>(std::towupper(typed[first]))) == std::wstring::npos) return 0;
    const std::wstring text = upper(typed.substr(first));
    for (std::size_t i = 0; i < table.words.size(); ++i) {
        const ArxKeywordList::Word& word = table.words[i];
        const std::wstring& full = wantsGlobal ? word.globalUpper : word.localUpper;
        const std::size_t capitals = wantsGlobal ? word.globalCapitals : word.localCapitals;
        // For "LInks", "L" is shorter than the two capitals and fails, "lin" matches as a prefix,
        // and "LINKSX" fails because it is longer than the word. With several candidates the first
        // in list order wins.
        bool matches = text == full ||
                       (capitals > 0 && text.size() >= capitals && full.compare(0, text.size(), text) == 0);
        if (matches) {
            // The global name is returned even when the local one was typed: "n" against "Ja Nein
            // _ Yes No" gives "No" and the number 2. Without a match the output string is left as
            // it was.
            global = word.global;
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int arxMatchKeyword(const std::wstring& keywordList, const std::wstring& typed, std::wstring& global)
{
    return arxMatchKeyword(*arxReadKeywordList(keywordList), typed, global);
}

int acedInitGet(int flags, const wchar_t* keywordList)
{
    state().flags = flags;
    // Each call replaces the previous setting entirely; a null list drops keywords still waiting
    // from an earlier call.
    state().keywords = keywordList ? keywordList : L"";
    return RTNORM;
}

int arxTakeInitGet(std::wstring& keywordList)
{
    int flags = state().flags;
    // The swap puts the caller's old text into the shared state, so it has to be cleared
    // afterwards or it would serve as the next prompt's keywords.
    keywordList.swap(state().keywords);
    state().keywords.clear();
    state().flags = 0;
    return flags;
}

int acedGetInput(wchar_t* result) { return acedGetInput(result, kDefaultResultSize); }

int acedGetInput(wchar_t* result, std::size_t size)
{
    // The text is not used up: it can be read again until the next RTKWORD answer replaces it.
    copyOut(state().lastInput, result, size);
    return RTNORM;
}

int acedGetPoint(const ads_point, const wchar_t* prompt, ads_point result)
{
    ads_point point = {0, 0, 0};
    int rc = runPrompt(prompt, [&](const std::wstring& text, int) { return arxParsePoint(text, point) ? RTNORM : RTERROR; },
                       L"Point or option keyword required.");
    if (rc == RTNORM) {
        // The parser fills a local point, so the caller's result and the last point stay untouched
        // on Enter, Escape or a keyword. After a real answer the next "@" counts from this point.
        for (int i = 0; i < 3; ++i) result[i] = point[i];
        arxSetLastPoint(point);
    }
    return rc;
}

int acedGetCorner(const ads_point basePoint, const wchar_t* prompt, ads_point result)
{
    return acedGetPoint(basePoint, prompt, result);
}

int acedGetDist(const ads_point basePoint, const wchar_t* prompt, double* result)
{
    double value = 0;
    int rc = runPrompt(prompt, [&](const std::wstring& text, int flags) {
        ads_point point;
        // With a base point, coordinates are tried first: from 0,0,0 the answer "3,4" gives 5.
        // Without one the text has to be a plain number.
        if (basePoint && arxParsePoint(text, point)) {
            value = std::sqrt(std::pow(point[0] - basePoint[0], 2) + std::pow(point[1] - basePoint[1], 2) +
                              std::pow(point[2] - basePoint[2], 2));
            // The flags apply to the measured distance too, so naming the base point itself gives
            // 0 and is refused under RSG_NOZERO.
            return numberAllowed(value, flags) ? RTNORM : RTERROR;
        }
        return parseNumber(text, value) && numberAllowed(value, flags) ? RTNORM : RTERROR;
    }, L"Requires numeric distance or two points.");
    if (rc == RTNORM && result) *result = value;
    return rc;
}

int acedGetAngle(const ads_point basePoint, const wchar_t* prompt, double* result)
{
    double value = 0;
    int rc = runPrompt(prompt, [&](const std::wstring& text, int) {
        ads_point point;
        if (basePoint && arxParsePoint(text, point)) {
            value = std::atan2(point[1] - basePoint[1], point[0] - basePoint[0]);
            // atan2 answers between -pi and pi; negative angles are moved up a full turn, so
            // straight down gives 3*pi/2 instead of -pi/2.
            if (value < 0) value += 2 * std::numbers::pi;
            return RTNORM;
        }
        double degrees = 0;
        if (!parseNumber(text, degrees)) return RTERROR;
        // A typed angle is not brought into one turn: -90 gives -pi/2 and 450 gives 5*pi/2.
        value = degrees * std::numbers::pi / 180.0;  // typed angles are degrees
        return RTNORM;
    }, L"Requires valid numeric angle or second point.");
    if (rc == RTNORM && result) *result = value;
    return rc;
}

int acedGetReal(const wchar_t* prompt, double* result)
{
    double value = 0;
    int rc = runPrompt(prompt, [&](const std::wstring& text, int flags) {
        return parseNumber(text, value) && numberAllowed(value, flags) ? RTNORM : RTERROR;
    }, L"Requires numeric value.");
    if (rc == RTNORM && result) *result = value;
    return rc;
}

int acedGetInt(const wchar_t* prompt, int* result)
{
    int value = 0;
    int rc = runPrompt(prompt, [&](const std::wstring& text, int flags) {
        double number = 0;
        // Whole values pass however they are written, so "3.0" and "1e2" are integers while "2.5"
        // is asked for again. Limiting the size to 32767 before the cast keeps the conversion
        // within the range of int.
        if (!parseNumber(text, number) || number != std::floor(number) || std::fabs(number) > 32767) return RTERROR;
        value = static_cast<int>(number);
        return numberAllowed(number, flags) ? RTNORM : RTERROR;
    }, L"Requires an integer value.");
    if (rc == RTNORM && result) *result = value;
    return rc;
}

int acedGetString(int cronly, const wchar_t* prompt, wchar_t* result)
{
    return acedGetString(cronly, prompt, result, kDefaultResultSize);
}

int acedGetString(int, const wchar_t* prompt, wchar_t* result, std::size_t size)
{
    // This prompt does not go through runPrompt, so it clears the settings itself; otherwise they
    // would act on the prompt after it.
    state().flags = 0;
    state().keywords.clear();
    InputToken token;
    if (!HostInput::instance().prompt(prompt ? prompt : L"", token)) return RTCAN;
    if (upper(token.text) == kEscapeToken) return escaped();
    // Enter is not told apart here: the token's text is copied and the answer is RTNORM, not
    // RTNONE.
    copyOut(token.text, result, size);
    return RTNORM;
}

int acedGetKword(const wchar_t* prompt, wchar_t* result) { return acedGetKword(prompt, result, kDefaultResultSize); }

int acedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t size)
{
    // The parser refuses everything, so only a keyword, or any text under RSG_OTHER, gets past the
    // loop as an answer. runPrompt reports both as RTKWORD, which is turned into RTNORM for the
    // caller.
    int rc = runPrompt(prompt, [](const std::wstring&, int) { return RTERROR; }, L"Invalid option keyword.");
    if (rc == RTKWORD) {
        copyOut(state().lastInput, result, size);
        return RTNORM;
    }
    // Enter empties the buffer, so a caller never finds an earlier keyword in it.
    if (rc == RTNONE) copyOut(L"", result, size);
    return rc;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name)
{
    // Only the first element of a name carries the id; a null name is read as old id 0.
    id.setFromOldId(name ? name[0] : 0);
    return id.isNull() ? Acad::eInvalidInput : Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id)
{
    if (!name) return Acad::eInvalidInput;
    // The name is filled in before the id is judged, so a null id is still written along with the
    // eNullObjectId result.
    name[0] = id.asOldId();
    name[1] = 0;
    return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}

namespace {

// The entity a pick token names in the current space, or null.
AcDbObjectId pickedEntity(const std::wstring& text)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return AcDbObjectId::kNull;
    std::wstring key = upper(text);
    if (key == L"L" || key == L"LAST") {
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
        AcDbObjectId last;
        // The walk keeps the latest id that is not erased; if there is none, the id stays null.
        for (const AcDbObjectId& id : space->entityIds()) {
            if (!id.isErased()) last = id;
        }
        space->close();
        return last;
    }
    // A typed point picks what is drawn there, as a click in the view would. Like every typed
    // point it is given in the current UCS.
    ads_point at;
    if (text.find(L',') != std::wstring::npos && arxParsePoint(text, at)) {
        AcGeMatrix3d ucs;
        acedGetCurrentUCS(ucs);
        return arxEntityAtPick(db, ucs * AcGePoint3d(at[0], at[1], at[2]));
    }
    AcDbObjectId id = arxIdFromHandleText(db, text.c_str());
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    // A handle can belong to any database object, so one that is not an entity counts as no pick.
    bool isEntity = object->isKindOf(acrxFindClass(L"AcDbEntity"));
    object->close();
    return isEntity ? id : AcDbObjectId::kNull;
}

}  // namespace

int acedEntSel(const wchar_t* prompt, ads_name entity, ads_point pickPoint)
{
    state().flags = 0;
    state().keywords.clear();
    InputToken token;
    if (!HostInput::instance().prompt(prompt ? prompt : L"Select object: ", token)) return RTCAN;
    if (upper(token.text) == kEscapeToken) return escaped();
    if (token.isEnter()) return RTNONE;
    AcDbObjectId id = pickedEntity(token.text);
    if (id.isNull()) {
        HostLog::instance().write(L"Nothing selected. (script line " + std::to_wstring(token.line) + L")\n");
        // A miss is not asked again here; the caller decides whether to repeat the prompt.
        return RTERROR;
    }
    acdbGetAdsName(entity, id);
    ads_point at;
    // The last point moves only when coordinates hit something. pickedEntity has parsed the same
    // text before, and because the last point changes only now, a relative "@1,0" means the same
    // place both times.
    if (token.text.find(L',') != std::wstring::npos && arxParsePoint(token.text, at)) arxSetLastPoint(at);
    // After a pick by handle or LAST, the pick point returned is the last point from before.
    if (pickPoint) arxLastPoint(pickPoint);
    return RTNORM;
}

int acedNEntSelP(const wchar_t* prompt, ads_name entity, ads_point pickPoint, int, double transform[4][4],
                 resbuf** containers)
{
    // The outputs are set before the pick, so they hold no containers and an identity matrix even
    // when it is cancelled or misses.
    if (containers) *containers = nullptr;
    if (transform) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) transform[r][c] = r == c ? 1.0 : 0.0;
    }
    return acedEntSel(prompt, entity, pickPoint);
}
