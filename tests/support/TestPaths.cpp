/*
 * Builds the paths tests use: an output folder from QUILLORA_TEST_OUTPUT or the temporary folder,
 * per-test file names from the running gtest case, the build folder as a Z: drive path, and
 * optional shared-folder files. Test names pass through PathName, which keeps each at most forty
 * characters by cutting it and appending a hash of the whole name.
 */
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cwchar>

namespace
{
std::wstring Environment(const wchar_t* name)
{
    // With a null buffer the call returns the size needed including the terminator; zero means the
    // variable is unset, and an empty string is returned.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    // The second call returns the length without the terminator, so the resize drops the trailing
    // null.
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

std::wstring CurrentTestName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return L"global";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // A parameterized name such as "Suite/Param.Case/0" becomes "Suite_Param.Case_0", which is
    // usable as a single file name.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '_';
    return std::wstring(name.begin(), name.end());
}
} // namespace

namespace TestPaths
{
std::filesystem::path OutputFolder()
{
    std::filesystem::path folder = Environment(L"QUILLORA_TEST_OUTPUT");
    if (folder.empty())
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        folder = std::filesystem::path(temp) / L"quillora-test-output";
    }
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path OutputFile(const std::wstring& suffix) { return OutputFolder() / (TestName() + suffix); }

std::wstring PathName(const std::wstring& name)
{
    constexpr size_t longest = 40;
    if (name.size() <= longest)
        return name;
    // FNV-1a over the whole name's UTF-16 units.
    uint32_t hash = 2166136261u;
    for (const wchar_t c : name)
    {
        hash ^= static_cast<uint16_t>(c);
        hash *= 16777619u;
    }
    wchar_t tail[8] = {};
    swprintf(tail, 8, L"~%06x", static_cast<unsigned>(hash & 0xffffff));
    // A 50-character name keeps its first 33 characters, then "~" and six hex digits, for 40 in
    // all.
    return name.substr(0, longest - 7) + tail;
}

std::wstring TestName() { return PathName(CurrentTestName()); }

std::wstring CaseName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return PathName(info ? std::filesystem::path(info->name()).wstring() : L"global");
}

std::filesystem::path BuildFolder()
{
    // A QUILLORA_BUILD_DIR of "/home/b/build" becomes "Z:\home\b\build".
    std::wstring path = L"Z:" + Environment(L"QUILLORA_BUILD_DIR");
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::filesystem::path StandInOneNoteExe(const wchar_t* variant)
{
    return BuildFolder() / L"standins" / L"onenote" / variant / L"onenote.exe";
}

std::optional<std::filesystem::path> SharedFolder()
{
    const std::filesystem::path folder = Environment(L"QUILLORA_SHARED");
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder give nullopt instead of
    // throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> SharedFile(const std::wstring& relativePath)
{
    const auto folder = SharedFolder();
    if (!folder)
        return std::nullopt;
    std::filesystem::path file = *folder / relativePath;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    return file;
}
} // namespace TestPaths
