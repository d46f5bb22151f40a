#pragma once
// velmora-cli pdf prints each document in a process of its own, so that
// only printing loads Qt and one broken document never takes a batch down.
// This finds that program and runs it.
#include <string>
#include <vector>

namespace velmora::cli {

// The program that prints a document to a PDF (velmora-print): beside this
// program in the build folder, in libexec when installed; empty when absent.
std::string printProgram();

// How a run of a program ended.
struct ProgramEnd {
  // Its exit code when it ended by itself.
  int exitCode = 0;
  // Why it did not: it could not be started ("无法启动：REASON"), or it was
  // ended from outside or by a fault ("异常终止（信号 9，Killed）"). Empty
  // when it ended by itself.
  std::string fault;
};

// Runs `program` with `args`, with this program's standard streams, and
// waits for it. A start the system refuses for a passing reason (no process
// slot or memory free at the moment, the file held by a scanner) is tried
// again for about two seconds.
ProgramEnd runProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace velmora::cli
