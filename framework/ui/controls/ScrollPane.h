#pragma once
// A part of a window that may be given less height than its content needs, so that the window's
// other parts stay in view inside the screen's work area: the content then scrolls inside it, in a
// window of its own with a vertical scroll bar, which takes the windows of the content's tree. What
// shows of it begins and ends with whole lines of text and whole controls, and a control that the
// person moves the focus to comes into view. While the content fits, it is laid out where the pane
// is, as though there were no pane.

#include "framework/ui/controls/WindowsControl.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace UI
{
class ScrollPane : public IControl
{
public:
    explicit ScrollPane(std::shared_ptr<IControl> content);
    ~ScrollPane() override;

    bool IsWindowControl() const override { return false; }
    void Enable(bool enable) override;
    // A fixed height less than the content's makes the content scroll; so does the height the pane
    // is measured with (a box's stretch share) where fitsMeasuredHeight is set.
    void Measure(Gdiplus::Graphics& graphics, int availableWidth, int availableHeight) override;
    void Arrange(int x, int y, int w, int h, HDWP& deferHandle, HWND& insertAfter, bool parentVisible) override;
    Size GetDesiredSize() override { return desired_; }
    Size GetMinSize() override { return desired_; }

    // The window the content scrolls in; null while the content has always fitted.
    HWND GetScrollingWindow() const;
    // A turn of the wheel that reached the pane's top-level window: the keyboard's focus, which the
    // system sends it to, is on another of its controls.
    void OnMouseWheel(WPARAM wParam);
    // A key pressed in the pane's top-level window, before the dialog keys see it: Page Up, Page
    // Down, Home, End and, where the focused control does not use them, Up and Down scroll the
    // content while it is cut. True when the pane took the key.
    bool OnKeyDown(const MSG& message);
    // The focus is on the pane or on a control inside it.
    bool HoldsFocus() const;
    // The least height that shows the content cut: two whole lines of it and a scroll bar with
    // room for its thumb.
    int GetLeastHeight();

    bool fitsMeasuredHeight = false;

private:
    class Viewport;
    // The windows of a control tree: a window control's own, a pane's that scrolls, and those of
    // a container's children.
    static void CollectWindows(IControl& control, std::vector<HWND>& windows);

    std::shared_ptr<IControl> content_;
    std::unique_ptr<Viewport> viewport_;
    Size desired_;
    // The width the content was last measured at whole, with no room kept for a bar: arranged at
    // that width where it fits, it is not measured again.
    int measuredWidth_ = -1;
};
} // namespace UI
