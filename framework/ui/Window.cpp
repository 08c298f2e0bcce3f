/*
 * Wraps top-level windows of one registered class. WM_NCCREATE stores the Window pointer in the
 * window's extra bytes, so StaticWndProc routes every later message to the virtual WndProc, which
 * calls the On* overrides and otherwise DefWindowProc. Show either runs a modal loop that disables
 * the owner until End destroys the window, or registers a modeless window with a thread-wide
 * WH_GETMESSAGE hook for keyboard navigation. Exceptions thrown by handlers are parked per thread
 * and rethrown by the modal loop. AutoLayoutWindow measures and arranges a control tree, cutting
 * up to two scroll panes and then the margins so the content fits the work area.
 */
#include "framework/ui/Window.h"

#include "framework/com/ErrorMessage.h"
#include "framework/log/Log.h"
#include "framework/text/Text.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Theme.h"
#include "framework/ui/controls/ScrollPane.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace
{
// StaticWndProc attaches a Window object only to windows created with this class name.
constexpr wchar_t windowClassName[] = L"Quillora Window";

// Set by the first RegisterWindowClass call, so the thread that creates the first Window counts as
// the UI thread.
std::atomic<DWORD> uiThreadId{0};
// Holds the latest exception from a handler or the hook until RunModalLoop or TakePendingException
// takes it; a later one replaces an earlier one.
thread_local std::exception_ptr pendingException;
// Set by SetChildControlHooks; owner-draw and custom-draw messages reach them with the control
// object read from the child's GWLP_USERDATA.
ChildControlHooks childControlHooks;

struct ModelessEntry
{
    // The accelerators passed to Show for this modeless window.
    HACCEL accelerators = nullptr;
    // Set between WM_ENTERMENULOOP and WM_EXITMENULOOP, so the hook leaves the menu's keys alone.
    bool inMenuLoop = false;
};
// Touched on the UI thread only.
std::map<HWND, ModelessEntry> modelessWindows;
// Installed by the first modeless Show on the UI thread and removed when the map is empty again.
HHOOK messageHook = nullptr;
// How deep the thread is in windows giving the focus to a control of theirs themselves.
thread_local int focusGiven = 0;

// A window gives the focus to one of its controls for as long as it lives.
class GivingFocus
{
public:
    // The class cannot be copied, so each increment has exactly one matching decrement.
    GivingFocus() { ++focusGiven; }
    GivingFocus(const GivingFocus&) = delete;
    GivingFocus& operator=(const GivingFocus&) = delete;
    ~GivingFocus() { --focusGiven; }
};

// Slot 0 of the class's extra bytes; it is null before WM_NCCREATE and after the destructor or
// WM_NCDESTROY clears it.
Window* WindowOf(HWND hwnd) { return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, 0)); }

// Compares without regard to case, and is false for a null window.
bool IsClass(HWND window, const wchar_t* name)
{
    return window && lstrcmpiW(UI::GetClassNameString(window).c_str(), name) == 0;
}

// Keyboard navigation and accelerators for modeless windows, whose keys the program's own loop
// would otherwise dispatch untranslated.
LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    // No exception may cross the system's hook frame, so it is parked for the modal loop instead.
    try
    {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        // Only keyboard messages being removed from the queue are handled, so a peek without
        // removal is not translated twice.
        if (code >= 0 && wParam == PM_REMOVE && message->message >= WM_KEYDOWN && message->message <= WM_UNICHAR)
        {
            const HWND parent = GetParent(message->hwnd);
            // A combo box's edit child has the combo as its parent, so the window is found as the
            // grandparent.
            const HWND grandParent = IsClass(parent, L"ComboBox") ? GetParent(parent) : nullptr;
            // A copy: translating may end a window and so change the map.
            const auto windows = modelessWindows;
            for (const auto& [window, entry] : windows)
            {
                if (entry.inMenuLoop || !IsWindowEnabled(window))
                    continue;
                // The window itself has the focus when none of its children takes it.
                if (message->hwnd != window && parent != window && grandParent != window)
                    continue;
                Window* const object = WindowOf(window);
                if ((object && object->PreTranslateMessage(*message)) ||
                    (entry.accelerators && TranslateAcceleratorW(window, entry.accelerators, message)) ||
                    IsDialogMessageW(window, message))
                {
                    // Turns the message into WM_NULL, so the program's own loop dispatches nothing
                    // for it.
                    message->message = WM_NULL;
                    message->wParam = 0;
                    message->lParam = 0;
                    // The first window that consumes the key stops the search.
                    break;
                }
            }
        }
    }
    catch (...)
    {
        pendingException = std::current_exception();
    }
    // Every message is passed on to the next hook, translated or not.
    return CallNextHookEx(messageHook, code, wParam, lParam);
}

