// CProjectInfo: the project data an article-list export writes in its head: project number,
// project title and the date text, each as the caller formatted it.
#pragma once

#include "CString.h"

class CProjectInfo {
public:
    CProjectInfo() = default;
    CProjectInfo(const CString& number, const CString& title, const CString& date)
        : m_number(number), m_title(title), m_date(date)
    {
    }

    CString m_number;
    CString m_title;
    CString m_date;
};
