#pragma once
// What a window that scrolls its content up and down does with its own vertical scroll bar, the
// wheel and a control that must be seen: one set of steps for every such window.

#include <windows.h>

#include <vector>

namespace UI
{
// The top that a scroll bar request (WM_VSCROLL's SB_ code) moves the content to from top: a line,
// a page less a line (at least a line), either end, or where the thumb is dragged. The window's bar
// tells the page, the end and the thumb's place (the message holds only 16 bits of it).
int ScrolledTop(HWND window, int request, int top, int line);

// How far one wheel message moves the content down: its turn times the system's wheel lines, each
// line high (a page of the window's bar where the system scrolls a page a notch).
int WheelDistance(HWND window, WPARAM wParam, int line);

// How far the content moves down to bring [top, bottom) of a view height high into it: 0 where it
// is in view or fills it, and its top first where it is taller than the view.
int DistanceToShow(int top, int bottom, int height);

// A part of scrolling content, from top to bottom: a text of lines line high from its top (the
// rows below its last whole line are blank), or a control (line 0) that shows whole or not at all.
struct ContentSpan
{
    int top = 0;
    int bottom = 0;
    int line = 0;
};

// The places in [0, height] that no line and no control of spans runs across, in order: where
// what shows of the content may begin and end.
std::vector<int> WholeEdges(const std::vector<ContentSpan>& spans, int height);

// The edges among edges where a line or a control begins, and 0: the tops the content may scroll
// to by steps.
std::vector<int> LineTops(const std::vector<ContentSpan>& spans, const std::vector<int>& edges);

// The edge that a move from top toward target ends on: the farthest that does not pass target,
// else the nearest beyond top that way; top where edges has none that way.
int EdgeToward(const std::vector<int>& edges, int top, int target);

// The edge at target or the first past it, seen from top: a move that must reach target to show
// something.
int EdgeReaching(const std::vector<int>& edges, int top, int target);

// Moves the window's bar to position. The system would draw the moved bar in its light colours:
// the dark theme paints it in its own instead, with no light frame between.
void SetScrollBarPosition(HWND window, int position);

// The height of a line of font (the window's own where font is null) in the window's DC.
int LineHeight(HWND window, HGDIOBJ font);
} // namespace UI
