// The password dialog on the virtual display: how each remembered answer presets it, what typing,
// the show-password toggle and double clicks do, and that only an answer leaves it.
#include "batch_import/PasswordDialog.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/framework/ui/dialogs/DialogTestSupport.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

using DialogTest::Child;
using DialogTest::Children;
using DialogTest::Click;

namespace
{
// The title every Driver in this file is given.
const wchar_t* const title = L"Password Required";
// The path that the question quotes, as the first test's label check shows.
const std::wstring path = L"C:\\Files\\Locked report.pdf";

HWND Radio(HWND dialog, const std::wstring& text) { return Child(dialog, L"Button", text); }
HWND UsePassword(HWND dialog) { return Radio(dialog, L"Use this &password:"); }
HWND SkipFile(HWND dialog) { return Radio(dialog, L"Skip printout import for &this file"); }
HWND SkipAll(HWND dialog) { return Radio(dialog, L"Skip printout import for &all password protected files"); }
HWND Stop(HWND dialog) { return Radio(dialog, L"&Stop import"); }
HWND UseForAll(HWND dialog) { return Child(dialog, L"Button", L"&Use this password for all remaining PDF files"); }
// OK's caption carries two spaces on each side, and the lookup is given it as it stands.
HWND Ok(HWND dialog) { return Child(dialog, L"Button", L"  &OK  "); }
// The password box is the dialog's first Edit.
HWND Edit(HWND dialog) { return Children(dialog, L"Edit").front(); }
// The push-like toggle is the one button without text.
HWND Toggle(HWND dialog) { return Child(dialog, L"Button", L""); }

// Only BST_CHECKED counts, so an indeterminate state reads as unchecked.
bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// EM_GETSEL writes the start and end of the selection into the two DWORDs. For "secret" selected
// whole, this gives {0, 6}.
std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Each character is posted, not sent, so the characters reach the box through the queue in order
// after the step returns. Their effect is therefore checked in a later step. An lParam of 1 is a
// repeat count of one.
void Type(HWND edit, const std::wstring& text)
{
    for (const wchar_t c : text)
        PostMessageW(edit, WM_CHAR, c, 1);
}

// Empty fixtures that give the test names their suite.
class PasswordDialogs : public DialogTest::Fixture
{
};

class PasswordDialogPictures : public DialogTest::Themed
{
};

// The sum of the channel differences, from 0 for equal colours up to 765 for black against white.
// For example, (255,0,0) against (200,10,0) gives 55 + 10 + 0 = 65.
int Distance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}
} // namespace

TEST_F(PasswordDialogs, RememberedPasswordIsPresetSelectedAndFocusedWithItsUseForAllState)
{
    bool usePassword = false;
    bool useForAll = false;
    std::wstring text;
    std::pair<DWORD, DWORD> selection;
    bool editHasFocus = false;
    std::wstring label;
    DialogTest::Driver driver(title, {[&](HWND dialog) {
        usePassword = Checked(UsePassword(dialog));
        useForAll = Checked(UseForAll(dialog));
        text = UI::GetWindowTextString(Edit(dialog));
        selection = Selection(Edit(dialog));
        editHasFocus = GetFocus() == Edit(dialog);
        label = UI::GetWindowTextString(Children(dialog, L"Static").front());
        Click(Ok(dialog));
    }});
    // The remembered answer is {choice, password, use for all}. Here the password is preset, and
    // the use-for-all box is checked.
    const PasswordAnswer answer = AskForPassword(nullptr, path, {UseThisPassword, L"secret", true});

    EXPECT_TRUE(usePassword);
    EXPECT_TRUE(useForAll);
    EXPECT_EQ(L"secret", text);
    EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{6}), selection);
    EXPECT_TRUE(editHasFocus);
    EXPECT_EQ(L"The PDF file at \"C:\\Files\\Locked report.pdf\" requires a password to open. Choose an option below:",
              label);
    // OK with nothing changed answers exactly what was remembered.
    EXPECT_EQ((PasswordAnswer{UseThisPassword, L"secret", true}), answer);
}

