/*
 * Stores reports as numbered records in a dictionary of the drawing and reads them back in number
 * order. A writer takes the id from getInstanceId, opens the dictionary for write and passes it to
 * addReport or eraseReports; reports does its own opening, for read. addReport writes a chain of
 * coded items and readReport picks them out by code, so a change to a code or its value type has
 * to be made in both.
 */
#include "NvkReportDict.h"

#include <algorithm>
#include <cwchar>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbXrecord.h"
#include "resbuf.h"

namespace {

const wchar_t* const kDictionaryName = L"NVK_REPORT_DICT";

AcDbDatabase* orWorking(AcDbDatabase* database)
{
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

resbuf* textItem(int code, const std::wstring& text)
{
    resbuf* item = acutNewRb(code);
    acutRbSetString(item, text.c_str());
    return item;
}

// Parts are kept by handle: it stays the same when the drawing is saved and read again.
resbuf* idItem(int code, AcDbObjectId id)
{
    // A null id is stored as an empty text, which idOf turns back into a null id.
    return textItem(code, id.isNull() ? std::wstring() : id.handle().text());
}

AcDbObjectId idOf(AcDbDatabase* db, const wchar_t* handle)
{
    return db && handle && *handle ? arxIdFromHandleText(db, handle) : AcDbObjectId();
}

// The number of a record key "R<n>"; -1 for any other key.
long keyNumber(const std::wstring& key)
{
    if (key.size() < 2 || (key[0] != L'R' && key[0] != L'r')) return -1;
    wchar_t* end = nullptr;
    const long value = std::wcstol(key.c_str() + 1, &end, 10);
    // The digits must run to the end of the key: "R12" gives 12, "R1x" gives -1.
    return end && *end == 0 ? value : -1;
}

bool readReport(AcDbDatabase* db, AcDbObjectId recordId, NvkReportDict::Report& report)
{
    AcDbXrecord* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk) return false;
    resbuf* chain = nullptr;
    record->rbChain(&chain);
    // The chain is a copy that belongs to the caller, so the record can be closed before it is
    // read; acutRelRb below frees it.
    record->close();
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
        // Items are matched by code, not by place; a missing one leaves the report's default
        // value.
        switch (rb->restype) {
        case 1: report.title = rb->resval.rstring ? rb->resval.rstring : L""; break;
        case 2: report.text = rb->resval.rstring ? rb->resval.rstring : L""; break;
        case 70: report.kind = rb->resval.rint; break;
        case 320: report.partId = idOf(db, rb->resval.rstring); break;
        case 321: report.otherId = idOf(db, rb->resval.rstring); break;
        case 10: report.position.set(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]); break;
        default: break;
        }
    }
    acutRelRb(chain);
    return true;
}

struct Entry {
    long number;
    std::wstring key;
    AcDbObjectId id;
};

std::vector<Entry> entriesOf(const AcDbDictionary* dictionary)
{
    std::vector<Entry> entries;
    AcDbDictionaryIterator* it = dictionary->newIterator();
    for (; it && !it->done(); it->next()) {
        const long number = keyNumber(it->name());
        // Keys that do not follow the "R<n>" form are passed over, so they are neither listed nor
        // erased.
        if (number >= 0) entries.push_back({number, it->name(), it->objectId()});
    }
    delete it;
    // Sorted as numbers, since text order would put "R10" before "R2". addReport relies on the
    // last entry having the highest number.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return entries;
}

}  // namespace

AcDbObjectId NvkReportDict::getInstanceId(AcDbDatabase* database)
{
    AcDbDatabase* db = orWorking(database);
    if (!db) return AcDbObjectId();
    AcDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (named->getAt(kDictionaryName, id) == Acad::eOk) {
        named->close();
        return id;
    }
    // The read access must end before the same dictionary can be opened for write. Write access is
    // asked for only when the report dictionary has to be made.
    named->close();
    if (db->getNamedObjectsDictionary(named, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* reports = new AcDbDictionary();
    if (named->setAt(kDictionaryName, reports, id) == Acad::eOk) {
        // Once setAt succeeds the drawing owns the new dictionary, which is still open and needs
        // closing; after a failure it still belongs to this code and is deleted.
        reports->close();
    } else {
        delete reports;
        id = AcDbObjectId();
    }
    named->close();
    return id;
}

int NvkReportDict::eraseReports(AcDbDictionary* dictionary, const std::wstring& title)
{
    if (!dictionary) return 0;
    int erased = 0;
    // The entries are a copied list, so removing keys inside the loop does not disturb the walk.
    for (const Entry& entry : entriesOf(dictionary)) {
        Report report;
        if (!readReport(dictionary->database(), entry.id, report) || report.title != title) continue;
        AcDbObjectId removed;
        // Removing the key only unlinks the record, so the record itself is erased afterwards. The
        // report counts as erased even if its record cannot be opened.
        if (dictionary->remove(entry.key.c_str(), removed) != Acad::eOk) continue;
        AcDbObject* record = nullptr;
        if (acdbOpenObject(record, removed, AcDb::kForWrite) == Acad::eOk) {
            record->erase();
            record->close();
        }
        ++erased;
    }
    return erased;
}

bool NvkReportDict::addReport(AcDbDictionary* dictionary, const Report& report)
{
    if (!dictionary) return false;
    static long s_next = 0;
    const std::vector<Entry> entries = entriesOf(dictionary);
    long number = entries.empty() ? 0 : entries.back().number + 1;
    // The counter is shared by all drawings of the process and never goes back. After R0 to R4 are
    // added and R4 is erased, the entries alone would give 4 again, but the counter gives 5.
    number = std::max(number, s_next);
    s_next = number + 1;
    const std::wstring key = L"R" + std::to_wstring(number);

    resbuf* chain = textItem(1, report.title);
    resbuf* tail = chain;
    tail = tail->rbnext = textItem(2, report.text);
    tail = tail->rbnext = acutNewRb(70);
    // The item holds a 16-bit integer, so a kind has to fit into a short.
    tail->resval.rint = static_cast<short>(report.kind);
    tail = tail->rbnext = idItem(320, report.partId);
    tail = tail->rbnext = idItem(321, report.otherId);
    tail = tail->rbnext = acutNewRb(10);
    tail->resval.rpoint[0] = report.position.x;
    tail->resval.rpoint[1] = report.position.y;
    tail->resval.rpoint[2] = report.position.z;

    auto* record = new AcDbXrecord();
    record->setFromRbChain(chain);
    // The record has its own copy of the items, so the chain is released here whether or not setAt
    // succeeds.
    acutRelRb(chain);
    AcDbObjectId id;
    if (dictionary->setAt(key.c_str(), record, id) != Acad::eOk) {
        delete record;
        return false;
    }
    record->close();
    return true;
}

std::vector<NvkReportDict::Report> NvkReportDict::reports(AcDbDatabase* database)
{
    std::vector<Report> result;
    // This makes the dictionary if the drawing has none, so even a listing can change the drawing.
    const AcDbObjectId id = getInstanceId(database);
    AcDbDictionary* dictionary = nullptr;
    if (id.isNull() || acdbOpenObject(dictionary, id, AcDb::kForRead) != Acad::eOk) return result;
    const std::vector<Entry> entries = entriesOf(dictionary);
    dictionary->close();
    for (const Entry& entry : entries) {
        Report report;
        // Handles are resolved in a particular drawing, so a null argument has to become the
        // working one here too. Records that cannot be opened are left out.
        if (readReport(orWorking(database), entry.id, report)) result.push_back(report);
    }
    return result;
}
