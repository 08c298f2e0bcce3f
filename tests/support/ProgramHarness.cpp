/*
 * Runs the program under test as a child process and drives it from the test thread. Profile
 * builds a per-test folder tree whose paths become the child's USERPROFILE, APPDATA, LOCALAPPDATA,
 * TEMP and TMP, and ShellFolderRedirect points the current user's shell folder registry values at
 * the same tree. Program merges those variables into a copy of this process's environment, starts
 * the child, finds its windows, and closes or ends it; its destructor closes a child still
 * running. Waits go through WaitUntil, which pumps this thread's messages between checks. Most
 * input is posted as window messages, while the foreground and pointer helpers act on the real
 * desktop to drop files.
 */
#include "tests/support/ProgramHarness.h"

#include "tests/support/FileDropList.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace Harness
{
// The condition is checked before the deadline, so it runs at least once even with a zero timeout
// and once more after the last pause.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds pause)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(pause);
    }
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds pause)
{
    return PollUntil(
        [&] {
            // Messages for windows this thread owns are handled between checks, so the wait does
            // not stall work that needs this thread.
            Screenshot::PumpMessages();
            return condition();
        },
        timeout, pause);
}

Profile::Profile(const std::wstring& name)
{
    // Outside a running test the folder is just "profile".
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::wstring folder = L"profile";
    if (test)
    {
        const std::string full = std::string(test->test_suite_name()) + "." + test->name();
        folder = std::filesystem::path(full).wstring();
    }
    if (!name.empty())
        folder += L"." + name;
    root_ = TestPaths::OutputFolder() / L"profiles" / TestPaths::PathName(folder);
    // A missing or unremovable folder is ignored here; creating the folders below throws on
    // failure.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    std::filesystem::create_directories(RoamingAppData());
    std::filesystem::create_directories(root_ / L"AppData" / L"Local");
    std::filesystem::create_directories(Temp());
}

std::map<std::wstring, std::wstring> Profile::Environment() const
{
    // TEMP and TMP both point at the profile's temporary folder so the child's temporary files
    // stay inside the tree.
    return {{L"USERPROFILE", root_.wstring()},
            {L"APPDATA", RoamingAppData().wstring()},
            {L"LOCALAPPDATA", (root_ / L"AppData" / L"Local").wstring()},
            {L"TEMP", Temp().wstring()},
            {L"TMP", Temp().wstring()}};
}

namespace
{
const wchar_t* const ShellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

void SetShellFolder(const wchar_t* name, const std::wstring& path)
{
    Owners::RegistryKey key;
    // Creates the key when absent; failing to open it throws, while the value write's result is
    // not checked.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ShellFoldersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("the shell folders cannot be redirected");
    // REG_EXPAND_SZ lets readers expand values such as %USERPROFILE%; the byte count includes the
    // terminating NUL.
    RegSetValueExW(key.get(), name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
}
} // namespace

ShellFolderRedirect::ShellFolderRedirect(const Profile& profile)
{
    // These are per-user registry values, so they apply to every program of the current user until
    // the destructor resets them.
    SetShellFolder(L"AppData", profile.RoamingAppData().wstring());
    SetShellFolder(L"Local AppData", (profile.Root() / L"AppData" / L"Local").wstring());
}

ShellFolderRedirect::~ShellFolderRedirect()
{
    // Back to the prefix's own values (not to what was read: a test that crashed may have left a
    // redirection behind).
    SetShellFolder(L"AppData", L"%USERPROFILE%\\AppData\\Roaming");
    SetShellFolder(L"Local AppData", L"%USERPROFILE%\\AppData\\Local");
}

namespace
{
// Environment variable names are case-insensitive on Windows, so the uppercased name serves as the
// map key.
std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towupper(c));
    return text;
}

