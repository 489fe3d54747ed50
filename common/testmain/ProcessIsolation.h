// What keeps the tests of one program from reaching each other when several run in one process:
// each test gets a settings home of its own, empty at its start and removed after it, the
// libraries' per-process state is brought back to how it was at process start, and any
// process-wide state a test leaves changed (environment, current folder, the process's own
// settings home, what the probes describe) is named, so that the test fails, and put back.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testmain {

// A piece of process-wide state one library keeps, watched around every test.
struct ProcessProbe {
    std::string name;
    // Brings the state back as at process start (nothing when empty). Called before a test and
    // after it, while the test's settings home is still in force.
    std::function<void()> reset;
    // The state as text, taken after the reset; a test after which it differs fails (nothing
    // watched when empty).
    std::function<std::string()> describe;
};

// The probes of the libraries a test program links; each registers itself at start-up.
void registerProbe(ProcessProbe probe);
const std::vector<ProcessProbe>& registeredProbes();

class ProcessIsolation {
public:
    // Notes the process's own settings home (XDG_CONFIG_HOME now; may be unset).
    explicit ProcessIsolation(std::vector<ProcessProbe> probes);
    ~ProcessIsolation();
    ProcessIsolation(const ProcessIsolation&) = delete;
    ProcessIsolation& operator=(const ProcessIsolation&) = delete;

    // Before a test: a fresh empty home in XDG_CONFIG_HOME, the probes reset, the state noted.
    // False with the reason when no home could be made.
    bool begin(std::string& error);
    // After the test: one line per piece of state that differs from what begin() noted; the
    // state is put back, the home removed and XDG_CONFIG_HOME set as it was at construction.
    std::vector<std::string> end();

    // The current test's home (empty between tests).
    const std::string& home() const { return m_home; }

private:
    struct State {
        std::map<std::string, std::string> environment;  // without XDG_CONFIG_HOME
        std::string directory;
        std::string processHome;  // listing of the process's own settings home
        std::vector<std::string> probes;
    };
    State capture() const;
    void resetProbes() const;
    void restoreEnvironment(const State& now) const;
    void setProcessHome() const;

    std::vector<ProcessProbe> m_probes;
    std::optional<std::string> m_processHome;
    std::string m_home;
    State m_before;
};

}  // namespace testmain
