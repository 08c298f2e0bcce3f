/*
 * Builds and runs a modal question about one password-protected PDF. The constructor lays out the
 * controls, presets them from the previous answer and then blocks in the modal loop through
 * ShowAtLocation, so the answer is ready once it returns. OnCommand turns clicks, double-clicks
 * and typing into radio state or an answer. CheckOnly keeps one of the four radios checked, and
 * Accept reads the checked one into answer_ before ending the window with IDOK. OnClose swallows
 * the close, so only Accept, a quit message or a handler's exception ends the loop.
 */
#include "batch_import/PasswordDialog.h"

#include "framework/Owners.h"
#include "framework/ui/Containers.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Theme.h"
#include "framework/ui/controls/TextMeasure.h"

#include <algorithm>

namespace
{
// The eye of the show-password toggle, in the light and the dark theme.
constexpr int showPasswordIcon = 393;
constexpr int showPasswordIconDark = 1393;

// Masks each typed character of the password; ShowPassword puts it back after showing the text
// plainly.
constexpr wchar_t passwordCharacter = L'\x25CF';
// All four radio buttons pass this one group name, so they form a single group.
const wchar_t* const radioGroup = L"options";
} // namespace

// Does not return until the dialog has ended, because ShowAtLocation is called modal at the end.
PasswordDialog::PasswordDialog(HWND owner, const std::wstring& path, PasswordAnswer initial)
    : answer_(std::move(initial))
{
    // A background other than COLOR_BTNFACE is painted by the window's own erase handler; style 0
    // has no thick frame, so the dialog gets no size grip.
    Create(owner, COLOR_WINDOW, WS_EX_TOOLWINDOW, 0);
    const float dpi = GetDpiScaleX();
    // The dialog is at least this wide, and wider where a line of it would be cut off.
    const int least = UI::PointsToPixels(262.5f, dpi);
    int width = least;
    {
        // A screen DC lets the text be measured before the dialog's own window is laid out or
        // shown.
        const Owners::WindowDC screen(nullptr);
        Gdiplus::Graphics graphics(screen.get());
        // A long path keeps its file name in view: its folder gives way in the middle.
        const int quotes = UI::MeasureTextWidth(graphics, L"\"\"", UI::FontNormal);
        const std::wstring shown =
            UI::CompactPathToWidth(graphics, path, least - 2 * UI::LargeMargin() - quotes, UI::FontNormal);
        // Build has to run after the compaction, because the label text holds the shown path, and
        // before MeasureUnwrappedWidth, which measures the built controls.
        Build(shown);
        const int content = std::max(UI::MeasureTextWidth(graphics, L"\"" + shown + L"\"", UI::FontNormal),
                                     UI::MeasureUnwrappedWidth(graphics, *GetRootControl()));
        // For example, with least 350, widest content 400 and LargeMargin 15, the width becomes
        // 430.
        width = std::max(least, content + 2 * UI::LargeMargin());
    }

    // The edit box has the focus unless a skip or stop choice is preset; then the preset radio
    // takes it.
    HWND focus = passwordEdit_->hwnd;
    switch (answer_.choice)
    {
    case SkipThisFile:
    case SkipAllProtectedFiles:
    case StopTheImport:
    {
        // Maps each of the three choices to its own radio button.
        const auto& radio = answer_.choice == SkipThisFile ? skipFile_ : answer_.choice == SkipAllProtectedFiles ? skipAll_ : stop_;
        CheckOnly(radio);
        focus = radio->hwnd;
        break;
    }
    // Covers UseThisPassword and any value outside the enum.
    default:
        CheckOnly(usePassword_);
        SetWindowTextW(passwordEdit_->hwnd, answer_.password.c_str());
        // The whole previous password is selected, so typing replaces it.
        SendMessageW(passwordEdit_->hwnd, EM_SETSEL, 0, -1);
        useForAll_->SetChecked(answer_.useForAll);
        break;
    }

    // With height 0 the pass uses the work area's height as the limit, and size.cx comes back as
    // the width passed in.
    SIZE size = LayoutWithMargin(width, 0, UI::LargeMargin(), nullptr);
    // The OK button sits at the right edge of the measured width.
    ok_->margin.left = size.cx - UI::PointsToPixels(75.0f, dpi);
    // Cuts the question first, then the whole choices pane, when the content is taller than the
    // work area allows.
    size = LayoutToFit(width, UI::LargeMargin(), labelPane_, nullptr, choicesPane_);
    // Cut as a whole, the choices keep room for two lines of the question and the password row
    // below them, which has the focus as the dialog opens on a password.
    if (const int least = 2 * label_->TextLineHeight() + UI::Margin() + passwordEdit_->height +
                          2 * GetSystemMetrics(SM_CYEDGE);
        choicesPane_->height > 0 && choicesPane_->height < least)
    {
        // Suppose the line height is 16, Margin 6, the edit 23 and the edge 2: the least is 65, so
        // a pane cut to 40 grows back to 65.
        choicesPane_->height = least;
        // The inner pass lays out with the raised pane, and LayoutInside then lowers the margins
        // if the content still misses room.
        size = LayoutInside(width, UI::LargeMargin(), nullptr, LayoutWithMargin(width, 0, UI::LargeMargin(), nullptr));
        // Where even the least margins leave no room for them, the question's lines give way, down
        // to the pane's own least, so that OK stays inside.
        if (const int missing = MissingHeight(margin_, size); missing > 0)
        {
            // Lays out again with margin_, which LayoutInside may have lowered, rather than
            // LargeMargin.
            choicesPane_->height = std::max(least - missing, choicesPane_->GetLeastHeight());
            size = LayoutWithMargin(width, 0, margin_, nullptr);
        }
    }
    // Centered on the visible part of the owner, with the chosen focus; the loop returns after
    // Accept calls End.
    ShowAtLocation(L"Password Required", size.cx, size.cy, true, focus, nullptr, Center);
}

