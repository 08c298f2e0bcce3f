// Sheafin.exe's update against the local update service with failures injected, as a user meets
// them: What's New failing after an update, an install arriving during an import, the options
// closed during a download, and an install over a program that another keeps open. None of them
// may end the program unasked or leave the user without a working program. What's New after an
// update is as tall as what it shows, or fits the screen and scrolls.
#include "batch_import/SettingsFile.h"
#include "batch_import/WorkspaceConversion.h"
#include "framework/Owners.h"
#include "framework/ScopeExit.h"
#include "framework/files/Files.h"
#include "framework/text/Text.h"
#include "framework/ui/Fonts.h"
#include "tests/batch_import/DemoSectionTest.h"
#include "tests/batch_import/SheafinLoopback.h"
#include "tests/batch_import/WindowLooks.h"
#include "tests/support/ProgramHarness.h"
#include "tests/support/TextChecks.h"
#include "tests/update/ServiceScenario.h"
#include "update/ProductIdentity.h"
#include "update/SelfInstall.h"

#include <gtest/gtest.h>

#include <knownfolders.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
using SheafinLoopback::DaysAgo;
using SheafinLoopback::SheafinExe;
using SheafinLoopback::Title;

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// One line for each line of a label of another process that ends inside a word of a path, other
// than after one of its separators. Each line's text is read off the picture: where its ink ends
// tells how much of the text it holds, measured in the label's font, the program's normal UI font.
std::vector<std::string> PathsBrokenInsideAName(HWND dialog, HWND label)
{
    if (GetUiFontTable().fonts.empty())
        InitUiResources();
    const Owners::WindowDC screen(nullptr);
    const Owners::MemoryDC dc(CreateCompatibleDC(screen.get()));
    const Owners::SelectedObject font(dc.get(), GetUiFontTable().Handle(UI::FontNormal));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    const auto width = [&](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::wstring text = Harness::TextOf(label);
    const TextChecks::Shown picture(dialog);
    const RECT area = Harness::ChildRect(label);
    const COLORREF background = TextChecks::CommonColour(picture, area);
    const auto isInk = [&](int x, int y) {
        const COLORREF colour = picture.At(x, y);
        return std::max({std::abs(GetRValue(colour) - GetRValue(background)),
                         std::abs(GetGValue(colour) - GetGValue(background)),
                         std::abs(GetBValue(colour) - GetBValue(background))}) >= 16;
    };
    std::vector<std::wstring> lines;
    std::vector<size_t> lineEnds;
    size_t at = 0;
    for (int top = area.top; top + metrics.tmHeight <= area.bottom && at < text.size(); top += metrics.tmHeight)
    {
        int inkEnd = 0;
        for (int y = top; y < top + metrics.tmHeight; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (isInk(x, y))
                    inkEnd = std::max(inkEnd, x - static_cast<int>(area.left) + 1);
        if (inkEnd == 0)
            continue;
        // The end whose measure the ink's end matches best.
        size_t end = at + 1;
        for (size_t candidate = at + 1; candidate <= text.size(); ++candidate)
            if (std::abs(width(text.substr(at, candidate - at)) - inkEnd) <
                std::abs(width(text.substr(at, end - at)) - inkEnd))
                end = candidate;
        lines.push_back(text.substr(at, end - at));
        lineEnds.push_back(end);
        at = end;
        while (at < text.size() && (text[at] == L' ' || text[at] == L'\n'))
            ++at;
    }
    std::vector<std::string> broken;
    // Lines that hold less than the whole text were not read as drawn, and tell nothing.
    if (at < text.size())
        broken.push_back("the picture's lines hold " + std::to_string(at) + " of the " + std::to_string(text.size()) +
                         " characters of \"" + WideToUtf8(text) + "\"");
    for (size_t line = 0; line + 1 < lines.size(); ++line)
    {
        const std::wstring& shown = lines[line];
        const size_t ends = lineEnds[line];
        const bool insideAWord = ends < text.size() && text[ends] != L' ' && text[ends] != L'\n';
        const bool inAPath = std::any_of(shown.begin(), shown.end(), IsPathSeparator);
        if (insideAWord && inAPath && !IsPathSeparator(shown.back()))
            broken.push_back("\"" + WideToUtf8(shown) + "\" / \"" + WideToUtf8(lines[line + 1]) + "\"");
    }
    return broken;
}

class SheafinUpdate : public DemoSectionTest
{
protected:
    SheafinUpdate() : redirect_(profile_), service_(BatchImportIdentity()) {}

    void SetUp() override
    {
        DemoSectionTest::SetUp();
        files_ = profile_.Root() / L"Files";
        fs::create_directories(files_);
        std::ofstream(files_ / L"notes.txt", std::ios::binary) << "Some notes";
        release_ = profile_.Root() / L"release";
        // The Downloads folder follows the program's profile where the prefix names it by the
        // user's profile folder; otherwise it is the prefix's own.
        downloads_ = {fs::path(GetKnownFolderPath(FOLDERID_Downloads)) / L"Sheafin.x86.exe",
                      profile_.Root() / L"Downloads" / L"Sheafin.x86.exe"};
        RemoveDownloads();
    }
    void TearDown() override
    {
        sheafin_.reset();
        RemoveDownloads();
        DemoSectionTest::TearDown();
    }

    void RemoveDownloads() const
    {
        std::error_code ignored;
        for (const fs::path& download : downloads_)
        {
            fs::remove(download, ignored);
            fs::remove(download.wstring() + L".args", ignored);
        }
    }

    // A workspace of the files (names in Files\) aimed at the demo section, whose update check is
    // due when updateDue; changed further by more.
    void WriteWorkspace(const std::vector<std::wstring>& names, bool updateDue,
                        const std::function<void(Importer::Settings&)>& more = {}) const
    {
        Importer::Settings settings{Importer::Settings::DefaultsOnly{}};
        Config config;
        config.importFormat.fileAttachment = true;
        config.outputFormat = 1;
        for (const std::wstring& name : names)
            config.entries.push_back({(files_ / name).wstring(), {}, 0, 0});
        config.location = sectionLink_;
        StoreWorkspaceConfig(settings, config);
        settings.lastConfig->targetType = 4;
        settings.lastConfig->targetName = sectionName_;
        settings.lastUpdateCheck = DaysAgo(updateDue ? 8 : 1);
        if (more)
            more(settings);
        const fs::path file = profile_.RoamingAppData() / L"quillora" / L"sheafin" / L"settings.xml";
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(SaveSettingsFile(settings, file.wstring()));
    }

    // The new version the service offers, held back until Release.
    void OfferHeldDownload()
    {
        service_.Set("getVersion.body", "1.4.0");
        service_.SetFile("getFile.file", UpdateTest::TestProgram());
        service_.SetFile("getFile.hold", release_);
    }
    void Release() const { std::ofstream(release_) << "go"; }
    bool DownloadAsked() const
    {
        for (const auto& request : service_.Requests())
            if (request.name == "getFile")
                return true;
        return false;
    }

    HWND Start(const std::wstring& arguments = L"", const fs::path& program = SheafinExe())
    {
        sheafin_ = std::make_unique<Harness::Program>(
            Harness::StartOptions{.program = program, .arguments = arguments, .profile = &profile_, .environment = {}});
        return WaitForWindow(Title, 20s);
    }

    // A visible top-level window of the program with this title.
    HWND WaitForWindow(const std::wstring& title, std::chrono::milliseconds timeout = 20s) const
    {
        return sheafin_->WaitForShownWindowTitled(title, timeout);
    }

    std::vector<std::wstring> LogEntries() const
    {
        std::vector<std::wstring> entries;
        for (const std::wstring& line :
             Split(Harness::ReadLogFile(profile_.Temp() / L"Quillora_SHF.log"), std::wstring(L"\r\n")))
            if (const size_t dash = line.find(L" - "); dash != std::wstring::npos)
                entries.push_back(line.substr(dash + 3));
        return entries;
    }
    bool Logged(const std::wstring& start) const
    {
        const auto entries = LogEntries();
        return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.starts_with(start); });
    }

    // A downloaded program, or a started one, anywhere the program may have put it.
    bool AnythingDownloadedOrStarted() const
    {
        return std::any_of(downloads_.begin(), downloads_.end(), [](const fs::path& download) {
            return fs::exists(download) || fs::exists(download.wstring() + L".args");
        });
    }

    static void Press(HWND window, const std::wstring& caption)
    {
        PostMessageW(Harness::Child(window, L"Button", caption), BM_CLICK, 0, 0);
    }

    // The options dialog, once "Check for Updates" was pressed on it; null when it did not open.
    HWND CheckForUpdatesInTheOptions(HWND window) const
    {
        Harness::PostCommand(window, 40023);
        const HWND options = WaitForWindow(L"Quillora Batch File Import Options");
        if (options)
            Press(options, L"Check for &Updates");
        return options;
    }

    // "Check for Updates" the user asks for: the Updates page says why (its text begins so) and
    // offers no install; its picture is saved, and the options are closed again.
    void ExpectTheAskedCheckToSayWhyWithoutInstall(HWND window, const std::wstring& why, const std::wstring& picture) const
    {
        const HWND options = CheckForUpdatesInTheOptions(window);
        ASSERT_NE(options, nullptr);
        const HWND said = ShownBeginning(options, L"Static", why, 20s);
        EXPECT_NE(nullptr, said);
        const HWND install = Harness::Child(options, L"Button", L"Install Latest Version");
        EXPECT_FALSE(install && IsWindowVisible(install));
        Harness::SaveWindow(options, picture);
        // A path longer than the line is broken after a separator, never inside a folder's name.
        if (said)
        {
            EXPECT_EQ(PathsBrokenInsideAName(options, said), std::vector<std::string>());
        }
        PostMessageW(options, WM_CLOSE, 0, 0);
        ASSERT_TRUE(Harness::WaitUntil([&] { return !IsWindow(options); }));
    }

    // A shown control of the dialog with this class whose text begins so, within the time; null
    // when none shows.
    static HWND ShownBeginning(HWND dialog, const wchar_t* className, const std::wstring& start,
                               std::chrono::milliseconds timeout)
    {
        HWND found = nullptr;
        Harness::WaitUntil(
            [&] {
                for (const HWND control : Harness::Children(dialog, className))
                    if (IsWindowVisible(control) && Harness::TextOf(control).starts_with(start))
                        found = control;
                return found != nullptr;
            },
            timeout);
        return found;
    }

    // Whether the window's thread takes a message within the time: it is not blocked in a call.
    static bool Answers(HWND window, UINT milliseconds = 2000)
    {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &result) != 0;
    }

    // Whether a control of the dialog with this class and text is shown within the time.
    static bool Shows(HWND dialog, const wchar_t* className, const wchar_t* text, std::chrono::milliseconds timeout)
    {
        return Harness::WaitUntil(
            [&] {
                const HWND control = Harness::Child(dialog, className, text);
                return control && IsWindowVisible(control);
            },
            timeout);
    }

    // Points the user's Downloads folder at folder until the guard ends.
    [[nodiscard]] static std::function<void()> RedirectDownloads(const std::wstring& folder)
    {
        const wchar_t* const key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
        const wchar_t* const downloads = L"{374DE290-123F-4565-9164-39C4925E467B}";
        auto folders = std::make_shared<Owners::RegistryKey>();
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                                 nullptr, folders->put(), nullptr));
        std::vector<BYTE> before(4096);
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(before.size());
        const bool hadValue =
            RegQueryValueExW(folders->get(), downloads, nullptr, &type, before.data(), &size) == ERROR_SUCCESS;
        before.resize(hadValue ? size : 0);
        RegSetValueExW(folders->get(), downloads, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        return [folders, downloads, hadValue, type, before] {
            if (hadValue)
                RegSetValueExW(folders->get(), downloads, 0, type, before.data(), static_cast<DWORD>(before.size()));
            else
                RegDeleteValueW(folders->get(), downloads);
        };
    }

    // The weekly check, due with an update offered, stays silent about a download it cannot make:
    // only the log says why (its text begins so). A check the user asks for says why on the Updates
    // page and offers no install. The program is closed at the end.
    void ExpectNoDownloadAndToBeToldWhy(HWND window, const std::wstring& why, const std::wstring& picture) const
    {
        EXPECT_TRUE(
            Harness::WaitUntil([&] { return Logged(L"ERROR: Update found, but not downloaded: " + why); }, 20s));
        EXPECT_EQ(nullptr, WaitForWindow(L"Quillora Download", 1s)) << "a download was started";
        EXPECT_EQ(nullptr, WaitForWindow(L"Error", 0s)) << "the weekly check showed an error";
        EXPECT_TRUE(sheafin_->IsRunning());
        EXPECT_FALSE(DownloadAsked());
        EXPECT_FALSE(Logged(L"ERROR: Update found, but not installed")) << "a download problem told as an install's";

        ExpectTheAskedCheckToSayWhyWithoutInstall(window, why, picture);
        EXPECT_FALSE(DownloadAsked());
        EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
    }

    Harness::Profile profile_;
    Harness::ShellFolderRedirect redirect_;
    UpdateTest::ServiceScenario service_;
    std::unique_ptr<Harness::Program> sheafin_;
    fs::path files_;
    fs::path release_;
    std::vector<fs::path> downloads_;
};
} // namespace

