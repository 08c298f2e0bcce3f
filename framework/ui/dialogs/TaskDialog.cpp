/*
 * Builds and shows a task dialog of its own: a popup with the program's icon on the left and,
 * beside it, an optional main instruction, optional scrolling content and one large push button
 * per command, each drawn with an arrow glyph. TaskDialogWindow creates and sizes all its controls
 * in its constructor, and Run then shows the window at that size with focus on the first command.
 * A click on a command calls back with the command's index, and an answer of 0 closes the window.
 * Each ShowTaskDialog overload builds on the one above it, narrowing the callback to a simpler
 * result.
 */
#include "framework/ui/dialogs/TaskDialog.h"

#include "framework/streams/Base64Stream.h"
#include "framework/streams/MemoryStream.h"
#include "framework/text/Text.h"
#include "framework/ui/Containers.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/controls/Button.h"
#include "framework/ui/controls/Image.h"
#include "framework/ui/controls/Label.h"
#include "framework/ui/controls/ScrollPane.h"

#include <comdef.h>

#include <algorithm>
#include <memory>

namespace
{
// A right-pointing arrow, 24 x 16 pixels, drawn in front of every command button's text.
constexpr wchar_t arrowGlyph[] =
    L"iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAYAAAAMJL+VAAAAKUlEQVR42mNgGAX0AMZpZ/6D8KglQ8wSmCJK8cBZMGjjYdTwgUv7uAAA"
    L"3oCF4SdMJqgAAAAASUVORK5CYII=";

constexpr int programIconId = 100;
constexpr int commandIdBase = 100;

// Decodes the embedded glyph text through Base64Stream into a GDI+ bitmap. Returns null when GDI+
// cannot read it, and the buttons then show their text alone.
std::unique_ptr<Gdiplus::Bitmap> LoadArrowGlyph()
{
    // The owner takes over the new stream's own reference.
    const IStreamPtr stream(new Base64Stream(std::wstring(arrowGlyph)), false);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(stream.GetInterfacePtr());
    if (bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return bitmap;
}

class TaskDialogWindow : public AutoLayoutWindow
{
public:
    TaskDialogWindow(HWND parent, const wchar_t* mainInstruction, const wchar_t* content,
                     const std::vector<std::wstring>& buttons, TaskDialogCallback callback);

    void Run(const wchar_t* title);
    LRESULT OnCommand(int id, HWND control, int code, bool& handled) override;

private:
    std::shared_ptr<UI::Image> icon_;
    std::shared_ptr<UI::Label> mainInstruction_;
    std::shared_ptr<UI::Label> content_;
    // The content scrolls where the screen has no room for all of it beside the command buttons.
    std::shared_ptr<UI::ScrollPane> contentPane_;
    // The text and the commands scroll together where even the least of the text does not fit
    // beside them: every command then shows whole or not at all.
    std::shared_ptr<UI::ScrollPane> columnPane_;
    std::vector<std::shared_ptr<UI::Button>> commandButtons_;
    bool modal_ = true;
    TaskDialogCallback callback_;
    SIZE size_{};
};

TaskDialogWindow::TaskDialogWindow(HWND parent, const wchar_t* mainInstruction, const wchar_t* content,
                                   const std::vector<std::wstring>& buttons, TaskDialogCallback callback)
    : callback_(std::move(callback))
{
    Create(parent, COLOR_WINDOW, WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, WS_POPUP | WS_BORDER);
    const std::unique_ptr<Gdiplus::Bitmap> arrow = LoadArrowGlyph();

    UI::ControlList buttonControls;
    for (size_t index = 0; index < buttons.size(); ++index)
    {
        // The leading spaces put a gap between the arrow image and the command's text.
        const std::wstring text = L"  " + buttons[index];
        // The button's ID is commandIdBase plus its index, but OnCommand finds the command by the
        // button's window, not by this ID.
        auto button = std::make_shared<UI::Button>(hwnd_, commandIdBase + static_cast<int>(index), UI::Button::Push, 0,
                                                   text.c_str(), false, 0, true, false);
        button->SetFont(UI::FontMedium);
        if (arrow)
            button->SetImage(std::nullopt, *arrow, true);
        commandButtons_.push_back(button);
        buttonControls.push_back(std::move(button));
    }
    auto buttonBox = std::make_shared<UI::BoxContainer>("buttons", true, UI::BoxContainer::Start, UI::Gap(),
                                                        std::move(buttonControls));

    mainInstruction_ = std::make_shared<UI::Label>(hwnd_, HasText(mainInstruction) ? mainInstruction : L"", false,
                                                   UI::Label::Left, UI::FontMedium);
    // An empty or absent text leaves its label hidden, so it takes no room in the column.
    mainInstruction_->visible = HasText(mainInstruction);
    content_ = std::make_shared<UI::Label>(hwnd_, HasText(content) ? content : L"", false, UI::Label::Left,
                                           UI::FontNormal, true);
    content_->visible = HasText(content);
    contentPane_ = std::make_shared<UI::ScrollPane>(content_);
    // The pane follows the label, so missing content leaves no empty scroll area.
    contentPane_->visible = content_->visible;

    const int iconSize = UI::PointsToPixels(24.0f, GetDpiScaleX());
    icon_ = std::make_shared<UI::Image>(hwnd_);
    // The static control's type bits are cleared before SS_ICON is set, so only one type remains
    // and STM_SETICON below applies to it.
    SetWindowLongW(icon_->hwnd, GWL_STYLE,
                   static_cast<LONG>((GetWindowLongW(icon_->hwnd, GWL_STYLE) & ~SS_TYPEMASK) | SS_ICON));
    // Shared: the system keeps the icon, and it must not be destroyed with the control.
    const HANDLE programIcon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(programIconId), IMAGE_ICON,
                                          iconSize, iconSize, LR_SHARED);
    SendMessageW(icon_->hwnd, STM_SETICON, reinterpret_cast<WPARAM>(programIcon), 0);
    icon_->width = iconSize;
    icon_->height = iconSize;

    columnPane_ = std::make_shared<UI::ScrollPane>(std::make_shared<UI::BoxContainer>(
        "column", true, UI::BoxContainer::Start, UI::Margin(),
        UI::ControlList{mainInstruction_, contentPane_, buttonBox}));
    SetRootControl(std::make_shared<UI::BoxContainer>("rootContainer", false, UI::BoxContainer::Start, UI::Margin(),
                                                      UI::ControlList{icon_, columnPane_}));

    // The widest command decides the width; then every command button is made as wide as the rest.
    LayoutWithMargin(2000, 0, UI::LargeMargin(), nullptr);
    // Worked example: with a widest button of 300 pixels, a large margin of 10 and an icon column
    // of 40, the width is the larger of the minimum and 300 + 20 + 40 = 360. Each button is then
    // set back to 360 - 20 - 40 = 300 pixels wide.
    const int iconColumn = iconSize + UI::Margin();
    int width = UI::PointsToPixels(262.5f, GetDpiScaleX());
    for (const auto& button : commandButtons_)
        width = std::max(width, button->GetDesiredSize().width + 2 * UI::LargeMargin() + iconColumn);
    for (const auto& button : commandButtons_)
    {
        button->width = width - 2 * UI::LargeMargin() - iconColumn;
        // Every command gets twice the standard control height, so a long text has room for a
        // second line.
        button->height = 2 * UI::ControlHeight();
    }
    // size_ is the window size that Run shows the dialog at.
    size_ = LayoutToFit(width, UI::LargeMargin(), contentPane_, nullptr, columnPane_);
    // A column that scrolls keeps room for its bar beside the commands, whose width is fixed.
    if (const int wide = GetRootControl()->GetDesiredSize().width + 2 * UI::LargeMargin(); wide > size_.cx)
        size_ = LayoutToFit(wide, UI::LargeMargin(), contentPane_, nullptr, columnPane_);
}

void TaskDialogWindow::Run(const wchar_t* title)
{
    // With no commands, no control is given the focus.
    const HWND focus = commandButtons_.empty() ? nullptr : commandButtons_.front()->hwnd;
    ShowAtLocation(title ? title : L"", size_.cx, size_.cy, modal_, focus, nullptr, Center);
}

LRESULT TaskDialogWindow::OnCommand(int id, HWND control, int code, bool& handled)
{
    // Only button clicks are handled. Every other notification returns 0 and leaves handled
    // unchanged.
    if (code != BN_CLICKED)
        return 0;
    handled = true;
    for (size_t index = 0; index < commandButtons_.size(); ++index)
        if (UI::IsControlWindow(commandButtons_[index], control))
        {
            // Any answer other than 0 keeps the dialog open, so the callback can act and the user
            // can choose again.
            if (callback_(hwnd_, static_cast<unsigned>(index)) == 0)
                OnClose(handled);
            return 0;
        }
    // An IDCANCEL that comes from no control window closes the dialog without calling the
    // callback.
    if (id == IDCANCEL && !control)
        OnClose(handled);
    return 0;
}
} // namespace

