/*
 * Builds a dialog with a column of push-like tab buttons beside a stack of pages, where only the
 * selected tab's page is shown, above a Close button. Show creates one button and one page per
 * Tab, lays them out, selects the initial tab and opens the window. SelectTab keeps the button
 * checks, page visibility and currentTab in step. OnCommand switches tabs, closes on Close or
 * IDCANCEL, and forwards every other command to the current tab. When the content is taller than
 * the work area, the pages scroll, and OnSize lets the margins shrink.
 */
#include "framework/ui/dialogs/TabbedDialog.h"

#include "framework/ui/Containers.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Theme.h"
#include "framework/ui/controls/PaintBuffer.h"
#include "framework/ui/controls/ScrollPane.h"
#include "framework/ui/controls/Tooltip.h"

#include <algorithm>

namespace UI
{
namespace
{
// Converts points to pixels using the horizontal DPI scale, so every spacing here follows the
// screen's DPI.
int Pt(float points) { return PointsToPixels(points, GetDpiScaleX()); }
} // namespace

std::shared_ptr<Label> Tab::CreateLabel(const std::wstring& text, bool mnemonic)
{
    auto label = std::make_shared<Label>(parentWindow, text, mnemonic, Label::Left, FontNormal, false);
    // The negative left margin moves labels 11.25 points left of the page's padded content edge.
    label->margin.left = -Pt(11.25f);
    return label;
}

std::shared_ptr<Label> Tab::CreateHeading(const std::wstring& text)
{
    auto label = std::make_shared<Label>(parentWindow, text, false, Label::Left, FontLarge, false);
    label->margin.left = -Pt(11.25f);
    return label;
}

// Only stores its arguments; no control exists until Show runs.
TabbedDialog::TabbedDialog(std::vector<std::unique_ptr<Tab>> tabs, int contentWidth, int contentHeight, bool modal)
    : tabs(std::move(tabs)), contentWidth(contentWidth), contentHeight(contentHeight), modal(modal)
{
}

TabbedDialog::~TabbedDialog()
{
    // The controls go while their parent window still exists, before the tabs that made them.
    growing_.reset();
    root_.reset();
    tabButtons.clear();
    pages.clear();
    closeButton.reset();
    tabs.clear();
}

void TabbedDialog::Activate() { SetForegroundWindow(hwnd_); }

void TabbedDialog::Show(const std::wstring& title, int initialTab)
{
    for (const std::unique_ptr<Tab>& tab : tabs)
    {
        // Must be set before CreatePage, since CreateLabel and CreateHeading parent their labels
        // to this window.
        tab->parentWindow = hwnd_;
        std::shared_ptr<IControl> page = tab->CreatePage();
        page->padding = {LargeMargin() + Margin(), 0, LargeMargin(), 0};
        pages.push_back(std::move(page));
        const std::wstring title = tab->GetTitle();
        // Buttons and pages are pushed in tab order, so index i in tabButtons, pages and tabs
        // always names the same tab; SelectTab and OnCommand depend on this.
        tabButtons.push_back(
            std::make_shared<Button>(hwnd_, 0, Button::PushLikeRadio, 0, title.c_str(), false, 2, true, false));
    }
    auto buttonsContainer = std::make_shared<BoxContainer>("buttonsContainer", true, BoxContainer::Start, Gap(),
                                                           ControlList(tabButtons.begin(), tabButtons.end()));
    std::shared_ptr<IControl> pageArea =
        std::make_shared<OverlappingContainer>(0, 0, ControlList(pages.begin(), pages.end()));
    closeButton = std::make_shared<Button>(hwnd_, L"Close");
    // A work area shorter than the dialog cuts it: the pages then scroll in what is left above
    // Close, which stays in view, and the wheel scrolls them wherever the focus is. Close stands
    // up into the page area (its margin below): the scrolling part ends a gap above Close, so that
    // the bar's down arrow does not sit on it.
    std::shared_ptr<ScrollPane> scrolling;
    if (contentHeight > GetWorkAreaClientHeight())
    {
        scrolling = std::make_shared<ScrollPane>(pageArea);
        scrolling->fitsMeasuredHeight = true;
        scrolling->margin.bottom = Pt(15.0f);
        // Kept so OnSize can compare the scroll pane's least height with the height it was given.
        growing_ = scrolling;
        pageArea = scrolling;
    }
    auto mainArea = std::make_shared<BoxContainer>("mainArea", true, BoxContainer::Start, Gap(),
                                                   ControlList{pageArea, closeButton});
    // Gives the scrolling page area all spare height, so Close stays at the bottom.
    if (scrolling)
        mainArea->stretch[0] = 1.0f;
    SetRootControl(std::make_shared<BoxContainer>("rootContainer", false, BoxContainer::Start, LargeMargin(),
                                                  ControlList{buttonsContainer, mainArea}));

    // Lays out once so each button reports its desired size; all buttons then take the widest
    // one's width.
    const SIZE size = LayoutWithMargin(contentWidth, contentHeight, Pt(11.25f), CloseButtonWindow());
    int tabWidth = 0;
    for (const auto& button : tabButtons)
        tabWidth = std::max(tabWidth, button->GetDesiredSize().width);
    for (const auto& button : tabButtons)
    {
        button->width = tabWidth;
        button->height = ButtonHeight();
    }
    // The left margin pushes Close toward the right edge, and the top margin of minus 15 points
    // lifts it into the 15-point gap kept below the scroll pane.
    closeButton->margin = {contentWidth - Pt(82.5f) - tabWidth, -Pt(15.0f), 0, 0};
    SelectTab(initialTab);
    // Open before a modal loop starts: closing it is what clears the flag.
    open = true;
    ShowAtLocation(title, size.cx, size.cy, modal, CloseButtonWindow(), nullptr, Center);
}

void TabbedDialog::SelectTab(int index)
{
    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        // Exactly one button is checked and one page shown; an index outside the range hides every
        // page.
        tabButtons[i]->SetChecked(static_cast<int>(i) == index);
        pages[i]->visible = static_cast<int>(i) == index;
    }
    currentTab = index;
    LayoutToClient(CloseButtonWindow());
}

