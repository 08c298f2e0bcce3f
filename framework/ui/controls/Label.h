#pragma once
// A label: static text, or a link (SysLink) when link is set.

#include "framework/Owners.h"
#include "framework/ui/controls/LinkText.h"
#include "framework/ui/controls/WindowsControl.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace UI
{
class Label : public WindowsControl
{
public:
    enum Alignment : int
    {
        Left = 0,
        Right = 1,
        Centre = 2,
    };

    Label(HWND parent, const std::wstring& text, bool mnemonic = false, int alignment = Left, int fontIndex = 0,
          bool link = false);
    ~Label() override;

    // A static label that may hold a word wider than itself (a name, a path) draws its text itself,
    // laid out as a link label's: such a word breaks after a path separator, or between characters
    // where it has none.
    // The static control would run it past its edge and cut it off there, and Wine draws each of
    // its lines a little wider than it measures them, which cuts the last letter of a line that
    // ends at the edge.
    void BreakLongWords();

    void Measure(Gdiplus::Graphics& graphics, int availableWidth, int availableHeight) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The height of the text wrapped at width, and the width of its longest line, as the label
    // draws them (a static label as DrawText draws it, a link label as it lays its text out).
    int TextHeight(int width);
    int TextWidth(Gdiplus::Graphics& graphics);
    // The height of each line of the text as the label draws it, from its top.
    int TextLineHeight();

    // A link label's lines as it draws them, in its client area, and its links: the control
    // beneath keeps a layout of its own, which neither the pointer nor accessibility is given.
    const LinkLines& DrawnLinks();
    int LinkCount();
    // The link the control has focused, -1 for none.
    int FocusedLink();
    void FocusLink(int link);
    // Tells the parent of a click on the link, with the control's own notification.
    LRESULT ClickLink(int link);
    // The same click, from the label's message queue once the caller has returned.
    void PostClick(int link);

    bool link;

private:
    static UINT PostedClickMessage();
    void ReleaseSharedFont();
    // The label's text as runs: a link label's markup read, a static label's text as it is.
    std::vector<LinkRun> Runs(const std::wstring& text) const;
    // A link label draws itself: the link control's own drawing loses the colour of its plain
    // text, the blanks next to its links and the last pixels of each line. So does a static label
    // that breaks long words.
    void PaintLink(HDC dc);
    HFONT LinkFont(HFONT font);
    // The lines for the label's text, width and font, laid out again only when one of them changed:
    // the pointer asks at every move. dc, when given, has the font chosen.
    const LinkLines& DrawnLines(HDC dc);
    int LinkAt(POINT point);

    Owners::Font linkFont_;
    HFONT linkFontOf_ = nullptr;
    // The link the left button went down on, -1 for none.
    int pressedLink_ = -1;
    bool breaksLongWords_ = false;
    struct DrawnLayout
    {
        std::wstring text;
        int width = 0;
        HFONT font = nullptr;
        LinkLines lines;
    };
    std::optional<DrawnLayout> drawn_;
};
} // namespace UI
