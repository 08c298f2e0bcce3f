// Message boxes run for real on the virtual display, driven from a timer: captions, default button,
// Escape and Enter, validation of required fields, radio groups, colour and date items, errors of
// the callback, and the process-wide override.
#include "framework/com/ComError.h"
#include "framework/com/ErrorMessage.h"
#include "framework/text/DateTime.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/controls/ColorPicker.h"
#include "framework/ui/controls/LinkText.h"
#include "framework/ui/dialogs/MessageBox.h"
#include "tests/framework/ui/dialogs/DialogTestSupport.h"
#include "tests/support/TextChecks.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <iterator>
#include <ostream>

using DialogTest::Child;
using DialogTest::Children;
using DialogTest::Click;
using DialogTest::Driver;
using DialogTest::PressKey;

namespace
{
// Adds nothing to DialogTest::Fixture; the tests below share its setup and teardown under this
// suite name.
class MessageBoxes : public DialogTest::Fixture
{
};

// The columns without ink between the last of a link label's plain text and its link's first (the
// link told by the light theme's link colour, blue above red); -1 when either is missing.
int BlankBeforeTheLink(HWND label)
{
    // Columns are scanned left to right, each from top to bottom, and the scan stops after the
    // first column that holds link ink, so plainEnd keeps the last plain-ink column seen up to
    // there. For example, plain ink ending at column 40 and link ink starting at column 44 gives
    // 44 - 40 - 1 = 3 blank columns.
    const Screenshot::ClientPicture picture(label);
    RECT client{};
    GetClientRect(label, &client);
    // The top-left pixel stands for the background, so anything drawn at that corner would hide
    // its own ink.
    const COLORREF background = picture.At(0, 0);
    int linkStart = -1;
    int plainEnd = -1;
    for (int x = 0; x < client.right && linkStart < 0; ++x)
        for (int y = 0; y < client.bottom; ++y)
        {
            const COLORREF pixel = picture.At(x, y);
            if (pixel == background)
                continue;
            // A pixel counts as link only when blue exceeds red by more than 40. For example, (0,
            // 102, 204) is link because 204 > 0 + 40, while a grey of (128, 128, 128) from
            // smoothed plain text stays plain.
            if (GetBValue(pixel) > GetRValue(pixel) + 40)
                linkStart = x;
            else
                plainEnd = x;
        }
    // If no link ink or no plain ink was found, the gap cannot be measured and -1 is returned
    // instead of a width.
    return linkStart < 0 || plainEnd < 0 ? -1 : linkStart - plainEnd - 1;
}

// A provider with its own captions for ids 0 and 1. It hands out its colour array only when
// withColors is set, and it counts each change notification it gets.
class GermanCaptions : public IMessageBoxDataProvider
{
public:
    // Ids 0 and 1 get their own captions and any other id shows "?", so a button the test did not
    // expect is easy to spot.
    std::wstring GetButtonText(int id) override { return id == 0 ? L"&Ja" : id == 1 ? L"&Nein" : L"?"; }
    // The colour test leaves withColors false, so the box gets nullptr from this provider there.
    COLORREF* GetCustomColors() override { return withColors ? colors : nullptr; }
    // The colour test expects exactly one call here after one colour is picked.
    void OnCustomColorsChanged() override { ++changes; }

    bool withColors = false;
    // Sixteen entries, the number of custom colours that the common colour dialog keeps.
    COLORREF colors[16]{};
    int changes = 0;
};

// Fills in only the kind, label and value; every other field keeps MessageItem's default, so an
// item is required unless a test sets optional.
MessageItem Item(MessageItemKind kind, const std::wstring& label, const std::wstring& value = {})
{
    MessageItem item;
    item.kind = kind;
    item.label = label;
    item.value = value;
    return item;
}

// A radio button's state is the text "true" or "false" in value. groupStart marks the first button
// of a group, and the buttons that follow belong to it until the next mark.
MessageItem Radio(const std::wstring& label, bool checked, bool groupStart = false)
{
    MessageItem item = Item(MessageItemKind::RadioButton, label, checked ? L"true" : L"false");
    item.groupStart = groupStart;
    return item;
}

// What a box's link notifications told, kept from opening anything while the box's window procedure
// is replaced by Record's.
class LinkNotifications
{
public:
    // One link notification: its code, the link's index and its URL. The defaulted == lets
    // EXPECT_EQ compare whole vectors, and PrintTo makes a failure readable.
    struct Told
    {
        UINT code;
        int link;
        std::wstring url;
        bool operator==(const Told&) const = default;
        // NM_CLICK prints as "click"; any other code prints as "return", since Proc records only
        // NM_CLICK and NM_RETURN.
        friend void PrintTo(const Told& told, std::ostream* out)
        {
            *out << (told.code == static_cast<UINT>(NM_CLICK) ? "click" : "return") << " on link " << told.link
                 << " to " << testing::PrintToString(told.url);
        }
    };

    // Puts the box's procedure back even when an ASSERT ends the test before a step calls Stop.
    ~LinkNotifications() { Stop(); }
    // The box's previous procedure is kept in the static boxProc_, because the static Proc has no
    // instance to read it from. For that reason only one recorder at a time can work.
    void Record(HWND box)
    {
        box_ = box;
        boxProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkNotifications::Proc)));
    }
    // The box may already be destroyed once ShowMessage has returned, so the procedure is put back
    // only on a live window. Clearing box_ makes a second Stop, such as the destructor's, do
    // nothing.
    void Stop()
    {
        if (box_ && IsWindow(box_))
            SetWindowLongPtrW(box_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxProc_));
        box_ = nullptr;
    }
    // Static, so it outlives each recorder and is shared by all tests; the tests that compare it
    // clear it first.
    static inline std::vector<Told> told;

private:
    // The && means lParam is read as an NMHDR only for WM_NOTIFY. A link click or Enter from any
    // child is recorded and answered with 0, so the box's own procedure never sees it and opens
    // nothing. Every other message goes on to the box.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (message == WM_NOTIFY && (header->code == static_cast<UINT>(NM_CLICK) ||
                                     header->code == static_cast<UINT>(NM_RETURN)))
        {
            // NMLINK begins with its NMHDR, so the same lParam is read again as the larger struct
            // to get the index and URL.
            const auto* link = reinterpret_cast<const NMLINK*>(lParam);
            told.push_back({header->code, link->item.iLink, link->item.szUrl});
            return 0;
        }
        return CallWindowProcW(boxProc_, window, message, wParam, lParam);
    }
    static inline WNDPROC boxProc_ = nullptr;
    HWND box_ = nullptr;
};