int TabbedDialog::TabWidth() const { return tabButtons.empty() ? 0 : tabButtons.front()->width; }

LRESULT TabbedDialog::OnCommand(int id, HWND control, int code, bool& handled)
{
    handled = true;
    if (code == BN_SETFOCUS || code == BN_KILLFOCUS)
    {
        // Focus changes on buttons are rebuilt as a notification header so the tooltip can follow
        // the focus.
        const NMHDR header = NotificationFromCommand(MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
        if (HandleTooltipNotification(&header))
            return 1;
    }
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (IsControlWindow(tabButtons[i], control))
        {
            SelectTab(static_cast<int>(i));
            LayoutToClient(CloseButtonWindow());
            return 0;
        }
    if (id != IDCANCEL && control != CloseButtonWindow())
    {
        // The bounds check covers currentTab being unset or out of range; a true result means the
        // tab changed its content and needs a new layout.
        if (currentTab >= 0 && static_cast<size_t>(currentTab) < tabs.size() &&
            tabs[static_cast<size_t>(currentTab)]->OnCommand(control, code))
            LayoutToClient(CloseButtonWindow());
        return 0;
    }
    OnClose(handled);
    return 0;
}

LRESULT TabbedDialog::OnSize(int width, int height, bool&)
{
    const HWND after = GetWindow(GetWindow(hwnd_, GW_CHILD), GW_HWNDLAST);
    LayoutWithMargin(width, height, Pt(11.25f), after);
    // A work area too short for the page's least height beside Close: the margins give way, down to
    // a gap.
    if (growing_)
        if (const int missing = growing_->GetLeastHeight() - growing_->GetDesiredSize().height; missing > 0)
            LayoutWithMargin(width, height, std::max(Pt(11.25f) - (missing + 1) / 2, Gap()), after);
    return 0;
}

LRESULT TabbedDialog::OnNotify(NMHDR* header)
{
    if (HandleTooltipNotification(header))
        return 0;
    return AutoLayoutWindow::OnNotify(header);
}

LRESULT TabbedDialog::OnClose(bool& handled)
{
    // Ends the dialog with result 2 for Close, IDCANCEL and the window's own close alike.
    End(2);
    open = false;
    handled = true;
    return 0;
}

LRESULT TabbedDialog::OnPaint(bool& handled)
{
    handled = true;
    PaintBuffer buffer(hwnd_, offscreen_);
    // Without graphics nothing is drawn, but the message still counts as handled.
    if (!buffer.graphics)
        return 0;
    buffer.graphics->Clear(Gdiplus::Color(GetThemeArgb(COLOR_BTNFACE)));
    const Gdiplus::SolidBrush pageBrush{Gdiplus::Color(GetThemeArgb(COLOR_WINDOW))};
    // The page background starts just right of the tab column and its margins, 1.5 points down,
    // and runs to the buffer's edges.
    buffer.graphics->FillRectangle(&pageBrush, TabWidth() + Margin() + LargeMargin(), Pt(1.5f), buffer.width,
                                   buffer.height);
    return 0;
}
} // namespace UI
