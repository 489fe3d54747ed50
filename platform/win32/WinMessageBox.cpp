/*
 * Turns a message box call into a filled record and a return value, without blocking. MessageBoxA
 * converts its strings and forwards to MessageBoxW; that and showCustomBox choose the default
 * answer, let a queued one replace it, store the record and copy the log sink, all in one hold of
 * the mutex in State. Publishing follows once the mutex is released. The environment list is read
 * lazily, before the queue is first filled, counted or drawn from, which puts its answers ahead of
 * pushed ones.
 */
#include "WinMessageBox.h"

#include "ReplacingFile.h"
#include "WinText.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace {

struct AnswerName {
    const wchar_t* name;
    int answer;
};

// Searched in both directions, by answerFromName and by answerName, so a new answer needs one
// entry here and its name must be in capitals with the ID prefix.
constexpr AnswerName kAnswerNames[] = {
    {L"IDOK", IDOK},         {L"IDCANCEL", IDCANCEL}, {L"IDABORT", IDABORT},
    {L"IDRETRY", IDRETRY},   {L"IDIGNORE", IDIGNORE}, {L"IDYES", IDYES},
    {L"IDNO", IDNO},         {L"IDTRYAGAIN", IDTRYAGAIN}, {L"IDCONTINUE", IDCONTINUE},
};

// The order of the buttons matters: the default button bits of the type are an index into it, and
// the first entry is the fallback.
struct ButtonSet {
    const wchar_t* name;
    std::vector<int> buttons;
};