// The keyboard cues of a window as Windows keeps them while they are to show only once the keyboard
// is used: the focus cue hidden until dialog navigation (Tab) shows it. Wine answers every window
// with the cues shown, and its navigation leaves them as they are; this plays Windows' part for
// one window while it lives.
class KeyboardCues
{
public:
    // Puts the label's procedure back if the test ends early.
    ~KeyboardCues() { Stop(); }
    // Every answer starts with the focus cue hidden, the state Windows gives a window before the
    // keyboard has been used.
    void Answer(HWND window)
    {
        window_ = window;
        state_ = UISF_HIDEFOCUS;
        windowProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeyboardCues::Proc)));
    }
    // What the dialog's navigation does at Tab.
    void ShowFocus()
    {
        // Clears the bit that Proc will report, then tells the control so that it updates its own
        // cue state and repaints with a focus rectangle.
        state_ &= ~UISF_HIDEFOCUS;
        SendMessageW(window_, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }
    void Stop()
    {
        if (window_ && IsWindow(window_))
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc_));
        window_ = nullptr;
    }

private:
    // Answers only WM_QUERYUISTATE, from the static state_; every other message goes to the
    // control's own procedure.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_QUERYUISTATE)
            return state_;
        return CallWindowProcW(windowProc_, window, message, wParam, lParam);
    }
    static inline WNDPROC windowProc_ = nullptr;
    // Static because Proc is static; it holds UISF_ flags, for example UISF_HIDEFOCUS until
    // ShowFocus clears it.
    static inline LRESULT state_ = 0;
    HWND window_ = nullptr;
};

// The lines of a link label as it lays its text out to draw it.
UI::LinkLines DrawnLines(HWND label)
{
    // The label's own font is selected into a DC of the label before layout, so the measured
    // widths match the drawn glyphs. The width allowed is the client width less UI::Gap().
    RECT client{};
    GetClientRect(label, &client);
    const Owners::WindowDC dc(label);
    const Owners::SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    return UI::LayOutLinkText(dc.get(), UI::ParseLinkMarkup(UI::GetWindowTextString(label)), client.right - UI::Gap());
}

// The pixels of the row that differ from the label's background (its top right corner).
int InkedInRow(HWND label, int y, int from, int to)
{
    // Counts the pixels in columns [from, to) of row y that differ from the background. The focus
    // test reads a link piece's top row, where it expects 0 until a focus rectangle is drawn.
    const Screenshot::ClientPicture picture(label);
    // The background comes from the top-right corner.
    const COLORREF background = picture.At(picture.Width() - 1, 0);
    int inked = 0;
    for (int x = from; x < to; ++x)
        inked += picture.At(x, y) != background;
    return inked;
}

// Restores the colour dialog and the override whatever a test left.
struct Seams
{
    // The destructor runs even when an ASSERT ends the test, so a faked colour dialog or an
    // override never reaches the tests that follow.
    ~Seams()
    {
        SetChooseColorFunction({});
        MessageBoxOverride = {};
    }
};
} // namespace

// Driver runs its steps one after another against the box with the given title while ShowMessage
// is still running the box. Here the only step checks the buttons and presses Escape.
TEST_F(MessageBoxes, YesAndNoStandInIdOrderWithNoAsDefaultAndEscapeGivesCancel)
{
    std::vector<HWND> buttons;
    bool noIsDefault = false;
    // The default is checked only when exactly two buttons exist. Otherwise the ASSERT after the
    // box fails on the count.
    Driver driver(L"Clear File List", {[&](HWND dialog) {
                                           buttons = Children(dialog, L"Button");
                                           if (buttons.size() == 2)
                                               noIsDefault = DialogTest::IsDefaultPushButton(buttons[1]) &&
                                                             !DialogTest::IsDefaultPushButton(buttons[0]);
                                           PressKey(dialog, VK_ESCAPE);
                                       }});
    // The arguments are: no owner, the title, the button ids {0, 1}, 1 as default, no provider,
    // and the text. Escape gives 4 even though 4 is not one of the ids.
    EXPECT_EQ(ShowMessage(nullptr, L"Clear File List", {0, 1}, 1, nullptr, L"Do you want to remove all files?"), 4);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(noIsDefault);
}

// First the provider is passed to ShowMessage directly, then it is installed process-wide with no
// provider passed; both times the captions must be the provider's.
TEST_F(MessageBoxes, CaptionsComeFromTheProviderGivenElseTheInstalledOne)
{
    GermanCaptions german;
    std::vector<std::wstring> captions;
    Driver driver(L"Frage", {[&](HWND dialog) {
                                 for (const HWND button : Children(dialog, L"Button"))
                                     captions.push_back(UI::GetWindowTextString(button));
                                 Click(Children(dialog, L"Button").front());
                             }});
    // Clicking the first button, id 0, makes ShowMessage return that id.
    EXPECT_EQ(ShowMessage(nullptr, L"Frage", {0, 1}, 0, &german, L"Weiter?"), 0);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"&Ja", L"&Nein"}));

    // The installed provider is held by shared_ptr, so the temporary needs no owner in the test.
    InstallMessageBoxDataProvider(std::make_shared<GermanCaptions>());
    captions.clear();
    Driver second(L"Installed", {[&](HWND dialog) {
                                     for (const HWND button : Children(dialog, L"Button"))
                                         captions.push_back(UI::GetWindowTextString(button));
                                     PostMessageW(dialog, WM_CLOSE, 0, 0);
                                 }});
    // Only button 1 is shown. Closing by WM_CLOSE gives 4, the same as Escape.
    EXPECT_EQ(ShowMessage(nullptr, L"Installed", {1}, 1, nullptr, L"Text"), 4);
    // The default provider is put back before the check, so later tests get the usual captions
    // whatever this one finds.
    InstallMessageBoxDataProvider(std::make_shared<DefaultMessageBoxDataProvider>());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"&Nein"}));
}

TEST_F(MessageBoxes, DefaultProviderCaptionsEveryIdAndLeavesOthersEmpty)
{
    // Ids 2, 3 and 4 have captions, other ids get an empty caption, and there are no custom
    // colours.
    DefaultMessageBoxDataProvider provider;
    EXPECT_EQ(provider.GetButtonText(2), L"&OK");
    EXPECT_EQ(provider.GetButtonText(3), L"&Continue");
    EXPECT_EQ(provider.GetButtonText(4), L"&Cancel");
    EXPECT_EQ(provider.GetButtonText(5), L"");
    EXPECT_EQ(provider.GetCustomColors(), nullptr);
}

