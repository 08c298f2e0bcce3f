/*
 * Fetches a product's version list from the service and shows the versions newer than a given one
 * in a scrollable What's New window. The constructor stacks one label per title, change list and
 * link, plus each picture, into a root container. Show then lays out the window, builds the Escape
 * and scroll-key accelerators and shows it. Scrolling works by moving the root container's top
 * margin up by scrollTop_ and laying out again. ShowWhatsNewWhenReady fetches on a thread-pool
 * thread and posts the showing, and the caller's whenDone, back through a UiChannel. Modeless
 * windows stay alive in OpenWindows.
 */
#include "update/WhatsNewWindow.h"

#include "framework/Owners.h"
#include "framework/com/ErrorMessage.h"
#include "framework/log/Log.h"
#include "framework/streams/Base64Stream.h"
#include "framework/text/Text.h"
#include "framework/ui/Containers.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Theme.h"
#include "framework/ui/controls/DarkParts.h"
#include "framework/ui/controls/Image.h"
#include "framework/ui/controls/Label.h"
#include "framework/ui/controls/VerticalScroll.h"
#include "framework/xml/XmlDocument.h"
#include "update/HttpsRequest.h"
#include "update/ServiceEndpoint.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace
{
std::shared_ptr<UI::Image> MakePicture(HWND parent, const Product::Image& image)
{
    // false makes the pointer take over the reference the new stream starts with rather than
    // adding another; GDI+ reads the bitmap from this stream over the picture's text.
    IStreamPtr stream(new Base64Stream(image.text), false);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
    // A picture that cannot be read is left out, and the rest of the version still shows.
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    auto picture = std::make_shared<UI::Image>(parent);
    picture->SetBitmap(GetSysColor(COLOR_WINDOW), false, *bitmap);
    // 30 points of left indent, converted to pixels at the window's DPI.
    picture->margin = {UI::PointsToPixels(30.0f, GetDpiScaleX()), 0, 0, 0};
    return picture;
}

// The keys that scroll the window, as commands of its accelerators: the command is this plus the
// scroll bar's request.
constexpr WORD scrollCommand = 0x7100;
// SB_LINEUP to SB_BOTTOM are 0 to 7, so the commands fall in 0x7100..0x7107; Page Down, for
// example, becomes 0x7100 + SB_PAGEDOWN = 0x7103.
constexpr std::pair<WORD, int> scrollKeys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                                               {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};

// Windows shown without a modal loop live until the next What's New window is asked for.
std::vector<std::shared_ptr<WhatsNewWindow>>& OpenWindows()
{
    // A function-local static, so it is built on first use; the shared pointers keep each modeless
    // window's object alive after ShowProductInfo returns.
    static std::vector<std::shared_ptr<WhatsNewWindow>> windows;
    return windows;
}
} // namespace

// Pieces between "\n-" separators are joined again with a newline and a bullet; the first piece
// still has its own leading character, which substr(1) replaces with a bullet. "-Faster\n-Fixed"
// gives "-Faster\n      • Fixed", then "      • Faster\n      • Fixed".
std::wstring FormatChangeList(const std::wstring& changes)
{
    const std::wstring bullet = L"      \u2022 ";
    std::wstring joined = Join(Split(changes, std::wstring(L"\n-")), L"\n" + bullet);
    // Also needed because substr(1) on an empty string would throw std::out_of_range.
    if (joined.empty())
        return joined;
    return bullet + joined.substr(1);
}

std::optional<std::wstring> LearnMoreAddress(const std::wstring& url)
{
    // The address is placed inside a double-quoted href in label markup, so a quote or angle
    // bracket in the path could end the attribute or the tag.
    if (url.find_first_of(L"\"'<>") != std::wstring::npos)
        return std::nullopt;
    return L"https://" + std::wstring(GetProductWebSiteHost()) + L"/" + url;
}

