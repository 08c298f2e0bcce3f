// A pane whose content scrolls when the pane is shorter than it.
#include "framework/ui/controls/ScrollPane.h"

#include "framework/Owners.h"
#include "framework/ScopeExit.h"
#include "framework/ui/Containers.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Theme.h"
#include "framework/ui/Window.h"
#include "framework/ui/controls/Button.h"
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
// The room beside the content that a pane which scrolls keeps: the bar, and the edge around the
// content that shows the pane's focus.
int RoomBeside() { return GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE); }
int RoomAboveAndBelow() { return 2 * GetSystemMetrics(SM_CYEDGE); }

// A line of the content: a text's own, else a line of the UI's font.
int LineOf(IControl& content, HWND reference)
{
    if (auto* label = dynamic_cast<Label*>(&content))
        return label->TextLineHeight();
    return LineHeight(reference, GetUiFontTable().Handle(FontNormal));
}

// The edge at most at y, or the first one.
int EdgeAtOrBefore(const std::vector<int>& edges, int y)
{
    const auto past = std::upper_bound(edges.begin(), edges.end(), y);
    return past == edges.begin() ? (edges.empty() ? y : edges.front()) : *std::prev(past);
}

int NearestEdge(const std::vector<int>& edges, int y)
{
    const auto at = std::lower_bound(edges.begin(), edges.end(), y);
    if (at == edges.end())
        return edges.empty() ? y : edges.back();
    if (at == edges.begin() || *at - y <= y - *std::prev(at))
        return *at;
    return *std::prev(at);
}
} // namespace

void ScrollPane::CollectWindows(IControl& control, std::vector<HWND>& windows)
{
    if (auto* window = dynamic_cast<WindowsControl*>(&control))
    {
        if (window->hwnd)
            windows.push_back(window->hwnd);
    }
    else if (auto* pane = dynamic_cast<ScrollPane*>(&control))
    {
        if (const HWND scrolling = pane->GetScrollingWindow())
            windows.push_back(scrolling);
        else
            CollectWindows(*pane->content_, windows);
    }
    else if (auto* container = dynamic_cast<Container*>(&control))
        for (const std::shared_ptr<IControl>& child : container->Children())
            if (child)
                CollectWindows(*child, windows);
}

// The window the content moves in: it clips the content to the pane and carries the scroll bar,
// and an edge around the content where the pane shows that it has the focus. What the content
// tells its parent goes on to the pane's own parent, which answers it as before. The content's
// windows are watched for the focus: a control the person moves it to is brought into view.
class ScrollPane::Viewport : public WindowsControl
{
public:
    Viewport(const std::shared_ptr<IControl>& content, const std::vector<HWND>& windows)
        : WindowsControl(windows.empty() ? nullptr : GetParent(windows.front()), 0,
                         WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE, L"Static", nullptr,
                         WS_CHILD | WS_CLIPCHILDREN | SS_LEFT, 0),
          content_(content)
    {
        Subclass();
        if (!hwnd)
            return;
        for (const HWND window : windows)
        {
            SetParent(window, hwnd);
            Watch(window);
            EnumChildWindows(window, &WatchChild, reinterpret_cast<LPARAM>(this));
        }
    }

    ~Viewport() override
    {
        for (const HWND window : watched_)
            RemoveWindowSubclass(window, &ContentProc, reinterpret_cast<UINT_PTR>(this));
    }

    // The viewport at (x, y, w) of its parent, at most h high, with the content contentHeight high
    // inside: a text shows whole lines.
    void Place(int x, int y, int w, int h, int contentWidth, int contentHeight, HDWP& deferHandle,
               HWND& insertAfter, bool parentVisible)
    {
        int client = std::max(h - RoomAboveAndBelow(), 0);
        if (dynamic_cast<Label*>(content_.get()))
            if (const int line = LineHeight(); client >= line)
                client -= client % line;
        width_ = w;
        WindowsControl::Arrange(x, y, w, client + RoomAboveAndBelow(), deferHandle, insertAfter, parentVisible);
        contentWidth_ = contentWidth;
        contentHeight_ = contentHeight;
        page_ = client;
        ArrangeContent();
        const std::vector<ContentSpan> spans = Spans();
        edges_ = WholeEdges(spans, contentHeight_);
        maxTop_ = EdgeReaching(edges_, 0, std::max(contentHeight_ - page_, 0));
        stops_ = LineTops(spans, edges_);
        std::erase_if(stops_, [&](int stop) { return stop > maxTop_; });
        stops_.push_back(maxTop_);
        stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = std::max(std::max(maxTop_ + page_, contentHeight_) - 1, 0);
        info.nPage = static_cast<UINT>(page_);
        // The bar shows only while the content is taller than the pane.
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
        // The content was just arranged at top_, which its spans were read at: it moves again only
        // where top_ is no longer a stop.
        shownCut_ = -1;
        if (const int top = std::clamp(EdgeAtOrBefore(stops_, top_), 0, maxTop_); top != top_)
        {
            top_ = top;
            ArrangeContent();
        }
        SetScrollBarPosition(hwnd, top_);
        ShowWholeLines();
    }

