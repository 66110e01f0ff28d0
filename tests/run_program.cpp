// SPDX-License-Identifier: Apache-2.0
#include "run_program.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

// Reads until read() gives 0 or fails. On a pipe 0 comes only once every write end is closed, so
// runProgram must close the parent's copies before calling this.
std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, Stdout stdoutMode, const std::string& stdoutFile,
                      RunLimits limits) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The flag belongs to the pipe's write end itself, so it survives fork, dup2 and exec: the
    // program's write to a full pipe fails with EAGAIN instead of waiting. The read end stays
    // blocking.
    if (stdoutMode == Stdout::LateNonBlocking) {
        ::fcntl(outPipe[1], F_SETFL, ::fcntl(outPipe[1], F_GETFL) | O_NONBLOCK);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Changing directory comes first, so relative paths for the program, stdinFile and
        // stdoutFile are resolved from directory. A setup step that fails ends the child with its
        // own status: 126 here, 125 for the limit, 124 for the input, 127 when execv returns.
        if (::chdir(directory.c_str()) != 0) {
            ::_exit(126);
        }
        // Set after fork, the limit binds the child alone and stays in force across execv.
        if (limits.addressSpaceBytes != 0) {
            const rlimit limit{limits.addressSpaceBytes, limits.addressSpaceBytes};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) {
                ::_exit(125);
            }
        }
        const int input = ::open(limits.stdinFile.empty() ? "/dev/null" : limits.stdinFile.c_str(), O_RDONLY);
        if (input < 0 || ::dup2(input, STDIN_FILENO) < 0) {
            ::_exit(124);
        }
        if (stdoutMode == Stdout::Captured || stdoutMode == Stdout::LateNonBlocking) {
            ::dup2(outPipe[1], STDOUT_FILENO);
        } else if (stdoutMode == Stdout::DevFull || stdoutMode == Stdout::File) {
            const char* target = stdoutMode == Stdout::DevFull ? "/dev/full" : stdoutFile.c_str();
            const int fd = ::open(target, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDOUT_FILENO);
        } else {
            ::close(STDOUT_FILENO);
        }
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        // The pointers borrow the strings' own storage, which must stay alive until execv; the
        // null pointer ends the list.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ProgramRun run;
    if (stdoutMode == Stdout::LateNonBlocking) {
        ::sleep(1);
    }
    run.out = readAll(outPipe[0]);  // the outputs here are small enough not to fill the other pipe
    run.err = readAll(errPipe[0]);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    // Waiting comes after both pipes are drained, since a child blocked on a full pipe would never
    // exit. wait4 reports the usage of this child, not a maximum over earlier runs.
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so pattern holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "aqlgen-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    // For internal/data/jsonQuery.json this creates internal and internal/data; folders already
    // there are no error. The temporary stream closes at the end of its statement, before a
    // program run next opens the file.
    const std::filesystem::path target = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
}

}  // namespace testing_support
