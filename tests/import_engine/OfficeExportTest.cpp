// Word and PowerPoint exports against the Office stand-ins registered in the test prefix: the
// calls by name with their arguments, the exported PDF and what happens to the document after.

#include "framework/files/Files.h"
#include "framework/log/Log.h"
#include "framework/onenote/OneNoteApplication.h"
#include "import_engine/LateBoundCall.h"
#include "import_engine/OfficeExport.h"
#include "import_engine/OneNoteCalls.h"
#include "import_engine/PdfDocument.h"
#include "tests/import_engine/EngineTestSupport.h"
#include "tests/import_engine/PrintoutTestSupport.h"

#include <shlwapi.h>

#include <filesystem>
#include <optional>
#include <string>

namespace PrintoutTest
{
namespace
{
// The two class IDs that OfficeStandIn connects to through CreateRunningObject; every test below
// picks one of them, and TearDown loops over both.
const CLSID WordClass = {0x000209FF, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID PowerPointClass = {0x91493441, 0x5A91, 0x11CF, {0x87, 0x00, 0x00, 0xAA, 0x00, 0x60, 0x26, 0x3B}};

// The stand-in's own members (StandInReset, StandInFail, StandInOpenAsUser, StandInTypeAsUser,
// StandInCalls).
class OfficeStandIn
{
public:
    // Connects to the running object for clsid as IDispatch and at once calls StandInReset, so
    // each test starts with no recorded calls left from an earlier one. TearDown relies on this
    // reset to close every document. A failed connection is only an EXPECT, so a test that cannot
    // reach the application goes on and fails later at its first Call.
    explicit OfficeStandIn(const CLSID& clsid)
    {
        EXPECT_EQ(CreateRunningObject(clsid, IID_IDispatch, reinterpret_cast<void**>(&application_)), S_OK);
        Call(L"StandInReset");
    }
    _variant_t Call(const wchar_t* member, const std::vector<_variant_t>& arguments = {})
    {
        return LateBound::Call(*application_, IID_IDispatch, member, arguments);
    }
    // From now on the application answers member with failure. Passing S_OK, as several tests do
    // once a refusal has served its purpose, makes it answer normally again.
    void Fail(const wchar_t* member, HRESULT failure) { Call(L"StandInFail", {_variant_t(member), LateBound::Int(failure)}); }
    // Returns the application's recorded calls as one string per call, in the form that tests
    // compare against, such as "Documents()" or "Close(0, missing, missing)".
    std::vector<std::wstring> Calls()
    {
        const std::wstring text = static_cast<const wchar_t*>(_bstr_t(Call(L"StandInCalls")));
        std::vector<std::wstring> lines;
        // Splits only on pieces that end in '\n'. For "A()\nB()\n" this yields {"A()", "B()"}, and
        // any trailing text without a newline is not returned.
        for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    // The application's dispatch pointer, held for the object's whole life, so every Call goes to
    // the same running application.
    LateBound::DispatchPtr application_;
};

// Whether two interface pointers are the same object.
bool SameObject(IDispatch* first, IDispatch* second)
{
    using UnknownPtr = _com_ptr_t<_com_IIID<IUnknown, &IID_IUnknown>>;
    // Queries each pointer for IUnknown, which COM requires to be the same for one object whatever
    // interface it is reached through. A null pointer yields null, so two nulls compare equal.
    const auto identity = [](IDispatch* object) {
        IUnknown* unknown = nullptr;
        if (object)
            object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
        // The false argument takes over the reference that QueryInterface added instead of adding
        // another, so the temporary releases exactly that reference.
        return UnknownPtr(unknown, false);
    };
    // Both temporaries live until the end of this full expression, so the raw pointers compared
    // are still held when they are read.
    return identity(first).GetInterfacePtr() == identity(second).GetInterfacePtr();
}

// The fixture records every PDF path handed to the importer and every rendered page, so tests can
// check what the exports produced alongside the applications' recorded calls.
class OfficeExportTest : public PrintoutTest
{
protected:
    // A document that a test left as not closed stays remembered, and holds the multithreaded
    // apartment for the process while it is: the next export lets go of it once nothing is open,
    // also one of a file that is not there.
    void TearDown() override
    {
        // The resets run before the two exports below, so nothing is open in either application
        // when those exports run.
        for (const CLSID& product : {WordClass, PowerPointClass})
            OfficeStandIn{product}; // which closes everything
        // Word and PowerPoint each get their own export, one through ImportWordDoc and one through
        // ImportPPTFile.
        ImportWordDoc(PathIn(L"not-there.docx"), RenderingImporter());
        ImportPPTFile(PathIn(L"not-there.pptx"), RenderingImporter());
        // The base TearDown runs last, after both applications have been cleared.
        PrintoutTest::TearDown();
    }

    // An importer that renders every page of the exported PDF, as the printout import does.
    PdfPrintoutImport RenderingImporter()
    {
        // Captures this so results land in the fixture's vectors. The path is recorded before
        // opening, so a PDF that fails to open still shows up in importedPdfs_.
        return [this](const std::wstring& pdfPath) -> TOrError<ImportResult> {
            importedPdfs_.push_back(pdfPath);
            // An open failure is returned as it is, carrying the "File: " context built here.
            TOrError<Pdf> pdf = Pdf::Open(pdfPath, 100, L"File: " + pdfPath);
            if (pdf.HoldsError())
                return pdf.Error();
            const unsigned count = Pdf::GetPageCount(pdf.Value(), pdf.Value().context).Value();
            // Renders pages in order and stores each result. The Word test expects page 0 of
            // "Report.pdf" to give "Report_0.png" in the printout folder.
            for (unsigned i = 0; i < count; ++i)
                renderedPages_.push_back(Pdf::RenderPage(pdf.Value(), i, pdf.Value().context).Value());
            return ImportResult{};
        };
    }

    // Writes bytes to a file named fileName under PathIn and returns its path. A failed write is
    // reported but not fatal, so the path is returned either way.
    std::wstring WriteDocument(const std::wstring& fileName, const std::string& bytes)
    {
        const std::wstring path = PathIn(fileName);
        EXPECT_TRUE(WriteStringToFile(path.c_str(), bytes));
        return path;
    }

    // Wraps text in double quotes, the way the recorded calls show string arguments:
    // Quoted(L"a.docx") gives "\"a.docx\"".
    static std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

    // PDF paths in the order the importer received them, one per successful export.
    std::vector<std::wstring> importedPdfs_;
    // Rendered page files in the order they were rendered, across every PDF imported in a test.
    std::vector<std::wstring> renderedPages_;
    // Word's busy answers are waited out without waiting.
    EngineTest::RecordedPauses pauses_;
};

// ToPdfFileName replaces every occurrence of the extension with ".pdf" and matches case exactly.
// So "a.doc.doc" becomes "a.pdf.pdf", "Report.DOCX" with ".docx" is left alone, and an empty
// extension leaves the name unchanged.
TEST(PdfFileName, ReplacesEveryOccurrenceOfTheExtension)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* extension;
        const wchar_t* expected;
    } cases[] = {
        {L"Report.docx", L".docx", L"Report.pdf"},
        {L"a.doc.doc", L".doc", L"a.pdf.pdf"},
        {L"Deck.PPTX", L".PPTX", L"Deck.pdf"},
        {L"my.docx.old.docx", L".docx", L"my.pdf.old.pdf"},
        {L"Report.DOCX", L".docx", L"Report.DOCX"}, // case counts
        {L"README", L"", L"README"},
    };
    for (const Case& c : cases)
    {
        // Labels each row so a failing case can be told apart in the output.
        SCOPED_TRACE(testing::Message() << WideToUtf8(c.name));
        EXPECT_EQ(ToPdfFileName(c.name, c.extension), c.expected);
    }
}

TEST_F(OfficeExportTest, WordDocument_IsExportedReadOnlyToTheTemporaryFolderAndClosedWithoutSaving)
{
    OfficeStandIn word(WordClass);
    // Only this test exports a "Report": what earlier runs left in the shared folder goes first.
    const std::wstring name = L"Report";
    // The error_code overload makes a folder that does not exist yet give an empty iteration
    // instead of throwing.
    std::error_code noFolderYet;
    // rfind(name, 0) == 0 is a prefix test, so both "Report.pdf" and "Report_0.png" are removed.
    for (const auto& left : std::filesystem::directory_iterator(GetPrintoutFolder(), noFolderYet))
        if (left.path().filename().wstring().rfind(name, 0) == 0)
            std::filesystem::remove(left.path());
    // Its date field is updated as Word lays it out for the export, which leaves it changed: a
    // change of Word's own, in a document that no one else has had.
    const std::wstring path = WriteDocument(name + L".docx", "PK word document <w:fldSimple w:instr=\" DATE \"/>");

    // The export goes through the fixture's importer, so the PDF path and the rendered pages are
    // recorded.
    const TOrError<ImportResult> result = ImportWordDoc(path, RenderingImporter());
    ASSERT_TRUE(result.HoldsValue()) << result.Error().message();

    // The PDF is named after the document and written to the printout folder, not next to the
    // document.
    const std::wstring pdf = GetPrintoutFolder() + L"\\" + name + L".pdf";
    ASSERT_EQ(importedPdfs_, std::vector<std::wstring>{pdf});
    ASSERT_EQ(renderedPages_.size(), 1u);
    // The document gives exactly one page, rendered to the name with "_0" before ".png".
    EXPECT_EQ(renderedPages_[0], GetPrintoutFolder() + L"\\" + name + L"_0.png");

    const std::wstring missing = L"missing";
    // The expected order is: look up Documents, open with NoPromptPassword, export, mark the
    // document saved, then close. Saved(TRUE) comes before Close, so the change the date field
    // made is already marked saved when Close runs.
    EXPECT_EQ(word.Calls(),
              (std::vector<std::wstring>{
                  L"Documents()",
                  L"Open(" + Quoted(path) + L", FALSE, TRUE, FALSE, " + Quoted(NoPromptPassword) +
                      L", missing, FALSE, missing, missing, missing, missing, FALSE, missing, missing, missing, "
                      L"missing)",
                  L"ExportAsFixedFormat(" + Quoted(pdf) +
                      L", 17, FALSE, 1, 0, 0, 0, 0, FALSE, FALSE, 0, TRUE, TRUE, FALSE, missing)",
                  L"Saved(TRUE)",
                  L"Close(0, missing, missing)",
              }));
    // A Documents count of 0 confirms that Close actually removed the document, not only that it
    // was called.
    const LateBound::DispatchPtr open(word.Call(L"Documents"));
    ASSERT_TRUE(open);
    EXPECT_EQ(0, static_cast<long>(LateBound::Call(*open, IID_IDispatch, L"Count"))) << "Word still holds the file";
}

TEST_F(OfficeExportTest, PowerPointDeck_IsExportedAPagePerSlideClosedAndPowerPointKeepsRunning)
{
    // PowerPoint is reset like Word. UniqueName keeps this PDF apart from other tests' files in
    // the shared folder.
    OfficeStandIn powerPoint(PowerPointClass);
    const std::wstring name = UniqueName(L"");
    // slide1 appears twice among four slide entries, and the test expects three rendered pages.
    const std::wstring path =
        WriteDocument(name + L".pptx", "PK ppt/slides/slide1.xml ppt/slides/slide2.xml ppt/slides/slide3.xml "
                                       "ppt/slides/slide1.xml");

    const TOrError<ImportResult> result = ImportPPTFile(path, RenderingImporter());
    ASSERT_TRUE(result.HoldsValue()) << result.Error().message();

    const std::wstring pdf = GetPrintoutFolder() + L"\\" + name + L".pdf";
    EXPECT_EQ(importedPdfs_, std::vector<std::wstring>{pdf});
    ASSERT_EQ(renderedPages_.size(), 3u);
    // A page 720 points wide renders 960 pixels wide, which is 4/3 pixels per point.
    EXPECT_EQ(ReadPngSize(renderedPages_[2]).width, 960u); // 720 points
    // Close takes no arguments here, and no call after it quits PowerPoint.
    EXPECT_EQ(powerPoint.Calls(),
              (std::vector<std::wstring>{
                  L"Presentations()",
                  L"Open(" + Quoted(path) + L", -1, 0, 0)",
                  L"ExportAsFixedFormat(" + Quoted(pdf) +
                      L", 2, 1, 0, 2, 1, 0, null, 1, \"\", FALSE, TRUE, TRUE, TRUE, FALSE, missing)",
                  L"Saved(TRUE)",
                  L"Close()",
              }));
}

TEST_F(OfficeExportTest, FailingExport_StillClosesTheDocumentLogsAndReturnsTheErrorWithTheFile)
{
    // Only ExportAsFixedFormat is refused. The open before it succeeds, so a document is open that
    // must still be closed.
    OfficeStandIn word(WordClass);
    word.Fail(L"ExportAsFixedFormat", E_ACCESSDENIED);
    const std::wstring path = WriteDocument(UniqueName(L".docx"), "PK");

    const TOrError<ImportResult> result = ImportWordDoc(path, RenderingImporter());
    ASSERT_TRUE(result.HoldsError());
    // The error keeps the application's HRESULT and names the file, in the same "File: " form the
    // importer uses.
    EXPECT_EQ(HResultOf(result.Error()), E_ACCESSDENIED);
    EXPECT_EQ(ContextOf(result.Error()), WideToUtf8(L"File: " + path));
    // The importer is never called when the export fails.
    EXPECT_TRUE(importedPdfs_.empty());
    // Close is still the last recorded call, even though the export failed before it.
    EXPECT_EQ(word.Calls().back(), L"Close(0, missing, missing)");
    const std::vector<std::wstring> log = LogMessages();
    // Exactly one log line is written, and it is the returned error's text after "ERROR: ".
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], L"ERROR: " + GetErrorText(result.Error()));
}

