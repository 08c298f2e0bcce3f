/*
 * Formats one call as a tab-separated line (escaped method, hex result, escaped arguments),
 * converts it to UTF-8 and appends it to the log file. The file is opened afresh for each line,
 * and a failed open drops the line.
 */
#include "standins/common/CallLogLine.h"

#include "framework/Owners.h"
#include "framework/text/Text.h"

#include <cwchar>

namespace CallLogLine
{
namespace
{
// Escaping the backslash too keeps the text "\t" distinct from an escaped tab.
std::wstring Escape(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text)
    {
        switch (c)
        {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out += c;
        }
    }
    return out;
}
} // namespace

void Append(const std::wstring& file, const std::wstring& method, HRESULT result,
            const std::vector<std::wstring>& arguments)
{
    wchar_t code[16];
    // Formatted unsigned with eight hex digits, so E_FAIL prints as 0x80004005; the ten characters
    // fit in 16.
    swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(result));
    std::wstring line = Escape(method) + L"\t" + code;
    for (const auto& argument : arguments)
        line += L"\t" + Escape(argument);
    const std::string bytes = WideToUtf8(line + L"\n");
    // FILE_APPEND_DATA places each write at the file's end. OPEN_ALWAYS creates the file on first
    // use, and the sharing flags let other writers keep it open.
    const Owners::FileHandle log(CreateFileW(file.c_str(), FILE_APPEND_DATA,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log)
        return;
    DWORD written = 0;
    WriteFile(log.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
} // namespace CallLogLine