TEST_F(SheafinUpdate, WhatsNewThatFailsAfterAnUpdateLeavesTheProgramRunning)
{
    service_.Set("getProductInfo.status", "500");
    WriteWorkspace({L"notes.txt"}, false);
    const HWND window = Start(L"/showUpdateInfo 1.2.0");
    ASSERT_NE(window, nullptr);
    // What's New is asked for two seconds after the start.
    // The failure's log line is the worker's last step: What's New of a start asks for no word back.
    ASSERT_TRUE(Harness::WaitUntil([&] { return Logged(L"ERROR: What's New could not be shown: "); }, 20s));
    EXPECT_TRUE(sheafin_->IsRunning());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(nullptr, WaitForWindow(L"What's New", 0s));
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
}

namespace
{
// The product information of versions of so many changes each ("- Change N of V"), with a
// "Learn More" page and a small picture where asked, then 1.2.0, the version updated from.
struct ListedVersion
{
    std::string number;
    int changes;
    bool linkAndPicture;
};

std::string ProductInfo(const std::vector<ListedVersion>& versions)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Product name=\"Quillora Batch File Import\">";
    for (const ListedVersion& version : versions)
    {
        xml += "<Version number=\"" + version.number + "\" date=\"2026-06-01T00:00:00.000Z\"" +
               (version.linkAndPicture ? " url=\"news/" + version.number + "\">" : ">") + "<Changes>";
        for (int change = 1; change <= version.changes; ++change)
            xml += (change > 1 ? "\n- Change " : "- Change ") + std::to_string(change) + " of " + version.number;
        xml += "</Changes>";
        if (version.linkAndPicture)
            xml += "<Image>iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAAAGklEQVR4nGM4oaFBFcQwatCoQaMGjRpEGQIATMGkEDHe"
                   "O18AAAAASUVORK5CYII=</Image>";
        xml += "</Version>";
    }
    return xml + "<Version number=\"1.2.0\" date=\"2025-09-01T00:00:00.000Z\"/></Product>";
}

