#pragma once
// The stand-ins' call logs share one form, so that the calls of several stand-ins can go to one
// file in the order they were made: one UTF-8 line per call, the method, the result as 0x%08X and
// the arguments, separated by tabs; a backslash, tab, line feed or carriage return inside a field
// is written as \\, \t, \n or \r.

#include <windows.h>

#include <string>
#include <vector>

namespace CallLogLine
{
// Appends the call's line to file in one write, so that lines of parallel callers, in this
// process or another, never mix.
void Append(const std::wstring& file, const std::wstring& method, HRESULT result,
            const std::vector<std::wstring>& arguments);
} // namespace CallLogLine
