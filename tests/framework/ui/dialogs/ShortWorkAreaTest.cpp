// Dialogs whose text or page is taller than a work area shorter than the screen: each lies inside the work
// area with its buttons in its client area, and the wheel (or Tab, to a link at the end) brings its
// text's last line into view, drawn as a whole repaint draws it.
#include "framework/ui/Containers.h"
#include "framework/ui/dialogs/MessageBox.h"
#include "framework/ui/dialogs/TabbedDialog.h"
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

// A page of more options than a short work area holds, the last a link.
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
        lines.push_back(std::make_shared<UI::Label>(
            parentWindow, L"<a href=\"https://example.com/\">The last line of the page</a>", false, UI::Label::Left,
            UI::FontNormal, true));
        return std::make_shared<UI::BoxContainer>("page", true, UI::BoxContainer::Start, UI::Gap(),
                                                  std::move(lines));
    }
};

// The wheel turned on the focused control, which hands it to the dialog, far enough for any text.
void TurnTheWheelToTheEnd(HWND shown)
{
    const HWND focus = GetFocus() ? GetFocus() : shown;
    for (int notch = 0; notch < 100; ++notch)
        PostMessageW(focus, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
}

// Tab, while the focus is not on a link yet.
void TabToTheLink(HWND shown)
{
    if (Harness::ClassOf(GetFocus()) != L"SysLink")
        PressKey(shown, VK_TAB);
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
         {&TabToTheLink, &TabToTheLink, &TabToTheLink, &TabToTheLink}},
        {L"tabbed-dialog",
         [&] {
             std::vector<std::unique_ptr<UI::Tab>> tabs;
             tabs.push_back(std::make_unique<LongPage>());
             auto tabbed = std::make_shared<UI::TabbedDialog>(
                 std::move(tabs), UI::PointsToPixels(375.0f, GetDpiScaleX()), 600, true);
             tabbed->Create(nullptr, COLOR_WINDOW, 0, 0);
             tabbed->Show(L"Long", 0);
             EXPECT_FALSE(tabbed->IsOpen());
         }},
    };
    for (const ShownDialog& dialog : dialogs)
    {
        SCOPED_TRACE(testing::Message() << dialog.name);
        const std::wstring picture = std::wstring(dialog.name) + L"-" + ThemeName();
        std::vector<std::string> beyond;
        std::vector<std::string> hidden;
        std::string difference;
        std::vector<Driver::Step> steps{[&](HWND shown) {
            Screenshot::SaveWindow(shown, picture);
            beyond = DialogTest::BeyondTheWorkArea(shown, work);
        }};
        steps.insert(steps.end(), dialog.reach.begin(), dialog.reach.end());
        steps.push_back([&](HWND shown) {
            // What shows after the scroll, before anything paints it again.
            difference = Screenshot::DifferenceFromRepaint(shown, picture + L"-scrolled");
            if (const HWND label = DialogTest::Descendant(shown, L"SysLink"))
                hidden = DialogTest::LastLineHidden(shown, label, work);
            else
                hidden = {"there is no text label"};
            Screenshot::SaveWindow(shown, picture + L"-scrolled");
            PressKey(shown, VK_ESCAPE);
        });
        Driver driver(L"Long", std::move(steps));
        dialog.show();
        EXPECT_EQ(beyond, std::vector<std::string>());
        EXPECT_EQ(hidden, std::vector<std::string>());
        EXPECT_EQ(difference, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, DialogsInAShortWorkArea, testing::Bool(), DialogTest::ThemeTestName);