bool InsideTheWorkArea(HWND window)
{
    RECT bounds{};
    GetWindowRect(window, &bounds);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    return GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) &&
           bounds.left >= monitor.rcWork.left && bounds.top >= monitor.rcWork.top &&
           bounds.right <= monitor.rcWork.right && bounds.bottom <= monitor.rcWork.bottom;
}
} // namespace

TEST_F(SheafinUpdate, WhatsNewOfAVersionWithALinkAndAPictureIsAsTallAsWhatItShows)
{
    service_.Set("getProductInfo.body", ProductInfo({{"1.3.0", 2, true}}));
    WriteWorkspace({L"notes.txt"}, false);
    ASSERT_NE(Start(L"/showUpdateInfo 1.2.0"), nullptr);
    const HWND whatsNew = WaitForWindow(L"What's New");
    ASSERT_NE(whatsNew, nullptr);
    Harness::SaveWindow(whatsNew, L"whats-new-link-and-picture");
    EXPECT_LT(Harness::WindowSize(whatsNew).cy, 300) << "What's New is taller than the link and the picture need";
    const std::vector<HWND> links = Harness::Children(whatsNew, L"SysLink");
    ASSERT_EQ(links.size(), 1u);
    const HWND link = links.front();
    EXPECT_LT(Harness::ChildRect(link).bottom - Harness::ChildRect(link).top, 40) << "the link takes the window's height";
    PostMessageW(whatsNew, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Harness::WaitUntil([&] { return !IsWindow(whatsNew); }));
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
}

