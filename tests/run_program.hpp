// SPDX-License-Identifier: Apache-2.0
// Runs a program with given arguments in a given directory and collects what
// it writes and how it ends.
#pragma once

#include <string>
#include <vector>

// AQLGEN_UNDER_ASAN: set in a build under AddressSanitizer, which reserves
// terabytes of address space and multiplies memory, so that memory limits
// and bounds mean nothing there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AQLGEN_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(AQLGEN_UNDER_ASAN)
#define AQLGEN_UNDER_ASAN 1
#endif

namespace testing_support {

// Where the program looks for its document, under its working directory.
inline const std::string kDocumentPath = "internal/data/jsonQuery.json";

struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;         // exit status, or 128 + signal
    long peakKilobytes = 0;  // the child's peak resident memory
};

// Captured: a pipe read as the program writes. LateNonBlocking: a pipe set
// O_NONBLOCK that is read only after a second, so the program meets a full
// pipe. File: the file stdoutFile.
enum class Stdout { Captured, DevFull, Closed, File, LateNonBlocking };

struct RunLimits {
    unsigned long addressSpaceBytes = 0;  // RLIMIT_AS of the child; 0 for none
    std::string stdinFile;                // standard input from this file; empty: /dev/null
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, Stdout stdoutMode = Stdout::Captured,
                      const std::string& stdoutFile = "", RunLimits limits = {});

// A fresh directory under the system's temporary folder, removed with its
// content when the object goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::string& path() const { return path_; }
    // Writes content to path()/relative, creating the folders on the way.
    void write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

}  // namespace testing_support