TEST_F(MessageBoxes, RequiredEmptyEditKeepsTheDefaultButtonDisabledUntilTextIsTyped)
{
    // Name is required, because optional defaults to false, while Remark is marked optional, so
    // only the empty Name holds OK back.
    std::vector<MessageItem> items{Item(MessageItemKind::Edit, L"&Name"), Item(MessageItemKind::Edit, L"&Remark")};
    items[1].optional = true;
    HWND ok = nullptr;
    bool disabledAtFirst = false;
    bool enterIgnoredWhileDisabled = false;
    // Step 1 finds OK disabled and presses Enter; step 2 sees the box still open and types into
    // Name; step 3 finds OK enabled and presses Enter.
    Driver driver(L"Name", {[&](HWND dialog) {
                                ok = Child(dialog, L"Button", L"&OK");
                                disabledAtFirst = ok && !IsWindowEnabled(ok);
                                PressKey(dialog, VK_RETURN);
                            },
                            [&](HWND dialog) {
                                enterIgnoredWhileDisabled = IsWindowVisible(dialog);
                                // Posted WM_CHAR with a repeat count of 1, as a key press would
                                // send it, so the edit and the box handle it in their own message
                                // loop.
                                PostMessageW(Children(dialog, L"Edit").front(), WM_CHAR, L'x', 1);
                            },
                            [&](HWND dialog) {
                                EXPECT_TRUE(IsWindowEnabled(ok));
                                PressKey(dialog, VK_RETURN);
                            }});
    // Button 2 is OK and the default; 4 is Cancel. The typed text is written back into
    // items[0].value after OK.
    EXPECT_EQ(ShowMessageForm(nullptr, L"Name", &items, false, 250, {}, {2, 4}, 2, nullptr, L"Who are you?"), 2);
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_TRUE(enterIgnoredWhileDisabled);
    EXPECT_EQ(items[0].value, L"x");
}

TEST_F(MessageBoxes, CheckingARadioButtonClearsItsGroupButNotTheNext)
{
    // None has no groupStart, so it belongs to the Link group even though an edit stands between
    // them. "One page" starts the second group.
    std::vector<MessageItem> items{Radio(L"Link", true, true), Radio(L"Text", false),
                                   Item(MessageItemKind::Edit, L"Between", L"kept"), Radio(L"None", false),
                                   Radio(L"One page", true, true), Radio(L"Page per file", false)};
    // Step 1 clicks None; step 2 checks that Link was cleared while "One page" in the next group
    // kept its check, then cancels.
    Driver driver(L"Formats", {[&](HWND dialog) { Click(Child(dialog, L"Button", L"None")); },
                               [&](HWND dialog) {
                                   EXPECT_EQ(SendMessageW(Child(dialog, L"Button", L"Link"), BM_GETCHECK, 0, 0),
                                             BST_UNCHECKED);
                                   EXPECT_EQ(SendMessageW(Child(dialog, L"Button", L"One page"), BM_GETCHECK, 0, 0),
                                             BST_CHECKED);
                                   PressKey(dialog, VK_ESCAPE);
                               }});
    // After Escape the result is 4, and the check below shows the radio values as clicked: Link
    // false, None true, and the second group untouched.
    EXPECT_EQ(ShowMessageForm(nullptr, L"Formats", &items, false, 250, {}, {2}, 2, nullptr, L""), 4);
    std::vector<std::wstring> values;
    for (const MessageItem& item : items)
        values.push_back(item.value);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"false", L"false", L"kept", L"true", L"true", L"false"}));
}

TEST_F(MessageBoxes, ComErrorOfTheCallbackIsRaisedAgainOnceTheBoxIsGone)
{
    std::vector<MessageItem> items{Item(MessageItemKind::Edit, L"Name", L"a")};
    HWND box = nullptr;
    // The box is found from the first button's parentWindow. Only ItemChanged, from the typed 'b',
    // throws; every other event returns true.
    const auto callback = [&](const MessageWndEvent& event) -> bool {
        box = event.buttons.begin()->second->parentWindow;
        if (event.what == MessageWndEventKind::ItemChanged)
            ThrowComError(E_INVALIDARG, L"The name is taken");
        return true;
    };
    Driver driver(L"Rename", {[&](HWND dialog) { PostMessageW(Children(dialog, L"Edit").front(), WM_CHAR, L'b', 1); }});
    try
    {
        // The error leaves the callback while the box is running. ShowMessageForm is expected to
        // close the box first and then raise the same _com_error here.
        ShowMessageForm(nullptr, L"Rename", &items, true, 250, callback, {2, 4}, 2, nullptr, L"New name:");
        // Reached only if ShowMessageForm returned normally.
        ADD_FAILURE() << "no error raised";
    }
    catch (const _com_error& error)
    {
        EXPECT_EQ(error.Error(), E_INVALIDARG);
        EXPECT_EQ(GetErrorMessage(error), L"The name is taken");
        // A non-null box means the callback ran; !IsWindow shows the box was destroyed before the
        // error reached the test.
        EXPECT_TRUE(box && !IsWindow(box));
    }
    // The first edit starts with its whole text selected: typing replaces it.
    EXPECT_EQ(items[0].value, L"b");
}

TEST_F(MessageBoxes, ButtonCallbackDecidesWhetherTheBoxCloses)
{
    int presses = 0;
    std::vector<MessageItem> items{Item(MessageItemKind::CheckBox, L"&Remember", L"false")};
    size_t rightColumn = 0;
    // Every event records the right column's size. Non-button events return true; for a button
    // press the return value decides whether the box closes.
    const auto callback = [&](const MessageWndEvent& event) {
        rightColumn = event.rightControls.size();
        if (event.what != MessageWndEventKind::ButtonPressed)
            return true;
        // The default button ends the right column and is no item.
        EXPECT_EQ(event.rightControls.back(), event.buttons.at(3));
        // The first press gives presses 1 and false, so the box stays open; the second gives 2 and
        // true, so it closes with button 3.
        return ++presses == 2;
    };
    // Step 1 presses Continue; step 2 sees the box still open and ticks Remember; step 3 presses
    // Continue again.
    Driver driver(L"Continue", {[&](HWND dialog) { Click(Child(dialog, L"Button", L"&Continue")); },
                                [&](HWND dialog) {
                                    EXPECT_TRUE(IsWindowVisible(dialog));
                                    Click(Child(dialog, L"Button", L"&Remember"));
                                },
                                [&](HWND dialog) { Click(Child(dialog, L"Button", L"&Continue")); }});
    EXPECT_EQ(ShowMessageForm(nullptr, L"Continue", &items, false, 250, callback, {3, 4}, 3, nullptr, L"Go on?"), 3);
    EXPECT_EQ(presses, 2);
    // The right column holds one control per item plus the default button.
    EXPECT_EQ(rightColumn, items.size() + 1);
    EXPECT_EQ(items[0].value, L"true");
}