// A hundred changes, beside a main window that stands low on the screen: the window stays inside the
// work area, and its last line comes into view by the wheel, the keys and the scroll bar; a notch of
// the wheel moves it by as many of its lines as the system says. The dark theme paints the bar again
// over the system's; its scrolling is the light theme's. The "Learn More" link that Tab reaches
// comes into view; activated again, the window gives the focus back to the link where the keys
// left the text.
TEST_F(SheafinUpdate, WhatsNewOfAHundredChangesStaysInTheWorkAreaAndScrollsToItsLastLine)
{
    service_.Set("getProductInfo.body",
                 ProductInfo({{"1.5.0", 50, false}, {"1.4.0", 50, true}, {"1.3.0", 2, false}}));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    WriteWorkspace({L"notes.txt"}, false, [&](Importer::Settings& settings) {
        settings.view.theme = L"dark";
        auto& position = settings.view.windowPosition;
        position.x = monitor.rcWork.left + 100;
        position.y = monitor.rcWork.bottom - 250;
        position.width = 900;
        position.height = 700;
    });
    ASSERT_NE(Start(L"/showUpdateInfo 1.2.0"), nullptr);
    const HWND whatsNew = WaitForWindow(L"What's New");
    ASSERT_NE(whatsNew, nullptr);
    EXPECT_TRUE(InsideTheWorkArea(whatsNew));

    HWND last = nullptr;
    for (const HWND label : Harness::Children(whatsNew, L"Static"))
        if (Harness::TextOf(label).ends_with(L"Change 2 of 1.3.0"))
            last = label;
    ASSERT_NE(last, nullptr);
    // The last line is in view when the label's end lies in the client area.
    const auto lastLineShown = [&] {
        const RECT label = Harness::ChildRect(last);
        return label.bottom > 0 && label.bottom <= Harness::ClientSize(whatsNew).cy;
    };
    const auto atTheTop = [&] { return !lastLineShown() && Harness::ChildRect(last).top > 0; };
    EXPECT_FALSE(lastLineShown()) << "the list is short enough to show whole";

    // The lines as drawn: the first version's fifty changes are a label as tall as fifty of them.
    HWND firstChanges = nullptr;
    for (const HWND label : Harness::Children(whatsNew, L"Static"))
        if (Harness::TextOf(label).ends_with(L"Change 50 of 1.5.0"))
            firstChanges = label;
    ASSERT_NE(firstChanges, nullptr);
    const double drawnLine = (Harness::ChildRect(firstChanges).bottom - Harness::ChildRect(firstChanges).top) / 50.0;
    UINT wheelLines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
    if (wheelLines != WHEEL_PAGESCROLL)
    {
        const LONG before = Harness::ChildRect(last).top;
        PostMessageW(whatsNew, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        ASSERT_TRUE(Harness::WaitUntil([&] { return Harness::ChildRect(last).top != before; }));
        const double movedLine = static_cast<double>(before - Harness::ChildRect(last).top) / wheelLines;
        EXPECT_NEAR(drawnLine, movedLine, 1.0) << "a notch of " << wheelLines << " lines moved " << movedLine
                                               << " pixels a line, the lines drawn are " << drawnLine;
    }

    for (int notch = 0; notch < 100; ++notch)
        PostMessageW(whatsNew, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_TRUE(Harness::WaitUntil(lastLineShown)) << "the wheel does not reach the last line";
    // The bar moved by the wheel is shown in the dark theme's colours, without anything painted again.
    RECT bar{};
    {
        RECT frame{};
        GetWindowRect(whatsNew, &frame);
        POINT corner{Harness::ClientSize(whatsNew).cx, 0};
        ClientToScreen(whatsNew, &corner);
        bar = {corner.x - frame.left, corner.y - frame.top, corner.x - frame.left + GetSystemMetrics(SM_CXVSCROLL),
               corner.y - frame.top + Harness::ClientSize(whatsNew).cy};
    }
    // Its track and its thumb, in the theme's face and shadow colours, cover most of it.
    const COLORREF darkFace = WindowLooks::ThemeColour(true, COLOR_BTNFACE);
    const COLORREF darkThumb = WindowLooks::ThemeColour(true, COLOR_BTNSHADOW);
    std::map<COLORREF, int> barColours;
    const auto barIsDark = [&] {
        const Screenshot::Capture shown = Screenshot::ReadDisplay(whatsNew);
        barColours.clear();
        for (int y = bar.top; y < bar.bottom; ++y)
            for (int x = bar.left; x < bar.right; ++x)
                ++barColours[shown.At(x, y)];
        return 2 * (barColours[darkFace] + barColours[darkThumb]) > (bar.right - bar.left) * (bar.bottom - bar.top);
    };
    EXPECT_TRUE(Harness::WaitUntil(barIsDark, 3s)) << [&] {
        std::string colours = "the bar after the wheel shows";
        for (const auto& [colour, count] : barColours)
            if (count * 20 > (bar.right - bar.left) * (bar.bottom - bar.top))
                colours += " " + TextChecks::Hex(colour) + " x" + std::to_string(count);
        return colours + "; the dark theme's are " + TextChecks::Hex(darkFace) + " and " + TextChecks::Hex(darkThumb);
    }();
    Harness::PressKey(whatsNew, VK_HOME);
    EXPECT_TRUE(Harness::WaitUntil(atTheTop)) << "Home does not go back to the top";
    Harness::PressKey(whatsNew, VK_END);
    EXPECT_TRUE(Harness::WaitUntil(lastLineShown)) << "End does not reach the last line";
    Harness::PressKey(whatsNew, VK_HOME);
    ASSERT_TRUE(Harness::WaitUntil(atTheTop));
    for (int page = 0; page < 20; ++page)
        Harness::PressKey(whatsNew, VK_NEXT);
    EXPECT_TRUE(Harness::WaitUntil(lastLineShown)) << "Page Down does not reach the last line";
    Harness::PressKey(whatsNew, VK_HOME);
    ASSERT_TRUE(Harness::WaitUntil(atTheTop));

    // Clicks on the scroll bar (right of the client area) above its down arrow, each a page, until
    // the thumb stands there.
    ASSERT_TRUE(GetWindowLongW(whatsNew, GWL_STYLE) & WS_VSCROLL) << "there is no scroll bar";
    POINT onTheBar{Harness::ClientSize(whatsNew).cx + GetSystemMetrics(SM_CXVSCROLL) / 2,
                   Harness::ClientSize(whatsNew).cy - GetSystemMetrics(SM_CYVSCROLL) - 3};
    ClientToScreen(whatsNew, &onTheBar);
    ASSERT_TRUE(Harness::BringToFront(whatsNew));
    ASSERT_TRUE(Harness::PointerRestsAt(onTheBar, [&](HWND under) { return under == whatsNew; }));
    for (int click = 0; click < 20 && !lastLineShown(); ++click)
    {
        const LONG before = Harness::ChildRect(last).top;
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, inputs, sizeof(INPUT));
        Harness::WaitUntil([&] { return Harness::ChildRect(last).top != before; }, 2s);
    }
    EXPECT_TRUE(lastLineShown()) << "the scroll bar does not reach the last line";
    // What shows at the end is drawn there: the last line has its text.
    const RECT label = Harness::ChildRect(last);
    const TextChecks::Shown shown(whatsNew);
    const RECT lastLine{label.left, label.bottom - 12, label.right, label.bottom};
    EXPECT_GT(shown.Colours(lastLine).size(), 1u) << "the last line is not drawn";
    Harness::SaveWindow(whatsNew, L"whats-new-scrolled");
    EXPECT_TRUE(InsideTheWorkArea(whatsNew));

    // From the top, Tab takes the focus to the link below the view, which comes into view with it.
    const std::vector<HWND> links = Harness::Children(whatsNew, L"SysLink");
    ASSERT_EQ(links.size(), 1u);
    const HWND link = links.front();
    Harness::PressKey(whatsNew, VK_HOME);
    ASSERT_TRUE(Harness::WaitUntil(atTheTop));
    ASSERT_GT(Harness::ChildRect(link).top, Harness::ClientSize(whatsNew).cy) << "the link shows at the top";
    Harness::PressKey(whatsNew, VK_TAB);
    const auto focused = [&] {
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        return GetGUIThreadInfo(GetWindowThreadProcessId(whatsNew, nullptr), &thread) && thread.hwndFocus == link;
    };
    EXPECT_TRUE(Harness::WaitUntil(focused)) << "Tab does not reach the link";
    const auto linkShown = [&] {
        const RECT shownLink = Harness::ChildRect(link);
        return shownLink.top >= 0 && shownLink.bottom <= Harness::ClientSize(whatsNew).cy;
    };
    EXPECT_TRUE(Harness::WaitUntil(linkShown, 5s))
        << "the focused link lies at " << Harness::ChildRect(link).top << " to " << Harness::ChildRect(link).bottom
        << " of a client " << Harness::ClientSize(whatsNew).cy << " high";

    // Home goes back to the top with the link focused, and the top stays when another window was
    // active meanwhile and What's New is activated again, its focus given back to the link.
    Harness::PressKey(whatsNew, VK_HOME);
    const auto linkBelow = [&] { return Harness::ChildRect(link).top >= Harness::ClientSize(whatsNew).cy; };
    EXPECT_TRUE(Harness::WaitUntil(linkBelow)) << "Home does not leave the focused link below the view";
    const LONG linkAtTheTop = Harness::ChildRect(link).top;
    {
        const Owners::OwnedWindow elsewhere(CreateWindowExW(0, L"Static", L"Elsewhere", WS_POPUP | WS_VISIBLE, 0, 0,
                                                            50, 50, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(Harness::BringToFront(elsewhere.get()));
        ASSERT_TRUE(Harness::BringToFront(whatsNew));
        EXPECT_TRUE(Harness::WaitUntil(focused)) << "the focus does not come back to the link";
        // Once the window has handled what came with the focus.
        SendMessageTimeoutW(whatsNew, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
        EXPECT_EQ(Harness::ChildRect(link).top, linkAtTheTop) << "activated again, What's New jumps to its link";
    }
    PostMessageW(whatsNew, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Harness::WaitUntil([&] { return !IsWindow(whatsNew); }));
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
}

TEST_F(SheafinUpdate, InstallDuringAnImportAsksAsACloseDoesAndNoKeepsTheImportAndTheProgram)
{
    OfferHeldDownload();
    // The vanished file holds the import at its question, for as long as the test likes.
    WriteWorkspace({L"gone.txt", L"notes.txt"}, true);
    const HWND window = Start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Harness::WaitUntil([&] { return DownloadAsked(); }, 30s));
    Harness::PostCommand(window, 40036);
    const HWND prompt = WaitForWindow(L"Error");
    ASSERT_NE(prompt, nullptr);
    Release();

    const HWND question = WaitForWindow(L"Import in Progress", 30s);
    ASSERT_NE(question, nullptr) << "the install ended the program without asking";
    Harness::SaveWindow(question, L"import-in-progress");
    Press(question, L"&No");
    ASSERT_TRUE(Harness::WaitUntil([&] { return !IsWindow(question); }));
    // The install is called off once the download it started has been ended and removed: the log
    // says so last.
    EXPECT_TRUE(Harness::WaitUntil([&] { return Logged(L"The install was called off"); }));
    EXPECT_TRUE(sheafin_->IsRunning());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindow(prompt)) << "the import still asks";
    for (const fs::path& download : downloads_)
        EXPECT_FALSE(fs::exists(download.wstring() + L".args")) << "the new program ran";
    EXPECT_TRUE(Logged(L"The install was called off"));
    for (const fs::path& download : downloads_)
        EXPECT_FALSE(fs::exists(download)) << "the download no install runs stays";

    Press(prompt, L"  &Stop import");
    ASSERT_TRUE(Harness::WaitUntil([&] { return !IsWindow(prompt); }));
    // Closed once the stopped run has ended, as its status tells.
    EXPECT_TRUE(Harness::WaitUntil(
        [&] {
            const auto labels = Harness::Children(window, L"Static");
            return std::any_of(labels.begin(), labels.end(), [](HWND label) {
                return IsWindowVisible(label) && Harness::TextOf(label) == L"Cancelled";
            });
        },
        30s));
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close(30s));
}

TEST_F(SheafinUpdate, ClosingTheOptionsDuringADownloadStopsItAndLeavesNothing)
{
    OfferHeldDownload();
    WriteWorkspace({L"notes.txt"}, false);
    const HWND window = Start();
    ASSERT_NE(window, nullptr);
    const HWND options = CheckForUpdatesInTheOptions(window);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(Shows(options, L"Button", L"Install Latest Version", 30s));
    Press(options, L"Install Latest Version");
    const HWND download = WaitForWindow(L"Quillora Download");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(Harness::WaitUntil([&] { return DownloadAsked(); }, 30s));

    PostMessageW(options, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Harness::WaitUntil([&] { return !IsWindow(options) && !IsWindow(download); }));
    Release();
    // The worker's last word, once the answer comes and its window is found gone: the transfer
    // given up, or (had all of it come at once) called off.
    EXPECT_TRUE(Harness::WaitUntil(
        [&] { return Logged(L"ERROR: Download failed: ") || Logged(L"The download was called off"); }, 30s));
    EXPECT_FALSE(AnythingDownloadedOrStarted()) << "a download that the user no longer sees";
    // A box the worker decided on would come as a posted message, at once after its word: it shows
    // once what was posted so far has been handled.
    ASSERT_TRUE(Harness::HandledWhatWasPosted(window));
    EXPECT_EQ(nullptr, WaitForWindow(L"Error", 0s));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
}

TEST_F(SheafinUpdate, InstallOverAProgramThatAnotherKeepsOpenGivesUpAfterItsTriesAndStartsItAgain)
{
    // The old program, kept open by another that no one ends, as a copy of it that stays running
    // would keep it: the install, which nothing told to wait for that one, cannot replace it.
    const fs::path target = (profile_.Root() / L"Installed" / L"Sheafin.exe").make_preferred();
    fs::create_directories(target.parent_path());
    ASSERT_TRUE(CopyFileW(UpdateTest::TestProgram().c_str(), target.c_str(), FALSE));
    const std::string oldProgram = UpdateTest::ReadBytes(target);
    Owners::FileHandle held = UpdateTest::HoldAsARunningProgram(target);
    ASSERT_TRUE(held);
    sheafin_ = std::make_unique<Harness::Program>(Harness::StartOptions{
        .program = SheafinExe(), .arguments = L"/install \"" + target.wstring() + L"\" 1.2.0", .profile = &profile_,
        .environment = {}});
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->WaitForExit(std::chrono::seconds(InstallTries) + 30s))
        << "still trying";
    EXPECT_EQ(oldProgram, UpdateTest::ReadBytes(target));
    EXPECT_EQ(L"\"" + target.wstring() + L"\" /updateNotInstalled", UpdateTest::WaitForRecordedCommandLine(target))
        << "the old program, started again";
    EXPECT_TRUE(Logged(L"Starting the old program again: " + target.wstring()));
    // Once let go, and the old program started again has ended, nothing holds it any more.
    held.reset();
    EXPECT_TRUE(Harness::WaitUntil([&] { return DeleteFileW(target.c_str()) != FALSE; }, 10s)) << GetLastError();
}