WhatsNewWindow::WhatsNewWindow(HWND owner, const Product::Product& product,
                               const std::optional<std::wstring>& sinceVersion)
{
    // WS_EX_TOOLWINDOW keeps the window off the taskbar.
    Create(owner, COLOR_WINDOW, WS_EX_TOOLWINDOW, 0);
    UI::ControlList controls;
    controls.push_back(std::make_shared<UI::Label>(hwnd_, L"What's New in " + product.name, false, UI::Label::Left, 3));
    // Versions are taken in the product's order, and the loop stops at sinceVersion; when it is
    // absent or not listed, every version is shown.
    for (const auto& version : product.versions)
    {
        if (sinceVersion && version->number == *sinceVersion)
            break;
        // Set once any version is added; Show does nothing while it is false.
        hasContent_ = true;
        controls.push_back(
            std::make_shared<UI::Label>(hwnd_, L"\n\nVersion " + version->number, false, UI::Label::Left, 1));
        controls.push_back(std::make_shared<UI::Label>(hwnd_, FormatChangeList(version->changes.text), false));
        if (version->url)
        {
            // A path LearnMoreAddress rejects adds no link, and the version still shows.
            if (const auto address = LearnMoreAddress(*version->url))
                controls.push_back(std::make_shared<UI::Label>(
                    hwnd_, L"         <a href=\"" + *address + L"\">Learn More</a>", false, UI::Label::Left, 0, true));
        }
        if (version->image)
        {
            if (auto picture = MakePicture(hwnd_, *version->image))
                controls.push_back(std::move(picture));
        }
    }
    // One vertical stack holding every control; ScrollTo scrolls by moving this container's top
    // margin.
    SetRootControl(std::make_shared<UI::BoxContainer>("rootContainer", true, UI::BoxContainer::Start, 0,
                                                      std::move(controls)));
}

void WhatsNewWindow::Show(bool modal)
{
    if (!hasContent_)
        return;
    // 450 points wide at the current DPI; the height follows from the content.
    const SIZE size = LayoutWithMargin(UI::PointsToPixels(450.0f, GetDpiScaleX()), 0, UI::LargeMargin(), nullptr);
    // Escape closes through IDCANCEL; each scroll key gets its command from scrollCommand.
    std::vector<ACCEL> keys{{FVIRTKEY, VK_ESCAPE, IDCANCEL}};
    for (const auto& [key, request] : scrollKeys)
        keys.push_back({FVIRTKEY, key, static_cast<WORD>(scrollCommand + request)});
    accelerators_.reset(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
    ShowAtLocation(L"What's New", size.cx, size.cy, modal, hwnd_, accelerators_.get(), BottomRight);
    // The table is kept in accelerators_ for a modeless window and released after a modal one.
    if (modal)
        accelerators_.reset();
}

LRESULT WhatsNewWindow::OnCommand(int id, HWND control, int code, bool& handled)
{
    // An IDCANCEL from the accelerator has no control, and one from a control is taken only with
    // code 0 (a click); any other notification of that id is passed over.
    if (id == IDCANCEL && !(control && code != 0))
        return OnClose(handled);
    // Only accelerator commands (no control) are scroll requests: 0x7107 - scrollCommand gives 7,
    // SB_BOTTOM.
    if (!control && id >= scrollCommand && id <= scrollCommand + SB_BOTTOM)
    {
        Scroll(id - scrollCommand);
        handled = true;
    }
    return 0;
}

LRESULT WhatsNewWindow::OnNotify(NMHDR* header)
{
    // A link the person moves the focus to may lie where the content is scrolled away; the focus the
    // window gives back when it is activated again leaves the place where it is.
    if (header && header->code == NM_SETFOCUS && header->hwndFrom && !IsGivingFocus())
        ScrollIntoView(header->hwndFrom);
    // The base class still handles every notification, the focus ones included.
    return AutoLayoutWindow::OnNotify(header);
}

LRESULT WhatsNewWindow::OnSize(int width, int height, bool& handled)
{
    // The base class lays out first, so the scroll bar is set for the new client height.
    const LRESULT result = AutoLayoutWindow::OnSize(width, height, handled);
    UpdateScrollBar(height);
    return result;
}

LRESULT WhatsNewWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // The low word of wParam is the scroll bar request (SB_LINEDOWN and the like).
    case WM_VSCROLL: Scroll(LOWORD(wParam)); return 0;
    // The wheel distance is added to the current top; ScrollTo clamps the result into range.
    case WM_MOUSEWHEEL: ScrollTo(scrollTop_ + UI::WheelDistance(hwnd, wParam, LineHeight())); return 0;
    default: break;
    }
    const LRESULT result = AutoLayoutWindow::WndProc(hwnd, message, wParam, lParam);
    // The system draws the scroll bar in its light colours whenever it draws the frame.
    if ((message == WM_NCPAINT || message == WM_NCACTIVATE || message == WM_NCLBUTTONDOWN ||
         message == WM_NCMOUSEMOVE || message == WM_ENABLE) &&
        IsDarkMode())
        UI::PaintDarkScrollBar(hwnd);
    return result;
}