// The order of each ControlList is the order in which its box container stacks the controls.
void PasswordDialog::Build(const std::wstring& path)
{
    const HWND window = GetHwnd();
    label_ = std::make_shared<UI::Label>(
        window, L"The PDF file at \"" + path + L"\" requires a password to open. Choose an option below:", false);
    // The label is put in its own scroll pane, so LayoutToFit can cut the question alone.
    labelPane_ = std::make_shared<UI::ScrollPane>(label_);
    usePassword_ = std::make_shared<UI::Button>(window, 0, UI::Button::Radio, L"Use this &password:", true, radioGroup);
    passwordEdit_ = std::make_shared<UI::EditBox>(window, nullptr, false);
    passwordEdit_->width = UI::PointsToPixels(90.0f, GetDpiScaleX());
    passwordEdit_->height = UI::ControlHeight();
    SendMessageW(passwordEdit_->hwnd, EM_SETPASSWORDCHAR, passwordCharacter, 0);
    showPassword_ = std::make_shared<UI::Button>(window, 0, UI::Button::PushLikeCheckBox,
                                                 IsDarkMode() ? showPasswordIconDark : showPasswordIcon, nullptr,
                                                 false, 0, true, false);
    // A square toggle, as tall as the edit box beside it.
    showPassword_->width = showPassword_->height = UI::ControlHeight();
    auto row = std::make_shared<UI::BoxContainer>("row1", false, UI::BoxContainer::Centre, UI::Gap(),
                                                  UI::ControlList{usePassword_, passwordEdit_, showPassword_});
    useForAll_ = std::make_shared<UI::Button>(window, 0, UI::Button::CheckBox, 0,
                                              L"&Use this password for all remaining PDF files", false, 0, true, false);
    // Indented under the password row, which it belongs to.
    useForAll_->margin = {UI::LargeMargin(), -UI::Gap(), 0, 0};
    skipFile_ = std::make_shared<UI::Button>(window, 0, UI::Button::Radio, L"Skip printout import for &this file",
                                             false, radioGroup);
    skipAll_ = std::make_shared<UI::Button>(
        window, 0, UI::Button::Radio, L"Skip printout import for &all password protected files", false, radioGroup);
    stop_ = std::make_shared<UI::Button>(window, 0, UI::Button::Radio, L"&Stop import", false, radioGroup);
    // Its IDOK id is what OnCommand tests for an OK click.
    ok_ = std::make_shared<UI::Button>(window, IDOK, UI::Button::Push, 0, L"  &OK  ", false, 0, true, false);
    // OK stays outside this pane, so cutting the choices never hides it.
    choicesPane_ = std::make_shared<UI::ScrollPane>(
        std::make_shared<UI::BoxContainer>("choices", true, UI::BoxContainer::Start, UI::Margin(),
                                           UI::ControlList{labelPane_, row, useForAll_, skipFile_, skipAll_, stop_}));
    SetRootControl(std::make_shared<UI::BoxContainer>("rootContainer", true, UI::BoxContainer::Start, UI::Margin(),
                                                      UI::ControlList{choicesPane_, ok_}));
}

