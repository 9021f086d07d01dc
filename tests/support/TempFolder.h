#pragma once

#include <filesystem>
#include <string>

namespace powder::testing {

/// A fresh folder for one test's files, named after the running test and removed when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    static std::string Read(const std::filesystem::path& file);
    static void Write(const std::filesystem::path& file, const std::string& text);

    std::filesystem::path path;
};

} // namespace powder::testing
