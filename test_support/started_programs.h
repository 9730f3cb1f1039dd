// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <set>

namespace velmorix::testing {

// Makes every program the code under test starts a child of the test, however detached:
// the test process becomes a subreaper (Linux), so the orphans QProcess::startDetached
// leaves behind are handed to it rather than to init. Waiting until all of them have
// ended is a sync point for negative checks: whatever they were going to do, write a
// line, start a shell, create a file, they have done. Children the process had before
// are left alone. One at a time, for the length of a test.
class StartedPrograms {
public:
    StartedPrograms();
    ~StartedPrograms();
    StartedPrograms(const StartedPrograms&) = delete;
    StartedPrograms& operator=(const StartedPrograms&) = delete;

    // Waits, running the event loop, until every program started since construction has
    // ended, for up to `timeoutMs`. False when some are still running at the limit.
    bool allEnded(int timeoutMs = 10000);

private:
    bool reapAndCheck();
    std::set<pid_t> before_;
    bool wasSubreaper_ = false;
};

} // namespace velmorix::testing
