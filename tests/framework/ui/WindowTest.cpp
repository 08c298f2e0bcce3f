// Framework windows on the virtual display: modal results, owners, placement, layout of real child
// windows, keyboard navigation of modeless windows, placements saved and applied.
#include "framework/ui/Containers.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Window.h"
#include "framework/ui/WindowPosition.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <stdexcept>

namespace
{
// The default style of the test windows: an overlapped window with a sizing frame, which the
// size-grip test also depends on.
constexpr DWORD frameStyle = WS_OVERLAPPED | WS_THICKFRAME;

// Creates a window of type W on a COLOR_BTNFACE background but does not show it. The returned
// shared_ptr owns it, and releasing the last reference destroys the HWND, as the lifetime test
// checks.
template <typename W = Window>
std::shared_ptr<W> MakeWindow(HWND parent = nullptr, DWORD exStyle = 0, DWORD style = frameStyle)
{
    auto window = std::make_shared<W>();
    window->Create(parent, COLOR_BTNFACE, exStyle, style);
    return window;
}

// A window whose command handler fails.
class FailingCommandWindow : public Window
{
public:
    // Throws on every WM_COMMAND, so the modal test can check that a handler's exception reaches
    // the caller of Show only after the loop has closed the window.
    LRESULT OnCommand(int, HWND, int, bool&) override { throw std::runtime_error("handler failed"); }
};

// Every edit made here sits at the same spot, 10,10 and 100 by 20. Placement does not matter for
// the focus tests, but WS_TABSTOP does: it makes each edit a stop for Tab navigation.
HWND MakeEdit(HWND parent)
{
    return CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The key is posted, not sent, so that it passes through the thread's message loop, where the
// window's keyboard navigation can translate it. The lParam values give a repeat count of 1 and
// the Tab scan code. On the up message they also set the previous-state and transition bits, as a
// real key release would.
void PressTab(HWND target)
{
    PostMessageW(target, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(target, WM_KEYUP, VK_TAB, 0xC00F0001);
}

// Returns the screen position of the client area's top-left corner. The placement tests compare
// this point, not the frame's corner, with GetPointForLocation.
POINT ClientOrigin(HWND window)
{
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

// Maps both corners of the child's screen rectangle into its parent's client coordinates in one
// call, since a RECT is two POINTs. It then converts them to x, y, width and height for comparison
// with UI::Rect values.
UI::Rect ChildRect(HWND child)
{
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}
} // namespace

// The closure posted to the UI channel runs inside the modal loop on the test's own thread. Ending
// with 7 makes Show return 7, and the window no longer has an HWND afterwards.
TEST(ModalWindow, ShowReturnsTheValueGivenToEnd)
{
    auto window = MakeWindow();
    ASSERT_TRUE(window->GetHwnd());
    DWORD closureThread = 0;
    window->GetUiChannel().Post([&] {
        closureThread = GetCurrentThreadId();
        window->End(7);
    });
    EXPECT_EQ(window->Show(L"Modal", SW_SHOW, true, nullptr, nullptr), 7u);
    EXPECT_EQ(closureThread, GetCurrentThreadId());
    EXPECT_FALSE(window->GetHwnd());
}

// Closing a laid-out dialog with WM_CLOSE makes Show return 2. While the loop runs the owner is
// disabled, and it is enabled again once Show returns.
TEST(ModalWindow, CloseBoxOfLaidOutWindowGivesTwoAndFreesTheOwner)
{
    auto owner = MakeWindow();
    owner->Show(L"Owner", SW_SHOW, false, nullptr, nullptr);
    auto dialog = MakeWindow<AutoLayoutWindow>(owner->GetHwnd());
    EXPECT_EQ(dialog->GetOwner(), owner->GetHwnd());
    bool ownerWasDisabled = false;
    dialog->GetUiChannel().Post([&] {
        ownerWasDisabled = !IsWindowEnabled(owner->GetHwnd());
        PostMessageW(dialog->GetHwnd(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(dialog->Show(L"Dialog", SW_SHOW, true, nullptr, nullptr), 2u);
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner->GetHwnd()));
    owner->End(0);
}

// Unlike the laid-out window, a plain Window closed by WM_CLOSE without End returns 0. Its HWND is
// destroyed and its owner is left enabled, even though the owner was never shown.
TEST(ModalWindow, PlainWindowClosedWithoutEndFreesItsOwner)
{
    auto owner = MakeWindow();
    auto dialog = MakeWindow(owner->GetHwnd());
    dialog->GetUiChannel().Post([&] { PostMessageW(dialog->GetHwnd(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(dialog->Show(L"Dialog", SW_SHOW, true, nullptr, nullptr), 0u);
    EXPECT_FALSE(IsWindow(dialog->GetHwnd()));
    EXPECT_TRUE(IsWindowEnabled(owner->GetHwnd()));
}

// PostQuitMessage inside the modal loop ends it with 0 and destroys the window. The WM_QUIT is
// then posted again, so the test's own PeekMessage still finds it with the exit code 42 in wParam.
TEST(ModalWindow, QuitEndsTheLoopWithZeroAndReachesTheOuterLoop)
{
    auto window = MakeWindow();
    const HWND hwnd = window->GetHwnd();
    window->GetUiChannel().Post([] { PostQuitMessage(42); });
    EXPECT_EQ(window->Show(L"Modal", SW_SHOW, true, nullptr, nullptr), 0u);
    EXPECT_FALSE(IsWindow(hwnd));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 42u);
}

// The WM_COMMAND is queued before Show and handled inside the loop. The handler's exception is
// held until the window is destroyed and the owner re-enabled, and only then thrown from Show.
// Nothing stays pending afterwards, so the exception is not reported a second time.
TEST(ModalWindow, ExceptionOfAHandlerIsRaisedAgainAfterTheLoop)
{
    auto owner = MakeWindow();
    auto dialog = MakeWindow<FailingCommandWindow>(owner->GetHwnd());
    const HWND hwnd = dialog->GetHwnd();
    PostMessageW(hwnd, WM_COMMAND, 1, 0);
    EXPECT_THROW(dialog->Show(L"Dialog", SW_SHOW, true, nullptr, nullptr), std::runtime_error);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowEnabled(owner->GetHwnd()));
    EXPECT_FALSE(Window::TakePendingException());
}

// An exception from a posted closure is not thrown out of Show. The loop keeps going, the next
// closure still runs and ends the window with 7, and no exception is left pending.
TEST(ModalWindow, ClosureThatThrowsIsLoggedAndTheLoopGoesOn)
{
    auto window = MakeWindow();
    const auto channel = window->GetUiChannel();
    channel.Post([] { throw std::runtime_error("work of a worker failed"); });
    bool ranAfter = false;
    channel.Post([&ranAfter, &window] {
        ranAfter = true;
        window->End(7);
    });
    EXPECT_EQ(window->Show(L"Modal", SW_SHOW, true, nullptr, nullptr), 7u);
    EXPECT_TRUE(ranAfter);
    EXPECT_FALSE(Window::TakePendingException());
}

// Dropping the only reference destroys the HWND at once, without End.
TEST(WindowLifetime, ReleasedWindowDestroysItsHwnd)
{
    auto window = MakeWindow();
    const HWND hwnd = window->GetHwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    window.reset();
    EXPECT_FALSE(IsWindow(hwnd));
}

// WM_SETRADIOGROUP takes a pointer to the group's name in wParam and the control in lParam.
// WM_GETRADIOGROUP with the same name returns that control, and with a name never recorded it
// returns 0. An edit serves as the control here.
TEST(WindowLifetime, RadioGroupsAreRecordedPerName)
{
    auto window = MakeWindow();
    const HWND button = MakeEdit(window->GetHwnd());
    const std::wstring group = L"format";
    const std::wstring other = L"other";
    SendMessageW(window->GetHwnd(), WM_SETRADIOGROUP, reinterpret_cast<WPARAM>(&group), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(window->GetHwnd(), WM_GETRADIOGROUP, reinterpret_cast<WPARAM>(&group), 0)),
              button);
    EXPECT_EQ(SendMessageW(window->GetHwnd(), WM_GETRADIOGROUP, reinterpret_cast<WPARAM>(&other), 0), 0);
}

// The window is shown at 300 by 200 with a client edge. A point 3 pixels inside the bottom-right
// corner of the window rectangle must hit-test as HTBOTTOMRIGHT, and a point 150,100 from the
// top-left must not. MAKELPARAM packs screen coordinates.
TEST(WindowLifetime, SizeGripAnswersTheHitTestOfTheCorner)
{
    auto window = MakeWindow(nullptr, WS_EX_CLIENTEDGE, frameStyle);
    MoveWindow(window->GetHwnd(), 100, 100, 300, 200, FALSE);
    window->Show(L"Grip", SW_SHOW, false, nullptr, nullptr);
    const UI::Rect bounds = UI::GetWindowRectangle(window->GetHwnd());
    const int right = bounds.x + bounds.width;
    const int bottom = bounds.y + bounds.height;
    EXPECT_EQ(SendMessageW(window->GetHwnd(), WM_NCHITTEST, 0, MAKELPARAM(right - 3, bottom - 3)), HTBOTTOMRIGHT);
    EXPECT_NE(SendMessageW(window->GetHwnd(), WM_NCHITTEST, 0, MAKELPARAM(bounds.x + 150, bounds.y + 100)), HTBOTTOMRIGHT);
    Screenshot::SaveWindow(window->GetHwnd(), L"grip");
    window->End(0);
}

// The reference is at 100,50 and 400 by 300, the window is 100 by 60, and the margin is 20.
// TopLeft is 100+20, 50+20 = 120,70. Right edges give x = 100+400-100-20 = 380, and bottom edges
// give y = 50+300-60-20 = 270. Centre ignores the margin: 100+(400-100)/2 = 250 and 50+(300-60)/2
// = 170. The out-of-range value 9 falls back to the top-left point.
TEST(Placement, NineLocationsInTheReference)
{
    const UI::Rect reference{100, 50, 400, 300};
    struct Case
    {
        Window::Location location;
        POINT expected;
    };
    const Case cases[] = {
        {Window::TopLeft, {120, 70}},      {Window::Top, {250, 70}},     {Window::TopRight, {380, 70}},
        {Window::Right, {380, 170}},       {Window::BottomRight, {380, 270}}, {Window::Bottom, {250, 270}},
        {Window::BottomLeft, {120, 270}},  {Window::Left, {120, 170}},   {Window::Center, {250, 170}},
        {static_cast<Window::Location>(9), {120, 70}},
    };
    for (const Case& c : cases)
    {
        const POINT point = Window::GetPointForLocation(c.location, reference, 100, 60, 20);
        EXPECT_EQ(point.x, c.expected.x) << "location " << c.location;
        EXPECT_EQ(point.y, c.expected.y) << "location " << c.location;
    }
    // Reference width 101 minus window width 100 leaves 1, and 1/2 truncates to 0, so x stays at
    // the reference's left edge.
    const POINT odd = Window::GetPointForLocation(Window::Center, {0, 0, 101, 51}, 100, 50, 0);
    EXPECT_EQ(odd.x, 0) << "the centre is found by truncating division";
}

// Each placed window's client origin must be the point GetPointForLocation gives for the owner's
// window rectangle with UI::LargeMargin. Its client area must be exactly the requested 200 by 100,
// so the frame is added outside that size.
TEST(Placement, ShownAtLocationOfARealOwner)
{
    auto owner = MakeWindow();
    MoveWindow(owner->GetHwnd(), 200, 150, 600, 400, FALSE);
    owner->Show(L"Owner", SW_SHOW, false, nullptr, nullptr);
    const UI::Rect ownerRect = UI::GetWindowRectangle(owner->GetHwnd());

    for (const Window::Location location : {Window::Center, Window::BottomRight, Window::Left})
    {
        auto placed = MakeWindow(owner->GetHwnd());
        placed->ShowAtLocation(L"Placed", 200, 100, false, nullptr, nullptr, location);
        const POINT expected = Window::GetPointForLocation(location, ownerRect, 200, 100, UI::LargeMargin());
        const POINT origin = ClientOrigin(placed->GetHwnd());
        EXPECT_EQ(origin.x, expected.x) << "location " << location;
        EXPECT_EQ(origin.y, expected.y) << "location " << location;
        const UI::Rect client = UI::GetClientRectangle(placed->GetHwnd());
        EXPECT_EQ(client.width, 200);
        EXPECT_EQ(client.height, 100);
        placed->End(0);
    }
    owner->End(0);
}

// With a caption but no sizing frame, putting the client area at TopLeft would lift the caption
// above the owner. The window's top must stay at or below the owner's top.
TEST(Placement, CaptionStaysBelowTheTopOfTheReference)
{
    auto owner = MakeWindow();
    MoveWindow(owner->GetHwnd(), 200, 150, 600, 400, FALSE);
    auto placed = MakeWindow(owner->GetHwnd(), 0, WS_OVERLAPPED);
    placed->ShowAtLocation(L"Placed", 200, 100, false, nullptr, nullptr, Window::TopLeft);
    EXPECT_GE(UI::GetWindowRectangle(placed->GetHwnd()).y, UI::GetWindowRectangle(owner->GetHwnd()).y);
    placed->End(0);
}

// Centring on this owner, or placing at its bottom right, would push the window below the work
// area, and a height of 3000 is taller than the owner itself. In every case the whole window
// rectangle must lie inside the primary monitor's work area.
TEST(Placement, AWindowBesideAnOwnerLowOnTheScreenOrTallerThanItLiesInsideTheWorkArea)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    auto owner = MakeWindow();
    // Only the owner's top 120 pixels are on the screen.
    MoveWindow(owner->GetHwnd(), work.left + 100, work.bottom - 120, 600, 400, FALSE);
    const struct
    {
        Window::Location location;
        int height;
    } cases[] = {{Window::Center, 300}, {Window::BottomRight, 300}, {Window::Center, 3000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "location " << c.location << ", height " << c.height);
        auto placed = MakeWindow(owner->GetHwnd());
        placed->ShowAtLocation(L"Placed", 200, c.height, false, nullptr, nullptr, c.location);
        RECT bounds{};
        GetWindowRect(placed->GetHwnd(), &bounds);
        EXPECT_GE(bounds.left, work.left);
        EXPECT_GE(bounds.top, work.top);
        EXPECT_LE(bounds.right, work.right);
        EXPECT_LE(bounds.bottom, work.bottom);
        placed->End(0);
    }
    owner->End(0);
}

// The vertical box lays out three leaves with a gap of 5. The hidden leaf takes no part in the
// layout and stays invisible. With margin m on every side, the first leaf gets the full inner
// width at m,m, and the second starts at m+20+5.
TEST(LaidOutWindow, ChildWindowsGetTheRectanglesOfTheLayout)
{
    auto window = MakeWindow<AutoLayoutWindow>();
    const HWND hwnd = window->GetHwnd();
    auto first = std::make_shared<UiTest::ChildWindowLeaf>(hwnd, 20);
    auto second = std::make_shared<UiTest::ChildWindowLeaf>(hwnd, 30);
    auto hidden = std::make_shared<UiTest::ChildWindowLeaf>(hwnd, 40);
    hidden->visible = false;
    window->SetRootControl(std::make_shared<UI::BoxContainer>("rootContainer", true, 0, 5,
                                                              UI::ControlList{first, second, hidden}));
    window->ShowAtLocation(L"Layout", 300, 200, false, nullptr, nullptr, Window::Center);

    const int m = UI::Margin();
    EXPECT_EQ(ChildRect(first->hwnd), (UI::Rect{m, m, 300 - 2 * m, 20}));
    EXPECT_EQ(ChildRect(second->hwnd), (UI::Rect{m, m + 20 + 5, 300 - 2 * m, 30}));
    EXPECT_TRUE(IsWindowVisible(first->hwnd));
    EXPECT_FALSE(IsWindowVisible(hidden->hwnd));
    Screenshot::SaveWindow(hwnd, L"layout");

    // A height of 0 sizes the window to its content: 12+20+5+30+12 = 79. The hidden leaf adds
    // neither height nor a gap.
    const SIZE content = window->LayoutWithMargin(300, 0, 12, nullptr);
    EXPECT_EQ(content.cx, 300);
    EXPECT_EQ(content.cy, 12 + 20 + 5 + 30 + 12) << "height 0 sizes the window to its content";
    EXPECT_EQ(ChildRect(first->hwnd).x, 12);
    window->End(0);
}

// With no root control, Layout returns the given size unchanged.
TEST(LaidOutWindow, WithoutRootTheSizeIsKept)
{
    auto window = MakeWindow<AutoLayoutWindow>();
    const SIZE size = window->Layout(123, 45, nullptr);
    EXPECT_EQ(size.cx, 123);
    EXPECT_EQ(size.cy, 45);
}

// The hook is shared by every open modeless window. It is installed while at least one is shown,
// kept after the first window ends, and removed when the last one ends. While it is installed, Tab
// in the second window moves the focus from a to b.
TEST(ModelessWindow, HookGivesTabNavigationWhileAnyModelessWindowIsOpen)
{
    auto first = MakeWindow();
    auto second = MakeWindow();
    const HWND a = MakeEdit(second->GetHwnd());
    const HWND b = MakeEdit(second->GetHwnd());
    first->Show(L"First", SW_SHOW, false, nullptr, nullptr);
    second->Show(L"Second", SW_SHOW, false, a, nullptr);
    EXPECT_TRUE(Window::HasModelessHook());

    first->End(0);
    EXPECT_TRUE(Window::HasModelessHook()) << "the second window still needs it";
    SetFocus(a);
    PressTab(a);
    EXPECT_TRUE(UiTest::PumpUntil([&] { return GetFocus() == b; }, std::chrono::seconds(2)));

    second->End(0);
    EXPECT_FALSE(Window::HasModelessHook());
}

// A CBS_DROPDOWN combo box owns a child Edit, which is found by class. While the window is in a
// menu loop, Tab posted to that edit leaves the focus where it is. After WM_EXITMENULOOP, the same
// key moves the focus to the next tab stop, the edit after it.
TEST(ModelessWindow, KeysInAComboBoxEditReachTheWindowButNotDuringAMenu)
{
    auto window = MakeWindow();
    const HWND hwnd = window->GetHwnd();
    const HWND combo = CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 10, 40, 100,
                                       100, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND after = MakeEdit(hwnd);
    const HWND comboEdit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(comboEdit);
    window->Show(L"Combo", SW_SHOW, false, comboEdit, nullptr);

    SendMessageW(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SetFocus(comboEdit);
    PressTab(comboEdit);
    UiTest::PumpWaiting();
    EXPECT_EQ(GetFocus(), comboEdit) << "keys pass untouched while the menu is open";

    SendMessageW(hwnd, WM_EXITMENULOOP, FALSE, 0);
    PressTab(comboEdit);
    EXPECT_TRUE(UiTest::PumpUntil([&] { return GetFocus() == after; }, std::chrono::seconds(2)));
    window->End(0);
}

// Destroying the HWND directly, without End, still removes the hook, so removal does not depend on
// End being called.
TEST(ModelessWindow, DestroyedWithoutEndLeavesNoHookBehind)
{
    auto window = MakeWindow();
    window->Show(L"Modeless", SW_SHOW, false, nullptr, nullptr);
    ASSERT_TRUE(Window::HasModelessHook());
    DestroyWindow(window->GetHwnd());
    EXPECT_FALSE(Window::HasModelessHook());
}

// The placement has a position, a size, the SW_SHOWNORMAL show command, and zeros for the
// remaining values. Applying it returns the show command to use. Stored mirrors the order of those
// ten values, and applying it to a second window gives an identical window rectangle and returns
// the saved show command.
TEST(WindowPosition, SavedFromAWindowAndAppliedAgainGivesTheSamePlacement)
{
    auto original = MakeWindow();
    EXPECT_EQ(SetWindowPosition(original->GetHwnd(), 150, 120, 420, 260, SW_SHOWNORMAL, 0, 0, 0, 0, 0),
              static_cast<unsigned>(SW_SHOWNORMAL));
    struct Stored
    {
        int x, y, width, height;
        unsigned flags, showCmd;
        int minX, minY, maxX, maxY;
    } stored{};
    GetWindowPosition(original->GetHwnd(), stored);
    EXPECT_EQ(stored.x, 150);
    EXPECT_EQ(stored.y, 120);
    EXPECT_EQ(stored.width, 420);
    EXPECT_EQ(stored.height, 260);

    auto restored = MakeWindow();
    const unsigned show = SetWindowPosition(restored->GetHwnd(), stored);
    EXPECT_EQ(show, stored.showCmd);
    EXPECT_EQ(UI::GetWindowRectangle(restored->GetHwnd()), UI::GetWindowRectangle(original->GetHwnd()));
}

// An unset y, an unset width, a width of 0 or a negative height each leave the window where it
// was. Each call returns 5, the value of SW_SHOW.
TEST(WindowPosition, IncompletePlacementIsNotApplied)
{
    auto window = MakeWindow();
    MoveWindow(window->GetHwnd(), 10, 20, 300, 200, FALSE);
    const UI::Rect before = UI::GetWindowRectangle(window->GetHwnd());
    EXPECT_EQ(SetWindowPosition(window->GetHwnd(), 100, WindowPositionUnset, 400, 300, 1, 0, 0, 0, 0, 0), 5u);
    EXPECT_EQ(SetWindowPosition(window->GetHwnd(), 100, 100, WindowPositionUnset, 300, 1, 0, 0, 0, 0, 0), 5u);
    EXPECT_EQ(SetWindowPosition(window->GetHwnd(), 100, 100, 0, 300, 1, 0, 0, 0, 0, 0), 5u);
    EXPECT_EQ(SetWindowPosition(window->GetHwnd(), 100, 100, 400, -5, 1, 0, 0, 0, 0, 0), 5u);
    EXPECT_EQ(UI::GetWindowRectangle(window->GetHwnd()), before);
}

// A minimised placement is applied but answers 5 (SW_SHOW), so the window comes back shown rather
// than minimised. A maximised one answers 3 (SW_SHOWMAXIMIZED).
TEST(WindowPosition, MinimisedComesBackShownAndMaximisedStays)
{
    auto window = MakeWindow();
    EXPECT_EQ(SetWindowPosition(window->GetHwnd(), 100, 100, 400, 300, SW_SHOWMINIMIZED, 0, 0, 0, 0, 0), 5u);
    EXPECT_EQ(SetWindowPosition(window->GetHwnd(), 100, 100, 400, 300, SW_SHOWMAXIMIZED, 0, 0, 0, 0, 0), 3u);
}

TEST(WindowText, DisplayTextDropsMnemonicsAndLinkMarkup)
{
    auto window = MakeWindow();
    const HWND hwnd = window->GetHwnd();
    const HWND label = CreateWindowExW(0, L"Static", L"&Save && go", WS_CHILD, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDisplayText(label), L"Save  go");
    // With SS_NOPREFIX the ampersand is ordinary text, so the display text keeps it.
    const HWND plain =
        CreateWindowExW(0, L"Static", L"R&D", WS_CHILD | SS_NOPREFIX, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDisplayText(plain), L"R&D");
    EXPECT_EQ(UI::GetClassNameString(plain), L"Static");

    // SysLink must be registered through ICC_LINK_CLASS before it can be created. Where it still
    // cannot be created, the test is skipped rather than failed.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LINK_CLASS};
    InitCommonControlsEx(&classes);
    const HWND link = CreateWindowExW(0, L"SysLink", L"See <A HREF=\"https://a.example/x\">the page</A> or <A HREF=\"b\">more</A>.",
                                      WS_CHILD, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
    if (!link)
        GTEST_SKIP() << "no link control here";
    // The anchor tags are removed and only their inner text is kept, whatever the case of the tag
    // names.
    EXPECT_EQ(GetDisplayText(link), L"See the page or more.");
    SetWindowTextW(link, L"<a href=\"x\">lower</a> case");
    EXPECT_EQ(GetDisplayText(link), L"lower case");
}