TEST_F(SheafinUpdate, ABuildWithoutTheServiceKeyAsksNothingAndSaysSoInTheLogAndTheOptions)
{
    // The program of the build is made without the operator's key.
    const fs::path product = (UpdateTest::BuildFolder() / L"batch_import" / L"Sheafin.exe").make_preferred();
    WriteWorkspace({L"notes.txt"}, true);
    const HWND window = Start(L"", product);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Harness::WaitUntil([&] { return Logged(L"This build cannot check for updates"); }, 20s));
    const HWND options = CheckForUpdatesInTheOptions(window);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(Shows(options, L"Static", L"This build cannot check for updates", 20s));
    const HWND noUpdates = Harness::Child(options, L"Static", L"No updates found");
    EXPECT_FALSE(noUpdates && IsWindowVisible(noUpdates));
    Harness::SaveWindow(options, L"cannot-check");
    EXPECT_FALSE(Logged(L"HTTPS Request")) << "a request was sent";
    EXPECT_FALSE(Logged(L"No updates found"));
    PostMessageW(options, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Harness::WaitUntil([&] { return !IsWindow(options); }));
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
}

TEST_F(SheafinUpdate, APieceOfACutOffDownloadIsRemovedAtTheNextStartAndAFileNoUpdateWroteStays)
{
    // In each place the Downloads folder may be: a piece of a download whose process has ended (4321
    // is no process's number), and the user's own file of the download's name, which no update wrote.
    const auto pieceOf = [](const fs::path& download) { return fs::path(download.wstring() + L".4321-1.partial"); };
    for (const fs::path& download : downloads_)
        if (fs::exists(download.parent_path()))
        {
            std::ofstream(pieceOf(download), std::ios::binary) << "MZ cut off";
            std::ofstream(download, std::ios::binary) << "MZ the user's own";
        }
    WriteWorkspace({L"notes.txt"}, false);
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(Harness::WaitUntil(
        [&] {
            return std::any_of(downloads_.begin(), downloads_.end(), [&](const fs::path& download) {
                return fs::exists(download.parent_path()) && !fs::exists(pieceOf(download));
            });
        },
        10s))
        << "the program's Downloads folder still holds the piece";
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
    std::error_code ignored;
    for (const fs::path& download : downloads_)
    {
        if (fs::exists(download.parent_path()))
        {
            EXPECT_EQ("MZ the user's own", UpdateTest::ReadBytes(download)) << download.string();
        }
        fs::remove(pieceOf(download), ignored);
    }
}