// Does nothing off the UI thread or for a null handle; the hook goes when the last modeless window
// does.
void RemoveModeless(HWND hwnd)
{
    if (!IsUiThread() || !hwnd)
        return;
    modelessWindows.erase(hwnd);
    if (modelessWindows.empty() && messageHook)
    {
        UnhookWindowsHookEx(messageHook);
        messageHook = nullptr;
    }
}

// Swallows any failure of the logging itself, so it can be called from noexcept code.
void LogClosureFailure(const _com_error* comError, const char* what) noexcept
{
    try
    {
        const std::wstring text =
            comError ? GetErrorMessage(*comError) : what ? Utf8ToWide(what) : std::wstring(L"an exception");
        GetLog(true) << L"ERROR: Posted work failed: " << text;
    }
    catch (...)
    {
    }
}

// Work handed over from a worker ends in the log when it fails: it is no part of what the window
// was doing, so it neither ends the window's loop nor, through it, the program.
void RunPostedClosure(const ClosureChannel::Closure& closure) noexcept
{
    try
    {
        // The more specific catches come first; anything else is logged as a generic exception.
        closure();
    }
    catch (const _com_error& error)
    {
        LogClosureFailure(&error, nullptr);
    }
    catch (const std::exception& error)
    {
        LogClosureFailure(nullptr, error.what());
    }
    catch (...)
    {
        LogClosureFailure(nullptr, nullptr);
    }
}

// For example, {x 10, y 20, width 30, height 40} becomes {10, 20, 40, 60}, and FromRECT turns it
// back.
RECT ToRECT(const UI::Rect& rect) { return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}; }
UI::Rect FromRECT(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }
} // namespace

bool IsUiThread() { return uiThreadId.load() == GetCurrentThreadId(); }

void SetChildControlHooks(const ChildControlHooks& hooks) { childControlHooks = hooks; }

// Selects the original bitmap back before the bitmap and DC are released, so the bitmap is not
// freed while still selected.
void Window::Offscreen::Reset()
{
    if (dc && replaced)
        SelectObject(dc.get(), replaced);
    replaced = nullptr;
    bitmap.reset();
    dc.reset();
    width = height = 0;
}

// Reuses the buffer while the size is unchanged and rebuilds it otherwise. A zero size gets a 1 by
// 1 bitmap, but the requested size is stored, so the same zero size does not rebuild each time.
// Returns false when either creation failed; the next call then rebuilds, since dc or bitmap is
// empty.
bool Window::Offscreen::Prepare(HDC reference, int newWidth, int newHeight)
{
    if (!dc || !bitmap || width != newWidth || height != newHeight)
    {
        Reset();
        dc.reset(CreateCompatibleDC(reference));
        bitmap.reset(CreateCompatibleBitmap(reference, std::max(newWidth, 1), std::max(newHeight, 1)));
        if (dc && bitmap)
            replaced = SelectObject(dc.get(), bitmap.get());
        width = newWidth;
        height = newHeight;
    }
    return dc && bitmap;
}

// The channel has no window yet; Attach replaces it with one bound to the handle.
Window::Window() : channel_(std::make_shared<ClosureChannel>()) {}

