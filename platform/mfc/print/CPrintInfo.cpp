/*
 * Makes a job's print dialog and page text, and deletes that dialog.
 */
#include "CPrintInfo.h"

#include "CPrintDialog.h"
#include "StringResources.h"

// m_pPD must stay declared before m_ownDialog, which is initialised from it.
CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)), m_ownDialog(m_pPD)
{
    m_strPageDesc = mfcLoadString(AFX_IDS_PREVIEWPAGEDESC);
}

CPrintInfo::~CPrintInfo()
{
    delete m_ownDialog;
}
