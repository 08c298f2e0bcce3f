// Dialogs whose text is taller than a work area shorter than the screen: each lies inside the work
// area with its buttons in its client area, and the wheel brings its text's last line into view,
// drawn as a whole repaint draws it.
#include "framework/ui/dialogs/MessageBox.h"
#include "framework/ui/dialogs/TaskDialog.h"
#include "tests/framework/ui/dialogs/DialogTestSupport.h"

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

struct ShownDialog
{
    const wchar_t* name;
    std::function<void()> show;
};
} // namespace

TEST_P(DialogsInAShortWorkArea, ALongDialogLiesInsideItWithItsButtonsAndScrollsItsTextToTheEnd)
{
    // A taskbar's room above and below: 400 pixels of the screen's height are left.
    const DialogTest::ShortWorkArea area(40, 400);
    ASSERT_TRUE(area.InPlace());
    const RECT work = area.Work();
    const std::wstring text = LongText();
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
    };
    for (const ShownDialog& dialog : dialogs)
    {
        SCOPED_TRACE(testing::Message() << dialog.name);
        const std::wstring picture = std::wstring(dialog.name) + L"-" + ThemeName();
        std::vector<std::string> beyond;
        std::vector<std::string> hidden;
        std::string difference;
        Driver driver(L"Long", {[&](HWND shown) {
                                    Screenshot::SaveWindow(shown, picture);
                                    beyond = DialogTest::BeyondTheWorkArea(shown, work);
                                    // The wheel reaches the dialog where the focus is, on a button.
                                    const HWND focus = GetFocus() ? GetFocus() : shown;
                                    for (int notch = 0; notch < 100; ++notch)
                                        PostMessageW(focus, WM_MOUSEWHEEL,
                                                     MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
                                },
                                [&](HWND shown) {
                                    // What shows after the wheel, before anything paints it again.
                                    difference = Screenshot::DifferenceFromRepaint(shown, picture + L"-scrolled");
                                    if (const HWND label = DialogTest::Descendant(shown, L"SysLink"))
                                        hidden = DialogTest::LastLineHidden(shown, label, work);
                                    else
                                        hidden = {"there is no text label"};
                                    Screenshot::SaveWindow(shown, picture + L"-scrolled");
                                    PressKey(shown, VK_ESCAPE);
                                }});
        dialog.show();
        EXPECT_EQ(beyond, std::vector<std::string>());
        EXPECT_EQ(hidden, std::vector<std::string>());
        EXPECT_EQ(difference, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, DialogsInAShortWorkArea, testing::Bool(), DialogTest::ThemeTestName);