void WhatsNewWindow::Scroll(int request)
{
    ScrollTo(UI::ScrolledTop(hwnd_, request, scrollTop_, LineHeight()));
    if (IsDarkMode())
        UI::PaintDarkScrollBar(hwnd_);
}

void WhatsNewWindow::ScrollTo(int top)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!root_ || !GetScrollInfo(hwnd_, SB_VERT, &info))
        return;
    // The largest top is nMax - nPage + 1: content with nMax 999 and a 400-pixel page scrolls at
    // most to 600; content that fits gives 0.
    top = std::clamp(top, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
    // An unchanged top skips the layout and redraw, which also ends the call that UpdateScrollBar
    // makes.
    if (top == scrollTop_)
        return;
    scrollTop_ = top;
    UI::SetScrollBarPosition(hwnd_, top);
    // The content moves up by the scrolled height; every control is drawn again where it now is.
    root_->margin.top = -top;
    LayoutToClient(GetWindow(GetWindow(hwnd_, GW_CHILD), GW_HWNDLAST));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void WhatsNewWindow::ScrollIntoView(HWND control)
{
    RECT shown{};
    RECT client{};
    GetWindowRect(control, &shown);
    // Two points, the rectangle's corners, go from screen to client coordinates.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&shown), 2);
    GetClientRect(hwnd_, &client);
    // The distance is added to the current top, and ScrollTo keeps the result in range.
    ScrollTo(scrollTop_ + UI::DistanceToShow(shown.top, shown.bottom, client.bottom));
}

int WhatsNewWindow::LineHeight() const
{
    // The font the change lists are drawn in: the window itself has none.
    return UI::LineHeight(hwnd_, GetUiFontTable().Handle(UI::FontNormal));
}

void WhatsNewWindow::UpdateScrollBar(int clientHeight)
{
    if (!root_)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive, so 980 pixels of content with 10-pixel margins gives nMax 999, a
    // 1000-pixel range.
    info.nMax = root_->GetDesiredSize().height + 2 * margin_ - 1;
    // A negative height becomes an empty page instead of wrapping around as unsigned.
    info.nPage = static_cast<UINT>(std::max(clientHeight, 0));
    info.nPos = scrollTop_;
    // Showing or hiding the bar changes the client's width, and lays the window out again inside.
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    if (IsDarkMode())
        UI::PaintDarkScrollBar(hwnd_);
    // A taller window can leave the old top past the new largest one; this clamps it and moves the
    // content.
    ScrollTo(scrollTop_);
}

std::shared_ptr<Product::Product> RequestProductInfo(const std::string& productName)
{
    auto product = std::make_shared<Product::Product>();
    // Runs on the calling thread and waits for the answer; ProductInfoLimit is passed along as the
    // request's limit.
    const auto answer = SendServiceRequest(L"getProductInfo", {{"product", productName}}, ProductInfoLimit);
    ParseElement(*product, answer->GetBodyBstr());
    return product;
}

void ShowProductInfo(HWND owner, const Product::Product& product, const std::optional<std::wstring>& sinceVersion,
                     bool modal)
{
    auto& open = OpenWindows();
    // Windows whose HWND is gone have closed; dropping them releases their objects.
    open.erase(std::remove_if(open.begin(), open.end(), [](const auto& window) { return !window->GetHwnd(); }),
               open.end());

    std::optional<std::wstring> since = sinceVersion;
    // With no version given and two or more listed, the second listed number becomes the stop, so
    // only the first is shown; a single version is shown with no stop.
    if (!since && product.versions.size() >= 2)
        since = product.versions[1]->number;
    auto window = std::make_shared<WhatsNewWindow>(owner, product, since);
    window->Show(modal);
    // Only a modeless window that is actually on screen is kept; a modal one, or one with nothing
    // to show, is released when this returns.
    if (!modal && window->GetHwnd() && IsWindowVisible(window->GetHwnd()))
        open.push_back(std::move(window));
}

void ShowWhatsNew(HWND owner, const std::string& productName, const std::optional<std::wstring>& sinceVersion,
                  bool modal)
{
    const std::shared_ptr<Product::Product> product = RequestProductInfo(productName);
    ShowProductInfo(owner, *product, sinceVersion, modal);
}

namespace
{
// Everything the worker needs, carried to the thread-pool thread and back to the UI thread through
// channel.
struct WhatsNewRequest
{
    UiChannel channel;
    HWND owner;
    std::string productName;
    std::optional<std::wstring> sinceVersion;
    bool modal;
    std::function<void(const std::wstring& failure)> whenDone;
};

// Runs on the UI thread: nothing of a failure may leave the closure that shows it.
void ShowRequested(const WhatsNewRequest& request, const Product::Product& product)
{
    try
    {
        // An exception here is logged and not passed on, so the posted closure still reaches
        // whenDone.
        ShowProductInfo(request.owner, product, request.sinceVersion, request.modal);
    }
    catch (const _com_error& error)
    {
        GetLog(true) << L"ERROR: " << L"What's New could not be shown: " << GetErrorMessage(error);
    }
    catch (const std::exception& error)
    {
        GetLog(true) << L"ERROR: " << L"What's New could not be shown: " << Utf8ToWide(error.what());
    }
}

DWORD WINAPI FetchProductInfo(void* parameter)
{
    // Takes over the request that ShowWhatsNewWhenReady released; as a shared pointer, the posted
    // closures can keep it alive.
    const std::shared_ptr<WhatsNewRequest> request(static_cast<WhatsNewRequest*>(parameter));
    std::wstring failure;
    try
    {
        // The COM apartment lasts for the request; it is left when the try block ends, before any
        // failure is logged.
        const Owners::ComApartment apartment(COINIT_MULTITHREADED);
        std::shared_ptr<Product::Product> product = RequestProductInfo(request->productName);
        // The closure holds request and product until it runs on the UI thread; an empty failure
        // text tells whenDone that no request error occurred.
        request->channel.Post([request, product] {
            ShowRequested(*request, *product);
            if (request->whenDone)
                request->whenDone({});
        });
        return 0;
    }
    catch (const _com_error& error)
    {
        failure = GetErrorMessage(error);
    }
    catch (const std::exception& error)
    {
        // An answer too large for memory among them: nothing may leave a thread-pool thread.
        failure = Utf8ToWide(error.what());
    }
    GetLog(true) << L"ERROR: " << L"What's New could not be shown: " << failure;
    // whenDone always runs on the UI thread, here with the failure text.
    if (request->whenDone)
        request->channel.Post([request, failure] { request->whenDone(failure); });
    return 0;
}
} // namespace

void ShowWhatsNewWhenReady(UiChannel channel, HWND owner, const std::string& productName,
                           const std::optional<std::wstring>& sinceVersion, bool modal,
                           std::function<void(const std::wstring& failure)> whenDone)
{
    auto request = std::make_unique<WhatsNewRequest>(
        WhatsNewRequest{std::move(channel), owner, productName, sinceVersion, modal, std::move(whenDone)});
    // If queueing fails, the unique pointer still owns the request and frees it as the error is
    // thrown.
    if (!QueueUserWorkItem(&FetchProductInfo, request.get(), WT_EXECUTELONGFUNCTION))
        ThrowWin32Error(GetLastError());
    // Ownership passes to FetchProductInfo only once the work item is queued.
    request.release();
}
