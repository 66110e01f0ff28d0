// Runs a program with given arguments in a given directory and collects what
// it writes and how it ends.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Where the program looks for its document, under its working directory.
inline const std::string kDocumentPath = "internal/data/jsonQuery.json";

struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;         // exit status, or 128 + signal
    long peakKilobytes = 0;  // the child's peak resident memory
};

enum class Stdout { Captured, DevFull, Closed, File };

// With Stdout::File, standard output goes to the file stdoutFile.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, Stdout stdoutMode = Stdout::Captured,
                      const std::string& stdoutFile = "");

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
