// Put into every program of the prefix by a window hook that a test sets for the whole desktop:
// refuses the first top-level window of our class that a program named Sheafin.exe makes, as a
// system out of resources would, and lets every other window be made.
#include <windows.h>

#include <string>

namespace
{
bool refused = false;

bool IsSheafin()
{
    wchar_t path[MAX_PATH]{};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring name = L"\\Sheafin.exe";
    return length >= name.size() && lstrcmpiW(path + length - name.size(), name.c_str()) == 0;
}
} // namespace

extern "C" LRESULT CALLBACK RefuseFirstMainWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && !refused)
    {
        const CREATESTRUCTW* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
        if (create && !create->hwndParent && !IS_INTRESOURCE(create->lpszClass) &&
            lstrcmpiW(create->lpszClass, L"Quillora Window") == 0 && IsSheafin())
        {
            refused = true;
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