// The inherited environment with the changes, as CreateProcessW takes it (sorted, NUL-separated).
std::wstring BuildEnvironment(const std::map<std::wstring, std::wstring>& changes)
{
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> variables; // upper name -> name, value
    if (wchar_t* block = GetEnvironmentStringsW())
    {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1)
        {
            const std::wstring text(entry);
            // The search for '=' starts at 1 because some names begin with '=': "=C:=C:\work"
            // gives name "=C:" and value "C:\work".
            const size_t equals = text.find(L'=', 1);
            if (equals == std::wstring::npos)
                continue;
            const std::wstring name = text.substr(0, equals);
            variables[Upper(name)] = {name, text.substr(equals + 1)};
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : changes)
        variables[Upper(name)] = {name, value};
    std::wstring environment;
    // The map is ordered by uppercase name, giving the sorted block; each entry ends in NUL and
    // one more NUL closes the block.
    for (const auto& [key, variable] : variables)
        environment += variable.first + L"=" + variable.second + L'\0';
    environment += L'\0';
    return environment;
}

struct WindowSearch
{
    DWORD processId;
    std::vector<HWND> windows;
};

// Keeps the top-level windows of the searched process; returning TRUE lets the enumeration go on.
BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId)
        search->windows.push_back(window);
    return TRUE;
}
} // namespace

Program::Program(const StartOptions& options)
{
    std::map<std::wstring, std::wstring> changes;
    if (options.profile)
        changes = options.profile->Environment();
    // Explicit variables override the profile's.
    for (const auto& [name, value] : options.environment)
        changes[name] = value;
    std::wstring environment = BuildEnvironment(changes);
    // The program path is quoted so spaces in it do not split the command line.
    std::wstring commandLine = L"\"" + options.program.wstring() + L"\"";
    if (!options.arguments.empty())
        commandLine += L" " + options.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(options.showCommand);
    PROCESS_INFORMATION process{};
    // CREATE_UNICODE_ENVIRONMENT is needed because the block is wide characters; CreateProcessW
    // may write into the command line, so a mutable buffer is passed. No handles are inherited.
    if (!CreateProcessW(options.program.wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process))
        throw std::runtime_error("the program could not be started (error " + std::to_string(GetLastError()) +
                                 "): " + options.program.string());
    // Only the process handle and id are kept in the object.
    Owners::KernelHandle thread(process.hThread);
    process_.reset(process.hProcess);
    processId_ = process.dwProcessId;
}

Program::~Program()
{
    if (IsRunning())
        Close(5s);
}

// A zero-time wait returns WAIT_TIMEOUT only while the process has not ended.
bool Program::IsRunning() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Program::WaitForExit(std::chrono::milliseconds timeout) const
{
    // Gives nullopt when the process is still running at the timeout.
    if (!WaitUntil([&] { return !IsRunning(); }, timeout))
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

std::vector<HWND> Program::TopLevelWindowsOnceAny(const std::function<bool(HWND)>& chosen,
                                                  std::chrono::milliseconds timeout) const
{
    std::vector<HWND> found;
    // found is cleared on each look, so the result holds only the last look's windows.
    const auto look = [&] {
        found.clear();
        for (const HWND window : TopLevelWindows())
            if (chosen(window))
                found.push_back(window);
        return !found.empty();
    };
    // A zero timeout makes this a single look.
    if (!look() && timeout > 0ms)
        WaitUntil(look, timeout);
    return found;
}

std::vector<HWND> Program::TopLevelWindows() const
{
    WindowSearch search{processId_, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

HWND Program::WaitForShownWindowTitled(const std::wstring& title, std::chrono::milliseconds timeout) const
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // If several visible windows have the title, the last one enumerated is kept; the wait
            // also ends when the process exits, giving null unless a match was seen.
            for (HWND window : TopLevelWindows())
                if (TextOf(window) == title && IsWindowVisible(window))
                    found = window;
            return found != nullptr || !IsRunning();
        },
        timeout);
    return found;
}

HWND Program::WaitForWindow(const std::wstring& className, std::chrono::milliseconds timeout) const
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows())
            {
                // Visibility is not checked; the first window of the class ends the wait.
                if (ClassOf(window) == className)
                {
                    found = window;
                    return true;
                }
            }
            return !IsRunning();
        },
        timeout);
    return found;
}

