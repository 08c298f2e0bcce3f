/*
 * Builds the two-page options dialog. The printout page lists fixed scales and writes the picked
 * one to the shared config on each selection change. The updates page checks for a newer version,
 * asks for What's New off the dialog's thread, and starts an install that first closes the dialog
 * and its owner. ShowOptionsDialog creates the pages and the dialog window, and only then gives
 * the updates page the dialog's UI channel, which its What's New button uses.
 */
#include "batch_import/OptionsDialog.h"

#include "framework/com/ErrorMessage.h"
#include "framework/log/Log.h"
#include "framework/ui/Containers.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/dialogs/MessageBox.h"
#include "update/Update.h"

#include <algorithm>

namespace
{
// A status line of the updates page may name a product or a path longer than the page is wide.
std::shared_ptr<UI::Label> BreakingWords(std::shared_ptr<UI::Label> label)
{
    label->BreakLongWords();
    return label;
}
} // namespace

// Percent scales offered on the printout page, in display order.
std::vector<uint32_t> PrintoutResolutions() { return {100, 150, 200, 250, 300, 400, 500, 600, 1000}; }

PrintoutOptions::PrintoutOptions(Config& config, std::vector<uint32_t> resolutions)
    : config(config), resolutions(std::move(resolutions))
{
}

std::wstring PrintoutOptions::RowText(uint32_t resolution)
{
    // Shows the scale with its dpi on a 96-dpi base: 150 gives "150% (144 dpi)" and 1000 gives
    // "1000% (960 dpi)".
    return std::to_wstring(resolution) + L"% (" + std::to_wstring(resolution * 96 / 100) + L" dpi)";
}

std::shared_ptr<UI::IControl> PrintoutOptions::CreatePage()
{
    const int columnWidth = UI::PointsToPixels(90.0f, GetDpiScaleX());
    auto label = std::make_shared<UI::Label>(parentWindow, L"Printout &Resolution", true);
    label->width = columnWidth;
    label->height = UI::CheckBoxHeight();
    resolutionCombo = std::make_shared<UI::ComboBox>(parentWindow, 0, false);
    resolutionCombo->width = columnWidth;
    resolutionCombo->height = UI::ComboBoxHeight();
    std::vector<std::wstring> rows;
    for (const uint32_t resolution : resolutions)
        rows.push_back(RowText(resolution));
    resolutionCombo->SetItems(rows);
    const auto selected = std::find(resolutions.begin(), resolutions.end(), config.printoutScale);
    // A stored scale not in the list selects row 0 on screen only; config.printoutScale stays as
    // it was until a row is picked.
    resolutionCombo->SetSelection(selected == resolutions.end() ? 0 : static_cast<int>(selected - resolutions.begin()));

    return std::make_shared<UI::BoxContainer>(
        "rootContainer", true, UI::BoxContainer::Start, UI::Gap(),
        UI::ControlList{
            CreateHeading(L"Printout Options"),
            CreateLabel(L"Word documents, PowerPoint slide decks and PDF files can be imported as printouts. You can "
                        L"choose the resolution for printouts. Larger resolution will have a crisper and more "
                        L"readable printout, but it will increase file size.",
                        false),
            std::make_shared<UI::BoxContainer>("resolutionContainer", false, UI::BoxContainer::Centre, UI::Gap(),
                                               UI::ControlList{label, resolutionCombo})});
}

bool PrintoutOptions::OnCommand(HWND control, int code)
{
    if (code == CBN_SELCHANGE && UI::IsControlWindow(resolutionCombo, control))
    {
        const int row = resolutionCombo->GetSelection();
        // A selection outside the rows, such as -1 for none, leaves the config unchanged.
        if (row >= 0 && row < static_cast<int>(resolutions.size()))
            config.printoutScale = resolutions[row];
    }
    return false;
}

std::shared_ptr<UI::IControl> UpdateOptions::CreatePage()
{
    const ProductIdentity& product = GetRunningProduct();
    // The version is widened byte by byte, which keeps ASCII characters as they are.
    const std::wstring version(product.version.begin(), product.version.end());
    checkButton = std::make_shared<UI::Button>(parentWindow, L"Check for &Updates");
    whatsNewButton = std::make_shared<UI::Button>(parentWindow, (L"&Show What's New in " + version).c_str());
    noUpdatesLabel = BreakingWords(CreateLabel(L"No updates found", false));
    cannotCheckLabel = BreakingWords(CreateLabel(CannotCheckForUpdatesText, false));
    checkFailedLabel = BreakingWords(CreateLabel(L"", false));
    updateFoundLabel = BreakingWords(CreateLabel(L"\n\nAn update to " + product.displayName + L" is found", false));
    notInstallableLabel = BreakingWords(CreateLabel(L"", false));
    installButton = std::make_shared<UI::Button>(parentWindow, L"Install Latest Version");
    // The status lines and the install button start hidden; ShowResult reveals only those that
    // match an answer.
    HideResults();

    // The buttons stand on the edge of the heading and the status lines.
    const std::shared_ptr<UI::Label> heading = CreateHeading(L"Updates");
    auto buttons = std::make_shared<UI::BoxContainer>("buttons", false, UI::BoxContainer::Centre, UI::Gap(),
                                                      UI::ControlList{checkButton, whatsNewButton});
    buttons->margin.left = heading->margin.left;
    installButton->margin.left = heading->margin.left;
    return std::make_shared<UI::BoxContainer>(
        "rootContainer", true, UI::BoxContainer::Start, UI::Gap(),
        UI::ControlList{heading, buttons, noUpdatesLabel, cannotCheckLabel, checkFailedLabel, updateFoundLabel,
                        notInstallableLabel, installButton});
}

