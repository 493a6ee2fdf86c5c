// Running other programs from tests and benchmarks: start one, wait for it
// (killing it by its process id when it overruns), or run one to its end and
// collect its output.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace show::test {

// Starts `command` (searched in PATH); its output goes to `stdoutFd` and its
// errors to `stderrFd`, or each is dropped. -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& command, int stdoutFd = -1, int stderrFd = -1);

// Waits for the process to end; when it does not within `timeout`, kills it
// and returns false. `exitCode` gets the exit status (128 + signal when killed).
bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout, int* exitCode = nullptr);

struct TRunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs `command` to its end (at most two minutes) and returns what it printed.
TRunResult RunToEnd(const std::vector<std::string>& command);

}  // namespace show::test