std::optional<DWORD> Program::Close(std::chrono::milliseconds timeout)
{
    // Only visible top-level windows are asked to close.
    for (HWND window : TopLevelWindows())
    {
        if (IsWindowVisible(window))
            PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (std::optional<DWORD> code = WaitForExit(timeout))
        return code;
    // A process that did not exit in time is ended with exit code 1, waited on for up to 5
    // seconds, and reported as nullopt so a caller can tell it was forced.
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
    return std::nullopt;
}

std::filesystem::path BuildFolder()
{
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = GetEnvironmentVariableW(L"QUILLORA_BUILD_DIR", buffer, MAX_PATH * 2);
    std::filesystem::path folder = length ? std::filesystem::path(buffer) : std::filesystem::path(L".");
    // A path starting with '/' gets the Z: drive: "/work/build" becomes "Z:/work/build".
    if (!folder.empty() && folder.wstring().front() == L'/')
        folder = L"Z:" + folder.wstring();
    return folder;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // The buffer holds length + 1 characters for the terminator, and the string is cut to the
    // count actually copied in case the text shrank meanwhile.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

SIZE WindowSize(HWND window)
{
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

SIZE ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    return {client.right, client.bottom};
}

std::filesystem::path SaveWindow(HWND window, const std::wstring& name) { return Screenshot::SaveWindow(window, name); }

bool BringToFront(HWND window, std::chrono::milliseconds timeout)
{
    // Activation belongs to the root window, so the checks use it even when a child was passed.
    const HWND root = GetAncestor(window, GA_ROOT);
    const DWORD thread = GetWindowThreadProcessId(root, nullptr);
    const auto inFront = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        // In front means the root is the foreground window and, on its own thread, the active one,
        // with the focus on it or a descendant.
        return GetForegroundWindow() == root && GetGUIThreadInfo(thread, &info) && info.hwndActive == root &&
               (info.hwndFocus == root || IsChild(root, info.hwndFocus));
    };
    if (!root || !thread)
        return false;
    SetForegroundWindow(root);
    // The window's thread takes the activation when it comes to its messages.
    return WaitUntil(
        [&] {
            if (inFront())
                return true;
            // If another window took the foreground meanwhile, the request is made again.
            if (GetForegroundWindow() != root)
                SetForegroundWindow(root);
            return false;
        },
        timeout);
}

bool PointerRestsAt(POINT point, const std::function<bool(HWND under)>& over, std::chrono::milliseconds timeout)
{
    SetCursorPos(point.x, point.y);
    return WaitUntil(
        [&] {
            POINT at{};
            // Passes only once the cursor reads back at the point and the window under it
            // satisfies over.
            return GetCursorPos(&at) && at.x == point.x && at.y == point.y && over(WindowFromPoint(at));
        },
        timeout);
}

HRESULT DropFilesOn(HWND window, HWND target, POINT point, const std::vector<std::wstring>& files, DWORD* effect)
{
    // Nothing is dropped unless the window is in front and the pointer rests on target; the drop
    // then offers both copy and link.
    if (!BringToFront(window) || !PointerRestsAt(point, [target](HWND under) { return under == target; }))
        return E_FAIL;
    return DropFilesAtCursor(files, DROPEFFECT_COPY | DROPEFFECT_LINK, effect);
}

namespace
{
struct ChildSearch
{
    HWND parent;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM parameter)
{
    auto& search = *reinterpret_cast<ChildSearch*>(parameter);
    // EnumChildWindows visits all descendants, so only direct children are kept.
    if (GetParent(child) == search.parent)
        search.found.push_back(child);
    return TRUE;
}

std::vector<HWND> SortedChildren(HWND parent)
{
    ChildSearch search{parent, {}};
    EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&search));
    // Children are ordered by screen position, top first, then left; the stable sort keeps
    // enumeration order for equal positions.
    std::stable_sort(search.found.begin(), search.found.end(), [](HWND a, HWND b) {
        RECT ra{};
        RECT rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return std::pair(ra.top, ra.left) < std::pair(rb.top, rb.left);
    });
    return search.found;
}
} // namespace

