// Drop-down buttons and scroll bars painted in the dark theme's colours over what the controls drew.
#include "framework/ui/controls/DarkParts.h"

#include "framework/Owners.h"
#include "framework/ScopeExit.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Theme.h"

#include <commctrl.h>

#include <algorithm>

namespace UI
{
namespace
{
// A Marlett glyph ("5" up, "6" down) centred in the rectangle.
void DrawGlyph(HDC dc, const RECT& area, const wchar_t* glyph, COLORREF colour)
{
    const HFONT font = GetUiFontTable().Handle(FontGlyphs);
    if (!font)
        return;
    const Owners::SelectedObject selected(dc, font);
    // The background mode and text colour are put back at the end, so the caller's DC keeps its
    // own settings.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    // DrawTextW takes a writable rectangle, so it is given a copy of the const area.
    RECT bounds = area;
    DrawTextW(dc, glyph, 1, &bounds, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

// Draws a one-pixel border in the theme brush for the given colour index.
void Frame(HDC dc, const RECT& area, int colourIndex)
{
    FrameRect(dc, &area, GetThemeBrush(colourIndex));
}

// Fills the whole client area, draws a shadow line along its bottom, then draws each column's
// title and a separator line at its right edge. The pen chosen here is also used for those
// separators.
void PaintHeader(HWND header, HDC dc)
{
    RECT client{};
    GetClientRect(header, &client);
    FillRect(dc, &client, GetThemeBrush(COLOR_BTNFACE));
    const Owners::Pen line(CreatePen(PS_SOLID, 1, GetThemeColor(COLOR_BTNSHADOW)));
    const Owners::SelectedObject pen(dc, line.get());
    MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    LineTo(dc, client.right, client.bottom - 1);
    auto font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
    const Owners::SelectedObject selected(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetThemeColor(COLOR_WINDOWTEXT));
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index)
    {
        RECT item{};
        // A column whose rectangle cannot be read is skipped.
        if (!SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
            continue;
        // Titles longer than 255 characters are cut at 255.
        wchar_t title[256] = {};
        HDITEMW column{};
        column.mask = HDI_TEXT;
        column.pszText = title;
        column.cchTextMax = 256;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
        RECT text = item;
        // The title is inset by three edge widths on each side; with SM_CXEDGE of 2 that is 6
        // pixels.
        InflateRect(&text, -::GetSystemMetrics(SM_CXEDGE) * 3, 0);
        DrawTextW(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        MoveToEx(dc, item.right - 1, item.top + 2, nullptr);
        LineTo(dc, item.right - 1, item.bottom - 2);
    }
}

// The subclass takes over all of the header's painting; every other message goes on to
// DefSubclassProc.
LRESULT CALLBACK DarkHeaderProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message)
    {
    // PaintHeader fills the whole client area, so the background is not erased first and the
    // header does not flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    {
        PAINTSTRUCT paint{};
        if (const HDC dc = BeginPaint(header, &paint))
            PaintHeader(header, dc);
        EndPaint(header, &paint);
        return 0;
    }
    case WM_PRINTCLIENT: PaintHeader(header, reinterpret_cast<HDC>(wParam)); return 0;
    // The subclass removes itself as the window goes away, and the message still reaches the
    // control.
    case WM_NCDESTROY: RemoveWindowSubclass(header, &DarkHeaderProc, 0); break;
    default: break;
    }
    return DefSubclassProc(header, message, wParam, lParam);
}
} // namespace

void PaintDarkDropDownButton(HDC dc, const RECT& button, bool enabled)
{
    // With no DC or an empty rectangle, nothing is painted.
    if (!dc || button.right <= button.left || button.bottom <= button.top)
        return;
    FillRect(dc, &button, GetThemeBrush(COLOR_BTNFACE));
    Frame(dc, button, COLOR_BTNSHADOW);
    DrawGlyph(dc, button, L"6", GetThemeColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
}

void PaintHeaderDark(HWND header)
{
    // Installing the same procedure with the same id again only updates the existing subclass, so
    // repeated calls add nothing.
    if (header)
        SetWindowSubclass(header, &DarkHeaderProc, 0, 0);
}

void PaintDarkScrollBar(HWND window)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    // Only the vertical bar is painted, and only while it is shown and on screen.
    if (!window || !GetScrollBarInfo(window, OBJID_VSCROLL, &info) ||
        (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)))
        return;
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT bar = info.rcScrollBar;
    // rcScrollBar is in screen coordinates, while a window DC starts at the window's top-left.
    // With the window at x 100 and the bar at screen x 380, the bar is drawn at x 280.
    OffsetRect(&bar, -frame.left, -frame.top);
    if (bar.right <= bar.left || bar.bottom <= bar.top)
        return;
    const HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    // The DC is released on every return from here on.
    const ScopeExit release([window, dc] { ReleaseDC(window, dc); });
    const bool usable = !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    const COLORREF arrows = GetThemeColor(usable ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // The arrows are as long as the system's scroll arrows, at most half the bar each: Wine tells
    // the thumb's length as theirs.
    const int side = std::min<int>(GetSystemMetrics(SM_CYVSCROLL), (bar.bottom - bar.top) / 2);
    FillRect(dc, &bar, GetThemeBrush(COLOR_BTNFACE));
    // With a bar 30 pixels tall and system arrows of 17, side is 15, so the two buttons meet in
    // the middle.
    const RECT up{bar.left, bar.top, bar.right, bar.top + side};
    const RECT down{bar.left, bar.bottom - side, bar.right, bar.bottom};
    for (const RECT& button : {up, down})
        Frame(dc, button, COLOR_BTNSHADOW);
    DrawGlyph(dc, up, L"5", arrows);
    DrawGlyph(dc, down, L"6", arrows);
    // The thumb's offsets are measured from the bar's top. It is drawn 2 pixels in from each side,
    // and only on a usable bar with a thumb of some length.
    if (usable && info.xyThumbBottom > info.xyThumbTop)
    {
        RECT thumb{bar.left + 2, bar.top + info.xyThumbTop, bar.right - 2, bar.top + info.xyThumbBottom};
        FillRect(dc, &thumb, GetThemeBrush(COLOR_BTNSHADOW));
    }
}
} // namespace UI
