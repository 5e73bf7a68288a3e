#pragma once
// A fresh temporary folder for one test, removed with all it holds when the test ends.
#include <fstream>
#include <iterator>
#include <string>

#include "support/frame_driver.hpp"

namespace testing_support {

class TempDir {
public:
    TempDir() : path_(MakeTempDir()) {}
    ~TempDir() { RemoveTree(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
