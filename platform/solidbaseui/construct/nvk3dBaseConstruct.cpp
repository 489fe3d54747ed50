#include "nvk3dBaseConstruct.h"

#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "HostLog.h"
#include "nvk3dBaseConstructData.h"
#include "nvk3dBaseJigger.h"

namespace {

constexpr int kItemChoose = 0;
constexpr int kItemEnd = 1;
constexpr int kItemBack = 2;
constexpr int kItemRedo = 3;
constexpr int kItemSetByJoining = 4;
constexpr int kItemContinue = 5;

// The pass is one undo step of the working database.
class PassUndoGroup {
public:
    PassUndoGroup() : m_db(acdbHostApplicationServices()->workingDatabase())
    {
        if (m_db) m_db->beginUndoGroup();
    }
    ~PassUndoGroup()
    {
        if (m_db) m_db->endUndoGroup();
    }

private:
    AcDbDatabase* m_db;
};

}  // namespace

nvk3dBaseConstruct::nvk3dBaseConstruct() = default;

nvk3dBaseConstruct::~nvk3dBaseConstruct() { releaseAll(); }

void nvk3dBaseConstruct::initializeJiggerClasses() { m_factories.clear(); }

void nvk3dBaseConstruct::addJiggerClass(int item, nvk3dJiggerFactory factory) { m_factories[item] = factory; }

nvk3dJiggerFactory nvk3dBaseConstruct::jiggerFactory(int item) const
{
    auto found = m_factories.find(item);
    return found == m_factories.end() ? nullptr : found->second;
}

nvk3dBaseConstructData* nvk3dBaseConstruct::own(nvk3dBaseConstructData* data)
{
    if (data && m_owned.insert(data).second) m_ownedOrder.push_back(data);
    return data;
}

void nvk3dBaseConstruct::addDataInstance(nvk3dBaseConstructData* data) { own(data); }

void nvk3dBaseConstruct::releaseAll()
{
    for (nvk3dBaseConstructData* data : m_ownedOrder) delete data;
    m_ownedOrder.clear();
    m_owned.clear();
    m_done.clear();
    m_redo.clear();
    m_promptItems.clear();
    m_lastStep = {};
    m_current = nullptr;
}

nvk3dBaseConstructData* nvk3dBaseConstruct::runJigStep(nvk3dBaseConstructData* data, bool& appended)
{
    appended = false;
    nvk3dJiggerFactory factory = jiggerFactory(data->constructItem);
    if (!factory) return nullptr;
    std::unique_ptr<nvk3dBaseJigger> jig(factory());
    if (!jig) return nullptr;
    jig->setConstruct(this);
    jig->setData(data);
    bool runaway = false;
    if (jig->createStepPart()) {
        runaway = true;
        for (int round = 0; round < kRunawayDragRounds && runaway; ++round) {
            jig->updateMenuStates();
            const int status = jig->drag();
            const int result = jig->handleDragResult(status);
            runaway = result != 1 && result != 2;
        }
    }
    jig->endStep();
    // The jig may have replaced its current data (a preparation registered a new one).
    own(jig->data());
    appended = !jig->appendedId().isNull();
    if (runaway) {
        m_runaway = true;
        HostLog::instance().error(L"Error: one step of the drawing pass was dragged " +
                                  std::to_wstring(kRunawayDragRounds) +
                                  L" times without an end; the pass stops (the parts drawn so far are kept).");
        own(jig->nextData());
        return nullptr;
    }
    return own(jig->nextData());
}

