// The Windows Runtime stand-in as any caller reaches it (RoGetActivationFactory with the class
// names): its asynchronous operations behave as the platform's, and its storage and PDF classes
// give the platform's results and failure codes.

#include "framework/files/Files.h"
#include "framework/winrt/Activation.h"
#include "framework/winrt/AsyncWait.h"
#include "framework/winrt/HString.h"
#include "standins/office/PdfWriter.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace
{
using namespace WinRt;

// Counts its calls and the thread of the last one.
class RecordingHandler final : public UnknownImpl<IStorageFileOperation::Handler>
{
public:
    // Status and thread are stored before the count grows, so a test that sees calls become
    // nonzero also sees that call's values.
    STDMETHODIMP Invoke(IStorageFileOperation*, AsyncStatus status) override
    {
        lastStatus = status;
        thread = ::GetCurrentThreadId();
        ++calls;
        return S_OK;
    }
    // Atomic because a running operation may call Invoke on a worker thread while the test thread
    // polls these fields.
    std::atomic<int> calls{0};
    std::atomic<AsyncStatus> lastStatus{AsyncStatus::Started};
    std::atomic<DWORD> thread{0};
};

class WinRtPdfStandInTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each case gets its own emptied folder, named after the case.
        folder_ = TestPaths::OutputFolder() / (L"WinRtPdfStandIn." + TestPaths::CaseName());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    // Clearing both variables returns the following test to the default running mode.
    void TearDown() override { SetMode(nullptr, nullptr); }

    // A null argument removes that variable.
    static void SetMode(const wchar_t* mode, const wchar_t* only = nullptr)
    {
        ::SetEnvironmentVariableW(L"QUILLORA_WINRT_ASYNC", mode);
        ::SetEnvironmentVariableW(L"QUILLORA_WINRT_ASYNC_ONLY", only);
    }

    std::wstring WriteFile(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = (folder_ / name).wstring();
        EXPECT_TRUE(WriteStringToFile(path.c_str(), bytes));
        return path;
    }

    // Only the start is checked; a bad path surfaces when the operation is awaited, which the
    // refusal test relies on.
    static ComPtr<IStorageFileOperation> StartGetFile(const std::wstring& path)
    {
        ComPtr<IStorageFileOperation> operation;
        EXPECT_EQ(GetFactory<IStorageFileStatics>(StorageFileClass)->GetFileFromPathAsync(HString(path).get(), &operation),
                  S_OK);
        return operation;
    }

    // Turns a RuntimeError thrown by call into its HRESULT and gives S_OK when nothing is thrown;
    // other exceptions pass through.
    static HRESULT FailureOf(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const RuntimeError& error)
        {
            return error.code();
        }
        return S_OK;
    }

    // The path is read through the file's IStorageItem interface so tests can compare it with the
    // path they wrote.
    static std::wstring PathOf(IStorageFile& file)
    {
        ComPtr<IStorageItem> item;
        EXPECT_EQ(file.QueryInterface(__uuidof(IStorageItem), reinterpret_cast<void**>(&item)), S_OK);
        HString path;
        item->get_Path(path.put());
        return path.Text();
    }

    std::filesystem::path folder_;
};

TEST_F(WinRtPdfStandInTest, CompletedOperation_CallsAHandlerAtOnceAndRefusesASecondOne)
{
    // In "completed" mode an operation is finished when started, so a handler runs inside
    // put_Completed.
    SetMode(L"completed");
    const std::wstring path = WriteFile(L"a.pdf", "x");
    ComPtr<IStorageFileOperation> operation = StartGetFile(path);
    ComPtr<IStorageFileOperation::Handler> handler;
    // Attach adopts the new object without adding a reference, leaving handler the owner while
    // recording reads its fields.
    auto* recording = new RecordingHandler();
    handler.Attach(recording);
    EXPECT_EQ(operation->put_Completed(handler), S_OK);
    EXPECT_EQ(recording->calls, 1);
    EXPECT_EQ(recording->lastStatus, AsyncStatus::Completed);
    EXPECT_EQ(recording->thread, ::GetCurrentThreadId());
    // A completed handler may be set only once, even after it has run.
    EXPECT_EQ(operation->put_Completed(handler), IllegalDelegateAssignment);
    // The refused second handler leaves the result readable.
    EXPECT_EQ(PathOf(*Await(operation.GetInterfacePtr())), path);
}