TEST_F(PasswordDialogs, EachOtherRememberedChoiceChecksAndFocusesItsRadioAndIsAnsweredAgainByOk)
{
    // The three choices other than using a password, each traced by its value when a check fails.
    for (const int32_t choice : {SkipThisFile, SkipAllProtectedFiles, StopTheImport})
    {
        SCOPED_TRACE(choice);
        HWND checked = nullptr;
        HWND focused = nullptr;
        std::wstring text;
        DialogTest::Driver driver(title, {[&](HWND dialog) {
            for (const HWND radio : {UsePassword(dialog), SkipFile(dialog), SkipAll(dialog), Stop(dialog)})
                if (Checked(radio))
                    checked = radio;
            focused = GetFocus();
            text = UI::GetWindowTextString(Edit(dialog));
            // The radio that the remembered choice checks is the one that holds the focus.
            EXPECT_EQ(checked, focused);
            Click(Ok(dialog));
        }});
        // A remembered password of an earlier answer does not come back with another choice.
        const PasswordAnswer answer = AskForPassword(nullptr, path, {choice, L"old", true});
        EXPECT_NE(nullptr, checked);
        EXPECT_EQ(L"", text);
        // Both the remembered password and its use-for-all state are dropped, although "old" and
        // true were remembered.
        EXPECT_EQ((PasswordAnswer{choice, L"", false}), answer);
    }
}

TEST_F(PasswordDialogs, TypingChoosesUsePasswordAndOkAnswersWhatWasTyped)
{
    bool usePasswordAfterTyping = false;
    bool skipAfterTyping = true;
    // Typing starts from SkipAllProtectedFiles, so the radio must switch to the password. The next
    // step clicks use-for-all, which starts unchecked, so the answer carries true.
    DialogTest::Driver driver(title, {[&](HWND dialog) { Type(Edit(dialog), L"pw1"); },
                                      [&](HWND dialog) {
                                          usePasswordAfterTyping = Checked(UsePassword(dialog));
                                          skipAfterTyping = Checked(SkipAll(dialog));
                                          Click(UseForAll(dialog));
                                      },
                                      [&](HWND dialog) { Click(Ok(dialog)); }});
    const PasswordAnswer answer = AskForPassword(nullptr, path, {SkipAllProtectedFiles, L"", false});
    EXPECT_TRUE(usePasswordAfterTyping);
    EXPECT_FALSE(skipAfterTyping);
    EXPECT_EQ((PasswordAnswer{UseThisPassword, L"pw1", true}), answer);
}

TEST_F(PasswordDialogs, OkWithAnEmptyPasswordAnswersUsePasswordWithNone)
{
    DialogTest::Driver driver(title, {[&](HWND dialog) { Click(Ok(dialog)); }});
    // An empty remembered answer and an untouched box still give UseThisPassword, with an empty
    // password.
    EXPECT_EQ((PasswordAnswer{UseThisPassword, L"", false}), AskForPassword(nullptr, path, {}));
}

TEST_F(PasswordDialogs, EnterAcceptsLikeOk)
{
    DialogTest::Driver driver(title, {[&](HWND dialog) { Type(Edit(dialog), L"x"); },
                                      [&](HWND dialog) { DialogTest::PressKey(dialog, VK_RETURN); }});
    EXPECT_EQ((PasswordAnswer{UseThisPassword, L"x", false}), AskForPassword(nullptr, path, {}));
}

