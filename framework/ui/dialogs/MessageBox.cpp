/*
 * Shows a message with an optional form of items above a right-aligned row of buttons, and returns
 * the id the box ends with. MessageWnd makes one left label and one right value control for each
 * item, null where the kind has none, so both vectors index like the items; CreateButtons then
 * adds the buttons and appends the default one to the right-hand list. Control notifications write
 * into each item's value string, Validate enables the default button and calls the callback, which
 * may change the items, and Layout pushes the items back into the controls before it measures and
 * arranges them. A _com_error from the callback ends the box and is thrown again by
 * ShowMessageForm.
 */
#include "framework/ui/dialogs/MessageBox.h"

#include "framework/com/ErrorMessage.h"
#include "framework/text/DateTime.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Theme.h"
#include "framework/ui/Window.h"
#include "framework/ui/controls/ColorPicker.h"
#include "framework/ui/controls/ComboBox.h"
#include "framework/ui/controls/DateTimePicker.h"
#include "framework/ui/controls/EditBox.h"
#include "framework/ui/controls/PaintBuffer.h"
#include "framework/ui/controls/ScrollPane.h"
#include "framework/ui/controls/TextMeasure.h"
#include "framework/xml/Colors.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <utility>

// When set, ShowMessageForm hands every call to it and makes no window.
MessageBoxOverrideFunction MessageBoxOverride;

namespace
{
// Points to pixels at the horizontal DPI scale.
int Pt(float points) { return UI::PointsToPixels(points, GetDpiScaleX()); }

// Button windows get ids of their own: a child with id IDOK or IDCANCEL would make the keyboard's
// Enter and Escape look like a click on it.
constexpr int buttonControlIdBase = 1000;

// The kinds whose empty value keeps the default button disabled, unless the item is optional.
bool IsEditKind(MessageItemKind kind)
{
    return kind == MessageItemKind::Edit || kind == MessageItemKind::MultiLineEdit ||
           kind == MessageItemKind::EditableComboBox;
}

// A check box or radio button shows its label as its own caption; every other kind with a label
// gets one in the left column.
bool HasLeftLabel(const MessageItem& item)
{
    return !item.label.empty() && item.kind != MessageItemKind::CheckBox && item.kind != MessageItemKind::RadioButton;
}

// The first option picks the mode: "time", "datetime", and anything else or no option at all gives
// a long date.
int PickerMode(const MessageItem& item)
{
    const std::wstring mode = item.options.empty() ? std::wstring() : item.options.front();
    if (mode == L"time")
        return UI::DateTimePicker::Time;
    if (mode == L"datetime")
        return UI::DateTimePicker::DateAndTime;
    return UI::DateTimePicker::LongDate;
}

// -1 where value is not among options.
int IndexOf(const std::vector<std::wstring>& options, const std::wstring& value)
{
    const auto found = std::find(options.begin(), options.end(), value);
    return found == options.end() ? -1 : static_cast<int>(found - options.begin());
}

class MessageWnd : public Window
{
public:
    MessageWnd(HWND parent, std::vector<MessageItem>* items, bool resizable, int textWidth, MessageWndCallback callback,
               const std::set<int>& buttonIds, int defaultButtonId, IMessageBoxDataProvider& provider,
               const std::wstring& text);

    unsigned long Run(const wchar_t* title);
    // The exchange leaves nullopt behind, so the error is handed out once.
    std::optional<_com_error> TakeError() { return std::exchange(error_, std::nullopt); }

    LRESULT OnPaint(bool& handled) override;
    LRESULT OnSize(int width, int height, bool& handled) override;
    LRESULT OnClose(bool& handled) override;
    LRESULT OnCommand(int id, HWND control, int code, bool& handled) override;
    LRESULT OnNotify(NMHDR* header) override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(const MSG& message) override;

private:
    // items_ is null for a plain message, which then has no rows.
    size_t ItemCount() const { return items_ ? items_->size() : 0; }
    MessageItem& Item(size_t index) { return (*items_)[index]; }
    void BuildForm(const std::wstring& text);
    void CreateButtons(const std::set<int>& ids, int defaultId);
    // What a layout pass needs of the items and buttons as they are now.
    struct FormMeasure
    {
        // The left column's width with both margins, or 0 where no item has a left label.
        int labelColumn = 0;
        int valueX = 0;
        // The height given to the text together with the gap below it; less than the whole text
        // where the work area is short.
        int textBlock = 0;
        int rowsTop = 0;
        // rows counts visible items only; tallRows and tallWeights count the multi-line edits and
        // add up their heights.
        int rows = 0;
        int rowGaps = 0;
        int tallRows = 0;
        int tallWeights = 0;
        // The shown buttons in id order, with their widths.
        std::vector<std::pair<UI::Button*, int>> buttons;
        int buttonsWidth = 0;
    };