TEST_F(MessageBoxes, ColourItemTakesThePickedColourAndTellsTheProvider)
{
    // Seams puts the real colour dialog back after the fake below.
    Seams seams;
    GermanCaptions provider;
    bool hadCustomColors = false;
    // Stands in for the colour dialog. It checks that the dialog opens on the item's red and
    // answers 0x123456 with TRUE, as if OK were pressed.
    SetChooseColorFunction([&](CHOOSECOLORW& choose) {
        // Records whether the box handed the dialog a custom-colour array; the test expects one
        // even though this provider returns none.
        hadCustomColors = choose.lpCustColors != nullptr;
        EXPECT_EQ(choose.rgbResult, RGB(0xFF, 0x00, 0x00));
        choose.rgbResult = RGB(0x12, 0x34, 0x56);
        return TRUE;
    });
    std::vector<MessageItem> items{Item(MessageItemKind::ColorSwatch, L"&Colour", L"#ff0000")};
    Driver driver(L"Colour", {[&](HWND dialog) {
                                  // The swatch is the button without text.
                                  Click(Child(dialog, L"Button", L""));
                              },
                              [&](HWND dialog) { PressKey(dialog, VK_ESCAPE); }});
    // Only button 0, also the default, is shown. The result is not checked, since Escape ends the
    // box and the item's value is what matters.
    ShowMessageForm(nullptr, L"Colour", &items, false, 250, {}, {0}, 0, &provider, L"");
    EXPECT_TRUE(hadCustomColors);
    // The picked colour comes back as lowercase #rrggbb text.
    EXPECT_EQ(items[0].value, L"#123456");
    EXPECT_EQ(provider.changes, 1);
}

TEST_F(MessageBoxes, DateItemShowsOnlyTheTimeWhenAskedAndKeepsThePickedValue)
{
    // The option "time" asks for a picker that shows only the time; the second item has no options
    // and shows the date.
    MessageItem time = Item(MessageItemKind::DateTimeField, L"&At", L"2026-12-08T09:30:00.000Z");
    time.options = {L"time"};
    std::vector<MessageItem> items{time, Item(MessageItemKind::DateTimeField, L"&On", L"2026-12-08T00:00:00.000Z")};
    LONG_PTR firstStyle = 0;
    LONG_PTR secondStyle = 0;
    Driver driver(L"When", {[&](HWND dialog) {
                                // Pickers are taken in the order Children returns them, the first
                                // item's first.
                                const std::vector<HWND> pickers = Children(dialog, DATETIMEPICK_CLASSW);
                                ASSERT_EQ(pickers.size(), 2u);
                                firstStyle = GetWindowLongPtrW(pickers[0], GWL_STYLE);
                                secondStyle = GetWindowLongPtrW(pickers[1], GWL_STYLE);
                                SYSTEMTIME later{};
                                SendMessageW(pickers[0], DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&later));
                                // Moves the time one hour on; the % 24 keeps the hour in 0..23 for
                                // WORD.
                                later.wHour = static_cast<WORD>((later.wHour + 1) % 24);
                                SendMessageW(pickers[0], DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&later));
                                NMDATETIMECHANGE change{};
                                // Built by hand and sent to the box, so the box takes the picker's
                                // new value as a change made by the user.
                                change.nmhdr = {pickers[0], 0, static_cast<UINT>(DTN_DATETIMECHANGE)};
                                change.dwFlags = GDT_VALID;
                                change.st = later;
                                SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
                                PressKey(dialog, VK_ESCAPE);
                            }});
    ShowMessageForm(nullptr, L"When", &items, false, 250, {}, {2}, 2, nullptr, L"");
    EXPECT_EQ(firstStyle & DTS_TIMEFORMAT, DTS_TIMEFORMAT);
    EXPECT_NE(secondStyle & DTS_TIMEFORMAT, DTS_TIMEFORMAT);
    const std::optional<DateTime> picked = ParseDateTime(items[0].value);
    ASSERT_TRUE(picked);
    // The value kept from the picker is 3600 seconds after the original, one hour.
    EXPECT_EQ(picked->time - ParseDateTime(L"2026-12-08T09:30:00.000Z")->time, 3600);
}