TEST_F(SheafinUpdate, ACheckForUpdatesThatFailsSaysSoWithTheReasonOnTheUpdatesPageAndInTheLog)
{
    // The service is down behind its front door, which answers every request so.
    service_.Set("getVersion.status", "503");
    service_.Set("getVersion.reason", "Service Unavailable");
    WriteWorkspace({L"notes.txt"}, false);
    const HWND window = Start();
    ASSERT_NE(window, nullptr);
    const HWND options = CheckForUpdatesInTheOptions(window);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(Shows(options, L"Static", L"Could not check for updates: Service Unavailable", 20s));
    const HWND noUpdates = Harness::Child(options, L"Static", L"No updates found");
    EXPECT_FALSE(noUpdates && IsWindowVisible(noUpdates)) << "the failed check was shown as no update";
    Harness::SaveWindow(options, L"check-failed");
    EXPECT_TRUE(Logged(L"ERROR: Could not check for updates: Service Unavailable"));
    PostMessageW(options, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Harness::WaitUntil([&] { return !IsWindow(options); }));
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
}

TEST_F(SheafinUpdate, AnUpdateThatCannotBeInstalledWhereTheProgramIsIsNotDownloadedAndTheOptionsSayWhyAndWhere)
{
    // A copy of this Sheafin that may not be changed (read-only, as an installer may leave it) deep
    // in folders whose path is longer than a line of the Updates page; and one made by the fixture
    // of the update tests in a folder no one may add a file to, as a user may not write the folder
    // of a program installed for all users.
    const fs::path readOnly =
        (profile_.Root() / L"Programs-of-the-department" / L"Batch-File-Import-for-all" / L"Sheafin.exe")
            .make_preferred();
    fs::create_directories(readOnly.parent_path());
    ASSERT_TRUE(CopyFileW(SheafinExe().c_str(), readOnly.c_str(), FALSE));
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    const ScopeExit removable([&] { SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL); });
    const fs::path unwritable =
        (UpdateTest::BuildFolder() / L"update-service" / L"unwritable" / L"Sheafin.exe").make_preferred();
    service_.Set("getVersion.body", "1.4.0");
    service_.SetFile("getFile.file", UpdateTest::TestProgram());
    for (const fs::path& program : {readOnly, unwritable})
    {
        SCOPED_TRACE(program.string());
        if (const std::string why = UpdateTest::ReadBytes(program.parent_path() / L"not-locked.txt"); !why.empty())
            GTEST_SKIP() << "the folder could not be locked against writing: " << why;
        WriteWorkspace({L"notes.txt"}, true);
        const HWND window = Start(L"", program);
        ASSERT_NE(window, nullptr);
        const std::wstring why = L"The update cannot be installed in " + program.parent_path().wstring() + L": ";
        // The weekly check stays silent: only the log says why and where.
        // The decision's log line is the check's last step: nothing is downloaded or closed after it.
        EXPECT_TRUE(
            Harness::WaitUntil([&] { return Logged(L"ERROR: Update found, but not installed: " + why); }, 20s));
        EXPECT_TRUE(sheafin_->IsRunning()) << "the program closed for an update that cannot land";
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(DownloadAsked()) << "the update was downloaded";
        EXPECT_EQ(nullptr, WaitForWindow(L"Quillora Download", 0s));

        // A check the user asks for says why and where, and offers no install.
        ExpectTheAskedCheckToSayWhyWithoutInstall(window, why,
                                                  program == readOnly ? L"cannot-install-read-only" : L"cannot-install");
        EXPECT_FALSE(DownloadAsked());
        EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
    }
}