std::vector<HWND> Children(HWND parent, const std::wstring& className, const std::optional<std::wstring>& text)
{
    std::vector<HWND> found;
    for (const HWND child : SortedChildren(parent))
        if ((className.empty() || lstrcmpiW(ClassOf(child).c_str(), className.c_str()) == 0) &&
            (!text || TextOf(child) == *text))
            found.push_back(child);
    return found;
}

// Confirms the window's thread has handled earlier posted messages: a value is posted to a list
// view or edit child and read back with SendMessageW until it matches, because posted messages are
// handled in order.
bool HandledWhatWasPosted(HWND window, std::chrono::milliseconds timeout)
{
    // Static, so each round posts a value not used before in this process, starting at 100001.
    static UINT mark = 100000;
    std::vector<HWND> children = Children(window, L"SysListView32");
    const bool list = !children.empty();
    if (!list)
        children = Children(window, L"Edit");
    // Without a list view or edit child there is nothing to probe, and the check fails.
    if (children.empty())
        return false;
    const HWND child = children.front();
    // The probe runs twice with fresh values; a read-back that does not match within the timeout
    // fails the whole check.
    for (int round = 0; round < 2; ++round)
    {
        const UINT expected = ++mark;
        if (list)
            PostMessageW(child, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(expected));
        else
            PostMessageW(child, EM_SETLIMITTEXT, expected, 0);
        const UINT ask = list ? LVM_GETHOVERTIME : EM_GETLIMITTEXT;
        if (!WaitUntil([&] { return static_cast<UINT>(SendMessageW(child, ask, 0, 0)) == expected; }, timeout))
            return false;
    }
    return true;
}

HWND Child(HWND parent, const std::wstring& className, const std::wstring& text)
{
    const std::vector<HWND> found = Children(parent, className, text);
    return found.empty() ? nullptr : found.front();
}

std::vector<HWND> ChildrenWithId(HWND parent, int id)
{
    std::vector<HWND> found;
    for (const HWND child : SortedChildren(parent))
        if (GetDlgCtrlID(child) == id)
            found.push_back(child);
    return found;
}

RECT ChildRect(HWND child)
{
    RECT bounds{};
    GetWindowRect(child, &bounds);
    // The screen rectangle, taken as two points, is mapped into the parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

bool SetClientSize(HWND window, int width, int height)
{
    // The frame's size is what the window has beyond its client area now; a menu bar that wraps
    // changes it, so the size is set again until the client area fits.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const SIZE outer = WindowSize(window);
        const SIZE client = ClientSize(window);
        if (client.cx == width && client.cy == height)
            return true;
        // A window of 800 by 600 with a client area of 784 by 541, asked for 640 by 480, is set to
        // 656 by 539.
        SetWindowPos(window, nullptr, 0, 0, outer.cx + width - client.cx, outer.cy + height - client.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        DWORD_PTR ignored = 0;
        // WM_NULL is sent so the window's thread has processed the resize before the next
        // measurement; the call gives up after 5 seconds or on a hung window.
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    const SIZE client = ClientSize(window);
    return client.cx == width && client.cy == height;
}

// Notification code and lParam are zero, as for a menu command.
void PostCommand(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

std::wstring ReadLogFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are taken as UTF-16 units two at a time; an odd trailing byte is dropped.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    if (!text.empty() && text.front() == 0xFEFF)
        text.erase(0, 1);
    return text;
}

// Posted straight to the window, so the real cursor does not move; x and y are client coordinates.
void MoveMouse(HWND window, int x, int y) { PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

void ClickWithoutMove(HWND window, int x, int y)
{
    // The down message carries MK_LBUTTON as the button state; the up message carries none.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Click(HWND window, int x, int y)
{
    MoveMouse(window, x, y);
    ClickWithoutMove(window, x, y);
}

void PressKey(HWND window, UINT virtualKey)
{
    // lParam 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition bits a
    // key-up message carries.
    PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
    PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
}
} // namespace Harness