TEST_F(MessageBoxes, ResizableBoxSharesHeightAmongMultiLineEditsAndKeepsItsFirstSizeAsMinimum)
{
    std::vector<MessageItem> items{Item(MessageItemKind::Edit, L"&Title", L"t"),
                                   Item(MessageItemKind::MultiLineEdit, L"&Short", L"s"),
                                   Item(MessageItemKind::MultiLineEdit, L"&Long", L"l")};
    // Multi-line edits asked for 40 and 80 pixels, a ratio of 1:2 that should survive resizing.
    items[1].height = 40;
    items[2].height = 80;
    RECT first{};
    MINMAXINFO limits{};
    std::vector<int> heights;
    // Step 1 records the first size, asks for the tracking limits and grows the box by 50 x 300;
    // step 2 measures every edit's client height.
    Driver driver(L"Notes", {[&](HWND dialog) {
                                 GetWindowRect(dialog, &first);
                                 // Sent directly with a zeroed MINMAXINFO, so ptMinTrackSize holds
                                 // only what the box sets.
                                 SendMessageW(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
                                 SetWindowPos(dialog, nullptr, 0, 0, first.right - first.left + 50,
                                              first.bottom - first.top + 300, SWP_NOMOVE | SWP_NOZORDER);
                             },
                             [&](HWND dialog) {
                                 for (const HWND edit : Children(dialog, L"Edit"))
                                 {
                                     const RECT bounds = DialogTest::ClientRectOf(edit);
                                     heights.push_back(bounds.bottom - bounds.top);
                                 }
                                 PressKey(dialog, VK_ESCAPE);
                             }});
    // The fourth argument true makes the box resizable.
    ShowMessageForm(nullptr, L"Notes", &items, true, 250, {}, {2}, 2, nullptr, L"Notes of the import");
    EXPECT_EQ(limits.ptMinTrackSize.x, first.right - first.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, first.bottom - first.top);
    ASSERT_EQ(heights.size(), 3u);
    // The single-line edit keeps its fixed control height, so all extra height goes to the
    // multi-line edits.
    EXPECT_EQ(heights[0], UI::ControlHeight());
    // The share follows the asked heights. For example, 40 and 80 given 300 more in the ratio 1:2
    // become 140 and 280, still 1:2, within 2 pixels of rounding.
    EXPECT_NEAR(heights[2], 2 * heights[1], 2);
    EXPECT_GT(heights[1] + heights[2], 300);
}

TEST_F(MessageBoxes, ComErrorMessageIsSilentForAbortAndShowsTheErrorTextOtherwise)
{
    Seams seams;
    std::vector<std::tuple<std::wstring, std::set<int>, int, std::wstring>> shown;
    // The override takes ShowMessageForm's arguments and stands in for every box in the process.
    // It records what would be shown and answers 2.
    MessageBoxOverride = [&](HWND, const wchar_t* title, std::vector<MessageItem>*, bool, int,
                             const MessageWndCallback&, const std::set<int>& buttons, int defaultButton,
                             IMessageBoxDataProvider*, const std::wstring& text) {
        shown.emplace_back(title, buttons, defaultButton, text);
        return 2;
    };
    // E_ABORT shows nothing, so the override is never called.
    ShowComErrorMessage(nullptr, _com_error(E_ABORT));
    EXPECT_TRUE(shown.empty());

    const _com_error failure(E_ACCESSDENIED);
    ShowComErrorMessage(nullptr, failure);
    ASSERT_EQ(shown.size(), 1u);
    // Any other error shows the title "Error", OK alone as the default, and the error's message
    // text.
    EXPECT_EQ(std::get<0>(shown[0]), L"Error");
    EXPECT_EQ(std::get<1>(shown[0]), std::set<int>{2});
    EXPECT_EQ(std::get<2>(shown[0]), 2);
    EXPECT_EQ(std::get<3>(shown[0]), GetErrorMessage(failure));
}

TEST_F(MessageBoxes, AClickOnTheSecondLineOfADrawnLinkOpensItAndPlainTextStaysInert)
{
    // Kept in a variable so the notifications' URLs can be compared with it.
    const std::wstring url = L"https://example.invalid/help/held-files";
    LinkNotifications notifications;
    LinkNotifications::told.clear();
    HWND label = nullptr;
    UI::LinkPiece second;
    UI::LinkPiece plain;
    int lineHeight = 0;
    int linkInk = 0;
    LRESULT overLink = 0;
    LRESULT overPlain = 0;
    HCURSOR cursor = nullptr;
    HWND focusAfterClick = nullptr;
    RECT drawnLink{};
    RECT toldLink{};
    LONG toldLinks = 0;
    VARIANT toldAtLink{};
    // Step 1 measures, hit-tests, queries accessibility and posts two clicks; step 2 checks the
    // focus and presses Enter; step 3 stops recording and cancels.
    Driver driver(L"Help", {[&](HWND dialog) {
                                notifications.Record(dialog);
                                // The box's message text is the first SysLink child.
                                label = Children(dialog, L"SysLink").at(0);
                                const UI::LinkLines lines = DrawnLines(label);
                                for (const UI::LinkPiece& piece : lines.pieces)
                                    if (piece.link == 0)
                                    {
                                        const RECT drawn{piece.x, piece.y, piece.x + piece.width,
                                                         piece.y + lines.lineHeight};
                                        // drawnLink grows to cover every piece of link 0, each one
                                        // line tall, in label client coordinates.
                                        UnionRect(&drawnLink, &drawnLink, &drawn);
                                    }
                                // Both corners are mapped to screen coordinates, the ones
                                // accLocation reports.
                                MapWindowPoints(label, nullptr, reinterpret_cast<POINT*>(&drawnLink), 2);
                                lineHeight = lines.lineHeight;
                                int firstLine = -1;
                                // The first piece of link 0 fixes its first line. Only the first
                                // link-0 piece on a lower line becomes second, while the last
                                // plain piece with width below the top line becomes plain.
                                for (const UI::LinkPiece& piece : lines.pieces)
                                    if (piece.link == 0 && firstLine < 0)
                                        firstLine = piece.y;
                                    else if (piece.link == 0 && piece.y > firstLine && !second.width)
                                        second = piece;
                                    else if (piece.link < 0 && piece.y > 0 && piece.width)
                                        plain = piece;
                                ASSERT_GT(second.width, 0) << "the link has no second line";
                                ASSERT_GT(plain.width, 0);
                                // The link is drawn there, in its colour (blue above red).
                                const Screenshot::ClientPicture picture(label);
                                for (int y = second.y; y < second.y + lineHeight; ++y)
                                    for (int x = second.x; x < second.x + second.width; ++x)
                                        linkInk += GetBValue(picture.At(x, y)) > GetRValue(picture.At(x, y)) + 40;
                                // The end of the link's second line, where the link control's own layout
                                // has broken the line elsewhere and shows no link.
                                const int linkX = second.x + second.width - 4;
                                POINT atLink{linkX, second.y + lineHeight / 2};
                                POINT atPlain{plain.x + plain.width / 2, plain.y + lineHeight / 2};
                                ClientToScreen(label, &atLink);
                                ClientToScreen(label, &atPlain);
                                // WM_NCHITTEST takes screen coordinates. Over a link the label
                                // answers HTCLIENT, and over plain text HTTRANSPARENT, so clicks
                                // there pass to the box.
                                overLink = SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM(atLink.x, atLink.y));
                                overPlain = SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM(atPlain.x, atPlain.y));
                                // The pointer is moved onto the link before WM_SETCURSOR so the
                                // label can decide by where it is. GetCursor then shows what the
                                // label chose.
                                SetCursorPos(atLink.x, atLink.y);
                                SendMessageW(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label),
                                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                                cursor = GetCursor();
                                // Accessibility's places are those drawn.
                                IAccessible* accessible = nullptr;
                                // Accessible children are numbered from 1, so child 1 is link 0.
                                // Its location and hit test are in screen coordinates.
                                if (SUCCEEDED(AccessibleObjectFromWindow(label, static_cast<DWORD>(OBJID_CLIENT),
                                                                         __uuidof(IAccessible),
                                                                         reinterpret_cast<void**>(&accessible))))
                                {
                                    accessible->get_accChildCount(&toldLinks);
                                    VARIANT first{};
                                    first.vt = VT_I4;
                                    first.lVal = 1;
                                    LONG x = 0, y = 0, w = 0, h = 0;
                                    if (SUCCEEDED(accessible->accLocation(&x, &y, &w, &h, first)))
                                        toldLink = {x, y, x + w, y + h};
                                    accessible->accHitTest(atLink.x, atLink.y, &toldAtLink);
                                    accessible->Release();
                                }
                                // Mouse messages take client coordinates, so the unmapped point on
                                // the link is used.
                                const LPARAM link = MAKELPARAM(linkX, second.y + lineHeight / 2);
                                // Posted, so the clicks are handled by the box's loop after this
                                // step returns and their effects are seen in the next step.
                                PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, link);
                                PostMessageW(label, WM_LBUTTONUP, 0, link);
                                const LPARAM text = MAKELPARAM(plain.x + plain.width / 2, plain.y + lineHeight / 2);
                                PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, text);
                                PostMessageW(label, WM_LBUTTONUP, 0, text);
                            },
                            [&](HWND dialog) {
                                focusAfterClick = GetFocus();
                                // The clicked link has the focus: Enter opens it again.
                                PressKey(dialog, VK_RETURN);
                            },
                            [&](HWND dialog) {
                                // The box's own procedure is put back before Escape closes the
                                // box.
                                notifications.Stop();
                                PressKey(dialog, VK_ESCAPE);
                            }});
    ShowMessage(nullptr, L"Help", {2}, 2, nullptr,
                L"The import waits for files that another program holds. <a href=\"" + url +
                    L"\">What to do about files that another program holds open</a> tells more.");
    EXPECT_GT(linkInk, 0) << "no link is drawn on the second line";
    EXPECT_EQ(overLink, HTCLIENT);
    // Plain text lets the pointer through to the box.
    EXPECT_EQ(overPlain, HTTRANSPARENT);
    EXPECT_EQ(cursor, LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(focusAfterClick, label);
    // The text holds one link, so accessibility reports one child.
    EXPECT_EQ(toldLinks, 1);
    EXPECT_TRUE(EqualRect(&toldLink, &drawnLink)) << "accessibility places the link elsewhere";
    EXPECT_EQ(toldAtLink.vt, VT_I4);
    EXPECT_EQ(toldAtLink.lVal, 1) << "accessibility finds no link where it is drawn";
    // The click on plain text told nothing. The link click gives NM_CLICK and Enter gives
    // NM_RETURN, both for link 0 with its URL.
    EXPECT_EQ(LinkNotifications::told, (std::vector<LinkNotifications::Told>{{static_cast<UINT>(NM_CLICK), 0, url},
                                                                            {static_cast<UINT>(NM_RETURN), 0, url}}));
}

