// Dialogs whose text or page is taller than a work area shorter than the screen: each lies inside the work
// area with its buttons in its client area, and the wheel, the keys or Tab (to a link at the end) bring its
// text's last line into view, drawn as a whole repaint draws it. What shows of the text is whole lines,
// beside nothing that lies over the pane; a control Tab reaches comes into view, and the place the wheel
// left stays when the dialog is activated again.
#include "framework/ui/Containers.h"
#include "framework/ui/controls/EditBox.h"
#include "framework/ui/dialogs/MessageBox.h"
#include "framework/ui/dialogs/TabbedDialog.h"
#include "framework/ui/dialogs/TaskDialog.h"
#include "tests/framework/ui/dialogs/DialogTestSupport.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using DialogTest::Driver;
using DialogTest::PressKey;

namespace
{
class DialogsInAShortWorkArea : public DialogTest::Themed
{
};

// A run's end that names many pages that stay.
std::wstring LongText()
{
    std::wstring text = L"These pages stay in the notebook:";
    for (int page = 1; page <= 80; ++page)
        text += L"\nPage " + std::to_wstring(page) + L" of the imported files";
    return text + L"\nThe last line of the message";
}

// A page of more options than a short work area holds, then a button and an edit box, the last a link.
class LongPage : public UI::Tab
{
public:
    std::wstring GetTitle() override { return L"General"; }
    bool OnCommand(HWND, int) override { return false; }
    std::shared_ptr<UI::IControl> CreatePage() override
    {
        UI::ControlList lines{CreateHeading(L"General")};
        for (int line = 1; line <= 20; ++line)
            lines.push_back(CreateLabel(L"Option " + std::to_wstring(line) + L" of the page", false));
        lines.push_back(std::make_shared<UI::Button>(parentWindow, L"Check for &Updates"));
        lines.push_back(CreateLabel(L"&Value of the option", true));
        auto edit = std::make_shared<UI::EditBox>(parentWindow, L"An option's value", false);
        edit->height = UI::ControlHeight();
        lines.push_back(std::move(edit));
        lines.push_back(std::make_shared<UI::Label>(
            parentWindow, L"<a href=\"https://example.com/\">The last line of the page</a>", false, UI::Label::Left,
            UI::FontNormal, true));
        return std::make_shared<UI::BoxContainer>("page", true, UI::BoxContainer::Start, UI::Gap(),
                                                  std::move(lines));
    }
};

// The tabbed dialog of a long page, until it is closed.
void ShowLongTabbedDialog()
{
    std::vector<std::unique_ptr<UI::Tab>> tabs;
    tabs.push_back(std::make_unique<LongPage>());
    auto tabbed = std::make_shared<UI::TabbedDialog>(std::move(tabs), UI::PointsToPixels(375.0f, GetDpiScaleX()), 600,
                                                     true);
    tabbed->Create(nullptr, COLOR_WINDOW, 0, 0);
    tabbed->Show(L"Long", 0);
}

// The wheel turned on the focused control, which hands it to the dialog, far enough for any text.
void TurnTheWheel(HWND shown, int notches)
{
    const HWND focus = GetFocus() ? GetFocus() : shown;
    for (int notch = 0; notch < std::abs(notches); ++notch)
        PostMessageW(focus, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA)),
                     0);
}

void TurnTheWheelToTheEnd(HWND shown) { TurnTheWheel(shown, -100); }

// Tab, while the focus is not on a window of the class (and text) yet.
Driver::Step TabTo(const std::wstring& className, const std::wstring& text = {})
{
    return [=](HWND shown) {
        if (Harness::ClassOf(GetFocus()) != className || !Harness::TextOf(GetFocus()).starts_with(text))
            PressKey(shown, VK_TAB);
    };
}

const Driver::Step TabToTheLink = TabTo(L"SysLink");

Driver::Step Press(WPARAM key, int times)
{
    return [=](HWND shown) {
        for (int time = 0; time < times; ++time)
            PressKey(shown, key);
    };
}

struct ShownDialog
{
    const wchar_t* name;
    std::function<void()> show;
    // The steps that bring the text's last line into view.
    std::vector<Driver::Step> reach{&TurnTheWheelToTheEnd};
};
} // namespace

