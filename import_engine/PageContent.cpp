/*
 * Builds a page by round trip through OneNote: RetrievePageContents optionally sends the page
 * built so far, then reads the page's XML and parses it into the target's existing page object. It
 * then adds the import's quick styles and, when needed, sets the target's positions below the
 * lowest object. SavePage writes the whole tree back as unindented XML. HoldsUnsentObjects walks
 * the same tree through PageObjectOf to find objects and paragraphs that still lack an OneNote ID.
 */
#include "import_engine/PageContent.h"

#include "framework/log/Log.h"
#include "framework/xml/Colors.h"
#include "import_engine/FileSnapshot.h"
#include "import_engine/OneNoteCalls.h"
#include "import_engine/OneNoteVersion.h"

#include <algorithm>
#include <array>

namespace
{
// An empty page yields (36, 86); MakePositionBelowContent only ever raises y from here, never x.
constexpr double FirstFreeX = 36;
constexpr double MinimumY = 86;
constexpr double GapBelowContent = 10;

// fontColor goes through ParseColor, so it may be "#rrggbb" or "automatic" (the code style).
struct QuickStyle
{
    const wchar_t* name;
    const wchar_t* font;
    double fontSize;
    const wchar_t* fontColor;
    bool italic;
};

// Folder headings, plain-text file references and the content of plain-text files name these.
constexpr std::array<QuickStyle, 8> ImportQuickStyles{{
    {L"h1", L"Calibri", 16, L"#1e4e79", false},
    {L"h2", L"Calibri", 14, L"#2e75b5", false},
    {L"h3", L"Calibri", 12, L"#5b9bd5", false},
    {L"h4", L"Calibri", 12, L"#5b9bd5", true},
    {L"h5", L"Calibri", 11, L"#2e75b5", false},
    {L"h6", L"Calibri", 11, L"#2e75b5", true},
    {L"blockquote", L"Calibri", 11, L"#595959", true},
    {L"code", L"Consolas", 11, L"automatic", false},
}};

// Recurses into nested children and stops at the first HTML block, or the first paragraph whose
// objectID is missing or empty; null blocks and lines are skipped.
bool HoldsUnsentParagraphs(const Collection<ON::OEChildren>& blocks)
{
    for (const auto& block : blocks)
    {
        if (!block)
            continue;
        for (const auto& line : block->children)
        {
            if (!line)
                continue;
            if (line->htmlBlock || (line->oe && (!line->oe->objectID || line->oe->objectID->empty())))
                return true;
            if (line->oe && line->oe->nesting.children && HoldsUnsentParagraphs(*line->oe->nesting.children))
                return true;
        }
    }
    return false;
}
} // namespace

// The first non-null kind in this order wins; a media file's page object sits inside its
// inserted-file part.
const ON::PageObject* PageObjectOf(const ON::PageElement& element)
{
    if (element.outline)
        return &element.outline->pageObject;
    if (element.image)
        return &element.image->tagable.pageObject;
    if (element.inkDrawing)
        return &element.inkDrawing->tagable.pageObject;
    if (element.insertedFile)
        return &element.insertedFile->tagable.pageObject;
    if (element.mediaFile)
        return &element.mediaFile->insertedFile.tagable.pageObject;
    if (element.futureObject)
        return &element.futureObject->tagable.pageObject;
    return nullptr;
}

// Holders with no recognised kind never count; an outline that has an ID is still searched for new
// paragraphs.
bool HoldsUnsentObjects(const ON::Page& page)
{
    return std::any_of(page.elements.begin(), page.elements.end(), [](const auto& element) {
        const ON::PageObject* object = element ? PageObjectOf(*element) : nullptr;
        if (!object)
            return false;
        if (!object->objectID || object->objectID->empty())
            return true;
        return element->outline && HoldsUnsentParagraphs(element->outline->children);
    });
}

void SavePage(ON16::IApplication& application, const ON::Page& page, BusyPatience* patience)
{
    // Not indented: indentation beside a paragraph's text would become part of the text.
    const _bstr_t xml = WriteElement(page, nullptr, false, true, false);
    // Only application, xml and patience are set, so the struct's defaults apply: schema xs2013,
    // force VARIANT_TRUE, expectedLastModified 0.
    const HRESULT hr = UpdatePageContentWithRetry({.application = application, .xml = xml, .patience = patience});
    if (FAILED(hr))
        _com_issue_errorex(hr, &application, __uuidof(ON16::IApplication));
}

