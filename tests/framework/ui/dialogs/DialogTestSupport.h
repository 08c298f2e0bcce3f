#pragma once
// What the dialog tests share: a driver that acts on a modal dialog from a thread timer while the
// dialog's own loop runs (the dialogs are made inside the functions under test), the lookup of
// their child windows, keys as the keyboard would send them, and the UI fonts and theme.

#include "framework/Owners.h"
#include "framework/text/Text.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/OffscreenBitmap.h"
#include "framework/ui/Theme.h"
#include "framework/ui/WindowHelpers.h"
#include "tests/support/ProgramHarness.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DialogTest
{
// Runs its steps one per tick, each once the dialog of the given title shows; the messages in
// between reach the dialog, so that a step sees what the one before it caused. A dialog still open
// after a while is closed, and the test fails.
class Driver
{
public:
    using Step = std::function<void(HWND dialog)>;

    Driver(const std::wstring& title, std::vector<Step> steps)
        : title_(title), steps_(std::move(steps)), started_(std::chrono::steady_clock::now())
    {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 40, &Driver::Tick);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    ~Driver()
    {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
        EXPECT_EQ(next_, steps_.size()) << "steps left undone";
    }

    // The dialog, while it shows.
    HWND Dialog() const
    {
        const HWND dialog = FindWindowW(L"Quillora Window", title_.c_str());
        return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Driver* driver = current_;
        if (!driver)
            return;
        const HWND dialog = driver->Dialog();
        if (!dialog)
            return;
        if (std::chrono::steady_clock::now() - driver->started_ > std::chrono::seconds(15))
        {
            ADD_FAILURE() << "the dialog did not close";
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            return;
        }
        // A step that pumps messages itself (a screenshot waiting for the paint) must not have
        // the next step run inside it.
        if (driver->next_ < driver->steps_.size() && !driver->inStep_)
        {
            driver->inStep_ = true;
            driver->steps_[driver->next_++](dialog);
            driver->inStep_ = false;
        }
    }

    static inline Driver* current_ = nullptr;
    std::wstring title_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool inStep_ = false;
    std::chrono::steady_clock::time_point started_;
    UINT_PTR timer_ = 0;
};

// The dialog's own children of a class (and text, when given), in the order of their places: top
// to bottom, then left to right.
inline std::vector<HWND> Children(HWND dialog, const wchar_t* className, std::optional<std::wstring> text = {})
{
    return Harness::Children(dialog, className, text);
}

inline HWND Child(HWND dialog, const wchar_t* className, const std::wstring& text)
{
    const std::vector<HWND> found = Children(dialog, className, text);
    return found.empty() ? nullptr : found.front();
}

inline RECT ClientRectOf(HWND child) { return Harness::ChildRect(child); }

// A key pressed and released where the focus is (the dialog's loop translates it).
inline void PressKey(HWND dialog, WPARAM key)
{
    HWND target = GetFocus();
    if (!target || (target != dialog && !IsChild(dialog, target)))
        target = dialog;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

inline void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

inline bool IsDefaultPushButton(HWND button)
{
    return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Text pixels: far from the form's colour in some channel.
inline bool IsInk(COLORREF pixel, COLORREF form)
{
    return std::max({std::abs(GetRValue(pixel) - GetRValue(form)), std::abs(GetGValue(pixel) - GetGValue(form)),
                     std::abs(GetBValue(pixel) - GetBValue(form))}) >= 32;
}

// How many pixels of the text, in the colour ink on background, show when DrawText draws it whole in
// the label's font wrapped at its width (on a canvas large enough for every line and every word).
inline int InkOfWholeText(HWND label, COLORREF ink, COLORREF background)
{
    RECT client{};
    GetClientRect(label, &client);
    const int width = client.right + 2000;
    const int height = 4 * client.bottom + 400;
    const BITMAPINFO info = UI::TopDownDibInfo(width, height, 32);
    const Owners::WindowDC screen(nullptr);
    Owners::MemoryDC memory(CreateCompatibleDC(screen.get()));
    void* bits = nullptr;
    Owners::Bitmap canvas(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !canvas || !bits)
        return -1;
    const Owners::SelectedObject selected(memory.get(), canvas.get());
    const Owners::Brush fill(CreateSolidBrush(background));
    RECT whole{0, 0, width, height};
    FillRect(memory.get(), &whole, fill.get());
    const Owners::SelectedObject font(memory.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), ink);
    const std::wstring text = GetDisplayText(label);
    RECT bounds{0, 0, client.right, height};
    DrawTextW(memory.get(), text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_NOCLIP);
    GdiFlush();
    int count = 0;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
    {
        const DWORD pixel = pixels[i];
        count += RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) != background;
    }
    return count;
}

// Where a dialog's message label shows less than its whole text: a line that comes within a gap
// of the label's right edge or past it (a line that touches the edge is cut there), an inked last
// row (a line cut at the bottom), and fewer pixels of text than the text drawn whole has (a glyph
// cut anywhere, such as the last one of a line). One line each, empty when every line shows whole.
inline std::vector<std::string> TextAtTheEdges(HWND dialog, HWND messageLabel)
{
    std::vector<std::string> found;
    const RECT label = ClientRectOf(messageLabel);
    RECT client{};
    GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const Screenshot::Capture capture = Screenshot::CaptureWindow(dialog);
    const auto at = [&](int x, int y) { return capture.At(x + origin.x - frame.left, y + origin.y - frame.top); };
    const COLORREF form = at(label.left - 2, label.top);
    // The dark form is inset from the window's sides by a pixel.
    const int right = client.right - ::ScaleToDpi(2);
    int inkedRows = 0;
    int rightmost = 0;
    for (int y = label.top; y < label.bottom; ++y)
    {
        int inked = 0;
        for (int x = label.right - UI::Gap(); x < right; ++x)
            if (IsInk(at(x, y), form))
                inked = x;
        inkedRows += inked > 0;
        rightmost = std::max(rightmost, inked);
    }
    if (inkedRows > 0)
        found.push_back(std::to_string(inkedRows) + " rows are inked up to " + std::to_string(rightmost) +
                        ", within a gap of the label's right edge at " + std::to_string(label.right));
    for (int x = label.left; x < label.right; ++x)
        if (IsInk(at(x, label.bottom - 1), form))
        {
            found.push_back("the label's last row is inked at " + std::to_string(x));
            break;
        }
    // The text's own colour is the one farthest from the form's.
    COLORREF ink = form;
    int farthest = 0;
    int shown = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
        {
            const COLORREF pixel = at(x, y);
            shown += pixel != form;
            const int distance = std::abs(GetRValue(pixel) - GetRValue(form)) +
                                 std::abs(GetGValue(pixel) - GetGValue(form)) +
                                 std::abs(GetBValue(pixel) - GetBValue(form));
            if (distance > farthest)
            {
                farthest = distance;
                ink = pixel;
            }
        }
    if (const int whole = InkOfWholeText(messageLabel, ink, form); shown < whole)
        found.push_back(std::to_string(whole - shown) + " of the text's " + std::to_string(whole) +
                        " pixels are missing: glyphs are cut");
    return found;
}

// A screen whose work area is shorter than the screen, as beside a taskbar, for this process while
// the object lives: Wine keeps a work area set with SPI_SETWORKAREA to that query alone, of the
// process that set it, and tells GetMonitorInfoW the display's own. The process's import of
// GetMonitorInfoW answers the shorter area for the primary monitor instead, and is given back as it
// was on every way out.
class ShortWorkArea
{
public:
    // From top to top + height of the primary monitor, at its whole width.
    ShortWorkArea(int top, int height)
    {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
        work_ = {monitor.rcMonitor.left, monitor.rcMonitor.top + top, monitor.rcMonitor.right,
                 monitor.rcMonitor.top + top + height};
        original_ = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetMonitorInfoW"));
        slots_ = ImportSlots(original_);
        for (void** slot : slots_)
            Write(slot, reinterpret_cast<void*>(&Answer));
    }
    ShortWorkArea(const ShortWorkArea&) = delete;
    ShortWorkArea& operator=(const ShortWorkArea&) = delete;
    ~ShortWorkArea()
    {
        for (void** slot : slots_)
            Write(slot, original_);
    }

    const RECT& Work() const { return work_; }
    bool InPlace() const
    {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        return GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor) &&
               EqualRect(&monitor.rcWork, &work_);
    }

private:
    static BOOL WINAPI Answer(HMONITOR monitor, MONITORINFO* info)
    {
        const BOOL answered = reinterpret_cast<BOOL(WINAPI*)(HMONITOR, MONITORINFO*)>(original_)(monitor, info);
        if (answered && (info->dwFlags & MONITORINFOF_PRIMARY))
            info->rcWork = work_;
        return answered;
    }

    // The program's import slots that hold function.
    static std::vector<void**> ImportSlots(void* function)
    {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* headers =
            reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        std::vector<void**> found;
        if (!function || !imports.VirtualAddress)
            return found;
        for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             module->Name; ++module)
            for (auto** slot = reinterpret_cast<void**>(base + module->FirstThunk); *slot; ++slot)
                if (*slot == function)
                    found.push_back(slot);
        return found;
    }

    static void Write(void** slot, void* value)
    {
        DWORD was = 0;
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
        *slot = value;
        VirtualProtect(slot, sizeof *slot, was, &was);
    }

    static inline RECT work_{};
    static inline void* original_ = nullptr;
    std::vector<void**> slots_;
};