TEST_P(DialogsInAShortWorkArea, ALongDialogLiesInsideItWithItsButtonsAndScrollsItsTextToTheEnd)
{
    // A taskbar's room above and below: 400 pixels of the screen's height are left.
    const DialogTest::ShortWorkArea area(40, 400);
    ASSERT_TRUE(area.InPlace());
    const RECT work = area.Work();
    // What the steps on the way found wrong.
    std::vector<std::string> found;
    // The focused control shows whole.
    const auto focusShown = [&](HWND) {
        if (!DialogTest::ShownWhole(GetFocus()))
            found.push_back("the focused \"" + WideToUtf8(Harness::TextOf(GetFocus()).substr(0, 24)) + "\" at " +
                            DialogTest::Text(Harness::ChildRect(GetFocus())) + " does not show whole in " +
                            DialogTest::Text(DialogTest::ShownPart(GetParent(GetFocus()))));
    };
    // Another window is activated, then the dialog again: its focus comes back where the text stays.
    const auto awayAndBack = [&](HWND shown) {
        const HWND focus = GetFocus();
        const RECT before = Harness::ChildRect(focus);
        {
            const Owners::OwnedWindow elsewhere(CreateWindowExW(0, L"Static", L"Elsewhere", WS_POPUP | WS_VISIBLE, 0,
                                                                0, 50, 50, nullptr, nullptr, nullptr, nullptr));
            SetActiveWindow(elsewhere.get());
            SetActiveWindow(shown);
        }
        const RECT after = Harness::ChildRect(focus);
        if (GetFocus() != focus || after.top != before.top)
            found.push_back("activated again, the text moved from " + DialogTest::Text(before) + " to " +
                            DialogTest::Text(after));
    };
    const std::wstring text = LongText();
    const std::wstring textWithLink =
        text + L"\n<a href=\"https://example.com/\">Why pages stay in the notebook</a>";
    const ShownDialog dialogs[] = {
        {L"message-box",
         [&] {
             EXPECT_EQ(ShowMessage(nullptr, L"Long", {MessageButtonOK, MessageButtonCancel}, MessageButtonOK, nullptr,
                                   text),
                       MessageButtonCancel);
         }},
        {L"task-dialog",
         [&] {
             EXPECT_EQ(ShowTaskDialog(nullptr, L"Long", L"An import ended", text.c_str(),
                                      {L"&Open the notebook", L"&Close"}, false),
                       2u);
         }},
        {L"message-box-link",
         [&] {
             EXPECT_EQ(ShowMessage(nullptr, L"Long", {MessageButtonOK, MessageButtonCancel}, MessageButtonOK, nullptr,
                                   textWithLink),
                       MessageButtonCancel);
         },
         {TabToTheLink, TabToTheLink, TabToTheLink, TabToTheLink, [](HWND shown) { TurnTheWheel(shown, 100); },
          awayAndBack, Press(VK_END, 1)}},
        {L"message-box-keys",
         [&] {
             EXPECT_EQ(ShowMessage(nullptr, L"Long", {MessageButtonOK, MessageButtonCancel}, MessageButtonOK, nullptr,
                                   text),
                       MessageButtonCancel);
         },
         {Press(VK_NEXT, 10)}},
        {L"task-dialog-keys",
         [&] {
             EXPECT_EQ(ShowTaskDialog(nullptr, L"Long", L"An import ended", text.c_str(),
                                      {L"&Open the notebook", L"&Close"}, false),
                       2u);
         },
         {TabToTheLink, TabToTheLink, TabToTheLink, Press(VK_DOWN, 100)}},
        {L"tabbed-dialog",
         [&] {
             std::vector<std::unique_ptr<UI::Tab>> tabs;
             tabs.push_back(std::make_unique<LongPage>());
             auto tabbed = std::make_shared<UI::TabbedDialog>(
                 std::move(tabs), UI::PointsToPixels(375.0f, GetDpiScaleX()), 600, true);
             tabbed->Create(nullptr, COLOR_WINDOW, 0, 0);
             tabbed->Show(L"Long", 0);
             EXPECT_FALSE(tabbed->IsOpen());
         },
         {TabTo(L"Button", L"Check"), TabTo(L"Button", L"Check"), TabTo(L"Button", L"Check"), focusShown,
          TabTo(L"Edit"), focusShown, TabToTheLink, TabToTheLink}},
    };
    for (const ShownDialog& dialog : dialogs)
    {
        SCOPED_TRACE(testing::Message() << dialog.name);
        const std::wstring picture = std::wstring(dialog.name) + L"-" + ThemeName();
        std::vector<std::string> beyond;
        std::vector<std::string> hidden;
        std::vector<std::string> cut;
        std::string difference;
        found.clear();
        std::vector<Driver::Step> steps{[&](HWND shown) {
            Screenshot::SaveWindow(shown, picture);
            beyond = DialogTest::BeyondTheWorkArea(shown, work);
            cut = DialogTest::CutAtThePaneEdges(shown);
        }};
        steps.insert(steps.end(), dialog.reach.begin(), dialog.reach.end());
        steps.push_back([&](HWND shown) {
            // What shows after the scroll, before anything paints it again.
            difference = Screenshot::DifferenceFromRepaint(shown, picture + L"-scrolled");
            if (const HWND label = DialogTest::Descendant(shown, L"SysLink"))
                hidden = DialogTest::LastLineHidden(shown, label, work);
            else
                hidden = {"there is no text label"};
            for (std::string& more : DialogTest::CutAtThePaneEdges(shown))
                cut.push_back("scrolled: " + more);
            Screenshot::SaveWindow(shown, picture + L"-scrolled");
            PressKey(shown, VK_ESCAPE);
        });
        Driver driver(L"Long", std::move(steps));
        dialog.show();
        EXPECT_EQ(beyond, std::vector<std::string>());
        EXPECT_EQ(hidden, std::vector<std::string>());
        EXPECT_EQ(cut, std::vector<std::string>());
        EXPECT_EQ(found, std::vector<std::string>());
        EXPECT_EQ(difference, "");
    }
}