// A type value without a case of its own, such as 7, gets the single OK button, so the list is not
// empty and front() is valid on it.
ButtonSet buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {L"OKCANCEL", {IDOK, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {L"ABORTRETRYIGNORE", {IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {L"YESNOCANCEL", {IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {L"YESNO", {IDYES, IDNO}};
    case MB_RETRYCANCEL: return {L"RETRYCANCEL", {IDRETRY, IDCANCEL}};
    case MB_CANCELTRYCONTINUE: return {L"CANCELTRYCONTINUE", {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
    default: return {L"OK", {IDOK}};
    }
}

const wchar_t* iconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return L"error";
    case MB_ICONQUESTION: return L"question";
    case MB_ICONWARNING: return L"warning";
    case MB_ICONINFORMATION: return L"information";
    default: return L"";
    }
}

// The mutex guards the other fields. It is not recursive, so code that holds it must not call the
// public functions that lock it again.
struct State {
    std::mutex mutex;
    std::deque<int> answers;
    std::vector<nvkMessageBoxes::Record> records;
    std::function<void(const nvkMessageBoxes::Record&)> sink;
    std::wstring defaultCaption = L"Error";
    bool environmentRead = false;
};

State& state()
{
    static State s;
    return s;
}

// Called with the mutex held.
void readEnvironmentAnswers(State& s)
{
    if (s.environmentRead)
        return;
    // Set before the variable is looked at, so an unset list also counts as read and is not looked
    // for again.
    s.environmentRead = true;
    const char* list = std::getenv("NORVAK_MSGBOX_ANSWERS");
    if (!list)
        return;
    const std::wstring text = nvkWinText::fromUtf8(list);
    std::size_t start = 0;
    // For "IDYES,IDNO" the first pass takes 0 to 5 and moves start to 6, the second takes 6 to 10
    // and moves it to 11, past the size of 10, which ends the loop. An empty text makes one pass
    // with an empty item.
    while (start <= text.size()) {
        auto end = text.find(L',', start);
        if (end == std::wstring::npos)
            end = text.size();
        const int answer = nvkMessageBoxes::answerFromName(text.substr(start, end - start));
        // Empty items and unknown names come back as 0 and are skipped; the rest of the list still
        // counts.
        if (answer)
            s.answers.push_back(answer);
        start = end + 1;
    }
}

void writeRecord(const nvkMessageBoxes::Record& record)
{
    const std::string line = nvkWinText::toUtf8(nvkMessageBoxes::formatRecord(record)) + "\n";
    // The variable is looked up for each record. If the file cannot be opened or the write fails,
    // the line falls through to stderr instead of being lost.
    if (const char* logFile = std::getenv("NORVAK_MSGBOX_LOG"); logFile && *logFile) {
        if (const int fd = nvkFileWrite::openForAppend(logFile); fd >= 0) {
            const bool written = nvkFileWrite::writeAll(fd, line);
            ::close(fd);
            if (written) return;
        }
    }
    std::fputs(line.c_str(), stderr);
}

// Called with the mutex held: the next queued answer presses its button when the box has it;
// otherwise the box keeps its default and the record says why.
void takeQueuedAnswer(State& s, nvkMessageBoxes::Record& record, const std::function<bool(int)>& isButton,
                      const std::function<std::wstring(int)>& nameOf)
{
    if (s.answers.empty()) return;
    const int queued = s.answers.front();
    // Removed before it is checked: an answer that does not fit is used up by this box and cannot
    // hold up the ones behind it.
    s.answers.pop_front();
    if (isButton(queued)) {
        record.answer = queued;
        record.answeredFromQueue = true;
    } else {
        record.note = L"queued " + nameOf(queued) + L" is no button of this box";
    }
}

// Must be called without the mutex, since a sink may itself call functions here that lock it.
void publish(const nvkMessageBoxes::Record& record, const std::function<void(const nvkMessageBoxes::Record&)>& sink)
{
    if (sink)
        sink(record);
    else
        writeRecord(record);
}

}  // namespace

namespace nvkMessageBoxes {

void pushAnswer(int answer)
{
    std::lock_guard lock(state().mutex);
    // Reading the environment first keeps its answers in front of the one pushed now.
    readEnvironmentAnswers(state());
    state().answers.push_back(answer);
}

bool pushAnswer(std::wstring_view answerName)
{
    const int answer = answerFromName(answerName);
    if (!answer)
        return false;
    pushAnswer(answer);
    return true;
}

void clearAnswers()
{
    std::lock_guard lock(state().mutex);
    // Marking the environment as read keeps its answers from filling the queue again after a clear
    // that comes before the first box.
    state().environmentRead = true;
    state().answers.clear();
}

std::size_t pendingAnswers()
{
    std::lock_guard lock(state().mutex);
    readEnvironmentAnswers(state());
    return state().answers.size();
}

// Blanks and tabs are dropped, ASCII letters raised and a missing prefix added: " yes" becomes
// "YES", then "IDYES", and gives 6. The result 0 is free to mean "no answer" because no entry of
// the table uses it.
int answerFromName(std::wstring_view name)
{
    std::wstring upper;
    for (wchar_t c : name) {
        if (c == L' ' || c == L'\t')
            continue;
        upper += (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    }
    if (upper.empty())
        return 0;
    if (!upper.starts_with(L"ID"))
        upper = L"ID" + upper;
    for (const auto& entry : kAnswerNames)
        if (upper == entry.name)
            return entry.answer;
    return 0;
}

std::wstring answerName(int answer)
{
    for (const auto& entry : kAnswerNames)
        if (entry.answer == answer)
            return entry.name;
    return {};
}

// Returns a copy taken under the lock, so the caller can walk it while other threads add boxes.
std::vector<Record> records()
{
    std::lock_guard lock(state().mutex);
    return state().records;
}

void clearRecords()
{
    std::lock_guard lock(state().mutex);
    state().records.clear();
}

void setLogSink(std::function<void(const Record&)> sink)
{
    std::lock_guard lock(state().mutex);
    // A box that copied the former sink before this point may still call it afterwards.
    state().sink = std::move(sink);
}

void setDefaultCaption(std::wstring caption)
{
    std::lock_guard lock(state().mutex);
    state().defaultCaption = std::move(caption);
}

std::wstring defaultCaption()
{
    std::lock_guard lock(state().mutex);
    return state().defaultCaption;
}

std::wstring formatRecord(const Record& record)
{
    std::wstring text;
    // Line breaks in the text are escaped so that a text of several lines does not spread the
    // record over several log lines.
    for (wchar_t c : record.text) {
        if (c == L'\n')
            text += L"\\n";
        else if (c == L'\r')
            text += L"\\r";
        else
            text += c;
    }
    std::wstring line = L"MessageBox \"" + record.caption + L"\" [";
    if (!record.icon.empty())
        line += record.icon + L", ";
    line += record.buttons + L"]: " + text + L" -> " + answerName(record.answer) +
            (record.answeredFromQueue ? L" (queued)" : L" (default)");
    if (!record.note.empty())
        line += L" (" + record.note + L")";
    return line;
}

}  // namespace nvkMessageBoxes

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const ButtonSet set = buttonsOf(type);
    nvkMessageBoxes::Record record;
    record.owner = owner;
    record.text = text ? text : L"";
    record.type = type;
    record.icon = iconOf(type);
    record.buttons = set.name;

    std::function<void(const nvkMessageBoxes::Record&)> sink;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        readEnvironmentAnswers(s);
        record.caption = caption ? caption : s.defaultCaption;
        // The default button bits shifted by 8 give a 0-based index: MB_DEFBUTTON2 is 0x100 and
        // gives 1, which is IDNO for MB_YESNO. MB_DEFBUTTON3 gives 2, beyond the two buttons of
        // that box, so the first one, IDYES, is taken.
        const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
        record.answer = defaultIndex < set.buttons.size() ? set.buttons[defaultIndex] : set.buttons.front();
        takeQueuedAnswer(s, record,
                         [&](int queued) { return std::find(set.buttons.begin(), set.buttons.end(), queued) != set.buttons.end(); },
                         [](int queued) { return nvkMessageBoxes::answerName(queued); });
        // Stored after the answer and note are settled, so records() does not show a half-filled
        // box.
        s.records.push_back(record);
        // Copied under the lock because setLogSink may replace it from another thread while this
        // box is being published.
        sink = s.sink;
    }
    publish(record, sink);
    return record.answer;
}

// Shares the queue with the standard boxes, but reads a queued number as an index: with the labels
// "Save" and "Discard", a queued 1 presses "Discard" and a queued 2 is refused with a note.
int nvkMessageBoxes::showCustomBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT iconType,
                                   const std::vector<std::wstring>& buttonLabels)
{
    nvkMessageBoxes::Record record;
    record.owner = owner;
    record.text = text;
    record.caption = caption;
    record.type = iconType;
    record.icon = iconOf(iconType);
    for (std::size_t i = 0; i < buttonLabels.size(); ++i) record.buttons += (i ? L";" : L"") + buttonLabels[i];
    std::function<void(const nvkMessageBoxes::Record&)> sink;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        readEnvironmentAnswers(s);
        // Index 0 is the default, and it is also the result when the label list is empty.
        record.answer = 0;
        takeQueuedAnswer(s, record,
                         [&](int queued) { return queued >= 0 && static_cast<std::size_t>(queued) < buttonLabels.size(); },
                         [](int queued) { return std::to_wstring(queued); });
        s.records.push_back(record);
        sink = s.sink;
    }
    publish(record, sink);
    return record.answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::wstring wideText = nvkWinText::fromUtf8(text ? text : "");
    // A null caption is passed on as null, not as an empty text, because MessageBoxW puts in the
    // default caption for null alone.
    if (!caption)
        return MessageBoxW(owner, wideText.c_str(), nullptr, type);
    const std::wstring wideCaption = nvkWinText::fromUtf8(caption);
    return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), type);
}
