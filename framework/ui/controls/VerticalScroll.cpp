/*
 * Turns scroll requests into positions for a window that scrolls its content up and down.
 * ScrolledTop and WheelDistance read the window's own bar and the system's wheel setting, and
 * DistanceToShow gives the move that brings a region into view. The edge functions then snap a
 * wanted top to places that cut no line and no control. WholeEdges and LineTops return sorted
 * lists without duplicates, which the binary searches in LineTops, EdgeToward and EdgeReaching
 * need.
 */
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
    // A page keeps one line of the view it leaves: nPage 200 with a 16-pixel line moves 184, and
    // nPage 10 still moves 16.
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
    // The count stays at three where the call does not write it.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE;
    GetScrollInfo(window, SB_VERT, &info);
    const int step = lines == WHEEL_PAGESCROLL ? static_cast<int>(info.nPage) : static_cast<int>(lines) * line;
    // A positive delta is a turn away from the person and moves the content up, hence the sign: a
    // delta of 120 with three lines of 16 gives -48, and a half notch of 60 gives -24.
    return -MulDiv(GET_WHEEL_DELTA_WPARAM(wParam), step, WHEEL_DELTA);
}

int DistanceToShow(int top, int bottom, int height)
{
    // A text taller than the view that fills it keeps the place the person reads at.
    if (top <= 0 && bottom >= height)
        return 0;
    if (top < 0)
        return top;
    // Moving by bottom - height lines up the region's end, but the move is never more than top, so
    // a tall region shows from its top: top 50, bottom 300 and height 200 give min(100, 50) = 50.
    if (bottom > height)
        return std::min(bottom - height, top);
    return 0;
}

std::vector<int> WholeEdges(const std::vector<ContentSpan>& spans, int height)
{
    std::vector<int> candidates{0, height};
    for (const ContentSpan& span : spans)
    {
        candidates.push_back(span.top);
        candidates.push_back(span.bottom);
        if (span.line > 0)
            for (int y = span.top + span.line; y < span.bottom; y += span.line)
                candidates.push_back(y);
    }
    const auto cuts = [](const ContentSpan& span, int y) {
        if (y <= span.top || y >= span.bottom)
            return false;
        const int lines = span.line > 0 ? (span.bottom - span.top) / span.line : 0;
        return lines == 0 || (y < span.top + lines * span.line && (y - span.top) % span.line != 0);
    };
    std::vector<int> edges;
    for (const int y : candidates)
        if (y >= 0 && y <= height &&
            std::none_of(spans.begin(), spans.end(), [&](const ContentSpan& span) { return cuts(span, y); }))
            edges.push_back(y);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

std::vector<int> LineTops(const std::vector<ContentSpan>& spans, const std::vector<int>& edges)
{
    std::vector<int> tops{0};
    for (const ContentSpan& span : spans)
    {
        // A control steps by its own height, so only its top is offered; a zero-height span has
        // step 0 and adds nothing; a text offers only lines that end inside it.
        const int step = span.line > 0 ? span.line : span.bottom - span.top;
        for (int y = span.top; step > 0 && y + step <= span.bottom; y += step)
            if (std::binary_search(edges.begin(), edges.end(), y))
                tops.push_back(y);
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    return tops;
}

// With edges {0, 20, 40, 60} and top 20, target 50 gives 40; target 25 has no edge in between, so
// the move goes on to 40; from top 40, target 5 gives 20.
int EdgeToward(const std::vector<int>& edges, int top, int target)
{
    if (target > top)
    {
        const auto past = std::upper_bound(edges.begin(), edges.end(), target);
        if (past != edges.begin() && *std::prev(past) > top)
            return *std::prev(past);
        const auto next = std::upper_bound(edges.begin(), edges.end(), top);
        return next == edges.end() ? top : *next;
    }
    if (target < top)
    {
        const auto from = std::lower_bound(edges.begin(), edges.end(), target);
        if (from != edges.end() && *from < top)
            return *from;
        const auto before = std::lower_bound(edges.begin(), edges.end(), top);
        return before == edges.begin() ? top : *std::prev(before);
    }
    return top;
}

int EdgeReaching(const std::vector<int>& edges, int top, int target)
{
    if (target > top)
    {
        const auto at = std::lower_bound(edges.begin(), edges.end(), target);
        // With edges {0, 20, 40, 60} and top 0, target 45 gives 60 and target 70 gives the last
        // edge, 60; with no edges the target itself is returned.
        return at == edges.end() ? (edges.empty() ? target : edges.back()) : *at;
    }
    if (target < top)
    {
        const auto past = std::upper_bound(edges.begin(), edges.end(), target);
        return past == edges.begin() ? (edges.empty() ? target : edges.front()) : *std::prev(past);
    }
    return top;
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
    // At least 1 on both paths, so a caller that steps or divides by a line never gets zero.
    if (!dc)
        return 1;
    const Owners::SelectedObject selected(
        dc.get(), font ? font : reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return std::max(static_cast<int>(metrics.tmHeight), 1);
}
} // namespace UI
