// Runs every test of the program inside a ProcessIsolation: the test that leaves process-wide
// state changed fails with what it changed, so a test that passes only when it runs alone in its
// process is found where it is, not in whichever test runs after it.
#pragma once

#include "ProcessIsolation.h"

#include <gtest/gtest.h>

namespace testmain {

class IsolationListener : public ::testing::EmptyTestEventListener {
public:
    explicit IsolationListener(std::vector<ProcessProbe> probes) : m_isolation(std::move(probes)) {}

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    ProcessIsolation m_isolation;
};

}  // namespace testmain