TEST_F(SheafinUpdate, ADownloadsFolderThatCannotBeFoundStopsNoStart)
{
    // The Downloads folder redirected to a share that is offline: a path where nothing is.
    const std::wstring offline = (profile_.Root() / L"Offline share" / L"Downloads").wstring();
    const ScopeExit restore(RedirectDownloads(offline));

    // A newer version is offered to the weekly check, which is due.
    service_.Set("getVersion.body", "1.4.0");
    service_.SetFile("getFile.file", UpdateTest::TestProgram());
    WriteWorkspace({L"notes.txt"}, true);
    const HWND window = Start();
    ASSERT_NE(window, nullptr) << "the program did not open";
    EXPECT_TRUE(Logged(L"ERROR: The Downloads folder could not be found"));

    ExpectNoDownloadAndToBeToldWhy(window, L"The update cannot be downloaded: the Downloads folder could not be found",
                                   L"cannot-download");
    EXPECT_FALSE(fs::exists(offline));
}

TEST_F(SheafinUpdate, ADownloadsFolderThatMayNotBeWrittenIsTreatedAsOneThatCannotBeFound)
{
    // Made by the fixture of the update tests: a folder no one may add a file to, as on a read-only
    // share.
    const fs::path folder = (UpdateTest::BuildFolder() / L"update-service" / L"unwritable").make_preferred();
    if (const std::string why = UpdateTest::ReadBytes(folder / L"not-locked.txt"); !why.empty())
        GTEST_SKIP() << "the folder could not be locked against writing: " << why;
    const ScopeExit restore(RedirectDownloads(folder.wstring()));

    service_.Set("getVersion.body", "1.4.0");
    service_.SetFile("getFile.file", UpdateTest::TestProgram());
    WriteWorkspace({L"notes.txt"}, true);
    const HWND window = Start();
    ASSERT_NE(window, nullptr) << "the program did not open";

    ExpectNoDownloadAndToBeToldWhy(window,
                                   L"The update cannot be downloaded: the Downloads folder may not be written (" +
                                       folder.wstring() + L": ",
                                   L"cannot-download-here");
    EXPECT_FALSE(fs::exists(folder / L"Sheafin.x86.exe"));
}

