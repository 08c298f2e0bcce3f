// A pane whose content scrolls when the pane is shorter than it.
#include "framework/ui/controls/ScrollPane.h"

#include "framework/Owners.h"
#include "framework/ui/Containers.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Theme.h"
#include "framework/ui/controls/DarkParts.h"
#include "framework/ui/controls/Label.h"
#include "framework/ui/controls/VerticalScroll.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace UI
{
namespace
{
// The windows of a control tree: a window control's own, and those of a container's children.
void CollectWindows(IControl& control, std::vector<HWND>& windows)
{
    if (auto* window = dynamic_cast<WindowsControl*>(&control))
    {
        if (window->hwnd)
            windows.push_back(window->hwnd);
    }
    else if (auto* container = dynamic_cast<Container*>(&control))
        for (const std::shared_ptr<IControl>& child : container->Children())
            if (child)
                CollectWindows(*child, windows);
}

std::vector<HWND> WindowsOf(IControl& control)
{
    std::vector<HWND> windows;
    CollectWindows(control, windows);
    return windows;
}
} // namespace

// The window the content moves in: it clips the content to the pane and carries the scroll bar.
// What the content tells its parent goes on to the pane's own parent, which answers it as before.
class ScrollPane::Viewport : public WindowsControl
{
public:
    Viewport(const std::shared_ptr<IControl>& content, const std::vector<HWND>& windows)
        : WindowsControl(windows.empty() ? nullptr : GetParent(windows.front()), 0, WS_EX_CONTROLPARENT, L"Static",
                         nullptr, WS_CHILD | WS_CLIPCHILDREN | SS_LEFT, 0),
          content_(content)
    {
        Subclass();
        if (hwnd)
            for (const HWND window : windows)
                SetParent(window, hwnd);
    }

    // The viewport at (x, y, w, h) of its parent, with the content contentHeight high inside.
    void Place(int x, int y, int w, int h, int contentWidth, int contentHeight, HDWP& deferHandle,
               HWND& insertAfter, bool parentVisible)
    {
        WindowsControl::Arrange(x, y, w, h, deferHandle, insertAfter, parentVisible);
        contentWidth_ = contentWidth;
        contentHeight_ = contentHeight;
        page_ = std::max(h, 0);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = std::max(contentHeight - 1, 0);
        info.nPage = static_cast<UINT>(page_);
        // The bar shows only while the content is taller than the pane.
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
        ScrollTo(top_, true);
    }

    void Wheel(WPARAM wParam) { ScrollTo(top_ + WheelDistance(hwnd, wParam, LineHeight())); }

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        // A static control lets the pointer through to its parent, its scroll bar too.
        case WM_NCHITTEST: return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_VSCROLL: ScrollTo(ScrolledTop(hwnd, LOWORD(wParam), top_, LineHeight())); return 0;
        case WM_MOUSEWHEEL: Wheel(wParam); return 0;
        case WM_NOTIFY:
            // A control that takes the focus where it is scrolled away, as a link Tab reaches, is
            // brought into view.
            if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                header && header->code == static_cast<UINT>(NM_SETFOCUS) && header->hwndFrom)
                ScrollIntoView(header->hwndFrom);
            return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM: return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        default: break;
        }
        const LRESULT result = WindowsControl::WndProc(message, wParam, lParam);
        // The system draws the scroll bar in its light colours whenever it draws the frame.
        if ((message == WM_NCPAINT || message == WM_NCLBUTTONDOWN || message == WM_NCMOUSEMOVE ||
             message == WM_ENABLE) &&
            IsDarkMode())
            PaintDarkScrollBar(hwnd);
        return result;
    }