// Marked as handled without End, so the base class's End(2) never runs and the window stays open.
LRESULT PasswordDialog::OnClose(bool& handled)
{
    handled = true;
    return 0;
}

LRESULT PasswordDialog::OnCommand(int id, HWND control, int code, bool& handled)
{
    // ok_ is set late in Build, so commands that arrive before it exists are ignored.
    if (!ok_)
        return 0;
    if (code == BN_CLICKED && UI::IsControlWindow(showPassword_, control))
    {
        handled = true;
        ShowPassword(showPassword_->IsChecked());
        return 0;
    }
    if (code == EN_CHANGE && UI::IsControlWindow(passwordEdit_, control))
    {
        handled = true;
        // Typing a password selects its radio; the test skips a repeated SetChecked call.
        if (!usePassword_->IsChecked())
            CheckOnly(usePassword_);
        return 0;
    }
    // A double-click on a skip or stop radio answers at once with whichever radio is checked by
    // then.
    if (code == BN_DOUBLECLICKED &&
        (UI::IsControlWindow(skipFile_, control) || UI::IsControlWindow(skipAll_, control) ||
         UI::IsControlWindow(stop_, control)))
    {
        handled = true;
        Accept();
        return 0;
    }
    if (id == IDOK && code == BN_CLICKED)
    {
        handled = true;
        Accept();
    }
    return 0;
}

void PasswordDialog::ShowPassword(bool plain)
{
    // 0 removes the mask, and passwordCharacter restores it.
    SendMessageW(passwordEdit_->hwnd, EM_SETPASSWORDCHAR, plain ? 0 : passwordCharacter, 0);
    InvalidateRect(passwordEdit_->hwnd, nullptr, TRUE);
    // Clicking the toggle took the focus; it goes back to the edit box.
    SetFocus(passwordEdit_->hwnd);
}

void PasswordDialog::CheckOnly(const std::shared_ptr<UI::Button>& radio)
{
    // Clears every other radio before checking the chosen one, so at most one stays checked.
    for (const auto& each : {usePassword_, skipFile_, skipAll_, stop_})
        if (each != radio)
            each->SetChecked(false);
    radio->SetChecked(true);
}

void PasswordDialog::Accept()
{
    // Starting from defaults keeps password empty and useForAll false for every choice but
    // UseThisPassword. With no radio checked, the answer is UseThisPassword with an empty
    // password.
    answer_ = PasswordAnswer{};
    if (usePassword_->IsChecked())
    {
        answer_.password = passwordEdit_->GetText();
        answer_.useForAll = useForAll_->IsChecked();
    }
    else if (skipFile_->IsChecked())
        answer_.choice = SkipThisFile;
    else if (skipAll_->IsChecked())
        answer_.choice = SkipAllProtectedFiles;
    else if (stop_->IsChecked())
        answer_.choice = StopTheImport;
    // End hides and destroys the window, which ends the modal loop with IDOK.
    End(IDOK);
}

PasswordAnswer AskForPassword(HWND owner, const std::wstring& path, const PasswordAnswer& initial)
{
    // The whole dialog runs inside the constructor. If the loop ended through a quit message,
    // Accept never ran and answer_ is the initial answer; an exception from a handler is rethrown
    // out of here.
    const auto dialog = std::make_shared<PasswordDialog>(owner, path, initial);
    return dialog->Answer();
}