Window::~Window()
{
    if (hwnd_)
    {
        // hwnd_ is already null when WM_DESTROY has run, and then this block is skipped.
        const HWND hwnd = std::exchange(hwnd_, nullptr);
        // From here on the window's messages no longer reach this object.
        SetWindowLongPtrW(hwnd, 0, 0);
        if (ownerDisabled_ && owner_)
            EnableWindow(owner_, TRUE);
        RemoveModeless(hwnd);
        // DestroyWindow works only on the window's own thread; any other thread asks the window to
        // close instead.
        if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
            DestroyWindow(hwnd);
        else
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    // Before the futures below wait for their jobs: a job blocked on a question is answered.
    channel_->Close();
}

void Window::RegisterWindowClass()
{
    // Registers once per process, whichever thread calls first.
    static std::once_flag registered;
    std::call_once(registered, [] {
        uiThreadId.store(GetCurrentThreadId());
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &Window::StaticWndProc;
        // Room for the Window pointer that WindowOf reads.
        windowClass.cbWndExtra = sizeof(Window*);
        windowClass.hInstance = instance;
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(100), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(100), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.hbrBackground = GetThemeBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = windowClassName;
        RegisterClassExW(&windowClass);
    });
}

// Called from WM_NCCREATE, before CreateWindowExW has returned the handle to Create.
void Window::Attach(HWND hwnd)
{
    hwnd_ = hwnd;
    channel_ = std::make_shared<ClosureChannel>(hwnd);
}

bool Window::Create(HWND parent, int background, DWORD exStyle, DWORD style)
{
    // The owner is the root ancestor, so passing a child control still gives a top-level owner.
    owner_ = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    background_ = background;
    RegisterWindowClass();
    // A grip needs both an edge extended style and a thick frame; WS_EX_TOOLWINDOW with style 0,
    // for example, gives none.
    hasSizeGrip_ = (exStyle & (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)) && (style & WS_THICKFRAME);
    hwnd_ = CreateWindowExW(exStyle, windowClassName, L"Quillora", style | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                            GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        return false;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetUiFontTable().Handle(UI::FontNormal)), FALSE);
    return true;
}

LRESULT CALLBACK Window::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Only windows of this class created with an object are attached; any other window is
        // handled by DefWindowProc alone.
        if (create->lpCreateParams && !IS_INTRESOURCE(create->lpszClass) &&
            lstrcmpW(create->lpszClass, windowClassName) == 0)
        {
            Window* window = static_cast<Window*>(create->lpCreateParams);
            SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(window));
            window->Attach(hwnd);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    Window* window = WindowOf(hwnd);
    // Messages that come before WM_NCCREATE, or after the pointer was cleared, have no object.
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Clearing the pointer and closing the channel keep later closures and messages away from the
    // object.
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(hwnd, 0, 0);
        window->channel_->Close();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Nothing may unwind through the system's frames: the exception waits for the modal loop.
    try
    {
        // The window may be released while it handles the message (a closure that drops the last
        // reference): nothing here touches it afterwards.
        return window->WndProc(hwnd, message, wParam, lParam);
    }
    catch (...)
    {
        pendingException = std::current_exception();
        return 0;
    }
}

