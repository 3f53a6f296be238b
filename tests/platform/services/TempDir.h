// A fresh folder under the system temp folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace engine::testing {

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the unique name over the six X characters, so the pattern has to be a
        // string it can modify.
        std::string pattern = (std::filesystem::temp_directory_path() / "services-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error code, remove_all reports a failure without throwing, which in a destructor
        // would end the whole test run.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // A copy would name the same folder, and the first of the two destroyed would delete it under
    // the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text can be read back once
    // the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file gives an empty string, the same as an empty file.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv can invalidate the pointer. An empty optional
        // means the variable was unset, which differs from set but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace engine::testing
