// The checks the host runs after every command when switched on (cadhost --check NAME, or
// the environment's NORVAK_HOST_CHECKS): example and test sessions run with them, timing runs
// without.
#include "AcApDocManager.h"
#include "AcDbDatabase.h"
#include "AcEditor.h"
#include "AcGiGraphicsCache.h"
#include "CadHost.h"
#include "HostLog.h"
#include "RegenCheck.h"
#include "UndoCheck.h"

// The checks run as the outermost command ends, before its undo step closes: what a first
// draw adds to the drawing (a catalogue row's block) belongs to the command, and one UNDO
// still takes back the command alone.
struct CadHost::CheckReactor : AcEditorReactor {
    explicit CheckReactor(CadHost& owner) : host(owner) { acedEditor->addReactor(this); }
    ~CheckReactor() override { acedEditor->removeReactor(this); }
    void commandEnded(const wchar_t*) override { atEnd(); }
    void commandCancelled(const wchar_t*) override { atEnd(); }
    void commandFailed(const wchar_t*) override { atEnd(); }
    void atEnd()
    {
        if (!acedEditor->isCommandActive()) host.runChecksAfterCommand();
    }
    CadHost& host;
};

bool CadHost::enableCheck(const std::wstring& name)
{
    if (name == L"regen") {
        if (!m_regenCheck) m_regenCheck = std::make_unique<RegenCheck>();
        if (!m_checkReactor) m_checkReactor = std::make_shared<CheckReactor>(*this);
        return true;
    }
    if (name == L"undo") {
        if (!m_undoCheck) m_undoCheck = std::make_unique<UndoCheck>();
        return true;
    }
    return false;
}

void CadHost::runChecksAfterCommand()
{
    if (m_regenCheck && m_database) {
        // The check draws as the screen's regeneration after a command would: a first draw may
        // add what the part draws with (a catalogue row's block) to the drawing.
        AcAxDocLock lock(m_database.get());
        for (const std::wstring& difference : m_regenCheck->run(m_database.get())) reportFailure(difference);
    }
}

void CadHost::forgetKeptGraphics()
{
    m_graphicsCache->clear();
    if (m_regenCheck) m_regenCheck->clear();
}