    void Wheel(WPARAM wParam)
    {
        ScrollTo(EdgeToward(stops_, top_, top_ + WheelDistance(hwnd, wParam, LineHeight())));
    }

    bool Key(const MSG& message)
    {
        if (message.message != WM_KEYDOWN || !IsWindowVisible(hwnd) || contentHeight_ <= page_)
            return false;
        if (message.wParam == VK_RETURN)
            return Enter(message.hwnd);
        int request = 0;
        switch (message.wParam)
        {
        case VK_PRIOR: request = SB_PAGEUP; break;
        case VK_NEXT: request = SB_PAGEDOWN; break;
        case VK_HOME: request = SB_TOP; break;
        case VK_END: request = SB_BOTTOM; break;
        case VK_UP: request = SB_LINEUP; break;
        case VK_DOWN: request = SB_LINEDOWN; break;
        default: return false;
        }
        // The focused control keeps what it uses: an edit box its Home and End, a list its pages,
        // a group of buttons the arrows that move among them.
        if (message.hwnd)
        {
            MSG asked = message;
            const auto code = static_cast<UINT>(
                SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&asked)));
            const bool arrow = message.wParam == VK_UP || message.wParam == VK_DOWN;
            // A push button has no use for the arrows, whatever it answers (one drawn by its owner
            // asks for them all); radio buttons and check boxes move the focus among theirs.
            const UINT uses = DLGC_WANTALLKEYS | DLGC_WANTMESSAGE |
                              (arrow ? DLGC_WANTARROWS | DLGC_BUTTON | DLGC_RADIOBUTTON : DLGC_WANTCHARS);
            if (!(arrow && IsPushButton(message.hwnd, code)) && (code & uses))
                return false;
        }
        Scroll(request);
        return true;
    }

    static bool IsPushButton(HWND window, UINT code)
    {
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            return true;
        if (!(code & DLGC_BUTTON))
            return false;
        auto* button = dynamic_cast<Button*>(WindowsControl::FromWindow(window));
        return button && (button->kind == Button::Push || button->kind == Button::DefaultPush);
    }

    // Enter on a text of the content that has no link in focus answers the dialog's default
    // button, as the dialog's keys do on a control that does not use Enter: a link control would
    // keep it to itself.
    bool Enter(HWND focus)
    {
        if (!focus || GetParent(focus) != hwnd)
            return false;
        auto* label = dynamic_cast<Label*>(WindowsControl::FromWindow(focus));
        if (!label || !label->link || label->FocusedLink() >= 0)
            return false;
        const HWND root = GetAncestor(hwnd, GA_ROOT);
        SendMessageW(root, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(root, IDOK)));
        return true;
    }

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        // A static control lets the pointer through to its parent, its scroll bar too, and takes
        // a press on its frame or its bar as a click on itself: the bar tracks the mouse as any
        // window's does instead.
        case WM_NCHITTEST:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_VSCROLL: Scroll(LOWORD(wParam)); return 0;
        case WM_MOUSEWHEEL: Wheel(wParam); return 0;
        // The keyboard's cues show from the first key on.
        case WM_UPDATEUISTATE:
        {
            const LRESULT result = WindowsControl::WndProc(message, wParam, lParam);
            RedrawEdge();
            return result;
        }
        case WM_NOTIFY:
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM: return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        default: break;
        }
        const LRESULT result = WindowsControl::WndProc(message, wParam, lParam);
        if (message == WM_NCPAINT)
            PaintEdge();
        // The system draws the scroll bar in its light colours whenever it draws the frame.
        if ((message == WM_NCPAINT || message == WM_NCLBUTTONDOWN || message == WM_NCMOUSEMOVE ||
             message == WM_ENABLE) &&
            IsDarkMode())
            PaintDarkScrollBar(hwnd);
        return result;
    }