TEST_F(MessageBoxes, ALinksFocusRectangleShowsOnceTheKeyboardIsUsed)
{
    LinkNotifications notifications;
    KeyboardCues cues;
    HWND label = nullptr;
    UI::LinkPiece link;
    std::vector<int> inked;
    std::vector<HWND> focus;
    // Records where the focus is and how much ink the top row of the first link piece holds.
    const auto look = [&] {
        focus.push_back(GetFocus());
        inked.push_back(InkedInRow(label, link.y, link.x, link.x + link.width));
    };
    // Step 1 subclasses the box and label and clicks the link; step 2 looks, shows the cue and
    // presses Tab; step 3 presses Tab again; step 4 looks again, restores both procedures and
    // cancels.
    Driver driver(L"Help", {[&](HWND dialog) {
                                notifications.Record(dialog);
                                label = Children(dialog, L"SysLink").at(0);
                                // The label starts answering that its focus cue is hidden, as
                                // after mouse use alone.
                                cues.Answer(label);
                                // The text begins with its link, so the first piece drawn is the
                                // link.
                                link = DrawnLines(label).pieces.at(0);
                                // Four pixels below the piece's top, inside the link's line.
                                const LPARAM at = MAKELPARAM(link.x + link.width / 2, link.y + 4);
                                PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, at);
                                PostMessageW(label, WM_LBUTTONUP, 0, at);
                            },
                            [&](HWND dialog) {
                                look();
                                // Dialog navigation clears the hidden cue on Tab, so this plays
                                // that part before the key is pressed.
                                cues.ShowFocus();
                                PressKey(dialog, VK_TAB);
                            },
                            [&](HWND dialog) { PressKey(dialog, VK_TAB); },
                            [&](HWND dialog) {
                                look();
                                // Both procedures are put back while the label and box still
                                // exist.
                                cues.Stop();
                                notifications.Stop();
                                PressKey(dialog, VK_ESCAPE);
                            }});
    ShowMessage(nullptr, L"Help", {2}, 2, nullptr,
                L"<a href=\"https://example.invalid/help\">Files that another program holds</a> can be imported later.");
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0], label) << "the click gave the link the focus";
    EXPECT_EQ(focus[1], label) << "Tab went round to the link";
    ASSERT_EQ(inked.size(), 2u);
    EXPECT_EQ(inked[0], 0) << "a focus rectangle shows after the mouse alone";
    // More than a third of the link's width inked on its top row counts as a focus rectangle drawn
    // there.
    EXPECT_GT(inked[1], link.width / 3) << "no focus rectangle shows after Tab";
}

// A text that begins with its link, after blanks or a line break, is as tall as its lines: Wine's
// link control leaves its own measure of such a text unwritten.
TEST_F(MessageBoxes, ATextThatBeginsWithItsLinkIsAsTallAsItsLines)
{
    // One text starts with blanks, the other with a line break; each runs its own box.
    for (const std::wstring text : {L"         <a href=\"https://example.invalid/news\">Learn More</a>",
                                    L"\n<a href=\"https://example.invalid/help\">Files that another program holds</a>"})
    {
        // Names the text in any failure message, in UTF-8.
        SCOPED_TRACE(WideToUtf8(text));
        int labelHeight = 0;
        int lineHeight = 0;
        int boxHeight = 0;
        Driver driver(L"Help", {[&](HWND dialog) {
                                    const HWND label = Children(dialog, L"SysLink").at(0);
                                    // The label's height as placed in the box.
                                    labelHeight = Harness::ChildRect(label).bottom - Harness::ChildRect(label).top;
                                    lineHeight = DrawnLines(label).lineHeight;
                                    boxHeight = Harness::WindowSize(dialog).cy;
                                    PressKey(dialog, VK_ESCAPE);
                                }});
        ShowMessage(nullptr, L"Help", {2}, 2, nullptr, text);
        EXPECT_GT(lineHeight, 0);
        // The label may take at most three lines plus one gap; the box must stay under 200 pixels
        // tall.
        EXPECT_LE(labelHeight, 3 * lineHeight + UI::Gap()) << "the link label takes more than its lines";
        EXPECT_LT(boxHeight, 200);
    }
}