    void RefreshControls();
    // Also sets the minimum client size.
    FormMeasure MeasureForm() { return MeasureFormAt(UI::Margin()); }
    FormMeasure MeasureFormAt(int margin);
    void Layout(int clientWidth, int clientHeight);
    void ArrangeRows(const FormMeasure& form, int clientWidth, int clientHeight, HDWP& defer, HWND& insertAfter);
    void ArrangeButtons(const FormMeasure& form, int clientWidth, int clientHeight, HDWP& defer, HWND& insertAfter);
    void LayoutToClient();
    void Validate(std::optional<size_t> changedItem);
    bool CallBack(MessageWndEventKind what, int32_t value);
    // Only the items' own controls: the default button that ends the right-column list is no item.
    std::optional<size_t> FindItem(HWND control) const;
    std::optional<int> FindButton(HWND control) const;
    void OnItemCommand(size_t index, int code);
    void OnRadioChecked(size_t index);
    void StoreValue(size_t index, std::wstring value);
    void PressButton(int id);
    void PickSwatchColor(size_t index);
    void PaintSwatch(size_t index);

    std::shared_ptr<UI::Label> textLabel_;
    // The text scrolls where the screen has no room for all of it above the form and the buttons.
    std::shared_ptr<UI::ScrollPane> textPane_;
    std::vector<std::shared_ptr<UI::Label>> leftControls_;
    std::vector<std::shared_ptr<UI::WindowsControl>> rightControls_;
    std::map<int, std::shared_ptr<UI::Button>> buttons_;
    std::shared_ptr<UI::Button> defaultButton_;
    int defaultButtonId_ = -1;
    size_t buttonCount_ = 0;
    std::vector<MessageItem>* items_;
    bool resizable_;
    int textWidth_;
    // The text label's height at textWidth_, measured once in BuildForm.
    int textHeight_ = 0;
    // The least client size, used by WM_GETMINMAXINFO and Run.
    int minWidth_ = 0;
    int minHeight_ = 0;
    // The margin around and between the parts: less than UI::Margin() only in a work area too short
    // for the box.
    int margin_ = UI::Margin();
    MessageWndCallback callback_;
    IMessageBoxDataProvider& provider_;
    // The first WM_SIZE clears it and posts the first validation.
    bool firstSize_ = true;
    // Commands that the controls send while they are made are not the user's.
    bool built_ = false;
    std::optional<_com_error> error_;
    // For a provider that keeps no custom colours: the colour dialog needs a table all the same.
    COLORREF ownCustomColors_[16];
};

MessageWnd::MessageWnd(HWND parent, std::vector<MessageItem>* items, bool resizable, int textWidth,
                       MessageWndCallback callback, const std::set<int>& buttonIds, int defaultButtonId,
                       IMessageBoxDataProvider& provider, const std::wstring& text)
    : items_(items), resizable_(resizable), textWidth_(::ScaleToDpi(textWidth)), callback_(std::move(callback)),
      provider_(provider)
{
    std::fill(std::begin(ownCustomColors_), std::end(ownCustomColors_), RGB(0xFF, 0xFF, 0xFF));
    // A resizable box gets a sizing frame and a maximize box; otherwise it is a tool window with
    // no extra style.
    if (resizable)
        Create(parent, COLOR_WINDOW, WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, WS_THICKFRAME | WS_MAXIMIZEBOX);
    else
        Create(parent, COLOR_WINDOW, WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, 0);
    BuildForm(text);
    CreateButtons(buttonIds, defaultButtonId);
    // built_ turns on only once every item and button exists, so Layout and OnCommand ignore what
    // comes before. Layout(0, 0) then measures and sets the least size that Run passes on, but it
    // arranges nothing.
    built_ = true;
    Layout(0, 0);
}

void MessageWnd::BuildForm(const std::wstring& text)
{
    textLabel_ = std::make_shared<UI::Label>(hwnd_, text, false, UI::Label::Left, 0, true);
    // An empty text hides the label and keeps textHeight_ at 0.
    textLabel_->visible = !text.empty();
    textPane_ = std::make_shared<UI::ScrollPane>(textLabel_);
    if (!text.empty())
    {
        // A 1x1 bitmap only lends a Graphics to measure with.
        Gdiplus::Bitmap pixel(1, 1);
        Gdiplus::Graphics graphics(&pixel);
        // The label prepares its link colours for the theme as it is measured.
        textLabel_->Measure(graphics, textWidth_, 0);
        textHeight_ = textLabel_->GetDesiredSize().height;
    }

    // Only an edit that is the first item with a value control has its text selected; an edit
    // after a check box, for one, is not.
    bool firstValueControl = true;
    // Each groupStart radio opens a new group, named messageGroup followed by its number.
    size_t group = 0;
    for (size_t index = 0; index < ItemCount(); ++index)
    {
        MessageItem& item = Item(index);
        std::shared_ptr<UI::Label> label;
        if (HasLeftLabel(item))
            label = std::make_shared<UI::Label>(hwnd_, item.label, item.kind != MessageItemKind::LabelOnly);
        else if (item.kind == MessageItemKind::LabelOnly)
            label = std::make_shared<UI::Label>(hwnd_, item.label, false);

        std::shared_ptr<UI::WindowsControl> control;
        switch (item.kind)
        {
        case MessageItemKind::Edit:
        case MessageItemKind::MultiLineEdit:
        {
            auto edit = std::make_shared<UI::EditBox>(hwnd_, item.value.c_str(),
                                                      item.kind == MessageItemKind::MultiLineEdit);
            if (!item.cueBanner.empty())
                SendMessageW(edit->hwnd, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(item.cueBanner.c_str()));
            if (item.readOnly)
                SendMessageW(edit->hwnd, EM_SETREADONLY, TRUE, 0);
            // The range 0 to -1 selects the whole text.
            if (!item.value.empty() && firstValueControl)
                SendMessageW(edit->hwnd, EM_SETSEL, 0, -1);
            control = edit;
            break;
        }
        case MessageItemKind::CheckBox:
        {
            auto check = std::make_shared<UI::Button>(hwnd_, 0, UI::Button::CheckBox, 0, item.label.c_str(), false, 0,
                                                      true, false);
            // Only the string "true" checks a box; any other value leaves it clear.
            check->SetChecked(item.value == L"true");
            control = check;
            break;
        }
        case MessageItemKind::RadioButton:
        {
            if (item.groupStart)
                ++group;
            auto radio = std::make_shared<UI::Button>(hwnd_, 0, UI::Button::Radio, item.label.c_str(), item.groupStart,
                                                      L"messageGroup" + std::to_wstring(group));
            radio->SetChecked(item.value == L"true");
            control = radio;
            break;
        }
        case MessageItemKind::DropDownList:
        case MessageItemKind::EditableComboBox:
        {
            const bool editable = item.kind == MessageItemKind::EditableComboBox;
            auto combo = std::make_shared<UI::ComboBox>(hwnd_, 0, editable);
            combo->SetItems(item.options);
            // An editable combo shows the value as free text; a list selects the option that
            // matches it, -1 where none does.
            if (editable)
                SetWindowTextW(combo->hwnd, item.value.c_str());
            else
                combo->SetSelection(IndexOf(item.options, item.value));
            control = combo;
            break;
        }
        case MessageItemKind::ColorSwatch:
            control = std::make_shared<UI::Button>(hwnd_, 0, UI::Button::Push, 0, nullptr, false, 2, true, false);
            break;
        case MessageItemKind::DateTimeField:
            control = std::make_shared<UI::DateTimePicker>(hwnd_, 0, PickerMode(item),
                                                           ParseDateTime(item.value).value_or(DateTime()));
            break;
        case MessageItemKind::LabelOnly:
        default: break;
        }

        // Both the label and the value control follow the item's enabled and visible flags.
        for (const std::shared_ptr<UI::WindowsControl>& created :
             {std::static_pointer_cast<UI::WindowsControl>(label), control})
            if (created)
            {
                created->Enable(item.enabled);
                created->visible = item.visible;
            }
        if (control)
            firstValueControl = false;
        // Pushed even when null, so leftControls_[i] and rightControls_[i] belong to item i.
        leftControls_.push_back(std::move(label));
        rightControls_.push_back(std::move(control));
        // PaintSwatch reads rightControls_[index], so it runs after the push.
        if (item.kind == MessageItemKind::ColorSwatch)
            PaintSwatch(index);
    }
}

// Buttons are made in the set's ascending id order, each with control id 1000 plus its id and the
// provider's caption; the default one is also appended to rightControls_ after every item's entry.
void MessageWnd::CreateButtons(const std::set<int>& ids, int defaultId)
{
    for (const int id : ids)
    {
        const bool isDefault = id == defaultId;
        const std::wstring caption = provider_.GetButtonText(id);
        auto button = std::make_shared<UI::Button>(hwnd_, buttonControlIdBase + id,
                                                   isDefault ? UI::Button::DefaultPush : UI::Button::Push, 0,
                                                   caption.c_str(), false, 2, true, false);
        if (isDefault)
        {
            defaultButton_ = button;
            defaultButtonId_ = id;
        }
        buttons_[id] = std::move(button);
    }
    buttonCount_ = buttons_.size();
    if (defaultButton_)
        rightControls_.push_back(defaultButton_);
}

void MessageWnd::PaintSwatch(size_t index)
{
    // An entry that is not a button is left as it is.
    auto* button = dynamic_cast<UI::Button*>(rightControls_[index].get());
    if (!button)
        return;
    // A 36 by 12 swatch at the DPI scale, cleared with the item's parsed colour read as ARGB.
    Gdiplus::Bitmap swatch(::ScaleToDpi(36), ::ScaleToDpi(12), PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&swatch);
        graphics.Clear(Gdiplus::Color(static_cast<Gdiplus::ARGB>(ParseColor(Item(index).value))));
    }
    button->SetImage(std::nullopt, swatch, false);
}