TEST_F(WinRtPdfStandInTest, RunningOperation_CompletesOnAnotherThread)
{
    // No mode is set, so the operation runs in the background.
    const std::wstring path = WriteFile(L"a.pdf", "x");
    ComPtr<IStorageFileOperation> operation = StartGetFile(path);
    EXPECT_EQ(PathOf(*Await(operation.GetInterfacePtr())), path);

    // A handler assigned after the work is done runs at once on this thread, as the platform's
    // does; one assigned while the work runs is called from the worker's thread.
    bool completedElsewhere = false;
    // Each attempt races the worker with a new operation; the loop stops at the first handler that
    // ran on another thread, after at most 20 attempts.
    for (int attempt = 0; attempt < 20 && !completedElsewhere; ++attempt)
    {
        ComPtr<IStorageFileOperation> second = StartGetFile(path);
        ComPtr<IStorageFileOperation::Handler> handler;
        auto* recording = new RecordingHandler();
        handler.Attach(recording);
        ASSERT_EQ(second->put_Completed(handler), S_OK);
        // Waits up to 3000 × 10 ms, 30 seconds, for the handler.
        for (int i = 0; i < 3000 && recording->calls == 0; ++i)
            ::Sleep(10);
        ASSERT_EQ(recording->calls, 1);
        EXPECT_EQ(recording->lastStatus, AsyncStatus::Completed);
        completedElsewhere = recording->thread != ::GetCurrentThreadId();
    }
    EXPECT_TRUE(completedElsewhere);
}