// Handlers set handled to keep DefWindowProc from running; WM_NOTIFY and the colour messages
// return their result directly.
LRESULT Window::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    LRESULT result = 0;
    switch (message)
    {
    case WM_PAINT: result = OnPaint(handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(lParam, handled); break;
    case WM_SYSKEYDOWN: result = OnSysKeyDown(wParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(wParam, handled); break;
    case WM_SIZE: result = OnSize(LOWORD(lParam), HIWORD(lParam), handled); break;
    case WM_MOVE:
        // Coordinates can be negative on monitors left of or above the primary one, so they are
        // read as signed: 0xFFF6 becomes -10.
        result = OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), handled);
        break;
    case WM_CLOSE: result = OnClose(handled); break;
    case WM_COMMAND:
        result = OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam), handled);
        break;
    case WM_SETCURSOR: result = OnSetCursor(wParam, handled); break;
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_NCHITTEST: result = OnNcHitTest(lParam, handled); break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(
            OnCtlColor(hwnd, message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), background_));

    case WM_DESTROY:
        // A null hwnd_ ends RunModalLoop's while loop.
        hwnd_ = nullptr;
        // A modal window closed without End (the close box of a plain Window) frees its owner.
        if (ownerDisabled_ && owner_)
            EnableWindow(owner_, TRUE);
        ownerDisabled_ = false;
        RemoveModeless(hwnd);
        break;
    case WM_ACTIVATE:
        // Remembers the focused control when the window is deactivated, so WM_SETFOCUS can give it
        // back.
        if (LOWORD(wParam) == WA_INACTIVE)
            savedFocus_ = GetFocus();
        break;
    case WM_SETFOCUS:
        if (savedFocus_ && IsWindow(savedFocus_))
        {
            // Marks this focus change as given by the window, for IsGivingFocus.
            const GivingFocus giving;
            SetFocus(savedFocus_);
        }
        break;
    case WM_ERASEBKGND:
        if (background_ != COLOR_BTNFACE)
        {
            // The class brush paints COLOR_BTNFACE; any other background is painted here, on the DC
            // that the erase message brings.
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetThemeBrush(background_));
            // Returning 1 tells the system that the background is erased.
            return 1;
        }
        break;
    case WM_DRAWITEM:
    {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Owner-drawn combo boxes and buttons are drawn by the hook; the item counts as drawn even
        // when no hook is set.
        if (item->CtlType == ODT_COMBOBOX || item->CtlType == ODT_BUTTON)
        {
            if (void* control = reinterpret_cast<void*>(GetWindowLongPtrW(item->hwndItem, GWLP_USERDATA));
                control && childControlHooks.drawItem)
                childControlHooks.drawItem(control, item, background_);
            return TRUE;
        }
        break;
    }
    case WM_MEASUREITEM:
    {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_COMBOBOX)
            item->itemHeight = static_cast<UINT>(UI::CheckBoxHeight());
        break;
    }
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
        if (auto entry = modelessWindows.find(hwnd); entry != modelessWindows.end())
            entry->second.inMenuLoop = message == WM_ENTERMENULOOP;
        break;
    case WM_THEMECHANGED: RefreshHighContrast(); break;
    // With wParam set, lParam is a key that the channel resolves, and a closure already taken or
    // freed yields null. With wParam zero, lParam points to a closure that is run here but not
    // freed.
    case WM_RUNCLOSURE:
        if (wParam && lParam)
        {
            // Only closures that our channel posted and nobody has freed yet are run.
            const std::unique_ptr<ClosureChannel::Closure> closure = channel_->Take(lParam);
            if (closure)
                RunPostedClosure(*closure);
            return 0;
        }
        if (lParam)
            RunPostedClosure(*reinterpret_cast<ClosureChannel::Closure*>(lParam));
        return 0;
    case WM_SETRADIOGROUP:
    {
        // wParam points to the group's name and lParam is the newly checked button, or null;
        // operator[] creates the group on first use.
        HWND& checked = radioGroups_[*reinterpret_cast<const std::wstring*>(wParam)];
        const HWND previous = std::exchange(checked, reinterpret_cast<HWND>(lParam));
        if (previous)
            InvalidateRect(previous, nullptr, FALSE);
        if (checked)
            InvalidateRect(checked, nullptr, FALSE);
        break;
    }
    // What a dialog's keys ask of it: a label's mnemonic focuses the label, then the control after
    // it.
    case WM_NEXTDLGCTL:
    {
        // A nonzero LOWORD(lParam) means wParam is the target; otherwise a nonzero wParam means
        // the previous tab stop.
        const HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                           : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target)
        {
            SetFocus(target);
            // Controls that take a selection get all of their text selected, as a dialog does on
            // tabbing.
            if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageW(target, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    // Null when no button of the group is checked; asking also creates the group.
    case WM_GETRADIOGROUP: return reinterpret_cast<LRESULT>(radioGroups_[*reinterpret_cast<const std::wstring*>(wParam)]);
    default: break;
    }
    if (handled)
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Window::OnPaint(bool& handled)
{
    // Windows without a grip leave painting to DefWindowProc.
    if (!hasSizeGrip_)
        return 0;
    PaintSizeGrip();
    handled = true;
    return 0;
}

// Paints double-buffered: the background and six grip squares go to the offscreen bitmap, which is
// then copied in one blit. If the buffer cannot be made, nothing is drawn, but EndPaint still
// validates the area.
void Window::PaintSizeGrip()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(hwnd_, &paint);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (offscreen_.Prepare(dc, width, height))
    {
        FillRect(offscreen_.dc.get(), &client, GetThemeBrush(background_));
        {
            // The Graphics object is scoped, so it is destroyed before BitBlt copies the buffer.
            Gdiplus::Graphics graphics(offscreen_.dc.get());
            const Gdiplus::SolidBrush brush{Gdiplus::Color(GetThemeArgb(COLOR_BTNSHADOW))};
            // Each square is s pixels wide; at scale 1, s is 1.5, and the top square starts at (w
            // - 3, h - 9).
            const float s = 1.5f * GetDpiScaleX();
            const float w = static_cast<float>(width);
            const float h = static_cast<float>(height);
            const Gdiplus::PointF squares[] = {{w - 2 * s, h - 6 * s}, {w - 4 * s, h - 4 * s}, {w - 2 * s, h - 4 * s},
                                               {w - 6 * s, h - 2 * s}, {w - 4 * s, h - 2 * s}, {w - 2 * s, h - 2 * s}};
            for (const Gdiplus::PointF& corner : squares)
                graphics.FillRectangle(&brush, corner.X, corner.Y, s, s);
        }
        BitBlt(dc, 0, 0, width, height, offscreen_.dc.get(), 0, 0, SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

// The default handlers leave handled false, so DefWindowProc runs.
LRESULT Window::OnMouseMove(LPARAM, bool&) { return 0; }
LRESULT Window::OnLButtonDown(LPARAM, bool&) { return 0; }
LRESULT Window::OnLButtonUp(LPARAM, bool&) { return 0; }
LRESULT Window::OnSysKeyDown(WPARAM, bool&) { return 0; }
LRESULT Window::OnKeyDown(WPARAM, bool&) { return 0; }
LRESULT Window::OnSize(int, int, bool&) { return 0; }
LRESULT Window::OnMove(int, int, bool&) { return 0; }
LRESULT Window::OnClose(bool&) { return 0; }
LRESULT Window::OnCommand(int, HWND, int, bool&) { return 0; }
LRESULT Window::OnSetCursor(WPARAM, bool&) { return 0; }

LRESULT Window::OnNotify(NMHDR* header)
{
    // Custom drawing is handed to the hook only for list views and buttons that carry a control
    // object; otherwise 0 is returned.
    if (header && header->code == NM_CUSTOMDRAW &&
        (IsClass(header->hwndFrom, L"SysListView32") || IsClass(header->hwndFrom, L"Button")))
    {
        void* control = reinterpret_cast<void*>(GetWindowLongPtrW(header->hwndFrom, GWLP_USERDATA));
        if (control && childControlHooks.customDraw)
            return childControlHooks.customDraw(control, reinterpret_cast<NMCUSTOMDRAW*>(header));
    }
    return 0;
}

LRESULT Window::OnNcHitTest(LPARAM position, bool& handled)
{
    if (!hasSizeGrip_)
        return 0;
    RECT bounds{};
    RECT client{};
    GetWindowRect(hwnd_, &bounds);
    GetClientRect(hwnd_, &client);
    // A grip of 9 pixels scaled and rounded, plus half the frame width. At scale 1.5 with a frame
    // 16 pixels wider than the client area, that is 14 + 8 = 22.
    const int grip = static_cast<int>(std::trunc(GetDpiScaleX() * 9 + 0.5f)) +
                     ((bounds.right - bounds.left) - (client.right - client.left)) / 2;
    const int x = GET_X_LPARAM(position);
    const int y = GET_Y_LPARAM(position);
    // The hit-test point is in screen coordinates, like the window rectangle.
    if (x >= bounds.right - grip && x <= bounds.right && y >= bounds.bottom - grip && y <= bounds.bottom)
    {
        handled = true;
        // Returning the bottom-right corner lets a drag there resize the window.
        return HTBOTTOMRIGHT;
    }
    return 0;
}

HBRUSH Window::OnCtlColor(HWND, UINT message, HDC dc, HWND control, int background)
{
    return HandleCtlColor(message, dc, control, background);
}

void Window::Hide()
{
    // The owner is enabled and brought forward before this window is hidden, so it is the one that
    // takes the activation.
    if (owner_)
    {
        EnableWindow(owner_, TRUE);
        SetForegroundWindow(owner_);
    }
    ownerDisabled_ = false;
    if (hwnd_)
        ShowWindow(hwnd_, SW_HIDE);
}

void Window::End(unsigned long result)
{
    // Hide runs first, so the owner is enabled and in front before the window is destroyed.
    Hide();
    result_ = result;
    RemoveModeless(hwnd_);
    // Destroying the window sets hwnd_ to null through WM_DESTROY, which ends the modal loop.
    if (hwnd_)
        DestroyWindow(hwnd_);
}

// A modeless window returns 0 at once; a modal one returns the value that End stores.
unsigned long Window::Show(const std::wstring& title, int showCommand, bool modal, HWND focus, HACCEL accelerators)
{
    if (hwnd_)
    {
        SetWindowTextW(hwnd_, title.c_str());
        ShowWindow(hwnd_, showCommand);
        UpdateWindow(hwnd_);
    }
    if (modal && owner_ && hwnd_)
    {
        EnableWindow(owner_, FALSE);
        ownerDisabled_ = true;
    }
    // The focus a window shows with is the person's to see: a control of a part that scrolls comes
    // into view.
    if (focus)
        SetFocus(focus);
    if (!modal)
    {
        if (IsUiThread() && hwnd_)
        {
            if (!messageHook)
                messageHook = SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr, GetCurrentThreadId());
            // Showing a modeless window again replaces its entry, accelerators included.
            modelessWindows[hwnd_] = ModelessEntry{accelerators, false};
        }
        return 0;
    }
    return RunModalLoop(accelerators);
}

// Runs until hwnd_ is null. A GetMessage error ends the window. WM_QUIT ends it and posts the quit
// again, so the outer loop ends too.
unsigned long Window::RunModalLoop(HACCEL accelerators)
{
    while (hwnd_)
    {
        MSG message{};
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1)
        {
            End(0);
            break;
        }
        if (got == 0)
        {
            End(0);
            // The quit is posted again with its own exit code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return 0;
        }
        // A WM_CLOSE posted to the thread rather than to a window brings this window to the front
        // instead.
        if (message.message == WM_CLOSE && !message.hwnd)
        {
            SetForegroundWindow(hwnd_);
            continue;
        }
        // PreTranslateMessage sees only messages for this window or its children.
        if ((message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd)) && PreTranslateMessage(message))
            continue;
        if (accelerators && TranslateAcceleratorW(hwnd_, accelerators, &message))
            continue;
        if (IsDialogMessageW(hwnd_, &message))
        {
            // An exception parked during dialog navigation also ends the loop.
            if (pendingException)
                break;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (pendingException)
            break;
    }
    // A handler threw: the window ends as if the exception had unwound through the loop, and the
    // exception goes on from here.
    if (std::exception_ptr exception = std::exchange(pendingException, nullptr))
    {
        if (hwnd_)
            End(0);
        // End runs first, so the owner is enabled again before the exception leaves.
        std::rethrow_exception(exception);
    }
    // The value passed to End, for example IDOK from PasswordDialog::Accept, or 2 from
    // AutoLayoutWindow::OnClose.
    return result_;
}

bool Window::HasModelessHook() { return messageHook != nullptr; }

bool Window::IsGivingFocus() { return focusGiven > 0; }

bool Window::PreTranslateMessage(const MSG&) { return false; }

std::exception_ptr Window::TakePendingException() { return std::exchange(pendingException, nullptr); }

void Window::RethrowPendingException()
{
    if (std::exception_ptr exception = TakePendingException())
        std::rethrow_exception(exception);
}

// For a reference of {0, 0, 1000, 800}, a 200 by 100 window and margin 10, Center gives (400, 350)
// and BottomRight gives (790, 690). A window larger than the reference gets positions outside it.
POINT Window::GetPointForLocation(Location location, const Rect& reference, int width, int height, int margin)
{
    const int left = reference.x + margin;
    const int right = reference.x + reference.width - width - margin;
    const int hcentre = reference.x + (reference.width - width) / 2;
    const int top = reference.y + margin;
    const int bottom = reference.y + reference.height - height - margin;
    const int vcentre = reference.y + (reference.height - height) / 2;
    switch (location)
    {
    case Top: return {hcentre, top};
    case TopRight: return {right, top};
    case Right: return {right, vcentre};
    case BottomRight: return {right, bottom};
    case Bottom: return {hcentre, bottom};
    case BottomLeft: return {left, bottom};
    case Left: return {left, vcentre};
    case Center: return {hcentre, vcentre};
    case TopLeft:
    default: return {left, top};
    }
}

RECT Window::GetRectForLocation(Location location, const Rect& reference, int width, int height) const
{
    const POINT origin = GetPointForLocation(location, reference, width, height, UI::LargeMargin());
    RECT bounds{origin.x, origin.y, origin.x + width, origin.y + height};
    // The point places the client area; the frame grows outward around it.
    AdjustWindowRectEx(&bounds, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
    return bounds;
}

unsigned long Window::ShowAtLocation(const std::wstring& title, int width, int height, bool modal, HWND focus,
                                     HACCEL accelerators, Location location)
{
    const Rect desktop = UI::GetWindowRectangle(GetDesktopWindow());
    const Rect reference = owner_ ? UI::GetWindowRectangle(owner_) : desktop;
    // The desktop placement is used when no monitor information is found.
    RECT bounds = GetRectForLocation(location, desktop, width, height);

    // On the part of the reference that lies in its monitor's work area, and inside that work area
    // whole, the caption kept in view: an owner that stands low on the screen would otherwise push
    // the window below it, and one taller than the work area is cut to it.
    const RECT referenceBounds = ToRECT(reference);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&referenceBounds, MONITOR_DEFAULTTONEAREST), &monitor))
    {
        const RECT& work = monitor.rcWork;
        RECT visible{};
        if (IntersectRect(&visible, &work, &referenceBounds))
        {
            bounds = GetRectForLocation(location, FromRECT(visible), width, height);
            if (bounds.top < visible.top)
                OffsetRect(&bounds, 0, visible.top - bounds.top);
        }
        // For example, with a work area of {0, 0, 1920, 1040} and bounds of {1800, 900, 2100,
        // 1100}, the size stays and the bounds shift by (-180, -60) to {1620, 840, 1920, 1040}.
        // The left/top shift runs last, so those edges win when the window is off on both sides.
        bounds.right = bounds.left + std::min(bounds.right - bounds.left, work.right - work.left);
        bounds.bottom = bounds.top + std::min(bounds.bottom - bounds.top, work.bottom - work.top);
        OffsetRect(&bounds, std::min(0L, work.right - bounds.right), std::min(0L, work.bottom - bounds.bottom));
        OffsetRect(&bounds, std::max(0L, work.left - bounds.left), std::max(0L, work.top - bounds.top));
    }
    if (hwnd_)
        MoveWindow(hwnd_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, FALSE);
    return Show(title, SW_SHOW, modal, focus, accelerators);
}

