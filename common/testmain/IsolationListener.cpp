#include "IsolationListener.h"

#include <string>

namespace testmain {

void IsolationListener::OnTestStart(const ::testing::TestInfo&)
{
    std::string error;
    if (!m_isolation.begin(error))
        ADD_FAILURE() << error;
}

// Called while the test is still the current one (and before the result printer hears of its
// end), so a failure added here is the test's own and is printed with it.
void IsolationListener::OnTestEnd(const ::testing::TestInfo&)
{
    for (const std::string& change : m_isolation.end())
        ADD_FAILURE() << "the test left process-wide state changed: " << change;
}

}  // namespace testmain