private:
    static LRESULT CALLBACK ContentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR data)
    {
        auto* viewport = reinterpret_cast<Viewport*>(data);
        switch (message)
        {
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, &ContentProc, id);
            std::erase(viewport->watched_, window);
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYDOWN:
        case WM_LBUTTONUP:
        {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            viewport->AfterContent(window, message, wParam);
            return result;
        }
        default: break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    // An editable combo box's field takes the focus, not the box.
    static BOOL CALLBACK WatchChild(HWND child, LPARAM viewport)
    {
        reinterpret_cast<Viewport*>(viewport)->Watch(child);
        return TRUE;
    }

    void Watch(HWND window)
    {
        if (SetWindowSubclass(window, &ContentProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)))
            watched_.push_back(window);
    }

    // A control of the content handled a message: the focus the person moved to it brings it into
    // view, a click's once the button is up (what moves under the pointer would lose the click).
    void AfterContent(HWND window, UINT message, WPARAM wParam)
    {
        switch (message)
        {
        case WM_SETFOCUS:
            RedrawEdge();
            if (Window::IsGivingFocus())
                break;
            if (GetKeyState(VK_LBUTTON) < 0)
                pressed_ = window;
            else
                ShowControl(window);
            break;
        case WM_KILLFOCUS: RedrawEdge(); break;
        // A link label that keeps the focus moves it to its next link.
        case WM_KEYDOWN:
            if (wParam == VK_TAB && GetFocus() == window)
                ShowControl(window);
            break;
        case WM_LBUTTONUP:
            if (const HWND pressed = std::exchange(pressed_, nullptr); pressed && GetFocus() == pressed)
                ShowControl(pressed);
            break;
        default: break;
        }
    }

    // A line of the content's font: its window's, the UI's for a tree of controls.
    int LineHeight() const { return LineOf(*content_, hwnd); }

    // The content's windows that show, from the content's top: a text by its lines.
    std::vector<ContentSpan> Spans() const
    {
        std::vector<ContentSpan> spans;
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        {
            if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
                continue;
            RECT bounds{};
            GetWindowRect(child, &bounds);
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&bounds), 2);
            auto* label = dynamic_cast<Label*>(WindowsControl::FromWindow(child));
            spans.push_back({bounds.top + top_, bounds.bottom + top_, label ? label->TextLineHeight() : 0});
        }
        return spans;
    }

    // The control's place, or that of a label's focused link, wholly in view where it fits; the top
    // first where it is taller than the pane. A control inside another pane of the content brings
    // that pane into view.
    void ShowControl(HWND control)
    {
        HWND child = control;
        while (child && GetParent(child) != hwnd)
            child = GetParent(child);
        if (!child || !IsWindowVisible(hwnd))
            return;
        RECT shown{};
        GetWindowRect(child, &shown);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&shown), 2);
        if (auto* label = dynamic_cast<Label*>(WindowsControl::FromWindow(child)); child == control && label &&
                                                                                   label->link)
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
        ScrollTo(EdgeReaching(stops_, top_, top_ + DistanceToShow(shown.top, shown.bottom, page_)));
    }

    void Scroll(int request)
    {
        const int target = ScrolledTop(hwnd, request, top_, LineHeight());
        if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION)
            ScrollTo(NearestEdge(stops_, target));
        else
            ScrollTo(EdgeToward(stops_, top_, target));
    }

    void ArrangeContent()
    {
        HDWP defer = BeginDeferWindowPos(1);
        HWND after = nullptr;
        content_->Arrange(0, -top_, contentWidth_, contentHeight_, defer, after, true);
        if (defer)
            EndDeferWindowPos(defer);
    }

    void ScrollTo(int top)
    {
        top = std::clamp(top, 0, maxTop_);
        if (top == top_)
            return;
        top_ = top;
        SetScrollBarPosition(hwnd, top);
        ArrangeContent();
        ShowWholeLines();
    }

    // What shows ends above a line or a control that the pane's bottom would cut: the rest of the
    // pane is left out of the window. A control taller than the pane shows cut.
    void ShowWholeLines()
    {
        const int end = EdgeAtOrBefore(edges_, top_ + page_);
        const int cut = end > top_ ? top_ + page_ - end : 0;
        if (cut == shownCut_)
            return;
        shownCut_ = cut;
        if (cut == 0)
        {
            SetWindowRgn(hwnd, nullptr, TRUE);
            return;
        }
        const int edgeX = GetSystemMetrics(SM_CXEDGE);
        const int edgeY = GetSystemMetrics(SM_CYEDGE);
        Owners::Region shown(CreateRectRgn(0, 0, width_, page_ + RoomAboveAndBelow()));
        const Owners::Region left(
            CreateRectRgn(edgeX, edgeY + page_ - cut, edgeX + contentWidth_, edgeY + page_));
        CombineRgn(shown.get(), shown.get(), left.get(), RGN_DIFF);
        // The window keeps the region.
        if (SetWindowRgn(hwnd, shown.get(), TRUE))
            shown.release();
    }

    // The edge shows the focus where a text of the content has it and no link of the text does.
    bool ShowsFocus() const
    {
        const HWND focus = GetFocus();
        if (!focus || GetParent(focus) != hwnd || (SendMessageW(focus, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
            return false;
        auto* label = dynamic_cast<Label*>(WindowsControl::FromWindow(focus));
        return label && label->FocusedLink() < 0;
    }

    void RedrawEdge() { RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE); }

    // The edge in the colour behind the content, where the system draws a sunken frame, with the
    // focus rectangle round it while the pane has the focus.
    void PaintEdge()
    {
        RECT frame{};
        GetWindowRect(hwnd, &frame);
        RECT client{};
        GetClientRect(hwnd, &client);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        const HDC dc = GetWindowDC(hwnd);
        if (!dc)
            return;
        const ScopeExit release([this, dc] { ReleaseDC(hwnd, dc); });
        const RECT whole{0, 0, frame.right - frame.left, frame.bottom - frame.top};
        const auto exclude = [&](RECT part) {
            OffsetRect(&part, -frame.left, -frame.top);
            ExcludeClipRect(dc, part.left, part.top, part.right, part.bottom);
        };
        exclude(client);
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof bar;
        if (GetScrollBarInfo(hwnd, OBJID_VSCROLL, &bar) &&
            !(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)))
            exclude(bar.rcScrollBar);
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
            GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
        FillRect(dc, &whole, brush ? brush : GetThemeBrush(COLOR_WINDOW));
        if (ShowsFocus())
        {
            SetTextColor(dc, GetThemeColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetThemeColor(COLOR_WINDOW));
            DrawFocusRect(dc, &whole);
        }
    }

    std::shared_ptr<IControl> content_;
    std::vector<HWND> watched_;
    // Where what shows of the content may begin and end; the tops it scrolls to by steps, the last
    // of them the top that shows its end.
    std::vector<int> edges_;
    std::vector<int> stops_;
    int maxTop_ = 0;
    int width_ = 0;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    int page_ = 0;
    int top_ = 0;
    // How much of the pane's bottom is left out, so that no line shows cut.
    int shownCut_ = 0;
    // A control that took the focus on a press of the button, not yet released.
    HWND pressed_ = nullptr;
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
        content_->Measure(graphics, w - RoomBeside(), availableHeight);
        desired_ = {content_->GetDesiredSize().width + RoomBeside(), limit};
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
        contentWidth = w - RoomBeside();
        content_->Measure(graphics, contentWidth, h);
        contentHeight = content_->GetDesiredSize().height;
    }
    if (!viewport_)
    {
        std::vector<HWND> windows;
        CollectWindows(*content_, windows);
        viewport_ = std::make_unique<Viewport>(content_, windows);
    }
    viewport_->visible = content_->visible;
    viewport_->Place(x, y, w, h, contentWidth, contentHeight, deferHandle, insertAfter, visible && parentVisible);
}

HWND ScrollPane::GetScrollingWindow() const { return viewport_ ? viewport_->hwnd : nullptr; }

void ScrollPane::OnMouseWheel(WPARAM wParam)
{
    if (viewport_)
        viewport_->Wheel(wParam);
}

bool ScrollPane::OnKeyDown(const MSG& message) { return viewport_ && viewport_->Key(message); }

bool ScrollPane::HoldsFocus() const
{
    const HWND focus = GetFocus();
    return viewport_ && focus && (focus == viewport_->hwnd || IsChild(viewport_->hwnd, focus));
}

int ScrollPane::GetLeastHeight()
{
    const int line = std::max(LineOf(*content_, nullptr), 1);
    // The thumb of a bar over a content many times the pane's height is drawn at its least, half its
    // usual height.
    const int bar = 2 * GetSystemMetrics(SM_CYVSCROLL) + GetSystemMetrics(SM_CYVTHUMB) / 2;
    const int lines = (std::max(2 * line, bar) + line - 1) / line;
    return lines * line + RoomAboveAndBelow();
}
} // namespace UI