TEST_F(SheafinUpdate, WhatsNewLeavesTheWindowAnsweringWhileTheServiceIsSlow)
{
    service_.Set("getProductInfo.body",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><Product name=\"Quillora Batch File Import\">"
                 "<Version number=\"1.4.0\" date=\"2026-06-01T00:00:00.000Z\"><Changes>- Faster</Changes></Version>"
                 "<Version number=\"1.3.0\" date=\"2026-01-15T00:00:00.000Z\"><Changes>- First</Changes></Version>"
                 "</Product>");
    WriteWorkspace({L"notes.txt"}, false);
    // What's New after an update, and from the options.
    for (const bool fromTheOptions : {false, true})
    {
        SCOPED_TRACE(fromTheOptions ? "from the options" : "after an update");
        const fs::path release = profile_.Root() / (fromTheOptions ? L"release-options" : L"release-start");
        service_.SetFile("getProductInfo.hold", release);
        const auto asked = [&] {
            size_t count = 0;
            for (const auto& request : service_.Requests())
                count += request.name == "getProductInfo";
            return count;
        };
        const size_t before = asked();
        const HWND window = Start(fromTheOptions ? L"" : L"/showUpdateInfo 1.2.0");
        ASSERT_NE(window, nullptr);
        HWND asking = window;
        if (fromTheOptions)
        {
            Harness::PostCommand(window, 40023);
            asking = WaitForWindow(L"Quillora Batch File Import Options");
            ASSERT_NE(asking, nullptr);
            Press(asking, L"&Show What's New in 1.3.0");
        }
        ASSERT_TRUE(Harness::WaitUntil([&] { return asked() > before; }, 20s)) << "What's New was not asked for";
        // The service holds its answer back: the window that asked goes on taking messages.
        EXPECT_TRUE(Answers(asking)) << "the window waits for the service";
        EXPECT_TRUE(Answers(window));
        std::ofstream(release) << "go";
        const HWND whatsNew = WaitForWindow(L"What's New");
        EXPECT_NE(nullptr, whatsNew);
        if (whatsNew)
        {
            PostMessageW(whatsNew, WM_CLOSE, 0, 0);
            EXPECT_TRUE(Harness::WaitUntil([&] { return !IsWindow(whatsNew); }));
        }
        if (asking != window)
        {
            PostMessageW(asking, WM_CLOSE, 0, 0);
            EXPECT_TRUE(Harness::WaitUntil([&] { return !IsWindow(asking); }));
        }
        EXPECT_EQ(std::optional<DWORD>(0), sheafin_->Close());
    }
}

TEST_F(SheafinUpdate, AnInstallPointedAtAProgramOfAnotherProductLeavesItAsItIs)
{
    // Lumday's program, which a command line that anyone can write names as the target.
    const fs::path target = (profile_.Root() / L"Other Apps" / L"Lumday.exe").make_preferred();
    fs::create_directories(target.parent_path());
    ASSERT_TRUE(CopyFileW(UpdateTest::CalendarTestProgram().c_str(), target.c_str(), FALSE));
    const std::string other = UpdateTest::ReadBytes(target);
    sheafin_ = std::make_unique<Harness::Program>(Harness::StartOptions{
        .program = SheafinExe(), .arguments = L"/install \"" + target.wstring() + L"\" 1.2.0", .profile = &profile_,
        .environment = {}});
    EXPECT_EQ(std::optional<DWORD>(0), sheafin_->WaitForExit(30s));
    EXPECT_EQ(other, UpdateTest::ReadBytes(target)) << "another product's program was replaced";
    EXPECT_TRUE(Logged(L"ERROR: Not installing over " + target.wstring()));
    // A replacement would start Sheafin under the other program's name.
    HWND started = nullptr;
    EXPECT_FALSE(Harness::WaitUntil([&] { return (started = FindWindowW(L"Quillora Window", Title)) != nullptr; }, 3s))
        << "a program was started";
    if (started)
        PostMessageW(started, WM_CLOSE, 0, 0);
}