// Runs on every Layout, so values and visibility that the callback sets on the items show in the
// controls.
void MessageWnd::RefreshControls()
{
    for (size_t index = 0; index < ItemCount(); ++index)
    {
        const MessageItem& item = Item(index);
        const std::shared_ptr<UI::WindowsControl>& control = rightControls_[index];
        for (UI::IControl* created : {static_cast<UI::IControl*>(leftControls_[index].get()),
                                      static_cast<UI::IControl*>(control.get())})
            if (created)
                created->visible = item.visible;
        if (!control)
            continue;
        switch (item.kind)
        {
        case MessageItemKind::Edit:
        case MessageItemKind::MultiLineEdit:
            // Only a change: setting the text notifies, and the notice would validate again.
            if (UI::GetWindowTextString(control->hwnd) != item.value)
                SetWindowTextW(control->hwnd, item.value.c_str());
            break;
        case MessageItemKind::CheckBox:
        case MessageItemKind::RadioButton:
        {
            auto* button = static_cast<UI::Button*>(control.get());
            // Set only on a change, as the edits are.
            if (button->IsChecked() != (item.value == L"true"))
                button->SetChecked(item.value == L"true");
            break;
        }
        case MessageItemKind::DropDownList:
            static_cast<UI::ComboBox*>(control.get())->SetSelection(IndexOf(item.options, item.value));
            break;
        case MessageItemKind::EditableComboBox:
        {
            // Setting the text resets the caret, so the selection read before is put back after.
            DWORD start = 0;
            DWORD end = 0;
            SendMessageW(control->hwnd, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            SetWindowTextW(control->hwnd, item.value.c_str());
            SendMessageW(control->hwnd, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
            break;
        }
        default: break;
        }
    }
}

// Measures at the given margin and stores it in margin_, so the layout that follows uses the same
// one; sets minWidth_ and minHeight_; in a work area too short for the box it calls itself again
// with a smaller margin.
MessageWnd::FormMeasure MessageWnd::MeasureFormAt(int margin)
{
    margin_ = margin;
    const int gap = UI::Gap();
    Gdiplus::Bitmap pixel(1, 1);
    Gdiplus::Graphics graphics(&pixel);
    FormMeasure form;

    // Columns: the labels' own, then the value controls.
    int widestLabel = 0;
    int widestLabelOnly = 0;
    int valueMinimum = 0;
    int extra = 0;
    for (size_t index = 0; index < ItemCount(); ++index)
    {
        const MessageItem& item = Item(index);
        if (!item.visible)
            continue;
        ++form.rows;
        // Each multi-line edit asks for its own height, scaled to DPI, on top of a row, and that
        // height weighs its share of spare space; a negative height counts as 0.
        if (item.kind == MessageItemKind::MultiLineEdit)
        {
            ++form.tallRows;
            form.tallWeights += std::max(item.height, 0);
            extra += ::ScaleToDpi(std::max(item.height, 0));
        }
        if (const auto& label = leftControls_[index])
        {
            const int width = label->TextWidth(graphics);
            // A LabelOnly label spans the whole width, so it counts only toward the least width,
            // not the label column.
            int& widest = item.kind == MessageItemKind::LabelOnly ? widestLabelOnly : widestLabel;
            widest = std::max(widest, width);
        }
        if (!rightControls_[index])
            continue;
        // A check or radio needs its text, its box and two gaps; a swatch needs 45 points and any
        // other control 112.5.
        if (item.kind == MessageItemKind::CheckBox || item.kind == MessageItemKind::RadioButton)
            valueMinimum = std::max(valueMinimum, UI::MeasureWindowTextWidth(graphics, rightControls_[index]->hwnd, 0) +
                                                      UI::CheckBoxHeight() + 2 * gap);
        else
            valueMinimum = std::max(valueMinimum, Pt(item.kind == MessageItemKind::ColorSwatch ? 45.0f : 112.5f));
    }
    form.labelColumn = widestLabel ? widestLabel + 2 * margin : 0;
    // Without left labels the values start at the margin.
    form.valueX = form.labelColumn ? form.labelColumn : margin;

    for (const auto& [id, button] : buttons_)
    {
        if (!button->visible)
            continue;
        // Each button fits its text with a margin on both sides and is at least 45 points wide,
        // with a gap between neighbours.
        const int width = std::max(UI::MeasureWindowTextWidth(graphics, button->hwnd, 0) + 2 * margin, Pt(45.0f));
        form.buttonsWidth += (form.buttons.empty() ? 0 : gap) + width;
        form.buttons.emplace_back(button.get(), width);
    }

    form.textBlock = textLabel_->visible ? textHeight_ + gap : 0;
    // With text the order is margin, text, gap, margin, then the rows; without text the rows start
    // at the margin.
    form.rowsTop = margin + form.textBlock + (textLabel_->visible ? margin : 0);
    form.rowGaps = form.rows > 1 ? (form.rows - 1) * gap : 0;
    // The widest of the text, the value column, a LabelOnly label and the buttons, each with its
    // margins: textWidth_ 400 and margin 10 give at least 420.
    minWidth_ = std::max({textLabel_->visible ? textWidth_ + 2 * margin : 0, form.valueX + valueMinimum + margin,
                          widestLabelOnly + 2 * margin, form.buttonsWidth + 2 * margin});
    // The rows at ControlHeight, the edits' extra height, the gaps and a margin below the last
    // row; minHeight_ adds the button row with a margin above and below it.
    const int formHeight = form.rowsTop + form.rows * UI::ControlHeight() + extra + form.rowGaps +
                           (form.rows ? margin : 0);
    minHeight_ = formHeight + UI::ButtonHeight() + 2 * margin;
    // The least height is what the system grows the box back to after placing it: no more than
    // the work area it shows on leaves. The text gives up what is missing, down to the least
    // height that shows it cut.
    if (const int missing = minHeight_ - GetWorkAreaClientHeight(); missing > 0 && form.textBlock > 0)
    {
        // Missing 100 with a 300 text block and a least height of 60 cuts 100 and fits; missing
        // 100 with a block of 120 cuts only 60 and leaves 40 to the margins.
        const int cut = std::clamp(form.textBlock - textPane_->GetLeastHeight(), 0, missing);
        form.textBlock -= cut;
        form.rowsTop -= cut;
        minHeight_ -= cut;
        // Where even that does not fit, the margins give way, down to half a gap: the box stays
        // inside the work area with its buttons.
        if (const int left = missing - cut; left > 0 && margin > UI::Gap() / 2)
            return MeasureFormAt(std::max(margin - (left + 3) / 4, UI::Gap() / 2));
    }
    return form;
}

void MessageWnd::Layout(int clientWidth, int clientHeight)
{
    if (!built_)
        return;
    // Items are pushed into the controls before they are measured, so the measure sees the values
    // and visibility as they are now.
    RefreshControls();
    FormMeasure form = MeasureForm();
    // The constructor's call, with a zero client, stops here once the least size is set.
    if (clientWidth <= 0 || clientHeight <= 0)
        return;
    // A box made taller than its least height gives its text back what it gave up first.
    const int wholeText = textLabel_->visible ? textHeight_ + UI::Gap() : 0;
    // The text gets back at most what it gave up and what the client has above its least height: a
    // 300 text, a block of 200 and 50 spare pixels give 250.
    if (const int grow = std::min(wholeText - form.textBlock, clientHeight - minHeight_); grow > 0)
    {
        form.textBlock += grow;
        form.rowsTop += grow;
    }
    // The count only hints at how many windows get queued: a label and a control per item, the
    // buttons and the pane.
    HDWP defer = BeginDeferWindowPos(static_cast<int>(2 * ItemCount() + buttons_.size() + 1));
    // Null puts the first window at the top of the z-order, and each Arrange chains the next one
    // after it: text, then rows, then buttons.
    HWND insertAfter = nullptr;
    textPane_->Arrange(margin_, margin_, clientWidth - 2 * margin_, form.textBlock, defer,
                       insertAfter, true);
    ArrangeRows(form, clientWidth, clientHeight, defer, insertAfter);
    ArrangeButtons(form, clientWidth, clientHeight, defer, insertAfter);
    if (defer)
        EndDeferWindowPos(defer);
}

void MessageWnd::ArrangeRows(const FormMeasure& form, int clientWidth, int clientHeight, HDWP& defer,
                             HWND& insertAfter)
{
    const int gap = UI::Gap();
    const int margin = margin_;
    const int row = UI::ControlHeight();
    const int labelHeight = UI::CheckBoxHeight();
    const int labelDrop = Pt(1.5f);
    // What the button strip, the text and the other rows leave is shared by the multi-line edits.
    const int tallSpace = std::max(clientHeight - Pt(36.0f) - margin - form.rowsTop - form.rowGaps -
                                       (form.rows - form.tallRows) * row,
                                   0);
    int y = form.rowsTop;
    for (size_t index = 0; index < ItemCount(); ++index)
    {
        const MessageItem& item = Item(index);
        UI::WindowsControl* label = leftControls_[index].get();
        UI::WindowsControl* control = rightControls_[index].get();
        if (!item.visible)
        {
            // A hidden item is arranged hidden with no size and takes no row.
            for (UI::WindowsControl* hidden : {label, control})
                if (hidden)
                    hidden->Arrange(0, 0, 0, 0, defer, insertAfter, false);
            continue;
        }
        int height = row;
        if (item.kind == MessageItemKind::MultiLineEdit)
            height = std::max(row, form.tallWeights ? tallSpace * std::max(item.height, 0) / form.tallWeights
                                                    : tallSpace / form.tallRows);
        if (label)
        {
            // A LabelOnly label spans the client between the margins; other labels fill the label
            // column less a margin and a gap.
            const int width = item.kind == MessageItemKind::LabelOnly ? clientWidth - 2 * margin
                                                                        : form.labelColumn - margin - gap;
            // Labels, checks and radios sit 1.5 points lower, at check-box height.
            label->Arrange(margin, y + labelDrop, width, labelHeight, defer, insertAfter, true);
        }
        if (control)
        {
            const int x = form.valueX;
            const int width = clientWidth - x - margin;
            switch (item.kind)
            {
            case MessageItemKind::CheckBox:
            case MessageItemKind::RadioButton:
                control->Arrange(x, y + labelDrop, width, labelHeight, defer, insertAfter, true);
                break;
            case MessageItemKind::DropDownList:
            case MessageItemKind::EditableComboBox:
                // A combo box's window height includes its dropped list.
                control->Arrange(x, y, width, UI::ComboBoxHeight() * 8, defer, insertAfter, true);
                break;
            case MessageItemKind::DateTimeField:
                control->Arrange(x, y, width, UI::ComboBoxHeight(), defer, insertAfter, true);
                break;
            case MessageItemKind::ColorSwatch:
                // The swatch is at most 45 points wide.
                control->Arrange(x, y, std::min(width, Pt(45.0f)), row, defer, insertAfter, true);
                break;
            default: control->Arrange(x, y, width, height, defer, insertAfter, true); break;
            }
        }
        // y moves by this row's own height, so a tall edit pushes down the rows below it.
        y += height + gap;
    }
}

void MessageWnd::ArrangeButtons(const FormMeasure& form, int clientWidth, int clientHeight, HDWP& defer,
                                HWND& insertAfter)
{
    // Hidden buttons are hidden in the chain first, ahead of the shown ones.
    for (const auto& [id, button] : buttons_)
        if (!button->visible)
            button->Arrange(0, 0, 0, 0, defer, insertAfter, false);
    // Buttons are right-aligned at the bottom: client 400, margin 10 and 200 of buttons start at
    // 190.
    int x = clientWidth - margin_ - form.buttonsWidth;
    const int top = clientHeight - (UI::ButtonHeight() + margin_);
    for (const auto& [button, width] : form.buttons)
    {
        button->Arrange(x, top, width, UI::ButtonHeight(), defer, insertAfter, true);
        x += width + UI::Gap();
    }
}

void MessageWnd::LayoutToClient()
{
    if (!hwnd_)
        return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    Layout(client.right, client.bottom);
    // No erase: OnPaint fills the whole client from its own buffer.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

unsigned long MessageWnd::Run(const wchar_t* title)
{
    // The focus goes to the first item with a value control, else to the default button, else to
    // none.
    HWND focus = nullptr;
    for (size_t index = 0; index < ItemCount() && !focus; ++index)
        if (rightControls_[index])
            focus = rightControls_[index]->hwnd;
    if (!focus && defaultButton_)
        focus = defaultButton_->hwnd;
    // The least size set by the constructor's Layout goes to ShowAtLocation.
    return ShowAtLocation(title ? title : L"", minWidth_, minHeight_, true, focus, nullptr, Center);
}

bool MessageWnd::CallBack(MessageWndEventKind what, int32_t value)
{
    // The event hands the callback the controls as well as the value.
    const MessageWndEvent event{value, what, leftControls_, rightControls_, buttons_};
    return callback_(event);
}

void MessageWnd::Validate(std::optional<size_t> changedItem)
{
    // ok stops at the first enabled, required edit-kind item left empty, and the default button is
    // enabled only where there is none.
    bool ok = true;
    for (size_t index = 0; index < ItemCount() && ok; ++index)
    {
        const MessageItem& item = Item(index);
        const std::shared_ptr<UI::WindowsControl>& control = rightControls_[index];
        if (control && control->IsEnabled() && IsEditKind(item.kind) && !item.optional && item.value.empty())
            ok = false;
    }
    if (defaultButton_)
        defaultButton_->Enable(ok);
    // Without a callback nothing is laid out again here.
    if (!callback_)
        return;
    try
    {
        if (changedItem)
            CallBack(MessageWndEventKind::ItemChanged, static_cast<int32_t>(*changedItem));
        else
            CallBack(MessageWndEventKind::Initial, 0);
    }
    catch (const _com_error& error)
    {
        // Raised again by ShowMessageForm once the box is gone.
        error_ = error;
        // The box ends as though cancelled, and the rest of Validate, the layout included, is
        // skipped.
        End(MessageButtonCancel);
        return;
    }
    // Lays out again so that what the callback changed in the items shows.
    LayoutToClient();
}

std::optional<size_t> MessageWnd::FindItem(HWND control) const
{
    if (!control)
        return std::nullopt;
    for (size_t index = 0; index < ItemCount() && index < rightControls_.size(); ++index)
    {
        const std::shared_ptr<UI::WindowsControl>& candidate = rightControls_[index];
        // An editable combo box sends from itself; its edit field is a child of it.
        if (candidate && (candidate->hwnd == control || GetParent(control) == candidate->hwnd))
            return index;
    }
    return std::nullopt;
}

std::optional<int> MessageWnd::FindButton(HWND control) const
{
    for (const auto& [id, button] : buttons_)
        if (control && button->hwnd == control)
            return id;
    return std::nullopt;
}

LRESULT MessageWnd::OnCommand(int id, HWND control, int code, bool& handled)
{
    if (!built_)
        return 0;
    // Items come first, then buttons; IDOK and IDCANCEL can only come from the dialog keys,
    // because no child has those ids.
    handled = true;
    if (const std::optional<size_t> index = FindItem(control))
    {
        OnItemCommand(*index, code);
        return 0;
    }
    if (const std::optional<int> button = FindButton(control))
    {
        if (code == BN_CLICKED)
            PressButton(*button);
        return 0;
    }
    if (id == IDCANCEL)
        End(MessageButtonCancel);
    else if (id == IDOK && defaultButton_)
        PressButton(defaultButtonId_);
    return 0;
}

void MessageWnd::OnItemCommand(size_t index, int code)
{
    const MessageItem& item = Item(index);
    const std::shared_ptr<UI::WindowsControl>& control = rightControls_[index];
    switch (item.kind)
    {
    case MessageItemKind::Edit:
    case MessageItemKind::MultiLineEdit:
        // Only a text that differs is stored, so a text that RefreshControls has just set does not
        // validate again.
        if (code == EN_CHANGE && UI::GetWindowTextString(control->hwnd) != item.value)
            StoreValue(index, UI::GetWindowTextString(control->hwnd));
        break;
    case MessageItemKind::EditableComboBox:
    case MessageItemKind::DropDownList:
        if (code == CBN_EDITCHANGE && item.kind == MessageItemKind::EditableComboBox)
            StoreValue(index, UI::GetWindowTextString(control->hwnd));
        else if (code == CBN_SELCHANGE)
        {
            const int selection = static_cast<int>(SendMessageW(control->hwnd, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL gives -1 where there is no selection, which stores nothing.
            if (selection >= 0 && static_cast<size_t>(selection) < item.options.size())
                StoreValue(index, item.options[static_cast<size_t>(selection)]);
        }
        break;
    case MessageItemKind::CheckBox:
    case MessageItemKind::RadioButton:
        if (code == BN_CLICKED)
        {
            const bool checked = static_cast<UI::Button*>(control.get())->IsChecked();
            // The other radios of the group are cleared in the items before this one's value is
            // stored and validated.
            if (checked && item.kind == MessageItemKind::RadioButton)
                OnRadioChecked(index);
            if (item.value != (checked ? L"true" : L"false"))
                StoreValue(index, checked ? L"true" : L"false");
        }
        break;
    case MessageItemKind::ColorSwatch:
        if (code == BN_CLICKED)
            PickSwatchColor(index);
        break;
    default: break;
    }
}

// A group runs from a groupStart radio to the next one, and other kinds between them are skipped.
// For radios at 0 (start), 1 and 2 (start), checking 1 clears 0 going back and stops there, and
// going forward stops at 2. The values change without Validate; StoreValue for the checked one
// follows.
void MessageWnd::OnRadioChecked(size_t index)
{
    auto isRadio = [this](size_t i) { return Item(i).kind == MessageItemKind::RadioButton; };
    if (!Item(index).groupStart)
        for (size_t i = index; i-- > 0;)
            if (isRadio(i))
            {
                Item(i).value = L"false";
                if (Item(i).groupStart)
                    break;
            }
    for (size_t i = index + 1; i < ItemCount(); ++i)
        if (isRadio(i))
        {
            if (Item(i).groupStart)
                break;
            Item(i).value = L"false";
        }
    // The buttons follow the values, whatever group the system made of them.
    RefreshControls();
}

void MessageWnd::StoreValue(size_t index, std::wstring value)
{
    Item(index).value = std::move(value);
    // Every change validates, and Validate lays out again.
    Validate(index);
}

void MessageWnd::PressButton(int id)
{
    const auto button = buttons_.find(id);
    // An unknown id or a disabled button does nothing, which also covers Enter while the form is
    // not valid.
    if (button == buttons_.end() || !button->second->IsEnabled())
        return;
    // A callback that returns false keeps the box open, and the box shows what the callback
    // changed.
    if (callback_ && !CallBack(MessageWndEventKind::ButtonPressed, id))
    {
        LayoutToClient();
        return;
    }
    End(static_cast<unsigned long>(id));
}

void MessageWnd::PickSwatchColor(size_t index)
{
    // The provider's own table where it has one, else ownCustomColors_.
    COLORREF* custom = provider_.GetCustomColors();
    const std::optional<COLORREF> picked =
        PickColor(hwnd_, ColorRefOfColor(ParseColor(Item(index).value)), custom ? custom : ownCustomColors_);
    // Where no colour is picked, the value stays as it was.
    if (!picked)
        return;
    Item(index).value = ColorToString(ColorOfColorRef(*picked));
    PaintSwatch(index);
    provider_.OnCustomColorsChanged();
    // Validated only while the box still has its window.
    if (hwnd_)
        Validate(index);
}

LRESULT MessageWnd::OnNotify(NMHDR* header)
{
    if (!header || !built_)
        return Window::OnNotify(header);
    // A link in the text, clicked or entered, opens its URL through the shell.
    if ((header->code == static_cast<UINT>(NM_CLICK) || header->code == static_cast<UINT>(NM_RETURN)) &&
        header->hwndFrom == textLabel_->hwnd)
    {
        const auto* link = reinterpret_cast<const NMLINK*>(header);
        ShellExecuteW(hwnd_, nullptr, link->item.szUrl, nullptr, nullptr, SW_SHOW);
        return 0;
    }
    if (header->code == static_cast<UINT>(DTN_DATETIMECHANGE))
        if (const std::optional<size_t> index = FindItem(header->hwndFrom);
            index && Item(*index).kind == MessageItemKind::DateTimeField)
        {
            const auto* picker = static_cast<UI::DateTimePicker*>(rightControls_[*index].get());
            // Date changes are stored without Validate.
            Item(*index).value = FormatDateTime(DateTime::FromLocalSystemTime(picker->GetValue()), false);
            return 0;
        }
    return Window::OnNotify(header);
}

LRESULT MessageWnd::OnSize(int width, int height, bool&)
{
    if (!built_ || width <= 0 || height <= 0)
        return 0;
    Layout(width, height);
    // Only on the first size: the first validation and its layout are posted to the UI channel, so
    // they run outside this WM_SIZE once the box has its size.
    if (std::exchange(firstSize_, false))
        GetUiChannel().Post([this] {
            Validate(std::nullopt);
            LayoutToClient();
        });
    return 0;
}

LRESULT MessageWnd::OnClose(bool& handled)
{
    // Closing the window counts as Cancel.
    End(MessageButtonCancel);
    handled = true;
    return 0;
}

LRESULT MessageWnd::OnPaint(bool& handled)
{
    handled = true;
    UI::PaintBuffer buffer(hwnd_, offscreen_);
    if (!buffer.graphics)
        return 0;
    Gdiplus::Graphics& graphics = *buffer.graphics;
    // The whole back gets the face colour, then the window colour goes above the bottom 36-point
    // button strip, inset 0.75 point on each side in the dark theme.
    graphics.Clear(Gdiplus::Color(GetThemeArgb(COLOR_BTNFACE)));
    const int inset = IsDarkMode() ? Pt(0.75f) : 0;
    const Gdiplus::SolidBrush form{Gdiplus::Color(GetThemeArgb(COLOR_WINDOW))};
    graphics.FillRectangle(&form, inset, 0, buffer.width - 2 * inset, buffer.height - Pt(36.0f));
    if (hasSizeGrip_)
    {
        const Gdiplus::SolidBrush grip{Gdiplus::Color(GetThemeArgb(COLOR_BTNSHADOW))};
        const float s = 1.5f * GetDpiScaleX();
        const auto w = static_cast<float>(buffer.width);
        const auto h = static_cast<float>(buffer.height);
        // Six squares of 1.5 scaled pixels form a stepped grip in the bottom right corner.
        for (const auto& [dx, dy] : {std::pair{2, 6}, {4, 4}, {2, 4}, {6, 2}, {4, 2}, {2, 2}})
            graphics.FillRectangle(&grip, w - static_cast<float>(dx) * s, h - static_cast<float>(dy) * s, s, s);
    }
    return 0;
}

LRESULT MessageWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The wheel reaches the box through the focused control.
    if (message == WM_MOUSEWHEEL && textPane_)
    {
        // Every wheel message that reaches the box scrolls the text pane and goes no further.
        textPane_->OnMouseWheel(wParam);
        return 0;
    }
    if (message == WM_GETMINMAXINFO && minWidth_ > 0)
    {
        RECT frame{0, 0, minWidth_, minHeight_};
        // The least client size grows by the frame of the box's styles, with no menu, to give the
        // least window size.
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    return Window::WndProc(hwnd, message, wParam, lParam);
}

bool MessageWnd::PreTranslateMessage(const MSG& message) { return textPane_ && textPane_->OnKeyDown(message); }
} // namespace

int ShowMessage(HWND parent, const wchar_t* title, const std::set<int>& buttons, int defaultButton,
                IMessageBoxDataProvider* provider, const std::wstring& text)
{
    // No items, no callback, a fixed frame and a text 250 units wide before scaling.
    return ShowMessageForm(parent, title, nullptr, false, 250, {}, buttons, defaultButton, provider, text);
}

int ShowMessageForm(HWND parent, const wchar_t* title, std::vector<MessageItem>* items, bool resizable, int textWidth,
                    const MessageWndCallback& callback, const std::set<int>& buttons, int defaultButton,
                    IMessageBoxDataProvider* provider, const std::wstring& text)
{
    if (MessageBoxOverride)
        return MessageBoxOverride(parent, title, items, resizable, textWidth, callback, buttons, defaultButton,
                                  provider, text);
    // Without a provider, the one from GetMessageBoxDataProvider is used.
    auto box = std::make_shared<MessageWnd>(parent, items, resizable, textWidth, callback, buttons, defaultButton,
                                            provider ? *provider : GetMessageBoxDataProvider(), text);
    const unsigned long result = box->Run(title);
    std::optional<_com_error> error = box->TakeError();
    // The box is released before the stored callback error is thrown again.
    box.reset();
    if (error)
        throw *error;
    return static_cast<int>(result);
}

void ShowErrorMessage(HWND parent, const std::wstring& text)
{
    // One OK button, which is also the default.
    ShowMessage(parent, L"Error", {MessageButtonOK}, MessageButtonOK, nullptr, text);
}

void ShowComErrorMessage(HWND parent, const _com_error& error)
{
    // E_ABORT shows nothing.
    if (error.Error() == E_ABORT)
        return;
    ShowErrorMessage(parent, GetErrorMessage(error));
}