inline std::string Text(const RECT& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

// A child's rectangle in the dialog's client area, wherever its parent is.
inline RECT InDialog(HWND dialog, HWND child)
{
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// The last of the dialog's windows of a class whose text begins with start, wherever it lies among
// them: a text that scrolls lies in a window of its own.
struct DescendantSearch
{
    const std::wstring& className;
    const std::wstring& start;
    HWND found = nullptr;

    static BOOL CALLBACK Visit(HWND child, LPARAM parameter)
    {
        auto& search = *reinterpret_cast<DescendantSearch*>(parameter);
        if (Harness::ClassOf(child) == search.className && Harness::TextOf(child).starts_with(search.start))
            search.found = child;
        return TRUE;
    }
};

inline HWND Descendant(HWND dialog, const std::wstring& className, const std::wstring& start = {})
{
    DescendantSearch search{className, start};
    EnumChildWindows(dialog, &DescendantSearch::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What of a dialog lies beyond the work area: its window, and any button beyond its client area.
// One line each, empty when all of it lies inside.
inline std::vector<std::string> BeyondTheWorkArea(HWND dialog, const RECT& work)
{
    std::vector<std::string> found;
    RECT frame{};
    GetWindowRect(dialog, &frame);
    RECT inside{};
    if (!IntersectRect(&inside, &frame, &work) || !EqualRect(&inside, &frame))
        found.push_back("the window at " + Text(frame) + " runs beyond the work area " + Text(work));
    RECT client{};
    GetClientRect(dialog, &client);
    for (const HWND button : Children(dialog, L"Button"))
    {
        const RECT bounds = InDialog(dialog, button);
        if (IsWindowVisible(button) && (!IntersectRect(&inside, &bounds, &client) || !EqualRect(&inside, &bounds)))
            found.push_back("the button \"" + WideToUtf8(UI::GetWindowTextString(button)) + "\" at " + Text(bounds) +
                            " lies beyond the client area " + Text(client));
    }
    return found;
}

// Where the last line of a dialog's text label does not show: below what the label's parent shows
// of it, below the work area, or not drawn there. Empty when it shows.
inline std::vector<std::string> LastLineHidden(HWND dialog, HWND label, const RECT& work)
{
    std::vector<std::string> found;
    TEXTMETRICW metrics{};
    {
        const Owners::WindowDC dc(label);
        const Owners::SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc.get(), &metrics);
    }
    const RECT bounds = InDialog(dialog, label);
    const RECT lastLine{bounds.left, bounds.bottom - metrics.tmHeight, bounds.right, bounds.bottom};
    RECT shown{};
    GetClientRect(dialog, &shown);
    if (const HWND parent = GetParent(label); parent != dialog)
    {
        RECT parentArea{};
        GetClientRect(parent, &parentArea);
        MapWindowPoints(parent, dialog, reinterpret_cast<POINT*>(&parentArea), 2);
        IntersectRect(&shown, &shown, &parentArea);
    }
    RECT inside{};
    if (!IntersectRect(&inside, &lastLine, &shown) || !EqualRect(&inside, &lastLine))
        found.push_back("the last line at " + Text(lastLine) + " lies beyond what the dialog shows, " + Text(shown));
    POINT bottom{0, lastLine.bottom};
    ClientToScreen(dialog, &bottom);
    if (bottom.y > work.bottom)
        found.push_back("the last line ends at " + std::to_string(bottom.y) + ", below the work area's bottom at " +
                        std::to_string(work.bottom));
    const Screenshot::ClientPicture picture(dialog);
    if (found.empty() && picture.Colours(lastLine).size() < 2)
        found.push_back("the last line at " + Text(lastLine) + " is not drawn");
    return found;
}

// The panes of a dialog whose content scrolls: the windows below it whose vertical bar shows.
inline BOOL CALLBACK CollectScrollingPane(HWND window, LPARAM panes)
{
    if (Harness::ClassOf(window) == L"Static" && IsWindowVisible(window) &&
        (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL))
        reinterpret_cast<std::vector<HWND>*>(panes)->push_back(window);
    return TRUE;
}

inline std::vector<HWND> ScrollingPanes(HWND dialog)
{
    std::vector<HWND> panes;
    EnumChildWindows(dialog, &CollectScrollingPane, reinterpret_cast<LPARAM>(&panes));
    return panes;
}

// What of a window's client area shows, in its own coordinates: all of it, or down to where its
// window region leaves the rest out.
inline RECT ShownPart(HWND window)
{
    RECT shown{};
    GetClientRect(window, &shown);
    Owners::Region region(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(window, region.get()) == ERROR)
        return shown;
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int x = origin.x - frame.left + shown.right / 2;
    for (int y = 0; y < shown.bottom; ++y)
        if (!PtInRegion(region.get(), x, origin.y - frame.top + y))
        {
            shown.bottom = y;
            break;
        }
    return shown;
}

// The rows of a window in its parent's client area that are a line each: a text's lines, as high
// as a line of its font from its top; any other window is one.
inline std::vector<std::pair<int, int>> LinesOf(HWND window)
{
    const RECT bounds = Harness::ChildRect(window);
    const std::wstring kind = Harness::ClassOf(window);
    if (kind != L"Static" && kind != L"SysLink")
        return {{bounds.top, bounds.bottom}};
    TEXTMETRICW metrics{};
    {
        const Owners::WindowDC dc(window);
        const Owners::SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc.get(), &metrics);
    }
    std::vector<std::pair<int, int>> lines;
    for (int top = bounds.top; metrics.tmHeight > 0 && top + metrics.tmHeight <= bounds.bottom;
         top += metrics.tmHeight)
        lines.emplace_back(top, top + metrics.tmHeight);
    return lines;
}

// The lines of a text that show whole in what its parent shows.
inline int WholeLinesShown(HWND label)
{
    const RECT shown = ShownPart(GetParent(label));
    int whole = 0;
    for (const auto& [top, bottom] : LinesOf(label))
        whole += top >= shown.top && bottom <= shown.bottom;
    return whole;
}

// Whether a window shows whole where its parent shows its content.
inline bool ShownWhole(HWND window)
{
    const RECT shown = ShownPart(GetParent(window));
    const RECT bounds = Harness::ChildRect(window);
    return IsWindowVisible(window) && bounds.top >= shown.top && bounds.bottom <= shown.bottom;
}

// What shows cut at the edges of a dialog's scrolling panes (a line of text, or a control, that
// shows in part), a window beside a pane that lies over it or against it (its bar among it), and a
// bar with no room for its thumb. One line each, empty when there is none.
inline std::vector<std::string> CutAtThePaneEdges(HWND dialog)
{
    std::vector<std::string> found;
    for (const HWND pane : ScrollingPanes(dialog))
    {
        const RECT shown = ShownPart(pane);
        for (HWND child = GetWindow(pane, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child))
                for (const auto& [top, bottom] : LinesOf(child))
                    if (top < shown.bottom && bottom > shown.top && (top < shown.top || bottom > shown.bottom))
                        found.push_back("the line at " + std::to_string(top) + "-" + std::to_string(bottom) + " of \"" +
                                        WideToUtf8(Harness::TextOf(child).substr(0, 24)) +
                                        "...\" shows cut at the pane's edges at " + std::to_string(shown.top) +
                                        " and " + std::to_string(shown.bottom));
        RECT area = Harness::ChildRect(pane);
        InflateRect(&area, 1, 1);
        for (HWND sibling = GetWindow(GetParent(pane), GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT))
        {
            RECT over{};
            const RECT bounds = Harness::ChildRect(sibling);
            if (sibling != pane && IsWindowVisible(sibling) && IntersectRect(&over, &bounds, &area))
                found.push_back("\"" + WideToUtf8(Harness::TextOf(sibling).substr(0, 24)) + "\" at " + Text(bounds) +
                                " lies over or against the pane at " + Text(Harness::ChildRect(pane)));
        }
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof bar;
        if (!GetScrollBarInfo(pane, OBJID_VSCROLL, &bar) || bar.xyThumbBottom <= bar.xyThumbTop ||
            bar.rcScrollBar.bottom - bar.rcScrollBar.top < 2 * GetSystemMetrics(SM_CYVSCROLL) + bar.xyThumbBottom -
                                                              bar.xyThumbTop)
            found.push_back("the bar of the pane at " + Text(Harness::ChildRect(pane)) + ", " +
                            std::to_string(bar.rcScrollBar.bottom - bar.rcScrollBar.top) +
                            " high, has no room for its thumb");
    }
    return found;
}

// Makes this process's screen one of 144 dpi through the program's own zoom, before anything
// measures it, and the UI fonts for it; once per process.
inline void ZoomTo144Dpi()
{
    static const bool zoomed = [] {
        UI::SetUiScaleFactor(1.5f);
        InitUiResources();
        return true;
    }();
    (void)zoomed;
}

class Fixture : public testing::Test
{
protected:
    Fixture() : savedMode_(GetThemeMode())
    {
        // Once for the process, whichever fixture comes first: fonts in use must not be remade.
        if (GetUiFontTable().fonts.empty())
            InitUiResources();
        SetThemeMode(UI::ThemeLight);
    }
    ~Fixture() override { SetThemeMode(savedMode_); }

private:
    std::optional<int> savedMode_;
};

// The light and the dark theme, for the screenshots.
class Themed : public Fixture, public testing::WithParamInterface<bool>
{
protected:
    Themed() { SetThemeMode(GetParam() ? UI::ThemeDark : UI::ThemeLight); }
    static std::wstring ThemeName() { return GetParam() ? L"dark" : L"light"; }
};

inline std::string ThemeTestName(const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; }
} // namespace DialogTest