private:
    // A line of the content's font: its window's, the UI's for a tree of controls.
    int LineHeight() const
    {
        if (const auto* window = dynamic_cast<const WindowsControl*>(content_.get()))
            return UI::LineHeight(window->hwnd, nullptr);
        return UI::LineHeight(hwnd, GetUiFontTable().Handle(FontNormal));
    }

    // The control's place, or that of a label's focused link, wholly in view where it fits; the top
    // first where it is taller than the pane.
    void ScrollIntoView(HWND control)
    {
        RECT shown{};
        GetWindowRect(control, &shown);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&shown), 2);
        if (auto* label = dynamic_cast<Label*>(WindowsControl::FromWindow(control)); label && label->link)
            if (const int focused = label->FocusedLink(); focused >= 0)
            {
                const LinkLines& lines = label->DrawnLinks();
                RECT link{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
                for (const LinkPiece& piece : lines.pieces)
                    if (piece.link == focused)
                        link = {std::min<LONG>(link.left, piece.x), std::min<LONG>(link.top, piece.y),
                                std::max<LONG>(link.right, piece.x + piece.width),
                                std::max<LONG>(link.bottom, piece.y + lines.lineHeight)};
                if (link.top < link.bottom)
                {
                    OffsetRect(&link, shown.left, shown.top);
                    shown = link;
                }
            }
        ScrollTo(top_ + DistanceToShow(shown.top, shown.bottom, page_));
    }

    void ScrollTo(int top, bool always = false)
    {
        top = std::clamp(top, 0, std::max(contentHeight_ - page_, 0));
        if (top == top_ && !always)
            return;
        top_ = top;
        SetScrollBarPosition(hwnd, top);
        HDWP defer = BeginDeferWindowPos(1);
        HWND after = nullptr;
        content_->Arrange(0, -top_, contentWidth_, contentHeight_, defer, after, true);
        if (defer)
            EndDeferWindowPos(defer);
    }

    std::shared_ptr<IControl> content_;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    int page_ = 0;
    int top_ = 0;
};

ScrollPane::ScrollPane(std::shared_ptr<IControl> content) : content_(std::move(content)) {}

ScrollPane::~ScrollPane() = default;

void ScrollPane::Enable(bool enable) { content_->Enable(enable); }

void ScrollPane::Measure(Gdiplus::Graphics& graphics, int availableWidth, int availableHeight)
{
    const int w = width > 0 ? width : availableWidth;
    content_->Measure(graphics, w, availableHeight);
    desired_ = content_->GetDesiredSize();
    measuredWidth_ = w;
    const int limit = height > 0 ? height : fitsMeasuredHeight ? availableHeight : 0;
    if (limit > 0 && desired_.height > limit)
    {
        measuredWidth_ = -1;
        const int bar = GetSystemMetrics(SM_CXVSCROLL);
        content_->Measure(graphics, w - bar, availableHeight);
        desired_ = {content_->GetDesiredSize().width + bar, limit};
    }
}

void ScrollPane::Arrange(int x, int y, int w, int h, HDWP& deferHandle, HWND& insertAfter, bool parentVisible)
{
    x += margin.left;
    y += margin.top;
    // Laid out as the layout pass measured it, the content is arranged where the pane is.
    if (!viewport_ && w == measuredWidth_ && desired_.height <= h)
    {
        content_->Arrange(x, y, w, h, deferHandle, insertAfter, visible && parentVisible);
        return;
    }
    const Owners::WindowDC screen(nullptr);
    Gdiplus::Graphics graphics(screen.get());
    content_->Measure(graphics, w, h);
    int contentWidth = w;
    int contentHeight = content_->GetDesiredSize().height;
    if (!viewport_ && (contentHeight <= h || !content_->visible))
    {
        content_->Arrange(x, y, w, h, deferHandle, insertAfter, visible && parentVisible);
        return;
    }
    if (contentHeight > h)
    {
        contentWidth = w - GetSystemMetrics(SM_CXVSCROLL);
        content_->Measure(graphics, contentWidth, h);
        contentHeight = content_->GetDesiredSize().height;
    }
    if (!viewport_)
        viewport_ = std::make_unique<Viewport>(content_, WindowsOf(*content_));
    viewport_->visible = content_->visible;
    viewport_->Place(x, y, w, h, contentWidth, contentHeight, deferHandle, insertAfter, visible && parentVisible);
}

HWND ScrollPane::GetScrollingWindow() const { return viewport_ ? viewport_->hwnd : nullptr; }

void ScrollPane::OnMouseWheel(WPARAM wParam)
{
    if (viewport_)
        viewport_->Wheel(wParam);
}
} // namespace UI