// A label of three links: a click on the first leaves that link focused, so that Enter opens it
// again; a press on a link dragged off and released elsewhere is over, and a later press on plain
// text released on that link opens nothing; accessibility names the links' default action, a
// disabled label refuses it, and an enabled one clicks once the tool's call has returned.
TEST_F(MessageBoxes, ALabelOfThreeLinksKeepsTheClickedLinkFocusedEndsADraggedPressAndPostsItsDefaultAction)
{
    LinkNotifications notifications;
    LinkNotifications::told.clear();
    HWND label = nullptr;
    UI::LinkLines lines;
    // The middle of a link's first piece (-1: of the plain text after the first link).
    const auto middleOf = [&](int link) {
        bool afterFirst = false;
        for (const UI::LinkPiece& piece : lines.pieces)
        {
            afterFirst = afterFirst || piece.link == 0;
            if (piece.link == link && (link >= 0 || afterFirst) && piece.width > 4)
                return POINT{piece.x + piece.width / 2, piece.y + lines.lineHeight / 2};
        }
        ADD_FAILURE() << "no piece of link " << link;
        return POINT{};
    };
    // A button message where the system sends it: to the window that holds the capture, else to the
    // label over a link and to the box anywhere else (the label lets the pointer through its text).
    const auto mouse = [&](HWND box, UINT message, POINT inLabel) {
        POINT at = inLabel;
        ClientToScreen(label, &at);
        HWND target = GetCapture();
        if (!target)
            target = SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) == HTCLIENT ? label : box;
        ScreenToClient(target, &at);
        PostMessageW(target, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(at.x, at.y));
    };
    int focusedLink = -1;
    HWND focus = nullptr;
    std::wstring action;
    HRESULT disabledAction = S_OK;
    HRESULT enabledAction = E_FAIL;
    size_t toldInsideTheCall = 0;
    // Nine steps: press and release on link 0, check the focus and press Enter, press link 1 and
    // release below the label, press plain text and release on link 1, use accessibility, then
    // cancel.
    Driver driver(L"Help",
                  {[&](HWND dialog) {
                       notifications.Record(dialog);
                       label = Children(dialog, L"SysLink").at(0);
                       lines = DrawnLines(label);
                       mouse(dialog, WM_LBUTTONDOWN, middleOf(0));
                   },
                   [&](HWND dialog) { mouse(dialog, WM_LBUTTONUP, middleOf(0)); },
                   [&](HWND dialog) {
                       // The window with the focus, and below it which of the three links holds
                       // LIS_FOCUSED.
                       focus = GetFocus();
                       for (int link = 0; link < 3; ++link)
                       {
                           LITEM item{};
                           item.mask = LIF_ITEMINDEX | LIF_STATE;
                           item.iLink = link;
                           item.stateMask = LIS_FOCUSED;
                           // LM_GETITEM picks the link by iLink, since LIF_ITEMINDEX is set, and
                           // reports only the LIS_FOCUSED bit asked for in stateMask.
                           if (SendMessageW(label, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) &&
                               (item.state & LIS_FOCUSED))
                               focusedLink = link;
                       }
                       PressKey(dialog, VK_RETURN);
                   },
                   // Pressed on the second link, dragged off the label and released on the box.
                   [&](HWND dialog) { mouse(dialog, WM_LBUTTONDOWN, middleOf(1)); },
                   [&](HWND dialog) {
                       RECT client{};
                       GetClientRect(label, &client);
                       // One margin below the label's bottom in label coordinates: off the label,
                       // so the release goes to the capture holder if there is one, else to the
                       // box.
                       mouse(dialog, WM_LBUTTONUP, POINT{middleOf(1).x, client.bottom + UI::Margin()});
                   },
                   // Pressed on plain text, dragged onto the second link and released there.
                   [&](HWND dialog) { mouse(dialog, WM_LBUTTONDOWN, middleOf(-1)); },
                   [&](HWND dialog) { mouse(dialog, WM_LBUTTONUP, middleOf(1)); },
                   [&](HWND) {
                       IAccessible* accessible = nullptr;
                       ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(label, static_cast<DWORD>(OBJID_CLIENT),
                                                                        __uuidof(IAccessible),
                                                                        reinterpret_cast<void**>(&accessible))));
                       VARIANT first{};
                       first.vt = VT_I4;
                       first.lVal = 1;
                       VARIANT third = first;
                       third.lVal = 3;
                       BSTR name = nullptr;
                       // The default action's name is read for link 0, child 1.
                       if (SUCCEEDED(accessible->get_accDefaultAction(first, &name)) && name)
                           action = name;
                       // The BSTR is freed whether or not a name came back.
                       SysFreeString(name);
                       EnableWindow(label, FALSE);
                       // A disabled label must refuse the action.
                       disabledAction = accessible->accDoDefaultAction(first);
                       EnableWindow(label, TRUE);
                       const size_t before = LinkNotifications::told.size();
                       // Child 3 is link 2. The call must return S_OK with nothing told yet; the
                       // click comes later, from the box's loop.
                       enabledAction = accessible->accDoDefaultAction(third);
                       // Any notification recorded during the call itself shows up in this
                       // difference.
                       toldInsideTheCall = LinkNotifications::told.size() - before;
                       accessible->Release();
                   },
                   [&](HWND dialog) {
                       notifications.Stop();
                       PressKey(dialog, VK_ESCAPE);
                   }});
    // Each link's URL ends in its number, 1 to 3.
    const std::wstring url = L"https://example.invalid/help/";
    ShowMessage(nullptr, L"Help", {2}, 2, nullptr,
                L"Read <a href=\"" + url + L"1\">the first</a>, then <a href=\"" + url + L"2\">the second</a> and <a href=\"" +
                    url + L"3\">the third</a>.");
    EXPECT_EQ(focus, label);
    EXPECT_EQ(focusedLink, 0) << "the clicked link lost the focus";
    EXPECT_EQ(action, L"Click");
    EXPECT_TRUE(FAILED(disabledAction)) << "a disabled label took the default action";
    EXPECT_EQ(enabledAction, S_OK);
    EXPECT_EQ(toldInsideTheCall, 0u) << "the click ran inside the accessibility call";
    const auto click = static_cast<UINT>(NM_CLICK);
    // Link 0 clicked and then opened again by Enter, link 2 clicked through accessibility. Nothing
    // from link 1's dragged press or from the plain-text press released on it.
    EXPECT_EQ(LinkNotifications::told,
              (std::vector<LinkNotifications::Told>{
                  {click, 0, url + L"1"}, {static_cast<UINT>(NM_RETURN), 0, url + L"1"}, {click, 2, url + L"3"}}));
}

TEST_F(MessageBoxes, ErrorMessageShowsOneOkButtonThatEndsTheBox)
{
    // The only step records the captions, saves a picture and presses Enter.
    std::vector<std::wstring> captions;
    Driver driver(L"Error", {[&](HWND dialog) {
                                 for (const HWND button : Children(dialog, L"Button"))
                                     captions.push_back(UI::GetWindowTextString(button));
                                 Screenshot::SaveWindow(dialog, L"error");
                                 PressKey(dialog, VK_RETURN);
                             }});
    ShowErrorMessage(nullptr, L"Import failed with: The process cannot access the file because it is being used by "
                              L"another process.");
    // One button, captioned OK.
    EXPECT_EQ(captions, std::vector<std::wstring>{L"&OK"});
}

namespace
{
// Parameterised by a bool for the theme; the form test below treats true as dark.
class MessageBoxScreenshot : public DialogTest::Themed
{
};

// Errors whose last line names what stays, the name in quotes: the run's own section, and long
// dated names, one of which ends a line near the edge at 96 dpi, another at 144.
const wchar_t* const namingErrors[] = {
    L"Import failed with:\n\nExternal Error (80004005): Call failed.\n\nOneNote could not remove what the import had "
    L"made to import into: the section \"Imported Files\" stays",
    L"Import failed with:\n\nOneNote could not remove what the import had made to import into: the section \"Files "
    L"Imported on Thursday, 10 December 2026 5:23 PM\" stays.",
    L"Import failed with:\n\nOneNote could not remove what the import had made to import into: the section \"Files "
    L"Imported on Tuesday, 24 November 2026 4:07 PM\" stays.",
};

// Shows each of the errors and looks at the edges of its text; the pictures are saved.
std::vector<std::string> ErrorTextAtTheEdges(const std::wstring& picture)
{
    // Runs one box per error, each with its own Driver. Every finding is prefixed with its error's
    // index, so an empty result means every text passed.
    std::vector<std::string> found;
    for (size_t index = 0; index < std::size(namingErrors); ++index)
    {
        Driver driver(L"Error", {[&](HWND dialog) {
                          // Each picture gets the given name plus "-" and the error's index.
                          Screenshot::SaveWindow(dialog, picture + L"-" + std::to_wstring(index));
                          const std::vector<HWND> labels = Children(dialog, L"SysLink");
                          // Stays as the only finding if the box has no SysLink label.
                          std::vector<std::string> seen = {"no message label"};
                          if (!labels.empty())
                              seen = DialogTest::TextAtTheEdges(dialog, labels.front());
                          // Adds the short-label checks, and in dark mode the faint-text checks
                          // too; light mode adds an empty list.
                          for (const std::vector<std::string>& more :
                               {TextChecks::ShortLabels(dialog),
                                IsDarkMode() ? TextChecks::FaintText(dialog) : std::vector<std::string>()})
                              seen.insert(seen.end(), more.begin(), more.end());
                          for (const std::string& edge : seen)
                              found.push_back("error " + std::to_string(index) + ": " + edge);
                          PressKey(dialog, VK_RETURN);
                      }});
        ShowErrorMessage(nullptr, namingErrors[index]);
    }
    return found;
}
} // namespace