int nvk3dBaseConstruct::doIt(nvk3dBaseConstructData* seed)
{
    releaseAll();
    m_runaway = false;
    static std::uint64_t passes = 0;
    m_passNumber = ++passes;
    own(seed);
    PassUndoGroup undoGroup;
    initializeJiggerClasses();
    m_current = own(getStartData(seed));
    int appendedSteps = 0;
    for (int step = 0; m_current; ++step) {
        if (step >= kRunawaySteps) {
            m_runaway = true;
            HostLog::instance().error(L"Error: the drawing pass took " + std::to_wstring(kRunawaySteps) +
                                      L" steps without an end and was stopped as a run-away loop (" +
                                      std::to_wstring(appendedSteps) + L" parts drawn are kept).");
            break;
        }
        nvk3dBaseConstructData* data = m_current;
        switch (data->constructItem) {
        case kItemEnd:
            m_current = nullptr;
            break;
        case kItemChoose:
        case kItemSetByJoining:
        case kItemContinue:
            getNextItem(data);
            if (data->constructItem == kItemChoose || data->constructItem == kItemSetByJoining ||
                data->constructItem == kItemContinue)
                m_current = nullptr;
            break;
        case kItemBack: {
            if (m_done.empty()) {
                // Nothing drawn yet to step back over: the prompt that was left stays, as a
                // planner who typed one "Zurück" too many would expect, instead of ending the
                // pass under the answers still to come.
                if (!m_lastStep.stepData) {
                    m_current = nullptr;
                    break;
                }
                acutPrintf(L"\nEs gibt keinen Schritt mehr, der zurückgenommen werden kann.");
                m_lastStep.stepData->constructItem = m_lastStep.promptItem;
                m_current = m_lastStep.stepData;
                break;
            }
            StepRecord record = m_done.back();
            m_done.pop_back();
            nvk3dJiggerFactory factory = jiggerFactory(record.item);
            std::unique_ptr<nvk3dBaseJigger> jig(factory ? factory() : nullptr);
            if (jig) {
                jig->setConstruct(this);
                jig->setData(record.stepData);
                jig->undoStep(this, record.stepData, record.nextData);
            }
            m_redo.push_back(record);
            // Back to the prompt the step was chosen at: a part placed at once (a flange chosen
            // at the bend prompt) would otherwise be placed again at once.
            record.stepData->constructItem = record.promptItem;
            m_promptItems.erase(record.stepData);
            m_lastStep = record;
            m_current = record.stepData;
            --appendedSteps;
            break;
        }
        case kItemRedo: {
            if (m_redo.empty()) {
                data->constructItem = kItemChoose;
                break;
            }
            StepRecord record = m_redo.back();
            m_redo.pop_back();
            nvk3dJiggerFactory factory = jiggerFactory(record.item);
            std::unique_ptr<nvk3dBaseJigger> jig(factory ? factory() : nullptr);
            if (jig) {
                jig->setConstruct(this);
                jig->setData(record.stepData);
                jig->redoStep(this, record.stepData, record.nextData);
            }
            m_done.push_back(record);
            // The step that followed may have re-aimed its data since (a joining marks the data
            // it took adapters from): forward again starts it as it was first handed on.
            if (record.nextData) record.nextData->constructItem = record.nextItem;
            m_current = record.nextData;
            ++appendedSteps;
            break;
        }
        default: {
            const int item = data->constructItem;
            const auto reaimed = m_promptItems.find(data);
            const int promptItem = reaimed == m_promptItems.end() ? item : reaimed->second;
            bool appended = false;
            nvk3dBaseConstructData* next = runJigStep(data, appended);
            if (appended) {
                // A next data that is the step's own data (a keyword re-aimed it) cannot
                // be stepped back to as it was: keep a copy of the step as it ran.
                nvk3dBaseConstructData* stepData = data;
                if (next == data) {
                    stepData = own(new nvk3dBaseConstructData(*data));
                    stepData->constructItem = item;
                }
                m_promptItems.erase(data);
                m_done.push_back({stepData, next, item, promptItem, next ? next->constructItem : kItemEnd});
                m_redo.clear();
                ++appendedSteps;
                m_lastStep = {};
            } else {
                // A keyword re-aimed the step's own data at another part kind: stepping back
                // over that part returns to this prompt.
                if (next == data && next->constructItem != item) m_promptItems[data] = promptItem;
                m_lastStep = {data, nullptr, item, promptItem};
            }
            m_current = next;
            break;
        }
        }
    }
    m_current = nullptr;
    return appendedSteps;
}
