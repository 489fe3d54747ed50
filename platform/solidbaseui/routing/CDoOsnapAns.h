// The connection snap for the length of a scope: while an object of this class lives, point
// input snaps onto free connections of parts (see activateAnschlussOsnap).
#pragma once

class NvkAnschluss;

class CDoOsnapAns {
public:
    // enabled false: the object does nothing (callers that snap only in some cases).
    explicit CDoOsnapAns(bool enabled = true, const NvkAnschluss* port = nullptr);
    ~CDoOsnapAns();
    CDoOsnapAns(const CDoOsnapAns&) = delete;
    CDoOsnapAns& operator=(const CDoOsnapAns&) = delete;

    bool isActive() const { return m_handle > 0; }

private:
    int m_handle = 0;
};