TEST_P(MessageBoxScreenshot, AnErrorThatNamesWhatStaysShowsEveryLineWholeInsideItsLabel)
{
    // The pictures are named "naming-" plus the theme's name.
    EXPECT_EQ(ErrorTextAtTheEdges(L"naming-" + ThemeName()), std::vector<std::string>());
}

// Runs only as the other process of AnErrorThatNamesWhatStaysShowsEveryLineWholeAt144Dpi (with the
// task dialog's case): the program's own zoom makes this process's screen one of 144 dpi.
TEST(MessageBoxAt144Dpi, DISABLED_AnErrorThatNamesWhatStaysShowsEveryLineWholeInBothThemes)
{
    // The ASSERT stops the run here unless the zoom gave a scale of 2.0.
    DialogTest::ZoomTo144Dpi();
    ASSERT_FLOAT_EQ(2.0f, GetDpiScaleX());
    // The theme mode in use is saved here and set again after both themes have run.
    const std::optional<int> mode = GetThemeMode();
    for (const bool dark : {false, true})
    {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Each theme runs every error in turn and saves pictures under its own name.
        SetThemeMode(dark ? UI::ThemeDark : UI::ThemeLight);
        EXPECT_EQ(ErrorTextAtTheEdges(std::wstring(L"naming-144dpi-") + (dark ? L"dark" : L"light")),
                  std::vector<std::string>());
    }
    SetThemeMode(mode);
}

TEST(MessageBoxAt144Dpi, AnErrorThatNamesWhatStaysShowsEveryLineWholeAt144Dpi)
{
    // The path of this test program, so the same executable can be started again.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Starts this program again, running only the disabled test above and its task-dialog
    // counterpart, with no profile and no extra environment.
    const Harness::Program other(Harness::StartOptions{
        .program = self,
        .arguments =
            L"--gtest_also_run_disabled_tests "
            L"--gtest_filter=MessageBoxAt144Dpi.DISABLED_AnErrorThatNamesWhatStaysShowsEveryLineWholeInBothThemes:"
            L"TaskDialogAt144Dpi.DISABLED_EveryQuestionShowsEveryLineWholeInBothThemes",
        .profile = nullptr,
        .environment = {}});
    // Anything but exit code 0 within 60 seconds fails this test; the other process's output names
    // what failed.
    EXPECT_EQ(std::optional<DWORD>(0), other.WaitForExit(std::chrono::seconds(60)))
        << "the boxes and questions at 144 dpi: see the other process's output above";
}

TEST_P(MessageBoxScreenshot, FormWithEveryKindOfItem)
{
    // One item of each kind, with the Author edit empty and required.
    std::vector<MessageItem> items{
        Item(MessageItemKind::Edit, L"&Page title", L"Quarterly report"),
        Item(MessageItemKind::Edit, L"&Author"),
        Item(MessageItemKind::CheckBox, L"Open the page &afterwards", L"true"),
        Radio(L"&Link to the file", true, true),
        Radio(L"&Plain text path", false),
        Item(MessageItemKind::DropDownList, L"&Output", L"Each file on its own page"),
        Item(MessageItemKind::EditableComboBox, L"&Section", L"Imports"),
        Item(MessageItemKind::MultiLineEdit, L"&Notes", L"First line\r\nSecond line"),
        Item(MessageItemKind::ColorSwatch, L"&Colour", L"#2e75b6"),
        Item(MessageItemKind::DateTimeField, L"&Date", L"2026-12-08T12:00:00.000Z"),
        Item(MessageItemKind::LabelOnly, L"Values in this form are kept for the next import & its pages."),
    };
    // Author shows a cue text while it is empty.
    items[1].cueBanner = L"Your name";
    // The drop-down's value must be one of its options.
    items[5].options = {L"All files on one page", L"Each file on its own page"};
    items[6].options = {L"Imports", L"Archive"};
    items[7].height = 40;
    RECT box{};
    int introGap = -1;
    std::vector<std::string> shortLabels;
    std::vector<std::string> faint;
    // Step 1 reads the client size; step 2 saves a picture, runs the checks of the chosen theme
    // and cancels.
    Driver driver(L"Import settings", {[&](HWND dialog) {
                                           GetClientRect(dialog, &box);
                                           DialogTest::Children(dialog, L"Edit");
                                       },
                                       [&](HWND dialog) {
                                           Screenshot::SaveWindow(dialog, L"form-" + ThemeName());
                                           // The link-gap check uses colour, so it runs only in
                                           // the light theme.
                                           if (!GetParam())
                                               introGap = BlankBeforeTheLink(Children(dialog, L"SysLink").front());
                                           shortLabels = TextChecks::ShortLabels(dialog);
                                           if (GetParam())
                                               faint = TextChecks::FaintText(dialog);
                                           PressKey(dialog, VK_ESCAPE);
                                       }});
    // Asks for a width of 300, resizable, with OK (2) as default and Cancel (4).
    ShowMessageForm(nullptr, L"Import settings", &items, true, 300, {}, {2, 4}, 2, nullptr,
                    L"Choose how the files are imported. <a href=\"https://example.invalid/help\">More about "
                    L"formats</a>");
    // The client area comes out wider than the 300 asked for.
    EXPECT_GT(box.right, 300);
    // "imported. More": the blank (3 pixels at 96 dpi) and the sides of the glyphs around it. (In
    // the dark theme a link has the colour of text, and its underline alone tells it.)
    if (!GetParam())
    {
        EXPECT_GE(introGap, 3) << "the intro's text runs into its link";
    }
    EXPECT_EQ(shortLabels, std::vector<std::string>());
    EXPECT_EQ(faint, std::vector<std::string>()) << "the intro's plain text and its link stand out in the dark";
    // The author field is empty and required: the box was cancelled, the values kept as they were.
    EXPECT_EQ(items[0].value, L"Quarterly report");
}

// Runs each screenshot test with false and with true, named by DialogTest::ThemeTestName.
INSTANTIATE_TEST_SUITE_P(Themes, MessageBoxScreenshot, testing::Bool(), DialogTest::ThemeTestName);