// The shortest work area a dialog is shown in: each lies inside it with its buttons in its client
// area, and what scrolls shows at least two whole lines beside a bar with room for its thumb.
TEST_P(DialogsInAShortWorkArea, InTheShortestWorkAreaADialogShowsTwoWholeLinesAndAThumbInsideIt)
{
    const DialogTest::ShortWorkArea area(40, 120);
    ASSERT_TRUE(area.InPlace());
    const std::wstring text = LongText();
    const ShownDialog dialogs[] = {
        {L"least-message-box",
         [&] {
             EXPECT_EQ(ShowMessage(nullptr, L"Long", {MessageButtonOK, MessageButtonCancel}, MessageButtonOK, nullptr,
                                   text),
                       MessageButtonCancel);
         }},
        {L"least-tabbed-dialog", &ShowLongTabbedDialog},
    };
    for (const ShownDialog& dialog : dialogs)
    {
        SCOPED_TRACE(testing::Message() << dialog.name);
        std::vector<std::string> beyond;
        std::vector<std::string> cut;
        std::vector<int> lines;
        Driver driver(L"Long", {[&](HWND shown) {
                          Screenshot::SaveWindow(shown, std::wstring(dialog.name) + L"-" + ThemeName());
                          beyond = DialogTest::BeyondTheWorkArea(shown, area.Work());
                          cut = DialogTest::CutAtThePaneEdges(shown);
                          for (const HWND pane : DialogTest::ScrollingPanes(shown))
                          {
                              int whole = 0;
                              for (HWND child = GetWindow(pane, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                                  if (IsWindowVisible(child))
                                      whole += DialogTest::WholeLinesShown(child);
                              lines.push_back(whole);
                          }
                          PressKey(shown, VK_ESCAPE);
                      }});
        dialog.show();
        EXPECT_EQ(beyond, std::vector<std::string>());
        EXPECT_EQ(cut, std::vector<std::string>());
        EXPECT_FALSE(lines.empty()) << "nothing scrolls";
        for (const int whole : lines)
            EXPECT_GE(whole, 2) << "whole lines shown in a pane";
    }
}

// Enter with the focus on a cut text answers the default button, as it does on any control that
// does not use it.
TEST_P(DialogsInAShortWorkArea, EnterOnACutTextAnswersTheDefaultButton)
{
    const DialogTest::ShortWorkArea area(40, 400);
    ASSERT_TRUE(area.InPlace());
    bool onText = false;
    Driver driver(L"Long", {TabTo(L"SysLink"), TabTo(L"SysLink"), TabTo(L"SysLink"), [&](HWND shown) {
                                onText = Harness::ClassOf(GetFocus()) == L"SysLink";
                                Screenshot::SaveWindow(shown, L"enter-on-text-" + ThemeName());
                                PressKey(shown, VK_RETURN);
                            }});
    EXPECT_EQ(ShowMessage(nullptr, L"Long", {MessageButtonOK, MessageButtonCancel}, MessageButtonOK, nullptr,
                          LongText()),
              MessageButtonOK);
    EXPECT_TRUE(onText) << "Tab did not reach the text";
}

// A label's mnemonic moves the focus to the control after it, brought into view, where the page
// scrolls.
TEST_P(DialogsInAShortWorkArea, ALabelsMnemonicFocusesTheControlAfterItInView)
{
    const DialogTest::ShortWorkArea area(40, 400);
    ASSERT_TRUE(area.InPlace());
    std::wstring focused;
    bool shownWhole = false;
    Driver driver(L"Long", {[&](HWND shown) {
                                // What Alt+V comes to once the dialog's loop has translated it.
                                PostMessageW(GetFocus() ? GetFocus() : shown, WM_SYSCHAR, L'v', 0x20000001);
                            },
                            [&](HWND shown) {
                                focused = Harness::ClassOf(GetFocus());
                                shownWhole = DialogTest::ShownWhole(GetFocus());
                                Screenshot::SaveWindow(shown, L"mnemonic-" + ThemeName());
                                PressKey(shown, VK_ESCAPE);
                            }});
    ShowLongTabbedDialog();
    EXPECT_EQ(focused, L"Edit") << "Alt+V does not reach the value";
    EXPECT_TRUE(shownWhole) << "the value is not brought into view";
}

INSTANTIATE_TEST_SUITE_P(Themes, DialogsInAShortWorkArea, testing::Bool(), DialogTest::ThemeTestName);