TEST_F(OfficeExportTest, FailingClose_IsLoggedAndTheImportsResultStands)
{
    OfficeStandIn powerPoint(PowerPointClass);
    // Every step up to Close succeeds; only the close is refused.
    powerPoint.Fail(L"Close", RPC_E_DISCONNECTED);
    const std::wstring path = WriteDocument(UniqueName(L".pptx"), "PK ppt/slides/slide1.xml");

    const TOrError<ImportResult> result = ImportPPTFile(path, RenderingImporter());
    // The successful import is returned despite the failed close, and its page was rendered.
    EXPECT_TRUE(result.HoldsValue());
    EXPECT_EQ(renderedPages_.size(), 1u);
    const std::vector<std::wstring> log = LogMessages();
    ASSERT_EQ(log.size(), 1u);
    // The one log line starts with "ERROR: " and names the file. Its exact wording is not fixed
    // here.
    EXPECT_EQ(log[0].rfind(L"ERROR: ", 0), 0u);
    EXPECT_NE(log[0].find(L"File: " + path), std::wstring::npos);
}

TEST_F(OfficeExportTest, DocumentThatWordDidNotClose_StaysTheImportsAndIsClosedAtTheNextExport)
{
    // A document with a field is marked changed by Word as it is laid out for the export.
    for (const char* bytes : {"PK", "PK <w:fldSimple w:instr=\" PAGE \"/>"})
    {
        // The trace names the byte content, one row without a field and one with a PAGE field.
        SCOPED_TRACE(bytes);
        OfficeStandIn word(WordClass);
        // Returns -1 when Documents yields nothing, so a missing collection cannot pass for zero
        // open documents.
        const auto openDocuments = [&] {
            const LateBound::DispatchPtr open(word.Call(L"Documents"));
            return open ? static_cast<long>(LateBound::Call(*open, IID_IDispatch, L"Count")) : -1L;
        };
        // With Close refused, the first export leaves its document open; Word's refusal is what
        // keeps it.
        word.Fail(L"Close", RPC_E_CALL_REJECTED);
        const std::wstring first = WriteDocument(UniqueName(L".docx"), bytes);
        // The OneNote time tally is read before the export, so any time Word's refused calls add
        // to it shows as a difference.
        const double insideOneNote = SecondsInsideOneNoteCalls();
        ASSERT_TRUE(ImportWordDoc(first, RenderingImporter()).HoldsValue());
        ASSERT_EQ(1, openDocuments()) << "Word kept the document open";
        EXPECT_EQ(insideOneNote, SecondsInsideOneNoteCalls()) << "Word's busy calls were counted as OneNote's";

        // Word closes documents again.
        word.Fail(L"Close", S_OK);
        const std::wstring second = WriteDocument(UniqueName(L".docx"), "PK");
        // Calls before this index belong to the first export. The five that follow are the first
        // calls of the second export.
        const size_t before = word.Calls().size();
        const TOrError<ImportResult> result = ImportWordDoc(second, RenderingImporter());
        ASSERT_TRUE(result.HoldsValue()) << result.Error().message();
        // A count of 0 means both the left-over document and the second export's own document are
        // closed.
        EXPECT_EQ(0, openDocuments()) << "the document the import opened is closed, as is the next one";
        // Not shown to a user, and read as saved, it is closed as it is.
        const std::vector<std::wstring> calls = word.Calls();
        // Guards the slice below so it cannot read past the end of the recorded calls.
        ASSERT_GE(calls.size(), before + 5);
        EXPECT_EQ((std::vector<std::wstring>{L"Documents()", L"FullName()", L"Windows()", L"Saved()",
                                             L"Close(0, missing, missing)"}),
                  std::vector<std::wstring>(calls.begin() + before, calls.begin() + before + 5));
        // One PDF per export. Clearing the list lets the next row expect two again.
        EXPECT_EQ(importedPdfs_.size(), 2u);
        importedPdfs_.clear();
    }
}

