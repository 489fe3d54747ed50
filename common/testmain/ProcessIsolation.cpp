/*
 * Brackets one test between begin() and end(), comparing two snapshots taken by the same
 * capture(). Both are taken straight after the probes are reset, so a difference is something the
 * reset does not bring back. end() first turns the differences into text, then undoes environment
 * and folder changes. XDG_CONFIG_HOME stays out of the comparison and goes back to the value noted
 * by the constructor.
 */
#include "ProcessIsolation.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

extern char** environ;

namespace testmain {

namespace {

constexpr const char* kHomeVariable = "XDG_CONFIG_HOME";

std::vector<ProcessProbe>& probeList()
{
    // Built on the first call, so probes registered by static initialisers in other source files
    // find a ready list whatever order those run in.
    static std::vector<ProcessProbe> probes;
    return probes;
}

std::map<std::string, std::string> environmentNow()
{
    std::map<std::string, std::string> variables;
    // environ can be null once the environment is cleared, which gives an empty map.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        // The first '=' splits the entry, so "A=b=c" is the variable A with the value "b=c".
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = text.substr(0, equals);
        // The home is the isolation's own: set for every test, and a fixture may point it
        // at a folder of its own without harm to the next test.
        if (name == kHomeVariable)
            continue;
        variables.emplace(std::move(name), text.substr(equals + 1));
    }
    return variables;
}

std::string currentDirectory()
{
    std::error_code failed;
    const std::filesystem::path directory = std::filesystem::current_path(failed);
    // A failure becomes text instead of an exception, so snapshots can still be compared.
    return failed ? "(unknown: " + failed.message() + ")" : directory.string();
}

// Every file and folder under the home with its size and time of change, one per line.
std::string listFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    // A missing folder and an empty one give different texts, "(no folder)" and "", so merely
    // creating the home counts as a change.
    if (!fs::is_directory(folder, failed))
        return "(no folder)";
    std::vector<std::string> lines;
    for (fs::recursive_directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
        std::ostringstream line;
        line << fs::relative(it->path(), folder, failed).string();
        // Kept apart from "failed", which ends the walk: a file whose size or time cannot be read
        // does not stop the listing.
        std::error_code unreadable;
        if (it->is_regular_file(unreadable))
            line << " " << it->file_size(unreadable) << " bytes, changed "
                 << it->last_write_time(unreadable).time_since_epoch().count();
        lines.push_back(line.str());
    }
    // Directory iteration has no fixed order; without sorting, an unchanged folder could give two
    // different texts.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string describeChange(const std::string& what, const std::string& before, const std::string& after)
{
    return what + " was \"" + before + "\", the test left \"" + after + "\"";
}

}  // namespace

void registerProbe(ProcessProbe probe) { probeList().push_back(std::move(probe)); }

// ProcessIsolation takes its probes by value, so one registered after its construction is not
// watched by it.
const std::vector<ProcessProbe>& registeredProbes() { return probeList(); }

ProcessIsolation::ProcessIsolation(std::vector<ProcessProbe> probes) : m_probes(std::move(probes))
{
    // Left without a value when the variable is unset, which setProcessHome() must tell from a
    // variable set to "".
    if (const char* home = std::getenv(kHomeVariable))
        m_processHome = home;
}

ProcessIsolation::~ProcessIsolation()
{
    // Set only between a successful begin() and its end(), so this cleans up after a test that
    // end() never closed.
    if (m_home.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
    setProcessHome();
}

bool ProcessIsolation::begin(std::string& error)
{
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so
    // afterwards the pattern holds the path of the folder made.
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/norvak-test-home.XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "no settings home could be made from " + pattern + ": " + std::strerror(errno);
        return false;
    }
    m_home = pattern;
    ::setenv(kHomeVariable, m_home.c_str(), 1);
    // The variable already names the new home, so a reset that reads or writes settings uses it.
    // The snapshot must follow the reset to be comparable with the one in end().
    resetProbes();
    m_before = capture();
    return true;
}

std::vector<std::string> ProcessIsolation::end()
{
    // A store that writes when it is reset writes into the test's home, not the next one's.
    resetProbes();
    const State after = capture();
    std::vector<std::string> changes;
    // This pass finds removed and changed variables; the next one finds those added, which the
    // earlier snapshot cannot show.
    for (const auto& [name, value] : m_before.environment) {
        const auto now = after.environment.find(name);
        if (now == after.environment.end())
            changes.push_back("environment variable " + name + " was \"" + value + "\", the test removed it");
        else if (now->second != value)
            changes.push_back(describeChange("environment variable " + name, value, now->second));
    }
    for (const auto& [name, value] : after.environment) {
        if (!m_before.environment.count(name))
            changes.push_back("environment variable " + name + " was unset, the test left \"" + value + "\"");
    }
    if (after.directory != m_before.directory) {
        changes.push_back(describeChange("the current folder", m_before.directory, after.directory));
        if (::chdir(m_before.directory.c_str()) != 0)
            changes.push_back("the current folder could not be set back to " + m_before.directory);
    }
    if (after.processHome != m_before.processHome)
        changes.push_back("the process's own settings home " + m_processHome.value_or("") + " was written:\n" +
                          after.processHome);
    // capture() adds one text per probe in the order of m_probes, even for a probe without
    // describe, so one index fits all three lists.
    for (std::size_t i = 0; i < m_probes.size(); ++i) {
        if (after.probes[i] != m_before.probes[i])
            changes.push_back(describeChange(m_probes[i].name, m_before.probes[i], after.probes[i]));
    }
    restoreEnvironment(after);
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
    // An empty name tells the destructor that nothing is left to remove.
    m_home.clear();
    setProcessHome();
    return changes;
}

ProcessIsolation::State ProcessIsolation::capture() const
{
    State state;
    state.environment = environmentNow();
    state.directory = currentDirectory();
    // Without a home at process start both snapshots hold "", so no difference is reported.
    state.processHome = m_processHome ? listFolder(*m_processHome) : std::string();
    for (const ProcessProbe& probe : m_probes)
        state.probes.push_back(probe.describe ? probe.describe() : std::string());
    return state;
}

void ProcessIsolation::resetProbes() const
{
    for (const ProcessProbe& probe : m_probes) {
        // Calling an empty std::function would throw.
        if (probe.reset)
            probe.reset();
    }
}

void ProcessIsolation::restoreEnvironment(const State& now) const
{
    // Walks the snapshot, not environ, which unsetenv changes during the loop.
    for (const auto& [name, value] : now.environment) {
        if (!m_before.environment.count(name))
            ::unsetenv(name.c_str());
    }
    for (const auto& [name, value] : m_before.environment) {
        const auto current = now.environment.find(name);
        if (current == now.environment.end() || current->second != value)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

void ProcessIsolation::setProcessHome() const
{
    // A variable that was unset is removed again, not set to an empty text.
    if (m_processHome)
        ::setenv(kHomeVariable, m_processHome->c_str(), 1);
    else
        ::unsetenv(kHomeVariable);
}

}  // namespace testmain