// The copies are released only after SavePage returns, so a raised failure leaves them in place.
void SavePage(ON16::IApplication& application, const Target& target, BusyPatience* patience)
{
    SavePage(application, *target.page, patience);
    if (target.copies)
        target.copies->ReleaseNamedBy(*target.page);
}

void RetrievePageContents(ON16::IApplication& application, Target& target, bool saveFirst, BusyPatience* patience)
{
    // Cleared on every call, including the early return for a target without a page ID.
    target.referenceOutline.reset();
    if (target.pageId.length() == 0)
    {
        target.page.reset();
        target.position.reset();
        target.startPosition.reset();
        return;
    }
    const bool shared = IsSharedPage(target.changes, target.pageId);
    if (target.page && saveFirst)
    {
        GetLog(true) << L"Saving page contents";
        std::optional<SentPage> sent;
        if (shared)
            sent = DescribeSentPage(*target.changes, *target.page);
        SavePage(application, target);
        NoteSavedPage(target.changes, target.pageId);
        // unmatched is assigned after NoteSavedPage has run, so afterwards it holds the
        // description taken before the send.
        if (sent)
            target.changes->unmatched = std::move(sent);
    }

    GetLog(true) << L"Retrieving page contents";
    _bstr_t xml;
    GetPageContentWithRetry(application, target.pageId, xml, patience);

    // Assigning a fresh Page empties the old tree first, so the parse does not add to stale
    // elements.
    if (target.page)
        *target.page = ON::Page();
    else
        target.page = std::make_shared<ON::Page>();
    ParseElement(*target.page, xml);
    if (shared)
        NoteStoredPage(*target.changes, target.page);
    // Runs after the parse, so the new style indexes follow those of the fetched page.
    AddQuickStyleDefs(*target.page);

    // On affected builds startPosition is recomputed on every retrieval. Otherwise an existing one
    // is kept, and a new one is made only when a position must be set.
    if (IsAffectedOneNoteVersion(application, patience))
        target.startPosition = std::make_shared<ON::Position>(MakePositionBelowContent(*target.page));
    if (target.position)
    {
        if (!target.startPosition)
            target.startPosition = std::make_shared<ON::Position>(MakePositionBelowContent(*target.page));
        // The fields are copied instead of the pointer being replaced, so the position object that
        // others share stays the same.
        target.position->x = target.startPosition->x;
        target.position->y = target.startPosition->y;
        target.position->z = target.startPosition->z;
    }
}

void AddQuickStyleDefs(ON::Page& page)
{
    // next starts at the highest index present. For indexes 0 and 2, new styles get 3, 4 and so
    // on; a page with no styles starts at 1.
    uint32_t next = 0;
    for (const auto& existing : page.quickStyleDefs)
        if (existing)
            next = std::max(next, existing->index);
    for (const QuickStyle& style : ImportQuickStyles)
    {
        const bool present = std::any_of(page.quickStyleDefs.begin(), page.quickStyleDefs.end(),
                                         [&](const auto& existing) { return existing && existing->name == style.name; });
        if (present)
            continue;
        auto& added = page.quickStyleDefs.AddNew();
        added->index = ++next;
        added->name = style.name;
        added->fontColor = ParseColor(style.fontColor);
        added->highlightColor = Color::Automatic;
        added->font = style.font;
        added->fontSize = style.fontSize;
        added->italic = style.italic;
    }
}

ON::Position MakePositionBelowContent(const ON::Page& page)
{
    ON::Position below(FirstFreeX, MinimumY);
    for (const auto& element : page.elements)
    {
        const ON::PageObject* object = element ? PageObjectOf(*element) : nullptr;
        // An object without a place or an extent gives no bottom to keep clear of.
        if (!object || !object->position || !object->size)
            continue;
        // Example: an object at y 100 with height 40 gives y 150; on its own it cannot lower y
        // below 86.
        below.y = std::max(below.y, object->position->y + object->size->height + GapBelowContent);
    }
    return below;
}