// Uses the monitor of the window once it is visible, and before that the monitor of the owner or
// the desktop.
RECT Window::GetWorkArea() const
{
    RECT bounds = ToRECT(UI::GetWindowRectangle(owner_ ? owner_ : GetDesktopWindow()));
    if (hwnd_ && IsWindowVisible(hwnd_))
        GetWindowRect(hwnd_, &bounds);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST), &monitor))
        return monitor.rcWork;
    return ToRECT(UI::GetWindowRectangle(GetDesktopWindow()));
}

int Window::GetWorkAreaClientHeight() const
{
    const RECT work = GetWorkArea();
    RECT frame{};
    if (hwnd_)
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), GetMenu(hwnd_) != nullptr,
                           static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
    // AdjustWindowRectEx on an empty rectangle yields the frame's full height. For example, a work
    // area 1040 high with a 31-pixel frame leaves 1009.
    return (work.bottom - work.top) - (frame.bottom - frame.top);
}

void Window::RemoveFinishedTasks()
{
    // Never blocks: invalid futures and ready ones are removed, and running ones stay.
    std::erase_if(backgroundTasks_, [](const std::future<void>& task) {
        return !task.valid() || task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

AutoLayoutWindow::~AutoLayoutWindow()
{
    // The controls go first, while their parent window still exists.
    whole_.reset();
    growing_.reset();
    root_.reset();
}

LRESULT AutoLayoutWindow::OnSize(int width, int height, bool&)
{
    // Controls are placed after the last child in z-order, or after null when there are no
    // children.
    Layout(width, height, GetWindow(GetWindow(hwnd_, GW_CHILD), GW_HWNDLAST));
    return 0;
}

LRESULT AutoLayoutWindow::OnClose(bool& handled)
{
    // Ends with result 2, which Show then returns.
    End(2);
    handled = true;
    return 0;
}

LRESULT AutoLayoutWindow::OnNotify(NMHDR* header)
{
    // A SysLink click or Enter opens the link's URL through the shell.
    if (header && (header->code == NM_CLICK || header->code == NM_RETURN) && IsClass(header->hwndFrom, L"SysLink"))
    {
        const auto* link = reinterpret_cast<const NMLINK*>(header);
        ShellExecuteW(hwnd_, nullptr, link->item.szUrl, nullptr, nullptr, SW_SHOW);
        return 0;
    }
    return Window::OnNotify(header);
}

void AutoLayoutWindow::SetRootControl(std::shared_ptr<UI::IControl> root) { root_ = std::move(root); }

// Height 0 measures against the work area's client height. The returned height is the desired
// height plus both margins, capped at that limit: desired 400 with margin 15 gives 430. The width
// comes back unchanged.
SIZE AutoLayoutWindow::RunLayoutPass(int width, int height, HWND insertAfter)
{
    if (!root_)
        return {width, height};
    const int m = margin_;
    const int maxHeight = GetWorkAreaClientHeight();
    const int availableWidth = width - 2 * m;
    const int availableHeight = (height >= 1 ? height : maxHeight) - 2 * m;

    Owners::WindowDC screen(nullptr);
    {
        Gdiplus::Graphics graphics(screen.get());
        root_->Measure(graphics, availableWidth, availableHeight);
    }
    // If BeginDeferWindowPos fails, Arrange gets a null handle and EndDeferWindowPos is skipped.
    HDWP defer = BeginDeferWindowPos(60);
    UI::Size desired = root_->GetDesiredSize();
    root_->Arrange(m, m, desired.width, desired.height, defer, insertAfter, true);
    if (defer)
        EndDeferWindowPos(defer);
    // The desired size is read again after Arrange for the returned height.
    desired = root_->GetDesiredSize();
    return {width, std::min(desired.height + 2 * m, maxHeight)};
}

SIZE AutoLayoutWindow::LayoutWithMargin(int width, int height, int margin, HWND insertAfter)
{
    // Kept for later passes: Layout from OnSize reuses it.
    margin_ = margin;
    const SIZE size = RunLayoutPass(width, height, insertAfter);
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, FALSE);
    return size;
}

SIZE AutoLayoutWindow::LayoutToFit(int width, int margin, std::shared_ptr<UI::ScrollPane> growing, HWND insertAfter,
                                   std::shared_ptr<UI::ScrollPane> whole)
{
    growing_ = std::move(growing);
    whole_ = std::move(whole);
    // A height of 0 leaves a pane uncut, so each pass measures from the full content.
    growing_->height = 0;
    if (whole_)
        whole_->height = 0;
    SIZE size = LayoutWithMargin(width, 0, margin, insertAfter);
    if (const int missing = MissingHeight(margin, size); missing > 0)
    {
        // For example, if 121 pixels are missing and the pane wants 300, it is cut to 179, but
        // never below its least height.
        growing_->height = std::max(growing_->GetDesiredSize().height - missing, growing_->GetLeastHeight());
        size = LayoutWithMargin(width, 0, margin, insertAfter);
    }
    if (const int missing = MissingHeight(margin, size); whole_ && missing > 0)
    {
        // The whole pane is cut only by what is still missing after the first cut.
        whole_->height = std::max(whole_->GetDesiredSize().height - missing, whole_->GetLeastHeight());
        size = LayoutWithMargin(width, 0, margin, insertAfter);
    }
    return LayoutInside(width, margin, insertAfter, size);
}

SIZE AutoLayoutWindow::LayoutInside(int width, int margin, HWND insertAfter, SIZE size)
{
    // The content at its least still misses room: the margins give way, down to half a gap, so that
    // the window's buttons stay inside it.
    if (const int missing = MissingHeight(margin, size); missing > 0 && margin > UI::Gap() / 2)
        size = LayoutWithMargin(width, 0, std::max(margin - (missing + 1) / 2, UI::Gap() / 2), insertAfter);
    return size;
}

int AutoLayoutWindow::MissingHeight(int margin, SIZE size) const
{
    // Positive only when size.cy was capped below the content plus margins; 0 without a root.
    return root_ ? root_->GetDesiredSize().height + 2 * margin - size.cy : 0;
}

bool AutoLayoutWindow::PreTranslateMessage(const MSG& message)
{
    // The pane that holds the focus gets the keys first, the question's pane before the whole.
    for (const std::shared_ptr<UI::ScrollPane>& pane : {growing_, whole_})
        if (pane && pane->HoldsFocus() && pane->OnKeyDown(message))
            return true;
    // With the focus below them (on OK), the keys scroll what is cut, the whole of it first.
    for (const std::shared_ptr<UI::ScrollPane>& pane : {whole_, growing_})
        if (pane && !pane->HoldsFocus() && pane->OnKeyDown(message))
            return true;
    return false;
}

LRESULT AutoLayoutWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The wheel reaches the window through its focused control, whichever it is.
    if (message == WM_MOUSEWHEEL && growing_)
    {
        // The whole pane never receives the wheel here.
        growing_->OnMouseWheel(wParam);
        return 0;
    }
    return Window::WndProc(hwnd, message, wParam, lParam);
}

SIZE AutoLayoutWindow::Layout(int width, int height, HWND insertAfter)
{
    // A margin of 0 means no layout has run yet, so the default margin is used.
    if (margin_ == 0)
        margin_ = UI::Margin();
    return LayoutWithMargin(width, height, margin_, insertAfter);
}

SIZE AutoLayoutWindow::LayoutToClient(HWND insertAfter)
{
    // Lays out to the current client size, keeping the stored margin.
    const UI::Rect client = UI::GetClientRectangle(hwnd_);
    return Layout(client.width, client.height, insertAfter);
}