// A document that Word did not close for the run becomes the user's once the user has it: Word
// hands the run's document to a user who opens the file, and one the user closed and opened again
// is a document of its own. Neither is closed at the next export, and no typing is thrown away.
TEST_F(OfficeExportTest, DocumentThatWordDidNotCloseAndTheUserReopenedOrChanged_IsNeverClosedAgain)
{
    // One row of the user's actions between the first export and the next one.
    struct Case
    {
        const char* name;
        bool closedByTheUser;
        bool typedIn;
        // Word cannot tell whether it holds changes (busy, or in the middle of the user's Save As)
        // while the next export, of the same file, runs.
        bool stateUnreadable = false;
    };
    // The first three rows leave stateUnreadable at its default of false.
    const Case cases[] = {
        {"opened again, handed back by Word, and typed in", false, true},
        {"closed, opened again and typed in", true, true},
        {"closed and opened again", true, false},
        {"opened again, handed back by Word, typed in, and its state unreadable as its file is exported again", false,
         true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OfficeStandIn word(WordClass);
        // The collection is fetched once and reused, so its Count and Item reflect what the
        // application holds at each point.
        const LateBound::DispatchPtr documents(word.Call(L"Documents"));
        ASSERT_TRUE(documents);
        // Returns the only open document, or null when the count is not 1, so a closed document
        // and an extra one both fail the ASSERTs that follow.
        const auto openDocument = [&]() -> LateBound::DispatchPtr {
            if (static_cast<long>(LateBound::Call(*documents, IID_IDispatch, L"Count")) != 1)
                return nullptr;
            return LateBound::DispatchPtr(LateBound::Call(*documents, IID_IDispatch, L"Item", {LateBound::Int(1)}));
        };
        // Close is refused only during the first export, so its document stays open; it is
        // accepted again before the user acts.
        word.Fail(L"Close", RPC_E_CALL_REJECTED);
        const std::wstring first = WriteDocument(UniqueName(L".docx"), "PK");
        ASSERT_TRUE(ImportWordDoc(first, RenderingImporter()).HoldsValue());
        word.Fail(L"Close", S_OK);
        const LateBound::DispatchPtr left = openDocument();
        ASSERT_TRUE(left) << "Word kept the document open";

        // The user closes the document without saving before opening the file again.
        if (c.closedByTheUser)
            LateBound::Call(*left, IID_IDispatch, L"Close", {LateBound::Bool(false)});
        word.Call(L"StandInOpenAsUser", {_variant_t(first.c_str())});
        if (c.typedIn)
            word.Call(L"StandInTypeAsUser", {_variant_t(first.c_str())});
        const LateBound::DispatchPtr users = openDocument();
        ASSERT_TRUE(users);
        // Without the user's close, Word hands back the object the export left. After a close, the
        // user gets a new object.
        EXPECT_EQ(SameObject(users, left), !c.closedByTheUser);

        // Saved is refused for the whole of the second export.
        if (c.stateUnreadable)
            word.Fail(L"Saved", RPC_E_CALL_REJECTED);
        // In the unreadable row the same file is exported again, so the second export meets the
        // user's document for its own file.
        const std::wstring second = c.stateUnreadable ? first : WriteDocument(UniqueName(L".docx"), "PK");
        const TOrError<ImportResult> result = ImportWordDoc(second, RenderingImporter());
        ASSERT_TRUE(result.HoldsValue()) << result.Error().message();
        // Saved is answered again here so the check below can read it.
        word.Fail(L"Saved", S_OK);
        const LateBound::DispatchPtr after = openDocument();
        EXPECT_TRUE(after) << "the user's document was closed";
        if (after)
        {
            // The document still open is the user's one, not one the second export opened.
            EXPECT_TRUE(SameObject(after, users));
            // Saved is false exactly when the user typed, so the export neither closed the
            // document nor marked its changes saved.
            EXPECT_EQ(static_cast<bool>(LateBound::Call(*after, IID_IDispatch, L"Saved")), !c.typedIn)
                << "what the user typed is kept";
        }
        // Both lists are cleared so each row counts only its own export.
        importedPdfs_.clear();
        renderedPages_.clear();
    }
}

// Word answers busy while a dialog of its own is up, such as the user's File > Open; opening there
// the file being exported hands the user the export's document. What the user types in it while the
// export waits to mark it saved or to close it stays, and so does the document.
TEST_F(OfficeExportTest, DocumentWordRefusedOnce_IsClosedAfterThePauseUnlessTheUserOpenedAndTypedInItMeanwhile)
{
    struct Case
    {
        const wchar_t* refused;
        bool userTypes;
    };
    // Each refusable member is tried both with and without the user typing.
    for (const Case& c : {Case{L"Close", true}, Case{L"Saved", true}, Case{L"Close", false}, Case{L"Saved", false}})
    {
        SCOPED_TRACE(WideToUtf8(c.refused) + (c.userTypes ? " refused, the user typing meanwhile" : " refused"));
        OfficeStandIn word(WordClass);
        const std::wstring path = WriteDocument(UniqueName(L".docx"), "PK");
        // The refused call is rejected only until the first pause, where the handler below turns
        // the refusal off.
        word.Fail(c.refused, RPC_E_CALL_REJECTED);
        // Word's dialog closes, on the export's document when the user opened its file there.
        const BusyPause recorded = SetBusyPause([&](DWORD) {
            word.Fail(c.refused, S_OK);
            if (!c.userTypes)
                return;
            word.Call(L"StandInOpenAsUser", {_variant_t(path.c_str())});
            word.Call(L"StandInTypeAsUser", {_variant_t(path.c_str())});
        });
        const TOrError<ImportResult> result = ImportWordDoc(path, RenderingImporter());
        // The previous handler is restored before any ASSERT, so a failing row cannot leave this
        // handler in place for later tests.
        SetBusyPause(recorded);
        ASSERT_TRUE(result.HoldsValue()) << result.Error().message();

        const LateBound::DispatchPtr documents(word.Call(L"Documents"));
        ASSERT_TRUE(documents);
        const long open = LateBound::Call(*documents, IID_IDispatch, L"Count");
        // With the user typing, one document must stay open. Without the user, the retried call
        // closes the export's document.
        EXPECT_EQ(c.userTypes ? 1 : 0, open) << (c.userTypes ? "the user's document was closed" : "still open");
        if (open == 1)
        {
            const LateBound::DispatchPtr document(
                LateBound::Call(*documents, IID_IDispatch, L"Item", {LateBound::Int(1)}));
            // The document left open must still show the user's changes as not saved.
            EXPECT_FALSE(static_cast<bool>(LateBound::Call(*document, IID_IDispatch, L"Saved")))
                << "what the user typed was marked saved";
        }
        importedPdfs_.clear();
        renderedPages_.clear();
    }
}

// Word and PowerPoint refuse every call while they are busy (a dialog of their own up, such as the
// user's File > Open), where the user may open the file being exported, which hands the user the
// export's document, and type in it. Word's date field marks the document changed as it exports
// it, which tells nothing of a user.
TEST_F(OfficeExportTest, BusySpell_LeavesTheUsersDocumentAsItIsAndClosesAnyOtherWithOneLogLine)
{
    struct Product
    {
        const char* name;
        const CLSID* application;
        const wchar_t* extension;
        const char* bytes;
    };
    // Each product is crossed with every spell and every user behaviour below.
    const Product products[] = {
        {"Word document", &WordClass, L".docx", "PK"},
        {"Word document with a date field", &WordClass, L".docx", "PK <w:fldSimple w:instr=\" DATE \"/>"},
        {"PowerPoint deck", &PowerPointClass, L".pptx", "PK ppt/slides/slide1.xml"},
    };
    // Milliseconds of pauses after which the application answers again: 0 refuses only the one call
    // that marks the document saved; at 1000 what is asked after the first pause is refused too;
    // the last lasts longer than the export's whole wait.
    const DWORD spells[] = {0, 1000, INFINITE};
    // What the user does at the first pause: nothing, opens the file, or opens it and types in it.
    enum class User
    {
        Away,
        Opens,
        OpensAndTypes,
    };
    // Pages are not rendered here; only what becomes of the document is checked.
    const auto noImport = [](const std::wstring&) -> TOrError<ImportResult> { return ImportResult{}; };
    int row = 0;
    for (const Product& product : products)
        for (const DWORD spell : spells)
            for (const User user : {User::Away, User::Opens, User::OpensAndTypes})
            {
                SCOPED_TRACE(testing::Message() << product.name << ", busy for " << static_cast<long>(spell)
                                                << " ms, the user "
                                                << (user == User::Away    ? "away"
                                                    : user == User::Opens ? "opens the file"
                                                                          : "opens the file and types"));
                // Decides which export function and which collection name each row uses.
                const bool word = product.application == &WordClass;
                OfficeStandIn office(*product.application);
                const auto exportFile = [&](const std::wstring& path) {
                    return word ? ImportWordDoc(path, noImport) : ImportPPTFile(path, noImport);
                };
                // The row number makes every path unique, so the log lines filtered below belong
                // to this row alone.
                const std::wstring rowName = L"-" + std::to_wstring(++row);
                const std::wstring path = WriteDocument(UniqueName(rowName + product.extension), product.bytes);
                // Saved, Windows and Close answer together: all refused while the application is
                // busy, all answered again afterwards.
                const auto busy = [&](HRESULT answer) {
                    for (const wchar_t* member : {L"Saved", L"Windows", L"Close"})
                        office.Fail(member, answer);
                };
                // Spell 0 uses the environment variable instead of Fail, so the other members keep
                // answering.
                if (spell == 0)
                    ::SetEnvironmentVariableW(L"QUILLORA_OFFICE_BUSY", L"Saved 1");
                else
                    busy(RPC_E_CALL_REJECTED);
                // The sum of the pause lengths asked for so far. At 0, no pause has happened yet,
                // which is when the user acts.
                DWORD waited = 0;
                const BusyPause recorded = SetBusyPause([&](DWORD milliseconds) {
                    if (waited == 0 && user != User::Away)
                    {
                        office.Call(L"StandInOpenAsUser", {_variant_t(path.c_str())});
                        if (user == User::OpensAndTypes)
                            office.Call(L"StandInTypeAsUser", {_variant_t(path.c_str())});
                    }
                    waited += milliseconds;
                    // Only the 1000 spell ends during the export. If the pauses were 400, 400 and
                    // 400 ms, waited would reach 1200 on the third and the application would
                    // answer again from then on. INFINITE never ends here.
                    if (spell != 0 && spell != INFINITE && waited > spell)
                        busy(S_OK);
                });
                const TOrError<ImportResult> result = exportFile(path);
                // Both the handler and the environment variable are reset before the ASSERT, so
                // they do not leak into later rows.
                SetBusyPause(recorded);
                ::SetEnvironmentVariableW(L"QUILLORA_OFFICE_BUSY", nullptr);
                ASSERT_TRUE(result.HoldsValue()) << result.Error().message();
                // Answering normally again lets the checks below read Count and Saved.
                busy(S_OK);
                // After an endless spell the document may still be open. A second export of a
                // different file is what has to deal with it.
                if (spell == INFINITE)
                {
                    // The next export, of another file, comes once the application answers again.
                    const TOrError<ImportResult> next =
                        exportFile(WriteDocument(UniqueName(rowName + L"-next" + product.extension), "PK"));
                    ASSERT_TRUE(next.HoldsValue()) << next.Error().message();
                }

                // Word lists documents under Documents, PowerPoint under Presentations.
                const LateBound::DispatchPtr documents(office.Call(word ? L"Documents" : L"Presentations"));
                ASSERT_TRUE(documents);
                const long open = LateBound::Call(*documents, IID_IDispatch, L"Count");
                // With the user away, nothing may stay open. Otherwise, the user's document must
                // stay open.
                EXPECT_EQ(user == User::Away ? 0 : 1, open)
                    << (user == User::Away ? "the export's document is still open" : "the user's document was closed");
                if (open == 1)
                {
                    const LateBound::DispatchPtr document(
                        LateBound::Call(*documents, IID_IDispatch, L"Item", {LateBound::Int(1)}));
                    // Only the user's typing or the date field leaves changes. Saved must be false
                    // in those rows and true otherwise, so the export never marks the user's
                    // changes saved.
                    const bool changed =
                        user == User::OpensAndTypes || std::string(product.bytes).find("fld") != std::string::npos;
                    EXPECT_EQ(!changed, static_cast<bool>(LateBound::Call(*document, IID_IDispatch, L"Saved")))
                        << "the user's document was marked saved";
                }
                std::vector<std::wstring> lines;
                // Keeps only the lines that name this row's file.
                for (const std::wstring& line : LogMessages())
                    if (line.find(path) != std::wstring::npos)
                        lines.push_back(line);
                // Reading the log closed it; the next row's lines go into it anew.
                ASSERT_TRUE(OpenLogFile(logPath_));
                if (lines.empty())
                {
                    ADD_FAILURE() << "the log does not say what became of the document";
                    // Skips this row's other checks, since they all read a log line.
                    continue;
                }
                // An endless spell with the user present gives two lines, one for each export.
                // Every other row gives one.
                EXPECT_EQ(spell == INFINITE && user != User::Away ? 2u : 1u, lines.size());
                // The last line must say one of three things: the document is left to the user, it
                // stays open until the next export, or it is closed.
                const std::wstring said = user != User::Away ? L"left open to the user"
                                          : spell == INFINITE ? L"stays open; the next export closes it"
                                                              : L"is closed";
                EXPECT_NE(lines.back().find(said), std::wstring::npos) << WideToUtf8(lines.back());
            }
}

// The export opens its documents without a window that shows; a user's open of the file shows it.
TEST_F(OfficeExportTest, OfficeStandIn_ShowsADocumentOpenedWithoutAWindowOnceTheUserOpensItsFile)
{
    // The same checks run for Word and then for PowerPoint.
    for (const CLSID& product : {WordClass, PowerPointClass})
    {
        const bool word = product == WordClass;
        SCOPED_TRACE(word ? "Word" : "PowerPoint");
        OfficeStandIn office(product);
        const std::wstring hidden = WriteDocument(UniqueName(word ? L"-hidden.docx" : L"-hidden.pptx"), "PK");
        const std::wstring shown = WriteDocument(UniqueName(word ? L"-shown.docx" : L"-shown.pptx"), "PK");
        const LateBound::DispatchPtr documents(office.Call(word ? L"Documents" : L"Presentations"));
        ASSERT_TRUE(documents);
        // Builds Word's 12 or PowerPoint's 4 arguments as missing, with the path first and the
        // visibility in the last slot. Word takes a bool, PowerPoint -1 or 0. With nullopt the
        // slot stays missing.
        const auto open = [&](const std::wstring& path, std::optional<bool> visible) {
            std::vector<_variant_t> arguments(word ? 12 : 4, LateBound::Missing());
            arguments[0] = _variant_t(path.c_str());
            if (visible)
                arguments.back() = word ? LateBound::Bool(*visible) : LateBound::Int(*visible ? -1 : 0);
            return LateBound::CallForObject(*documents, IID_IDispatch, L"Open", arguments);
        };
        // Word's one window of it, or PowerPoint's windows.
        const auto isShown = [&](IDispatch& document) {
            const LateBound::DispatchPtr windows = LateBound::CallForObject(document, IID_IDispatch, L"Windows");
            const long count = LateBound::Call(*windows, IID_IDispatch, L"Count");
            if (!word)
                return count > 0;
            EXPECT_EQ(1, count);
            const LateBound::DispatchPtr window =
                LateBound::CallForObject(*windows, IID_IDispatch, L"Item", {LateBound::Int(1)});
            return static_cast<bool>(LateBound::Call(*window, IID_IDispatch, L"Visible"));
        };
        // The document opened without a window is kept, so the same object can be checked again
        // after the user's open.
        const LateBound::DispatchPtr withoutWindow = open(hidden, false);
        EXPECT_FALSE(isShown(*withoutWindow));
        EXPECT_TRUE(isShown(*open(shown, std::nullopt))) << "shown unless asked otherwise";
        // Typing into a document that shows no window is refused with a _com_error.
        EXPECT_THROW(office.Call(L"StandInTypeAsUser", {_variant_t(hidden.c_str())}), _com_error)
            << "typed in without a window";
        office.Call(L"StandInOpenAsUser", {_variant_t(hidden.c_str())});
        // The user's open of the file shows the document that was opened without a window, rather
        // than opening another.
        EXPECT_TRUE(isShown(*withoutWindow));
    }
}

TEST_F(OfficeExportTest, DocumentTheUserHasOpen_IsExportedButNeverClosed)
{
    OfficeStandIn word(WordClass);
    const std::wstring path = WriteDocument(UniqueName(L".docx"), "PK");
    std::wstring otherCase = path;
    // Upper-cases the path in place, keeping its length, so the user holds the file under a
    // different casing than the export uses.
    CharUpperW(otherCase.data());
    word.Call(L"StandInOpenAsUser", {_variant_t(otherCase.c_str())});

    // The export still produces one PDF from the user's document.
    const TOrError<ImportResult> result = ImportWordDoc(path, RenderingImporter());
    ASSERT_TRUE(result.HoldsValue()) << result.Error().message();
    EXPECT_EQ(importedPdfs_.size(), 1u);
    // No call opens or closes a document, so the export used the user's open copy without opening
    // its own or closing the user's.
    for (const std::wstring& call : word.Calls())
    {
        EXPECT_EQ(call.rfind(L"Open(", 0), std::wstring::npos) << WideToUtf8(call);
        EXPECT_EQ(call.rfind(L"Close(", 0), std::wstring::npos) << WideToUtf8(call);
    }
}

TEST_F(OfficeExportTest, DocumentTheUserHasOpenUnderAnotherFormOfItsPath_IsHandedBackByOpenAndNeverClosed)
{
    for (const CLSID& product : {WordClass, PowerPointClass})
    {
        OfficeStandIn office(product);
        SCOPED_TRACE(product == WordClass ? "Word" : "PowerPoint");
        const bool word = product == WordClass;
        // The leading space and the long name make the file's short name differ from its long one.
        const std::wstring path =
            WriteDocument(UniqueName(word ? L" the users long document.docx" : L" the users long deck.pptx"),
                          word ? "PK" : "PK ppt/slides/slide1.xml");
        office.Call(L"StandInOpenAsUser", {_variant_t(path.c_str())});
        // The run names the file by its short name, as a list made elsewhere may.
        wchar_t shortPath[MAX_PATH] = {};
        // The short name must exist and differ from the long path, or the test would only repeat
        // the same-path case.
        ASSERT_GT(GetShortPathNameW(path.c_str(), shortPath, MAX_PATH), 0u);
        ASSERT_NE(path, shortPath);

        // Each product's export is given the short form of the path.
        const TOrError<ImportResult> result =
            word ? ImportWordDoc(shortPath, RenderingImporter()) : ImportPPTFile(shortPath, RenderingImporter());
        ASSERT_TRUE(result.HoldsValue()) << result.Error().message();
        for (const std::wstring& call : office.Calls())
            EXPECT_EQ(call.rfind(L"Close(", 0), std::wstring::npos) << WideToUtf8(call);
        const LateBound::DispatchPtr open(office.Call(word ? L"Documents" : L"Presentations"));
        ASSERT_TRUE(open);
        // The user's document is still the only one open.
        EXPECT_EQ(1, static_cast<long>(LateBound::Call(*open, IID_IDispatch, L"Count"))) << "still open";
        EXPECT_EQ(importedPdfs_.size(), 1u);
        importedPdfs_.clear();
        renderedPages_.clear();
    }
}

TEST_F(OfficeExportTest, ProtectedWordDocument_FailsWithoutWordsPasswordPrompt)
{
    OfficeStandIn word(WordClass);
    // The file content comes from EncryptedOfficePackage.
    const std::wstring path = WriteDocument(UniqueName(L".docx"), EncryptedOfficePackage());

    const TOrError<ImportResult> result = ImportWordDoc(path, RenderingImporter());
    ASSERT_TRUE(result.HoldsError());
    // The export fails with the application's own HRESULT.
    EXPECT_EQ(HResultOf(result.Error()), static_cast<HRESULT>(0x800A1520));
    // No recorded call starts with "PasswordPrompt".
    for (const std::wstring& call : word.Calls())
        EXPECT_EQ(call.rfind(L"PasswordPrompt", 0), std::wstring::npos);
    // Nothing is imported when the document cannot be opened.
    EXPECT_TRUE(importedPdfs_.empty());
}

TEST_F(OfficeExportTest, FailingPdfImport_IsReturnedAsItIsWithoutALogLine)
{
    OfficeStandIn word(WordClass);
    const std::wstring path = WriteDocument(UniqueName(L".docx"), "PK");
    // The error the importer returns, with its own "File: " context for the PDF.
    const std::error_code noPages = MakeImportError(PdfHasNoPages, L"File: x.pdf");

    const TOrError<ImportResult> result =
        ImportWordDoc(path, [&](const std::wstring&) -> TOrError<ImportResult> { return noPages; });
    ASSERT_TRUE(result.HoldsError());
    // The importer's error is returned as it is, without the document's context added.
    EXPECT_EQ(result.Error(), noPages);
    // The document is still closed after the importer fails.
    EXPECT_EQ(word.Calls().back(), L"Close(0, missing, missing)");
    // Unlike a failed export, which writes one line, a failed import writes none.
    EXPECT_TRUE(LogMessages().empty());
}

TEST_F(OfficeExportTest, MissingDocument_FailsWithTheApplicationsErrorAndTheFile)
{
    OfficeStandIn word(WordClass);
    // The file is never written, so the open fails.
    const std::wstring path = PathIn(L"not-there.docx");
    const TOrError<ImportResult> result = ImportWordDoc(path, RenderingImporter());
    ASSERT_TRUE(result.HoldsError());
    // The application's own HRESULT is returned, with the file named in the same "File: " form.
    EXPECT_EQ(HResultOf(result.Error()), static_cast<HRESULT>(0x800A1436));
    EXPECT_EQ(ContextOf(result.Error()), WideToUtf8(L"File: " + path));
}
} // namespace
} // namespace PrintoutTest
