// Writing and reading the call log, one escaped line per call.
#include "standins/onenote/CallLog.h"

#include "framework/text/Text.h"
#include "standins/common/CallLogLine.h"
#include "standins/onenote/Store.h"
#include "standins/onenote/Xml.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace StandIn
{
namespace
{
// Undoes the log's escaping. A backslash followed by t, n or r gives a tab, newline or carriage
// return; followed by any other character it gives that character alone, so two backslashes become
// one. A backslash at the very end is kept.
std::wstring UnescapeField(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == L'\\' && i + 1 < text.size())
        {
            const wchar_t next = text[++i];
            out += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
        }
        else
        {
            out += text[i];
        }
    }
    return out;
}
} // namespace

std::wstring CallLogFile()
{
    // If this variable is not empty, it names the log. Otherwise the log is calls.log in the
    // store's current folder, which is created first in case it does not exist yet.
    std::wstring file = Environment(L"QUILLORA_ONENOTE_CALLLOG");
    if (file.empty())
    {
        const std::wstring folder = Store::CurrentFolder();
        CreateDirectoryW(folder.c_str(), nullptr);
        file = folder + L"\\calls.log";
    }
    return file;
}

void AppendCall(const CallRecord& record)
{
    CallLogLine::Append(CallLogFile(), record.method, record.result, record.arguments);
}

std::vector<CallRecord> ReadCallLog(const std::wstring& file)
{
    std::vector<CallRecord> records;
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    std::string line;
    // Each line is split on tabs before its fields are unescaped, so an escaped tab stays inside
    // its field. A line with no tab becomes one field and is skipped, as is an empty line.
    while (std::getline(in, line))
    {
        const std::wstring text = Utf8ToWide(line);
        std::vector<std::wstring> fields;
        size_t start = 0;
        for (;;)
        {
            const size_t tab = text.find(L'\t', start);
            fields.push_back(UnescapeField(text.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start)));
            if (tab == std::wstring::npos)
                break;
            start = tab + 1;
        }
        if (fields.size() < 2)
            continue;
        CallRecord record;
        record.method = fields[0];
        // The result is read as hexadecimal: "80010001" gives 0x80010001. A field with no hex
        // digits gives 0.
        record.result = static_cast<HRESULT>(std::wcstoul(fields[1].c_str(), nullptr, 16));
        record.arguments.assign(fields.begin() + 2, fields.end());
        records.push_back(std::move(record));
    }
    return records;
}
} // namespace StandIn