TEST_F(PasswordDialogs, DoubleClickingStopAnswersAtOnceButDoubleClickingUsePasswordDoesNothing)
{
    bool openAfterUsePassword = false;
    DialogTest::Driver driver(title, {[&](HWND dialog) {
                                          // A double click on the password radio posted with its
                                          // release. The next step finds the dialog still open.
                                          PostMessageW(UsePassword(dialog), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
                                          PostMessageW(UsePassword(dialog), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
                                      },
                                      [&](HWND dialog) {
                                          openAfterUsePassword = IsWindowVisible(dialog);
                                          // A whole double click on Stop, in the order the system
                                          // gives one: down, up, double click, up. That alone
                                          // answers StopTheImport.
                                          PostMessageW(Stop(dialog), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
                                          PostMessageW(Stop(dialog), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
                                          PostMessageW(Stop(dialog), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
                                          PostMessageW(Stop(dialog), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
                                      }});
    const PasswordAnswer answer = AskForPassword(nullptr, path, {UseThisPassword, L"pw", false});
    EXPECT_TRUE(openAfterUsePassword);
    // The password "pw", remembered with the other choice, does not come back with Stop.
    EXPECT_EQ((PasswordAnswer{StopTheImport, L"", false}), answer);
}

TEST_F(PasswordDialogs, CloseBoxAndAltF4LeaveTheDialogOpen)
{
    bool openAfterClose = false;
    bool openAfterAltF4 = false;
    DialogTest::Driver driver(title, {[&](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
                                      [&](HWND dialog) {
                                          openAfterClose = IsWindowVisible(dialog);
                                          PostMessageW(dialog, WM_CLOSE, 0, 0);
                                          // An lParam of 0x20000001 is a repeat count of 1 with
                                          // bit 29 set, the context bit that means Alt is held, so
                                          // this is Alt+F4. Escape follows, and none of these
                                          // closes the dialog.
                                          PostMessageW(dialog, WM_SYSKEYDOWN, VK_F4, 0x20000001);
                                          PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
                                      },
                                      [&](HWND dialog) {
                                          openAfterAltF4 = IsWindowVisible(dialog);
                                          // Only an answer ends the dialog: a choice and OK.
                                          Click(SkipFile(dialog));
                                      },
                                      [&](HWND dialog) { Click(Ok(dialog)); }});
    const PasswordAnswer answer = AskForPassword(nullptr, path, {});
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(openAfterAltF4);
    EXPECT_EQ(SkipThisFile, answer.choice);
}

TEST_F(PasswordDialogs, ShowPasswordToggleSwitchesBetweenPlainAndMaskedTextAndGivesTheFocusBack)
{
    WPARAM before = 0;
    // The start values are the opposites of what is expected, so a step that never runs fails its
    // check.
    WPARAM shown = 1;
    WPARAM hiddenAgain = 0;
    bool focusBack = false;
    DialogTest::Driver driver(title, {[&](HWND dialog) {
                                          before = SendMessageW(Edit(dialog), EM_GETPASSWORDCHAR, 0, 0);
                                          Click(Toggle(dialog));
                                      },
                                      [&](HWND dialog) {
                                          shown = SendMessageW(Edit(dialog), EM_GETPASSWORDCHAR, 0, 0);
                                          focusBack = GetFocus() == Edit(dialog);
                                          Click(Toggle(dialog));
                                      },
                                      [&](HWND dialog) {
                                          hiddenAgain = SendMessageW(Edit(dialog), EM_GETPASSWORDCHAR, 0, 0);
                                          Click(Ok(dialog));
                                      }});
    const PasswordAnswer answer = AskForPassword(nullptr, path, {UseThisPassword, L"abc", false});
    // A nonzero password character means the box is masked; 0 means plain text.
    EXPECT_EQ(WPARAM{0x25CF}, before);
    EXPECT_EQ(WPARAM{0}, shown);
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(WPARAM{0x25CF}, hiddenAgain);
    EXPECT_EQ(L"abc", answer.password) << "showing the password does not change it";
}

TEST_F(PasswordDialogs, BelongsToTheTopLevelWindowOfItsOwnerAndKeepsItDisabledWhileOpen)
{
    // A top-level window with a child. The dialog is given the child and must rise to the top
    // window as its owner.
    const HWND top = CreateWindowExW(0, L"Static", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    const HWND child = CreateWindowExW(0, L"Static", L"child", WS_CHILD, 0, 0, 10, 10, top, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    HWND owner = nullptr;
    bool ownerEnabled = true;
    DialogTest::Driver driver(title, {[&](HWND dialog) {
        owner = GetWindow(dialog, GW_OWNER);
        // Read while the dialog is open: the owner is disabled as long as the dialog shows.
        ownerEnabled = IsWindowEnabled(top);
        Click(Ok(dialog));
    }});
    AskForPassword(child, path, {});
    EXPECT_EQ(top, owner);
    EXPECT_FALSE(ownerEnabled);
    // Once the dialog has answered, the owner is enabled again.
    EXPECT_TRUE(IsWindowEnabled(top));
    // Destroying the top window also destroys its child.
    DestroyWindow(top);
}

// Work areas shorter than the dialog, as beside a taskbar: a little shorter, and as short as the
// dialog can be. In each the dialog lies inside with its OK button in view and its question's lines
// whole, at least two of them: a question that would keep fewer, or a bar without room for its
// thumb, gives up no height, and what lies above OK scrolls as a whole instead. The wheel brings the
// last choice into view, drawn as a whole repaint draws it.
TEST_P(PasswordDialogPictures, InAWorkAreaShorterThanItKeepsItsButtonsInViewAndScrollsItsQuestion)
{
    // A path long enough to make the question wrap over several lines.
    const std::wstring longPath =
        L"C:\\Files\\The quarterly report of the northern region with every appendix and the minutes of its meetings.pdf";
    LONG height = 0;
    {
        DialogTest::Driver driver(title, {[&](HWND dialog) {
            // The dialog's full height in an ordinary work area, the height the shorter cases must
            // give up.
            height = Harness::WindowSize(dialog).cy;
            Click(Ok(dialog));
        }});
        AskForPassword(nullptr, longPath, {});
    }
    ASSERT_GT(height, 0);
    // The least height: in a work area with no room the window is cut to it, but OK stands where
    // the dialog's least layout puts it.
    LONG least = 0;
    {
        const DialogTest::ShortWorkArea tiny(40, 60);
        DialogTest::Driver driver(title, {[&](HWND dialog) {
            // The frame (window height minus client height), plus OK's bottom in the dialog, plus
            // the margin below it. For example, with a frame of 30, OK's bottom at 180 and a
            // margin of 11, this gives 221.
            least = Harness::WindowSize(dialog).cy - Harness::ClientSize(dialog).cy +
                    DialogTest::InDialog(dialog, Ok(dialog)).bottom + UI::LargeMargin();
            Click(Ok(dialog));
        }});
        AskForPassword(nullptr, longPath, {});
    }
    ASSERT_GT(least, 0);
    // The first shorter by more than the margin below the OK button.
    const std::pair<const wchar_t*, LONG> areas[] = {{L"shorter", height - UI::LargeMargin() - 5}, {L"shortest", least}};
    for (const auto& [name, areaHeight] : areas)
    {
        SCOPED_TRACE(testing::Message() << name);
        const DialogTest::ShortWorkArea area(40, areaHeight);
        // The narrowed work area must really be in force; otherwise the dialog would be measured
        // against the wrong area.
        ASSERT_TRUE(area.InPlace());
        const std::wstring picture = std::wstring(name) + L"-" + ThemeName();
        std::vector<std::string> beyond;
        std::vector<std::string> hidden;
        std::vector<std::string> cut;
        int lines = 0;
        bool lastChoiceShown = false;
        std::string difference;
        DialogTest::Driver driver(
            title, {[&](HWND dialog) {
                        Screenshot::SaveWindow(dialog, picture);
                        beyond = DialogTest::BeyondTheWorkArea(dialog, area.Work());
                        cut = DialogTest::CutAtThePaneEdges(dialog);
                        // The question is found by its opening words, "The PDF".
                        const HWND question = DialogTest::Descendant(dialog, L"Static", L"The PDF");
                        if (!question)
                        {
                            hidden = {"there is no question"};
                            // A missing question is recorded as a failure in hidden, and this step
                            // ends without turning the wheel.
                            return;
                        }
                        hidden = DialogTest::LastLineHidden(dialog, question, area.Work());
                        lines = DialogTest::WholeLinesShown(question);
                        // The wheel over the question: the password box has the focus, and keeps a
                        // turn of the wheel to itself.
                        for (int notch = 0; notch < 20; ++notch)
                            PostMessageW(question, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
                    },
                    [&](HWND dialog) {
                        // The scrolled window is compared with the same window repainted whole; an
                        // empty string means they match.
                        difference = Screenshot::DifferenceFromRepaint(dialog, picture + L"-scrolled");
                        // The choices lie in the pane that scrolls, not in the dialog itself.
                        lastChoiceShown =
                            DialogTest::ShownWhole(DialogTest::Descendant(dialog, L"Button", L"&Stop import"));
                        for (std::string& more : DialogTest::CutAtThePaneEdges(dialog))
                            cut.push_back("scrolled: " + more);
                        Screenshot::SaveWindow(dialog, picture + L"-scrolled");
                        Click(Ok(dialog));
                    }});
        AskForPassword(nullptr, longPath, {});
        EXPECT_EQ(beyond, std::vector<std::string>());
        EXPECT_EQ(hidden, std::vector<std::string>());
        EXPECT_GE(lines, 2) << "whole lines of the question shown";
        EXPECT_EQ(cut, std::vector<std::string>());
        EXPECT_TRUE(lastChoiceShown) << "the wheel does not bring the last choice into view";
        EXPECT_EQ(difference, "");
    }
}

// Where a scrolling pane of the dialog stands: the positions of their bars, outer first.
std::vector<int> Positions(HWND dialog)
{
    std::vector<int> positions;
    // GetScrollPos gives each pane's bar position, so a list of zeros means every pane is at its
    // top.
    for (const HWND pane : DialogTest::ScrollingPanes(dialog))
        positions.push_back(GetScrollPos(pane, SB_VERT));
    return positions;
}

// The work areas of small displays, the question opened with the choice remembered from the last
// locked file: the control that has the focus as it opens shows whole inside the work area, and
// with the focus on OK, End, Home and Down scroll what lies above OK.
TEST_P(PasswordDialogPictures, InAShortWorkAreaItOpensWithItsFocusInViewAndScrollsWithTheKeysFromOk)
{
    struct Case
    {
        LONG height;
        PasswordAnswer remembered;
    };
    // Stop checks the last radio and puts the focus at the bottom of what scrolls. The remembered
    // password puts the focus on the box. Each kind is tried at two heights.
    const Case cases[] = {{245, {StopTheImport, L"", false}},
                          {200, {StopTheImport, L"", false}},
                          {150, {UseThisPassword, L"secret", false}},
                          {120, {UseThisPassword, L"secret", false}}};
    for (const Case& each : cases)
    {
        SCOPED_TRACE(testing::Message() << each.height << " px, choice " << each.remembered.choice);
        const DialogTest::ShortWorkArea area(40, each.height);
        ASSERT_TRUE(area.InPlace());
        const std::wstring picture = L"focus-" + std::to_wstring(each.height) + L"-" + ThemeName();
        std::vector<std::string> found;
        std::vector<std::string> beyond;
        std::vector<int> atHome;
        std::vector<int> afterDown;
        DialogTest::Driver driver(
            title, {[&](HWND dialog) {
                        Screenshot::SaveWindow(dialog, picture);
                        beyond = DialogTest::BeyondTheWorkArea(dialog, area.Work());
                        const HWND focus = GetFocus();
                        RECT bounds{};
                        GetWindowRect(focus, &bounds);
                        RECT inside{};
                        if (!IsChild(dialog, focus) || !DialogTest::ShownWhole(focus) ||
                            !IntersectRect(&inside, &bounds, &area.Work()) || !EqualRect(&inside, &bounds))
                            found.push_back("the focused \"" + WideToUtf8(Harness::TextOf(focus)) + "\" (" +
                                            WideToUtf8(Harness::ClassOf(focus)) + ") at " + DialogTest::Text(bounds) +
                                            " does not show whole in " +
                                            DialogTest::Text(DialogTest::ShownPart(GetParent(focus))));
                        // The focus is put on OK before End, so the keys are tried from OK and not
                        // from the control that had the focus.
                        SetFocus(Ok(dialog));
                        DialogTest::PressKey(dialog, VK_END);
                    },
                    [&](HWND dialog) {
                        if (!DialogTest::ShownWhole(DialogTest::Descendant(dialog, L"Button", L"&Stop import")))
                            found.push_back("End from OK does not bring the last choice into view");
                        Screenshot::SaveWindow(dialog, picture + L"-end");
                        DialogTest::PressKey(dialog, VK_HOME);
                    },
                    [&](HWND dialog) {
                        // After Home, every position is expected to be 0.
                        atHome = Positions(dialog);
                        DialogTest::PressKey(dialog, VK_DOWN);
                    },
                    [&](HWND dialog) {
                        afterDown = Positions(dialog);
                        // Down must scroll while the focus stays on OK.
                        if (GetFocus() != Ok(dialog))
                            found.push_back("the keys moved the focus from OK");
                        Click(Ok(dialog));
                    }});
        AskForPassword(nullptr, L"C:\\Files\\The quarterly report of the northern region.pdf", each.remembered);
        EXPECT_EQ(beyond, std::vector<std::string>());
        EXPECT_EQ(found, std::vector<std::string>());
        ASSERT_FALSE(atHome.empty()) << "nothing scrolls";
        EXPECT_EQ(atHome, std::vector<int>(atHome.size(), 0)) << "Home from OK";
        EXPECT_NE(afterDown, atHome) << "Down from OK does not scroll";
    }
}

// A press of the left button where the pointer rests at a point of the display, a move by a
// distance with it held, and its release, as the mouse sends them: the system decides which window
// and which part of it they are for.
void PressAndDrag(POINT at, POINT by)
{
    // SendInput's press lands wherever the pointer is, so the pointer must have arrived before the
    // input is sent.
    SetCursorPos(at.x, at.y);
    UiTest::PumpUntil([&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    });
    std::vector<INPUT> inputs(3);
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    // The fields are dx, dy, mouseData, flags, time and extra info. Without MOUSEEVENTF_ABSOLUTE,
    // the move is relative to where the press was made.
    inputs[1].mi = {by.x, by.y, 0, MOUSEEVENTF_MOVE, 0, 0};
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // With no distance, the move is dropped and what remains is a plain click.
    if (!by.x && !by.y)
        inputs.erase(inputs.begin() + 1);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The question's bar, where the work area cuts it, takes the mouse as any scroll bar does: a click
// on its down arrow scrolls down, one on its track above the thumb a page up, and a drag of its
// thumb to the track's end to the end.
TEST_P(PasswordDialogPictures, TheBarOfACutQuestionTakesClicksAndADragOfItsThumb)
{
    // 245 px is tall enough to show the dialog and short enough that the question's pane scrolls.
    const DialogTest::ShortWorkArea area(40, 245);
    ASSERT_TRUE(area.InPlace());
    std::vector<std::string> found;
    DialogTest::Driver driver(
        title, {[&](HWND dialog) {
            const std::vector<HWND> panes = DialogTest::ScrollingPanes(dialog);
            if (panes.empty())
            {
                found.push_back("nothing scrolls");
                Click(Ok(dialog));
                return;
            }
            // The last pane, the innermost, which holds the question.
            const HWND pane = panes.back();
            const auto bar = [&] {
                SCROLLBARINFO info{};
                info.cbSize = sizeof info;
                GetScrollBarInfo(pane, OBJID_VSCROLL, &info);
                return info;
            };
            const auto position = [&] { return GetScrollPos(pane, SB_VERT); };
            // Reads the position, takes the point from the bar as it stands, then presses and
            // drags. It pumps until the position has moved the expected way and no window holds
            // the mouse capture. If that never happens, what happened is recorded in found.
            const auto act = [&](const char* what, auto where, POINT by, auto moved) {
                const int before = position();
                const POINT at = where(bar());
                PressAndDrag(at, by);
                if (!UiTest::PumpUntil([&] { return moved(before, position()) && GetCapture() == nullptr; }))
                    found.push_back(std::string(what) + " at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                    ") moved the pane from " + std::to_string(before) + " to " +
                                    std::to_string(position()) + "; its bar at " + DialogTest::Text(bar().rcScrollBar));
            };
            const auto middle = [](const SCROLLBARINFO& info) {
                return (info.rcScrollBar.left + info.rcScrollBar.right) / 2;
            };
            const auto down = [](int before, int now) { return now > before; };
            // Wine tells the thumb's height for the arrows'.
            const int arrow = GetSystemMetrics(SM_CYVSCROLL);
            act("a click on the down arrow",
                [&](const SCROLLBARINFO& info) {
                    // Half an arrow above the bar's bottom: the middle of the down arrow.
                    return POINT{middle(info), info.rcScrollBar.bottom - arrow / 2};
                },
                POINT{0, 0}, down);
            act("a click on the track above the thumb",
                [&](const SCROLLBARINFO& info) {
                    // xyThumbTop is measured from the bar's top, so this is midway between the up
                    // arrow's bottom and the thumb. For example, with an arrow of 17 and a thumb
                    // top of 61, y is top + 39.
                    return POINT{middle(info), info.rcScrollBar.top + (arrow + info.xyThumbTop) / 2};
                },
                POINT{0, 0}, [](int before, int now) { return now < before; });
            // Measured before the drag, so the distance stays fixed while the thumb moves.
            const SCROLLBARINFO info = bar();
            act("a drag of the thumb",
                [&](const SCROLLBARINFO& now) {
                    return POINT{middle(now), now.rcScrollBar.top + (now.xyThumbTop + now.xyThumbBottom) / 2};
                },
                POINT{0, info.rcScrollBar.bottom - arrow - (info.rcScrollBar.top + info.xyThumbBottom)}, down);
            Screenshot::SaveWindow(dialog, L"bar-dragged-" + ThemeName());
            Click(Ok(dialog));
        }});
    AskForPassword(nullptr, L"C:\\Files\\The quarterly report of the northern region with every appendix.pdf", {});
    EXPECT_EQ(found, std::vector<std::string>());
}

// What the picture shows in each theme: the dialog and its password box in the theme's window
// colour, the remembered password selected and masked (six marks of one width, not its letters),
// and the picture on the show-password toggle.
TEST_P(PasswordDialogPictures, PresetWithARememberedPassword)
{
    std::optional<Screenshot::ClientPicture> picture;
    RECT edit{};
    RECT toggle{};
    DialogTest::Driver driver(title, {[&](HWND dialog) {
        // Taken in the step, while the dialog still shows; optional because it cannot be made
        // before the dialog exists.
        picture.emplace(dialog);
        Screenshot::Save(picture->Capture(), ThemeName());
        edit = DialogTest::ClientRectOf(Edit(dialog));
        toggle = DialogTest::ClientRectOf(Toggle(dialog));
        Click(Ok(dialog));
    }});
    AskForPassword(nullptr, path, {UseThisPassword, L"secret", true});
    ASSERT_TRUE(picture);

    const COLORREF window = GetThemeColor(COLOR_WINDOW);
    EXPECT_EQ(picture->At(2, 2), window) << "the dialog";
    // Three pixels in from each side keeps the samples off the frames.
    const int inset = 3;
    // Right of the selected password, inside the frame, the box's own colour.
    ASSERT_EQ(picture->At(edit.right - 2 * inset, (edit.top + edit.bottom) / 2), window) << "the password box";

    // Inside the box's frame, the row with the most pixels that are neither the box's colour nor
    // the selection's runs through the marks.
    std::map<COLORREF, int> colours;
    for (int y = edit.top + inset; y < edit.bottom - inset; ++y)
        for (int x = edit.left + inset; x < edit.right - inset; ++x)
            ++colours[picture->At(x, y)];
    // With the window colour removed, the most frequent colour left is the selection's background
    // behind the whole password.
    colours.erase(window);
    ASSERT_FALSE(colours.empty()) << "the password box shows nothing but its colour";
    const auto fewer = [](const auto& a, const auto& b) { return a.second < b.second; };
    const COLORREF selection = std::max_element(colours.begin(), colours.end(), fewer)->first;
    struct Row
    {
        int y = 0;
        int first = 0;
        int last = 0;
        std::vector<int> runs;
    };
    Row marks;
    int marked = 0;
    for (int y = edit.top + inset; y < edit.bottom - inset; ++y)
    {
        Row row{y, -1, -1, {}};
        for (int x = edit.left + inset; x < edit.right - inset; ++x)
            if (picture->At(x, y) == selection)
            {
                // first is set once, at the leftmost selection pixel; last moves to each later
                // one.
                row.first = row.first < 0 ? x : row.first;
                row.last = x;
            }
        if (row.first < 0)
            continue;
        int farthest = 0;
        for (int x = row.first; x <= row.last; ++x)
            farthest = std::max(farthest, Distance(picture->At(x, y), selection));
        int count = 0;
        int run = 0;
        // Going one past last closes a run that ends at last.
        for (int x = row.first; x <= row.last + 1; ++x)
        {
            // A pixel belongs to a mark when it is at least half as far from the selection colour
            // as the farthest pixel. For example, with farthest at 400, a pixel 200 away counts.
            const bool on = x <= row.last && farthest > 0 && Distance(picture->At(x, y), selection) * 2 >= farthest;
            if (on)
            {
                ++run;
                ++count;
            }
            else if (run > 0)
            {
                row.runs.push_back(std::exchange(run, 0));
            }
        }
        // The row with the most mark pixels is taken as the one that runs through the marks.
        if (count > marked)
        {
            marked = count;
            marks = row;
        }
    }
    // "secret" has six letters, so the row must hold six separate runs.
    ASSERT_EQ(marks.runs.size(), 6u) << "marks in the row at " << marks.y << " of the password box";
    const auto [narrowest, widest] = std::minmax_element(marks.runs.begin(), marks.runs.end());
    // Masking marks are all one width, give or take a pixel.
    EXPECT_LE(*widest - *narrowest, 1) << "the marks differ in width: letters rather than a masked password";

    // The toggle shows its picture: pixels far from its face.
    std::map<COLORREF, int> face;
    for (int y = toggle.top + inset; y < toggle.bottom - inset; ++y)
        for (int x = toggle.left + inset; x < toggle.right - inset; ++x)
            ++face[picture->At(x, y)];
    // The most frequent colour on the toggle is taken as its face.
    const COLORREF faceColour = std::max_element(face.begin(), face.end(), fewer)->first;
    int drawn = 0;
    for (const auto& [colour, count] : face)
        if (Distance(colour, faceColour) > 150)
            drawn += count;
    EXPECT_GT(drawn, 10) << "the show-password toggle shows no picture";
}

// testing::Bool runs each picture test with false and with true, and ThemeTestName names the two
// runs.
INSTANTIATE_TEST_SUITE_P(Themes, PasswordDialogPictures, testing::Bool(), DialogTest::ThemeTestName);