void UpdateOptions::HideResults()
{
    // Called before each check, so the lines of an earlier answer do not linger.
    noUpdatesLabel->visible = cannotCheckLabel->visible = checkFailedLabel->visible = updateFoundLabel->visible =
        notInstallableLabel->visible = installButton->visible = false;
}

void UpdateOptions::ShowResult(const VersionCheckResult& result)
{
    if (!result.failure.empty())
    {
        // The person who asked would take "No updates found" for an answer of the service.
        const std::wstring text = L"Could not check for updates: " + result.failure;
        GetLog(true) << L"ERROR: " << text;
        checkFailedLabel->SetText(text);
        checkFailedLabel->visible = true;
        return;
    }
    noUpdatesLabel->visible = !result.updateFound;
    updateFoundLabel->visible = result.updateFound;
    // A reason the update cannot be installed takes precedence over one that it cannot be
    // downloaded.
    const std::wstring& why = result.notInstallable.empty() ? result.notDownloadable : result.notInstallable;
    if (result.updateFound && !why.empty())
    {
        // Offered, the download would fail or end in an install that cannot land: the person who
        // asked learns why and where instead.
        GetLog(true) << L"ERROR: " << why;
        notInstallableLabel->SetText(why);
        notInstallableLabel->visible = true;
        return;
    }
    // The install button appears only when an update is found and neither reason is given.
    installButton->visible = result.updateFound;
}

bool UpdateOptions::OnCommand(HWND control, int code)
{
    if (code != BN_CLICKED)
        return false;
    if (UI::IsControlWindow(checkButton, control))
    {
        HideResults();
        if (!CanCheckForUpdates())
        {
            // Not "No updates found": this build would say that of every version.
            GetLog(true) << CannotCheckForUpdatesText;
            cannotCheckLabel->visible = true;
            return true;
        }
        // CheckForNewerVersion returns its answer directly, and ShowResult shows it at once.
        ShowResult(CheckForNewerVersion(GetProductName()));
        return true;
    }
    if (UI::IsControlWindow(whatsNewButton, control))
    {
        // The service is asked off this thread, so that the dialog answers while it does; the
        // button waits for the answer, so that one press shows one window.
        const HWND dialog = parentWindow;
        const std::shared_ptr<UI::Button> button = whatsNewButton;
        // done re-enables the button only while its window still exists, since the dialog can
        // close before the answer comes.
        const auto done = [button] {
            if (button->hwnd && IsWindow(button->hwnd))
                EnableWindow(button->hwnd, TRUE);
        };
        EnableWindow(button->hwnd, FALSE);
        try
        {
            ShowWhatsNewWhenReady(channel, dialog, GetProductName(), std::nullopt, true,
                                  [dialog, done](const std::wstring& failure) {
                                      done();
                                      if (!failure.empty())
                                          ShowErrorMessage(dialog, failure);
                                  });
        }
        catch (const _com_error& error)
        {
            // A COM error thrown at the start re-enables the button and is shown in a box.
            done();
            ShowComErrorMessage(dialog, error);
        }
        return false;
    }
    if (UI::IsControlWindow(installButton, control))
    {
        const HWND dialog = parentWindow;
        const HWND owner = GetWindow(dialog, GW_OWNER);
        // The callback closes the dialog and then the owner. It returns true, letting the install
        // go on, only when the owner is gone afterwards or there was none.
        InstallUpdates(dialog, [dialog, owner] {
            if (IsWindow(dialog))
                SendMessageW(dialog, WM_CLOSE, 0, 0);
            if (owner && IsWindow(owner))
                SendMessageW(owner, WM_CLOSE, 0, 0);
            // The main window stays when the user keeps a running import: then nothing is installed.
            return !(owner && IsWindow(owner));
        });
        return false;
    }
    return false;
}

void ShowOptionsDialog(HWND owner, Config& config, int firstPage)
{
    std::vector<std::unique_ptr<UI::Tab>> pages;
    pages.push_back(std::make_unique<PrintoutOptions>(config, PrintoutResolutions()));
    auto updates = std::make_unique<UpdateOptions>();
    // The reference stays valid after the move, because moving a unique_ptr leaves the page at its
    // address.
    UpdateOptions& updatePage = *updates;
    pages.push_back(std::move(updates));
    auto dialog = std::make_shared<UI::TabbedDialog>(std::move(pages), UI::PointsToPixels(375.0f, GetDpiScaleX()),
                                                     UI::PointsToPixels(225.0f, GetDpiScaleX()), true);
    // The dialog is owned by the owner's root window, so a child handle passed in still yields the
    // top-level owner.
    dialog->Create(owner ? GetAncestor(owner, GA_ROOT) : nullptr, COLOR_WINDOW, WS_EX_TOOLWINDOW, 0);
    // Set after Create, which makes the dialog that provides the channel, and before Show, whose
    // pages may use it.
    updatePage.channel = dialog->GetUiChannel();
    SetWindowTextW(dialog->GetHwnd(), L"Quillora");
    dialog->Show(L"Quillora Batch File Import Options", firstPage);
}
