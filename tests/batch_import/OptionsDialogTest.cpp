// The options dialog on the virtual display: the resolution rows and their effect on the printout
// scale, the update page's results, and installing, which closes both windows before the new
// program runs.
#include "batch_import/OptionsDialog.h"
#include "framework/ui/WindowHelpers.h"
#include "framework/ui/dialogs/MessageBox.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/framework/ui/dialogs/DialogTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextChecks.h"
#include "tests/update/ServiceScenario.h"
#include "update/DownloadProgressWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using DialogTest::Child;
using DialogTest::Children;
using DialogTest::Click;
using UpdateTest::ServiceScenario;

namespace
{
// The title every Driver in this file is given; MainWindowStandIn also looks it up, under the
// class "Quillora Window", to tell whether the dialog is still open.
const wchar_t* const title = L"Quillora Batch File Import Options";

// Reads each row's length first, then fills a string of exactly that length. CB_GETLBTEXT's
// terminator lands in the string's own closing null, so each row holds only its characters.
std::vector<std::wstring> ComboRows(HWND combo)
{
    std::vector<std::wstring> rows;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        std::wstring text(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        rows.push_back(text);
    }
    return rows;
}

// CB_SETCURSEL moves the selection without notifying the dialog. The CBN_SELCHANGE that a user's
// pick would bring is therefore sent by hand, with the combo's id and handle, as WM_COMMAND
// carries them.
void PickRow(HWND dialog, HWND combo, int row)
{
    SendMessageW(combo, CB_SETCURSEL, row, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// A control that exists on a page not shown is hidden, and so does not count as shown.
bool Shows(HWND dialog, const wchar_t* className, const std::wstring& text)
{
    const HWND child = Child(dialog, className, text);
    return child && IsWindowVisible(child);
}

// The opening that the update-found label's text starts with. Matching only this prefix lets the
// check hold whatever version and product name follow it.
const std::wstring updateFound = L"\n\nAn update to ";

bool ShowsUpdateFound(HWND dialog)
{
    // rfind with position 0 can only match at the start, so this is a prefix test on each visible
    // Static.
    for (const HWND label : Children(dialog, L"Static"))
        if (IsWindowVisible(label) && UI::GetWindowTextString(label).rfind(updateFound, 0) == 0)
            return true;
    return false;
}

// The left edges of the shown page's lines: its heading, first buttons and status lines (the tab
// buttons and Close stand apart, "Show What's New" beside "Check for Updates").
std::set<LONG> PageEdges(HWND dialog)
{
    // A set keeps each left edge once. A page whose lines all start at one x gives a size of 1,
    // which the update test expects after each check.
    std::set<LONG> edges;
    for (const HWND child : Harness::Children(dialog))
    {
        const std::wstring text = Harness::TextOf(child);
        const bool apart = Harness::ClassOf(child) == L"Button" &&
                           (text == L"Printouts" || text == L"Updates" || text == L"Close" ||
                            text.starts_with(L"&Show What's New"));
        // Hidden children of the page not shown are left out, so only the shown page's lines give
        // edges.
        if (IsWindowVisible(child) && !apart)
            edges.insert(Harness::ChildRect(child).left);
    }
    return edges;
}

// The main window the dialog belongs to: counts the close requests it gets and ends on the first.
class MainWindowStandIn : public AutoLayoutWindow
{
public:
    // Records the state at the moment the close is asked for, then leaves the close to the base
    // class. The install test waits for GetHwnd to become null afterwards.
    LRESULT OnClose(bool& handled) override
    {
        ++closeRequests;
        // Null here means the dialog was gone before its main window was asked to close.
        dialogOpenAtClose = FindWindowW(L"Quillora Window", title) != nullptr;
        // The new program is started held, and runs only once this window is closed: at the close it
        // is listed with no thread that has run, and has recorded nothing.
        programRanAtClose = UpdateTest::ProgramHasRun(program) || fs::exists(programRecord);
        return AutoLayoutWindow::OnClose(handled);
    }
    // Both paths are set by the test after Create: the downloaded program, and the same path with
    // ".args" appended.
    fs::path program;
    fs::path programRecord;
    int closeRequests = 0;
    // These start at true, so a close that never comes makes the EXPECT_FALSE checks fail.
    bool dialogOpenAtClose = true;
    bool programRanAtClose = true;
};

class OptionsDialog : public DialogTest::Fixture
{
};
} // namespace

TEST_F(OptionsDialog, ResolutionRowsShowPercentAndDpiAndPickingSetsTheScaleAtOnce)
{
    Config config;
    std::vector<std::wstring> rows;
    int selectedAtStart = -1;
    DialogTest::Driver driver(title, {[&](HWND dialog) {
                                          const HWND combo = Children(dialog, L"ComboBox").front();
                                          rows = ComboRows(combo);
                                          selectedAtStart = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
                                          Screenshot::SaveWindow(dialog, L"printouts");
                                          EXPECT_EQ(TextChecks::ShortLabels(dialog), std::vector<std::string>());
                                          // Row 8 is the last row, "1000% (960 dpi)". The next
                                          // step checks that the scale is already 1000 while the
                                          // dialog is still open.
                                          PickRow(dialog, combo, 8);
                                      },
                                      [&](HWND dialog) {
                                          EXPECT_EQ(1000u, config.printoutScale) << "set at once, not when closing";
                                          PostMessageW(dialog, WM_CLOSE, 0, 0);
                                      }});
    // The third argument is 0 here, where the printout rows are read. The update tests pass 1 and
    // find the update page's buttons.
    ShowOptionsDialog(nullptr, config, 0);

    EXPECT_EQ((std::vector<std::wstring>{L"100% (96 dpi)", L"150% (144 dpi)", L"200% (192 dpi)", L"250% (240 dpi)",
                                         L"300% (288 dpi)", L"400% (384 dpi)", L"500% (480 dpi)", L"600% (576 dpi)",
                                         L"1000% (960 dpi)"}),
              rows);
    // Row 2 is "200% (192 dpi)", the row a default Config selects.
    EXPECT_EQ(2, selectedAtStart);
    EXPECT_EQ(1000u, config.printoutScale);
}

TEST_F(OptionsDialog, ScaleNotOfferedSelectsTheFirstRowAndStaysUntilARowIsPicked)
{
    Config config;
    // 175 lies between the 150% and 200% rows and matches none of them.
    config.printoutScale = 175;
    int selected = -1;
    DialogTest::Driver driver(title, {[&](HWND dialog) {
        selected = static_cast<int>(SendMessageW(Children(dialog, L"ComboBox").front(), CB_GETCURSEL, 0, 0));
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }});
    ShowOptionsDialog(nullptr, config, 0);
    EXPECT_EQ(0, selected);
    // No row was picked, so the value that no row offers stays as it was.
    EXPECT_EQ(175u, config.printoutScale);
}

TEST_F(OptionsDialog, UpdatePageShowsNoResultUntilAskedThenWhatTheCheckFound)
{
    ServiceScenario scenario;
    // The service answers the version check with 1.3.0. Before any check, the page already names
    // that version on its What's New button.
    scenario.Set("getVersion.body", "1.3.0");
    Config config;
    DialogTest::Driver driver(
        title, {[&](HWND dialog) {
                    EXPECT_TRUE(Shows(dialog, L"Button", L"Check for &Updates"));
                    EXPECT_TRUE(Shows(dialog, L"Button", L"&Show What's New in 1.3.0"));
                    EXPECT_FALSE(Shows(dialog, L"Static", L"No updates found"));
                    EXPECT_FALSE(ShowsUpdateFound(dialog));
                    EXPECT_FALSE(Shows(dialog, L"Button", L"Install Latest Version"));
                    Click(Child(dialog, L"Button", L"Check for &Updates"));
                },
                [&](HWND dialog) {
                    // With 1.3.0 served, the check finds nothing to install.
                    EXPECT_TRUE(Shows(dialog, L"Static", L"No updates found"));
                    EXPECT_FALSE(ShowsUpdateFound(dialog));
                    EXPECT_FALSE(Shows(dialog, L"Button", L"Install Latest Version"));
                    EXPECT_EQ(1u, PageEdges(dialog).size());
                    // Changing the served version between two clicks makes the second check find
                    // an update.
                    scenario.Set("getVersion.body", "1.4.0");
                    Click(Child(dialog, L"Button", L"Check for &Updates"));
                },
                [&](HWND dialog) {
                    EXPECT_FALSE(Shows(dialog, L"Static", L"No updates found"));
                    EXPECT_TRUE(ShowsUpdateFound(dialog));
                    EXPECT_TRUE(Shows(dialog, L"Button", L"Install Latest Version"));
                    Screenshot::SaveWindow(dialog, L"updates");
                    EXPECT_EQ(TextChecks::ShortLabels(dialog), std::vector<std::string>());
                    // The product's name, longer than a line, is shown whole.
                    EXPECT_EQ(TextChecks::CutAtTheEdge(dialog), std::vector<std::string>());
                    EXPECT_EQ(1u, PageEdges(dialog).size());
                    PostMessageW(dialog, WM_CLOSE, 0, 0);
                }});
    ShowOptionsDialog(nullptr, config, 1);
}

TEST_F(OptionsDialog, InstallClosesTheDialogAndTheMainWindowBeforeTheNewProgramRuns)
{
    ServiceScenario scenario;
    scenario.Set("getVersion.body", "1.4.0");
    // The file the service hands out as the update is the test program, which records its command
    // line when it runs.
    scenario.SetFile("getFile.file", UpdateTest::TestProgram());
    const fs::path downloaded = DownloadProgressWindow::DownloadPath(scenario.Identity().updateFileId);
    std::error_code ignored;
    // A record left by an earlier run is removed first, so a record found at the end comes from
    // this install.
    fs::remove(downloaded.wstring() + L".args", ignored);

    auto mainWindow = std::make_shared<MainWindowStandIn>();
    mainWindow->Create(nullptr, COLOR_WINDOW, 0, 0);
    mainWindow->ShowAtLocation(L"Sheafin", 400, 300, false, nullptr, nullptr, Window::Center);
    mainWindow->program = downloaded;
    mainWindow->programRecord = downloaded.wstring() + L".args";
    Config config;
    DialogTest::Driver driver(title, {[&](HWND dialog) { Click(Child(dialog, L"Button", L"Check for &Updates")); },
                                      [&](HWND dialog) { Click(Child(dialog, L"Button", L"Install Latest Version")); }});
    ShowOptionsDialog(mainWindow->GetHwnd(), config, 1);
    UiTest::PumpUntil([&] { return !mainWindow->GetHwnd(); });

    // Exactly one close request reached the main window.
    EXPECT_EQ(1, mainWindow->closeRequests);
    EXPECT_FALSE(mainWindow->dialogOpenAtClose);
    EXPECT_FALSE(mainWindow->programRanAtClose);
    // The held program ran after the close and wrote its command line.
    EXPECT_NE(L"", UpdateTest::WaitForRecordedCommandLine(downloaded));
    fs::remove(downloaded, ignored);
    fs::remove(downloaded.wstring() + L".args", ignored);
}