void ShowTaskDialog(HWND parent, const wchar_t* title, const wchar_t* mainInstruction, const wchar_t* content,
                    Window::Location, const std::vector<std::wstring>& buttons, bool, bool,
                    const TaskDialogCallback& callback)
{
    auto dialog = std::make_shared<TaskDialogWindow>(parent, mainInstruction, content, buttons, callback);
    dialog->Run(title);
}

bool ShowTaskDialog(HWND parent, const wchar_t* title, const wchar_t* mainInstruction, const wchar_t* content,
                    const std::vector<std::wstring>& buttons, bool, const TaskDialogCallback& callback)
{
    // Set on every callback call, so it tells whether the last answer, the one that closed the
    // dialog, was 0.
    bool chosen = false;
    ShowTaskDialog(parent, title, mainInstruction, content, Window::Center, buttons, true, true,
                   [&](HWND window, unsigned button) {
                       const long result = callback(window, button);
                       chosen = result == 0;
                       return result;
                   });
    return chosen;
}

unsigned ShowTaskDialog(HWND parent, const wchar_t* title, const wchar_t* mainInstruction, const wchar_t* content,
                        const std::vector<std::wstring>& buttons, bool flag)
{
    // buttons.size() stays the result unless a command is clicked, so that value means no command
    // was chosen.
    auto choice = static_cast<unsigned>(buttons.size());
    ShowTaskDialog(parent, title, mainInstruction, content, buttons, flag, [&](HWND, unsigned button) {
        choice = button;
        // Answering 0 means the first click on any command closes the dialog.
        return 0L;
    });
    return choice;
}
