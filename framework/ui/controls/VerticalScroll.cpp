#include "framework/ui/controls/VerticalScroll.h"

#include "framework/Owners.h"
#include "framework/ui/Theme.h"
#include "framework/ui/controls/DarkParts.h"

#include <algorithm>

namespace UI
{
int ScrolledTop(HWND window, int request, int top, int line)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &info);
    const int page = std::max(static_cast<int>(info.nPage) - line, line);
    switch (request)
    {
    case SB_LINEUP: return top - line;
    case SB_LINEDOWN: return top + line;
    case SB_PAGEUP: return top - page;
    case SB_PAGEDOWN: return top + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return info.nMax;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return info.nTrackPos;
    default: return top;
    }
}

int WheelDistance(HWND window, WPARAM wParam, int line)
{
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE;
    GetScrollInfo(window, SB_VERT, &info);
    const int step = lines == WHEEL_PAGESCROLL ? static_cast<int>(info.nPage) : static_cast<int>(lines) * line;
    return -MulDiv(GET_WHEEL_DELTA_WPARAM(wParam), step, WHEEL_DELTA);
}

int DistanceToShow(int top, int bottom, int height)
{
    if (top < 0)
        return top;
    if (bottom > height)
        return std::min(bottom - height, top);
    return 0;
}

void SetScrollBarPosition(HWND window, int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position;
    const bool dark = IsDarkMode();
    SetScrollInfo(window, SB_VERT, &info, !dark);
    if (dark)
        PaintDarkScrollBar(window);
}

int LineHeight(HWND window, HGDIOBJ font)
{
    const Owners::WindowDC dc(window);
    if (!dc)
        return 1;
    const Owners::SelectedObject selected(
        dc.get(), font ? font : reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return std::max(static_cast<int>(metrics.tmHeight), 1);
}
} // namespace UI