TEST_F(WinRtPdfStandInTest, FailedAndCancelledOperations_ReportAsThePlatformDoes)
{
    const std::wstring path = WriteFile(L"a.pdf", "x");
    // The hex after "failed:" is the HRESULT the operation reports; the checks below expect the
    // sharing-violation code.
    SetMode(L"failed:80070020");
    ComPtr<IStorageFileOperation> failed = StartGetFile(path);
    ComPtr<IAsyncInfo> info;
    ASSERT_EQ(failed->QueryInterface(__uuidof(IAsyncInfo), reinterpret_cast<void**>(&info)), S_OK);
    AsyncStatus status{};
    HRESULT code = S_OK;
    EXPECT_EQ(info->get_Status(&status), S_OK);
    EXPECT_EQ(status, AsyncStatus::Error);
    EXPECT_EQ(info->get_ErrorCode(&code), S_OK);
    EXPECT_EQ(code, HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
    IStorageFile* file = nullptr;
    // GetResults on a failed operation returns its error code.
    EXPECT_EQ(failed->GetResults(&file), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(info->Close(), S_OK);
    // After Close the operation refuses status queries.
    EXPECT_EQ(info->get_Status(&status), IllegalMethodCall);

    // A cancelled operation has no results, and Await throws the cancellation code.
    SetMode(L"canceled");
    ComPtr<IStorageFileOperation> cancelled = StartGetFile(path);
    EXPECT_EQ(cancelled->GetResults(&file), IllegalMethodCall);
    EXPECT_EQ(FailureOf([&] { Await(cancelled.GetInterfacePtr()); }), OperationCancelled);
}

TEST_F(WinRtPdfStandInTest, StorageFile_RefusesRelativeAndForwardSlashPathsAndReportsMissingFiles)
{
    // Each bad path is accepted at the start and fails on Await: relative and forward-slash paths
    // give E_INVALIDARG, a missing file the not-found code.
    EXPECT_EQ(FailureOf([&] { Await(StartGetFile(L"relative\\a.pdf").GetInterfacePtr()); }), E_INVALIDARG);
    const std::wstring path = WriteFile(L"a.pdf", "x");
    std::wstring forward = path;
    // The same existing file with forward slashes, so the refusal is about the separator and not
    // the file.
    std::replace(forward.begin(), forward.end(), L'\\', L'/');
    EXPECT_EQ(FailureOf([&] { Await(StartGetFile(forward).GetInterfacePtr()); }), E_INVALIDARG);
    EXPECT_EQ(FailureOf([&] { Await(StartGetFile((folder_ / L"missing.pdf").wstring()).GetInterfacePtr()); }),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(WinRtPdfStandInTest, StorageFolder_NumbersNewFilesBesideExistingOnesOrFailsWhenAsked)
{
    ComPtr<IStorageFolderOperation> opening;
    ASSERT_EQ(GetFactory<IStorageFolderStatics>(StorageFolderClass)
                  ->GetFolderFromPathAsync(HString(folder_.wstring()).get(), &opening),
              S_OK);
    ComPtr<IStorageFolder> folder = Await(opening.GetInterfacePtr());
    // Each call asks for the same name and returns the path of the file the folder produced.
    auto create = [&](CreationCollisionOption option) {
        ComPtr<IStorageFileOperation> creation;
        EXPECT_EQ(folder->CreateFileAsync(HString(L"page_0.png").get(), option, &creation), S_OK);
        return PathOf(*Await(creation.GetInterfacePtr()));
    };
    // The second file gets " (2)", placed before the extension, and the third " (3)".
    EXPECT_EQ(create(CreationCollisionOption::GenerateUniqueName), (folder_ / L"page_0.png").wstring());
    EXPECT_EQ(create(CreationCollisionOption::GenerateUniqueName), (folder_ / L"page_0 (2).png").wstring());
    EXPECT_EQ(create(CreationCollisionOption::GenerateUniqueName), (folder_ / L"page_0 (3).png").wstring());
    // FailIfExists fails on Await with the already-exists code because page_0.png is present.
    EXPECT_EQ(FailureOf([&] { create(CreationCollisionOption::FailIfExists); }),
              HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    // OpenIfExists returns the existing first file rather than numbering a new one.
    EXPECT_EQ(create(CreationCollisionOption::OpenIfExists), (folder_ / L"page_0.png").wstring());
}

TEST_F(WinRtPdfStandInTest, PdfPage_RenderedWithOnlyAHeightKeepsThePagesProportions)
{
    const std::wstring pdfPath = WriteFile(L"doc.pdf", PdfWriter::MakePdf({{459, 594, {"one"}}}));
    ComPtr<IStorageFile> file = Await(StartGetFile(pdfPath).GetInterfacePtr());
    ComPtr<IPdfDocumentOperation> loading;
    ASSERT_EQ(GetFactory<IPdfDocumentStatics>(PdfDocumentClass)->LoadFromFileAsync(file, &loading), S_OK);
    ComPtr<IPdfDocument> document = Await(loading.GetInterfacePtr());
    ComPtr<IPdfPage> page;
    ASSERT_EQ(document->GetPage(0, &page), S_OK);
    Size size{};
    EXPECT_EQ(page->get_Size(&size), S_OK);
    // The size comes back at 4/3 of the written page: 459 × 96 / 72 = 612 and 594 × 96 / 72 = 792.
    EXPECT_FLOAT_EQ(size.Width, 612.0f);
    EXPECT_FLOAT_EQ(size.Height, 792.0f);

    // The PNG file is created empty first so StartGetFile finds an existing file.
    const std::wstring pngPath = WriteFile(L"page.png", "");
    ComPtr<IStorageFile> png = Await(StartGetFile(pngPath).GetInterfacePtr());
    ComPtr<IStreamOperation> opening;
    ASSERT_EQ(png->OpenAsync(FileAccessMode::ReadWrite, &opening), S_OK);
    ComPtr<IRandomAccessStream> stream = Await(opening.GetInterfacePtr());
    auto options = Activate<IPdfPageRenderOptions>(PdfPageRenderOptionsClass);
    // Only the height is set, so the width must follow the page's shape.
    options->put_DestinationHeight(396);
    ComPtr<IAsyncAction> rendering;
    ASSERT_EQ(page->RenderWithOptionsToStreamAsync(stream, options, &rendering), S_OK);
    Await(rendering.GetInterfacePtr());
    ComPtr<IClosable> closable;
    ASSERT_EQ(stream->QueryInterface(__uuidof(IClosable), reinterpret_cast<void**>(&closable)), S_OK);
    // The stream is closed before the file is read so the rendered bytes are in it.
    closable->Close();

    const std::string bytes = ReadFileBytes(pngPath.c_str());
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Reads the low 16 bits of a big-endian 32-bit header field, enough for these sizes.
    const auto number = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(number(16), 306); // 396 / 792 * 612
    EXPECT_EQ(number(20), 396);
}
TEST_F(WinRtPdfStandInTest, PdfDocument_WithoutPagesOpensWithAPageCountOfNought)
{
    const std::wstring pdfPath = WriteFile(L"empty.pdf", PdfWriter::MakePdf({}));
    ComPtr<IStorageFile> file = Await(StartGetFile(pdfPath).GetInterfacePtr());
    ComPtr<IPdfDocumentOperation> loading;
    ASSERT_EQ(GetFactory<IPdfDocumentStatics>(PdfDocumentClass)->LoadFromFileAsync(file, &loading), S_OK);
    ComPtr<IPdfDocument> document = Await(loading.GetInterfacePtr());
    // Starts at 99 so a call that leaves the count untouched fails the check.
    UINT32 count = 99;
    EXPECT_EQ(document->get_PageCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(WinRtPdfStandInTest, PdfPage_FailureAskedForOnePageLeavesTheOtherPagesRenders)
{
    // "Render:1" limits the failure to rendering page index 1; opening files and loading the
    // document still succeed, and the code is the disk-full one checked below.
    SetMode(L"failed:80070070", L"Render:1");
    const std::wstring pdfPath = WriteFile(L"two.pdf", PdfWriter::MakePdf({{72, 72, {}}, {72, 72, {}}}));
    ComPtr<IStorageFile> file = Await(StartGetFile(pdfPath).GetInterfacePtr());
    ComPtr<IPdfDocumentOperation> loading;
    ASSERT_EQ(GetFactory<IPdfDocumentStatics>(PdfDocumentClass)->LoadFromFileAsync(file, &loading), S_OK);
    ComPtr<IPdfDocument> document = Await(loading.GetInterfacePtr());

    // Renders the page at index into its own empty PNG and returns the HRESULT Await throws, or
    // S_OK.
    const auto render = [&](UINT32 index) {
        const std::wstring pngPath = WriteFile(L"page" + std::to_wstring(index) + L".png", "");
        ComPtr<IStorageFile> png = Await(StartGetFile(pngPath).GetInterfacePtr());
        ComPtr<IStreamOperation> opening;
        EXPECT_EQ(png->OpenAsync(FileAccessMode::ReadWrite, &opening), S_OK);
        ComPtr<IRandomAccessStream> stream = Await(opening.GetInterfacePtr());
        ComPtr<IPdfPage> page;
        EXPECT_EQ(document->GetPage(index, &page), S_OK);
        ComPtr<IAsyncAction> rendering;
        EXPECT_EQ(page->RenderToStreamAsync(stream, &rendering), S_OK);
        return FailureOf([&] { Await(rendering.GetInterfacePtr()); });
    };
    EXPECT_EQ(render(0), S_OK);
    EXPECT_EQ(render(1), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
}
} // namespace
