// The lines a link label lays its text out in: where they break, what each holds and where its
// pieces stand, in the UI font.
#include "framework/ui/controls/LinkText.h"
#include "tests/framework/ui/controls/ControlTestSupport.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace
{
// A named case: the markup, the width to lay it out at, and the expected text of each line.
struct Case
{
    const char* name;
    std::wstring markup;
    // The width in pixels, or that of this text in the font.
    std::variant<int, std::wstring> width;
    // Each line's pieces: a link's in brackets, one that a tab moved to its stop after "→".
    std::vector<std::wstring> lines;
};

// Makes gtest print only the case's name when reporting a parameter.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LinkLayout : public ControlTest::Fixture, public testing::WithParamInterface<Case>
{
};

// Rebuilds each line's text from the laid-out pieces, taking the line index as y divided by
// lineHeight and putting links in brackets. A piece gets "→" when it starts beyond where the
// previous piece on its line ended and exactly on a multiple of tabStop. For example, "value"
// after "Name:" starts at tabStop, past the end of "Name:". A piece at x 0 never gets the arrow,
// because reached starts at 0.
std::vector<std::wstring> Shown(const UI::LinkLines& laidOut, int tabStop)
{
    std::vector<std::wstring> lines(static_cast<size_t>(laidOut.lineCount));
    std::vector<int> reached(lines.size(), 0);
    for (const UI::LinkPiece& piece : laidOut.pieces)
    {
        const auto line = static_cast<size_t>(piece.y / laidOut.lineHeight);
        if (piece.x > reached[line] && piece.x % tabStop == 0)
            lines[line] += L"→";
        lines[line] += piece.link >= 0 ? L"[" + piece.text + L"]" : piece.text;
        reached[line] = piece.x + piece.width;
    }
    return lines;
}
} // namespace

// A width given as text is measured in the normal UI font selected into a memory DC, so each case
// holds at any font size. Tab stops fall every 8 average character widths of that font.
TEST_P(LinkLayout, BreaksBetweenWholeCharactersAndExpandsTabs)
{
    const Case& c = GetParam();
    const Owners::WindowDC screen(nullptr);
    Owners::MemoryDC dc(CreateCompatibleDC(screen.get()));
    const Owners::SelectedObject font(dc.get(), GetUiFontTable().Handle(UI::FontNormal));
    int width = 0;
    if (const auto* text = std::get_if<std::wstring>(&c.width))
    {
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), text->c_str(), static_cast<int>(text->size()), &size);
        width = size.cx;
    }
    else
        width = std::get<int>(c.width);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    const UI::LinkLines laidOut = UI::LayOutLinkText(dc.get(), UI::ParseLinkMarkup(c.markup), width);
    EXPECT_EQ(Shown(laidOut, 8 * metrics.tmAveCharWidth), c.lines);
}

// A width of 1 forces a break after every character, so each line shows one whole character: a
// surrogate pair stays together, and a combining mark stays with its letter. Each case's name
// becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkLayout,
    testing::Values(
        Case{"WordsWrapAtTheLastBlankThatFits", L"Two words", std::wstring(L"words"), {L"Two", L"words"}},
        Case{"ALinkWrapsWithItsWords", L"See <a href=\"x\">the file</a>", std::wstring(L"See the"),
             {L"See [the]", L"[file]"}},
        Case{"ParagraphsBreakAtNewLines", L"Line one\r\nLine two", 1000, {L"Line one", L"Line two"}},
        Case{"APairIsOneCharacterOfItsOwnLine", L"\U0001F600\U0001F600", 1, {L"\U0001F600", L"\U0001F600"}},
        Case{"AMarkStaysWithItsLetter", L"Noe\u0308l", 1, {L"N", L"o", L"e\u0308", L"l"}},
        Case{"ATabReachesTheNextStop", L"Name:\tvalue", 1000, {L"Name:→value"}},
        Case{"ATabBeginningAParagraphIsKept", L"\tIndented", 1000, {L"→Indented"}},
        Case{"AClosingQuoteStaysWithTheNameItEnds", L"Import of \"Report.txt\" failed.",
             std::wstring(L"\"Report.txt"), {L"Import of", L"\"Report.tx", L"t\" failed."}},
        Case{"ClosingPunctuationStaysWithItsWord", L"(Report.txt).", std::wstring(L"(Report.txt"),
             {L"(Report.tx", L"t)."}},
        Case{"APathBreaksAfterItsLastSeparatorThatFits", L"In C:\\Users\\update-service\\unwritable: denied",
             std::wstring(L"C:\\Users\\update-service\\u"),
             {L"In", L"C:\\Users\\update-service\\", L"unwritable: denied"}},
        Case{"AnAddressBreaksAfterItsLastSlashThatFits", L"https://example.com/news/whats-new",
             std::wstring(L"https://example.com/news/wh"), {L"https://example.com/news/", L"whats-new"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
