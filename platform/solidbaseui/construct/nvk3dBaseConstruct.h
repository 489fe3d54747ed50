// The construction framework: one construct pass draws a run of parts step by step, one jig
// per step. A module derives its construct class and supplies the jig factory of every
// construct item (initializeJiggerClasses / addJiggerClass), the first step's data
// (getStartData) and the choice of the next item when a step leaves none (getNextItem).
//
// The step loop of doIt (choices of this framework):
// - getStartData (with the seed, which the framework owns from then on); null ends the pass.
// - Items: 0, 4 (set by a joining) and 5 (continue after a split) ask getNextItem (still one
//   of these afterwards ends the pass), 1 ends, 2 steps back over
//   the last finished step (the jig of that step's item gets undoStep; the step then runs
//   again from its own data, at the prompt it was chosen at when a keyword there re-aimed
//   the data; with nothing to step back over a line says so and the step that was left runs
//   again; before any step the pass ends), 3 steps forward
//   again over the step undone last (redoStep; continues with the data that followed it; with
//   nothing to redo the item is asked for again), any other item runs the jig registered for
//   it; an item without a jig ends the pass.
// - A jig step: createStepPart; when it answers true, updateMenuStates and the drag, then
//   handleDragResult with the drag status: 0 (and 4, not handled) drag again, 1 and 2 end the
//   drag; then endStep. The next step data is the jig's next data; none ends the pass. A step
//   that appended a part (appendedId not null) is remembered for stepping back; finishing a
//   step forgets what could be redone.
// - The whole pass is one undo group of the working database, so the host's undo takes it
//   back in one step.
// - Every step data handed to the framework (seed, start data, a jig's next data, data
//   registered with addDataInstance) is owned by it and deleted when doIt returns.
// - A pass of kRunawaySteps steps, or a step dragged kRunawayDragRounds times, without an end
//   is taken as a run-away loop: the pass ends with an error line in the log (the parts drawn
//   so far stay) and runawayStopped() answers true. Both lie far above a real pass (a pipe
//   takes two steps, so a pass of 500,000 pipes still ends by itself).
#pragma once

#include <cstdint>

#include <map>
#include <memory>
#include <set>
#include <vector>

class nvk3dBaseConstructData;
class nvk3dBaseJigger;

using nvk3dJiggerFactory = nvk3dBaseJigger* (*)();

class nvk3dBaseConstruct {
public:
    nvk3dBaseConstruct();
    // Not virtual: a construct object is destroyed as the type it was created as.
    ~nvk3dBaseConstruct();
    nvk3dBaseConstruct(const nvk3dBaseConstruct&) = delete;
    nvk3dBaseConstruct& operator=(const nvk3dBaseConstruct&) = delete;

    static constexpr int kRunawaySteps = 1000000;
    static constexpr int kRunawayDragRounds = 10000;

    // Runs one pass (see above). Returns the number of steps that appended a part.
    int doIt(nvk3dBaseConstructData* seed);
    // The last pass was stopped by the run-away guard.
    bool runawayStopped() const { return m_runaway; }
    // A number of the running (or last) doIt, never the same for two passes of the session: what
    // the steps of one pass keep for each other (a catalogue's angles) is known by it.
    std::uint64_t passNumber() const { return m_passNumber; }

    virtual void initializeJiggerClasses();
    virtual nvk3dBaseConstructData* getStartData(nvk3dBaseConstructData* seed) = 0;
    virtual void getNextItem(nvk3dBaseConstructData* data) = 0;

    void addJiggerClass(int item, nvk3dJiggerFactory factory);
    nvk3dJiggerFactory jiggerFactory(int item) const;
    // The framework takes ownership (a data registered twice is kept once).
    void addDataInstance(nvk3dBaseConstructData* data);
    // A step undone by "back" can be done again.
    bool isForwardPossible() const { return !m_redo.empty(); }
    bool isBackPossible() const { return !m_done.empty(); }
    // The data of the step that runs now.
    nvk3dBaseConstructData* currentData() const { return m_current; }

    // A finished step: its data and the data that followed it.
    struct StepRecord {
        nvk3dBaseConstructData* stepData = nullptr;
        nvk3dBaseConstructData* nextData = nullptr;
        int item = 0;
        // The item of the prompt the step was chosen at (a keyword there re-aimed the data):
        // stepping back over the step returns to that prompt.
        int promptItem = 0;
        // The item the next data was handed on with.
        int nextItem = 0;
    };
    const std::vector<StepRecord>& doneSteps() const { return m_done; }

private:
    nvk3dBaseConstructData* own(nvk3dBaseConstructData* data);
    nvk3dBaseConstructData* runJigStep(nvk3dBaseConstructData* data, bool& appended);
    void releaseAll();

    std::map<int, nvk3dJiggerFactory> m_factories;
    std::set<nvk3dBaseConstructData*> m_owned;
    std::vector<nvk3dBaseConstructData*> m_ownedOrder;
    std::vector<StepRecord> m_done;
    std::vector<StepRecord> m_redo;
    // Data re-aimed by a keyword without placing a part, with the item of its first prompt.
    std::map<nvk3dBaseConstructData*, int> m_promptItems;
    // The step that ran last without placing a part, or the step stepped back to: where a
    // "Zurück" with nothing left to step back over returns.
    StepRecord m_lastStep;
    nvk3dBaseConstructData* m_current = nullptr;
    bool m_runaway = false;
    std::uint64_t m_passNumber = 0;
};
