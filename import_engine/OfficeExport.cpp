#include "import_engine/OfficeExport.h"

#include "framework/Owners.h"
#include "framework/ScopeExit.h"
#include "framework/log/Log.h"
#include "framework/onenote/OneNoteApplication.h"
#include "import_engine/ImportErrors.h"
#include "import_engine/LateBoundCall.h"
#include "import_engine/PdfDocument.h"
#include "import_engine/ProtectedDocument.h"

#include <shlwapi.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

const wchar_t* const NoPromptPassword = L"\x1F\x1E no password prompt \x1E\x1F";

namespace
{
using UnknownPtr = _com_ptr_t<_com_IIID<IUnknown, &IID_IUnknown>>;
using LateBound::Bool;
using LateBound::Int;
using LateBound::Missing;

// What tells Word from PowerPoint; the steps of an export are the same for both.
struct OfficeProgram
{
    const wchar_t* name;
    CLSID applicationClass;
    IID applicationInterface;
    IID collectionInterface;
    IID documentInterface;
    // A document's windows, and one of them.
    IID windowsInterface;
    IID windowInterface;
    const wchar_t* collectionName;
    std::vector<_variant_t> (*openArguments)(const std::wstring& path);
    std::vector<_variant_t> (*exportArguments)(const std::wstring& outputPath);
    std::vector<_variant_t> (*closeArguments)();
    // Opening a protected document would ask the user for its password, with no way to decline
    // from here.
    bool promptsForPassword;
    // Word keeps a window, hidden, for a document opened without one; PowerPoint has none.
    bool keepsHiddenWindows;
};

constexpr GUID MakeGuid(unsigned long a, unsigned short b, unsigned short c, unsigned char d0, unsigned char d1,
                        unsigned char d2, unsigned char d3, unsigned char d4, unsigned char d5, unsigned char d6,
                        unsigned char d7)
{
    return GUID{a, b, c, {d0, d1, d2, d3, d4, d5, d6, d7}};
}

// Word's interfaces end in 0000-0000-C000-000000000046, PowerPoint's in 5A91-11CF-8700-00AA0060263B.
constexpr GUID WordGuid(unsigned long a) { return MakeGuid(a, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46); }
constexpr GUID PowerPointGuid(unsigned long a)
{
    return MakeGuid(a, 0x5A91, 0x11CF, 0x87, 0x00, 0x00, 0xAA, 0x00, 0x60, 0x26, 0x3B);
}

const OfficeProgram word{
    L"Word",
    WordGuid(0x000209FF),
    WordGuid(0x00020970),
    WordGuid(0x0002096C),
    WordGuid(0x0002096B),
    WordGuid(0x00020961),
    WordGuid(0x00020962),
    L"Documents",
    // Not visible, as PowerPoint's deck without a window: what tells the export's document from
    // one the user has (ShownToAUser).
    [](const std::wstring& path) {
        return std::vector<_variant_t>{
            _variant_t(path.c_str()), Bool(false), Bool(true), Bool(false),
            _variant_t(NoPromptPassword), Missing(), Bool(false),
            Missing(), Missing(), Missing(), Missing(), Bool(false), Missing(), Missing(), Missing(), Missing()};
    },
    [](const std::wstring& output) {
        return std::vector<_variant_t>{
            _variant_t(output.c_str()), Int(17), Bool(false), Int(1), Int(0), Int(0), Int(0), Int(0),
            Bool(false), Bool(false), Int(0), Bool(true), Bool(true), Bool(false), Missing()};
    },
    // wdDoNotSaveChanges: a document opened here is never saved, and Word never asks.
    [] { return std::vector<_variant_t>{Int(0), Missing(), Missing()}; },
    false,
    true,
};

const OfficeProgram powerPoint{
    L"PowerPoint",
    PowerPointGuid(0x91493441),
    PowerPointGuid(0x91493442),
    PowerPointGuid(0x91493462),
    PowerPointGuid(0x9149349D),
    PowerPointGuid(0x91493455),
    PowerPointGuid(0x91493457),
    L"Presentations",
    [](const std::wstring& path) {
        return std::vector<_variant_t>{_variant_t(path.c_str()), Int(-1), Int(0), Int(0)};
    },
    [](const std::wstring& output) {
        _variant_t noRange;
        noRange.vt = VT_DISPATCH;
        noRange.pdispVal = nullptr;
        return std::vector<_variant_t>{
            _variant_t(output.c_str()), Int(2), Int(1), Int(0), Int(2), Int(1), Int(0), noRange, Int(1),
            _variant_t(L""), Bool(false), Bool(true), Bool(true), Bool(true), Bool(false), Missing()};
    },
    [] { return std::vector<_variant_t>{}; },
    true,
    false,
};

std::wstring FullPathOf(const std::wstring& path)
{
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written < length ? written : 0);
    return full.empty() ? path : full;
}

// What makes two interface pointers the same object.
UnknownPtr IdentityOf(IDispatch* object)
{
    IUnknown* identity = nullptr;
    if (object)
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return UnknownPtr(identity, false);
}

CO_MTA_USAGE_COOKIE IncrementMtaUsage()
{
    using Increment = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE*);
    const HMODULE ole = ::GetModuleHandleW(L"ole32.dll");
    const auto increment = ole ? reinterpret_cast<Increment>(reinterpret_cast<void*>(
                                     ::GetProcAddress(ole, "CoIncrementMTAUsage")))
                               : nullptr;
    CO_MTA_USAGE_COOKIE cookie = nullptr;
    if (!increment || FAILED(increment(&cookie)))
        return nullptr;
    return cookie;
}

void DecrementMtaUsage(CO_MTA_USAGE_COOKIE cookie)
{
    using Decrement = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE);
    const HMODULE ole = ::GetModuleHandleW(L"ole32.dll");
    if (const auto decrement = ole ? reinterpret_cast<Decrement>(reinterpret_cast<void*>(
                                         ::GetProcAddress(ole, "CoDecrementMTAUsage")))
                                   : nullptr)
        decrement(cookie);
}

// Keeps the multithreaded apartment while held (Windows 8 and later): objects of it then outlive
// the worker threads that met them.
using MtaUsage = Owners::UniqueHandle<Owners::HandleTraits<CO_MTA_USAGE_COOKIE, nullptr, DecrementMtaUsage>>;

// Where the list holds the object of identity.
template <typename List>
auto Find(List& documents, const UnknownPtr& identity)
{
    return std::find_if(documents.begin(), documents.end(), [&](const UnknownPtr& document) {
        return document.GetInterfacePtr() == identity.GetInterfacePtr();
    });
}

// The documents an export opened and the application did not close: they stay the program's, to be
// closed at the next export. Known by their objects, never by their names: a file the user opens
// again meanwhile is the user's document, and so is the run's own once the user has opened its file
// (the application hands it to the user, shown). One list for each program; the
// apartment of the objects is kept while the list holds any, as each export runs on a thread of
// its own.
class DocumentsLeftOpen
{
public:
    void Add(IDispatch& document)
    {
        UnknownPtr identity = IdentityOf(&document);
        std::lock_guard guard(lock_);
        if (!identity || Find(documents_, identity) != documents_.end())
            return;
        if (!apartment_)
            apartment_.reset(IncrementMtaUsage());
        documents_.push_back(std::move(identity));
    }
    void Remove(IDispatch& document)
    {
        const UnknownPtr identity = IdentityOf(&document);
        // Let go of after the lock, the objects before their apartment.
        MtaUsage apartment;
        std::vector<UnknownPtr> removed;
        std::lock_guard guard(lock_);
        if (const auto found = Find(documents_, identity); found != documents_.end())
        {
            removed.push_back(std::move(*found));
            documents_.erase(found);
        }
        if (documents_.empty())
            apartment = std::move(apartment_);
    }
    bool Holds(IDispatch& document) const
    {
        const UnknownPtr identity = IdentityOf(&document);
        std::lock_guard guard(lock_);
        return identity && Find(documents_, identity) != documents_.end();
    }
    // Lets go of the documents that are no longer open: the user or the application closed them.
    void KeepOnly(const std::vector<UnknownPtr>& open)
    {
        MtaUsage apartment;
        std::vector<UnknownPtr> removed;
        std::lock_guard guard(lock_);
        for (auto document = documents_.begin(); document != documents_.end();)
        {
            const bool stillOpen = std::any_of(open.begin(), open.end(), [&](const UnknownPtr& object) {
                return object.GetInterfacePtr() == document->GetInterfacePtr();
            });
            if (stillOpen)
                ++document;
            else
            {
                removed.push_back(std::move(*document));
                document = documents_.erase(document);
            }
        }
        if (documents_.empty())
            apartment = std::move(apartment_);
    }

private:
    mutable std::mutex lock_;
    // Declared first, so that it goes after the documents.
    MtaUsage apartment_;
    std::vector<UnknownPtr> documents_;
};

DocumentsLeftOpen& LeftOpenBy(const OfficeProgram& program)
{
    static DocumentsLeftOpen byWord;
    static DocumentsLeftOpen byPowerPoint;
    return program.promptsForPassword ? byPowerPoint : byWord;
}

std::error_code Logged(const std::error_code& error)
{
    GetLog(true) << L"ERROR: " << GetErrorText(error);
    return error;
}

// A failed call about the file, as the log and the user are told it.
std::error_code LoggedFailure(const _com_error& error, const std::wstring& path)
{
    return Logged(MakeHResultError(error.Error(), L"File: " + path));
}

// Whether the document holds no change that is not saved. Word answers a bool, PowerPoint msoTrue
// (-1) or msoFalse (0).
bool IsSaved(const OfficeProgram& program, IDispatch& document)
{
    _variant_t saved = LateBound::Call(document, program.documentInterface, L"Saved");
    saved.ChangeType(VT_BOOL);
    return saved.boolVal != VARIANT_FALSE;
}

// Whether a user has the document before them. The export opens its documents without a window
// that shows, and the application shows one to a user who opens the file (handing over the
// export's document), as it must before anyone can type in it. Saved cannot tell: the fields that
// Word updates as it lays a document out for the export change it too. Raises what the
// application answers, busy included.
bool ShownToAUser(const OfficeProgram& program, IDispatch& document)
{
    const LateBound::DispatchPtr windows = LateBound::CallForObject(document, program.documentInterface, L"Windows");
    const long count = LateBound::Call(*windows, program.windowsInterface, L"Count");
    if (!program.keepsHiddenWindows)
        return count > 0;
    for (long i = 1; i <= count; ++i)
    {
        const LateBound::DispatchPtr window =
            LateBound::CallForObject(*windows, program.windowsInterface, L"Item", {Int(i)});
        _variant_t visible = LateBound::Call(*window, program.windowInterface, L"Visible");
        visible.ChangeType(VT_BOOL);
        if (visible.boolVal != VARIANT_FALSE)
            return true;
    }
    return false;
}

// What became of a document an import opened, where it was not simply closed.
void LogOutcome(const std::wstring& name, const std::wstring& outcome)
{
    GetLog(true) << L"The document " << name << L", which an import opened, " << outcome;
}

// A document an import opened that a user has opened since is the user's: it is left open, and
// forgotten.
void LeaveToTheUser(const OfficeProgram& program, IDispatch& document, const std::wstring& name)
{
    LogOutcome(name, L"has been opened by the user since: it is left open to the user, neither marked saved nor "
                     L"closed");
    LeftOpenBy(program).Remove(document);
}

// The documents open in the application before the run opens its own: they are the user's. Open
// hands one of them back when the path names its file in another form (a mapped drive against its
// share, a short name, a synchronised folder's address), so what the run may close is told by the
// object, never by comparing names.
struct UsersDocuments
{
    std::vector<UnknownPtr> objects;
    // The one whose full name is the path's, exported as it is without opening the file again.
    LateBound::DispatchPtr sameName;
    // Documents that earlier exports opened and could not close, with their full names and whether
    // they read as saved.
    struct LeftOpen
    {
        LateBound::DispatchPtr document;
        std::wstring fullName;
        bool saved;
    };
    std::vector<LeftOpen> leftOpen;

    bool Holds(IDispatch* document) const
    {
        const UnknownPtr identity = IdentityOf(document);
        if (!identity)
            return false;
        for (const UnknownPtr& object : objects)
            if (object.GetInterfacePtr() == identity.GetInterfacePtr())
                return true;
        return false;
    }
};

UsersDocuments ListUsersDocuments(IDispatch& collection, const OfficeProgram& program, const std::wstring& path)
{
    const std::wstring wanted = FullPathOf(path);
    UsersDocuments users;
    std::vector<UnknownPtr> open;
    const _variant_t count = LateBound::Call(collection, program.collectionInterface, L"Count");
    const long total = static_cast<long>(count);
    for (long i = 1; i <= total; ++i)
    {
        LateBound::DispatchPtr document =
            LateBound::CallForObject(collection, program.collectionInterface, L"Item", {Int(i)});
        open.push_back(IdentityOf(document));
        const _bstr_t fullName(LateBound::Call(*document, program.documentInterface, L"FullName"));
        const wchar_t* name = fullName.length() ? static_cast<const wchar_t*>(fullName) : L"";
        if (LeftOpenBy(program).Holds(*document))
        {
            // One the application cannot tell about now (busy, or in the middle of the user's own
            // Save As) is the user's at this export, so that an export of its file neither takes it
            // for its own nor closes it, and stays remembered until a later export can tell.
            try
            {
                if (!ShownToAUser(program, *document))
                {
                    bool saved = false;
                    try
                    {
                        saved = IsSaved(program, *document);
                    }
                    catch (const _com_error&)
                    {
                        // Marked saved again as it closes.
                    }
                    users.leftOpen.push_back({document, name, saved});
                    continue;
                }
                LeaveToTheUser(program, *document, name);
            }
            catch (const _com_error& error)
            {
                Logged(MakeHResultError(error.Error(), L"File: " + std::wstring(name) +
                                                           L"\n\nThe document, which an import opened, is left "
                                                           L"open as it is for now; a later export tells whether the "
                                                           L"user has it."));
            }
        }
        users.objects.push_back(IdentityOf(document));
        if (!users.sameName && ::CompareStringOrdinal(name, -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL)
            users.sameName = document;
    }
    LeftOpenBy(program).KeepOnly(open);
    return users;
}

// Closes a document an export opened, without saving it: whatever changes it holds are the
// application's own (fields that update as the document is opened or laid out for the export), as
// no one else has had it. Marked saved first, unless it reads so already: should it not close, and
// stay open hidden, the application would otherwise ask the user at its own end whether to save a
// document the user never saw. One that does not close stays the program's, to be closed at the
// next export.
//
// A busy application is asked again, as OneNote is. Busy is also what it answers while the user's
// own File > Open is up, and opening the file there hands the user this document, shown: so before
// each try after a pause the application is asked whether it shows the document, and one it shows
// is the user's, neither marked saved nor closed. That question refused is asked again after the
// next pause, as the call would be: a busy spell tells nothing of the user.
void CloseOwnDocument(const OfficeProgram& program, IDispatch& document, const std::wstring& path, bool saved)
{
    bool paused = false;
    const auto stillTheExports = [&] {
        paused = true;
        return !ShownToAUser(program, document);
    };
    try
    {
        const bool closed = LateBound::WaitingOutBusy(
            [&] {
                if (!saved)
                {
                    try
                    {
                        LateBound::Put(document, program.documentInterface, L"Saved", Bool(true));
                    }
                    catch (const _com_error& error)
                    {
                        // Closing does not save it either way; only a busy application is waited for.
                        if (error.Error() == RPC_E_CALL_REJECTED)
                            throw;
                    }
                    saved = true;
                }
                LateBound::Call(document, program.documentInterface, L"Close", program.closeArguments());
            },
            stillTheExports);
        if (!closed)
        {
            LeaveToTheUser(program, document, path);
            return;
        }
        LeftOpenBy(program).Remove(document);
        if (paused)
            LogOutcome(path, L"is closed: " + std::wstring(program.name) + L" was busy for a while");
    }
    catch (const _com_error& error)
    {
        Logged(MakeHResultError(error.Error(), L"File: " + path + L"\n\nThe document, which an import opened, "
                                               L"stays open; the next export closes it unless the user has it "
                                               L"by then."));
        LeftOpenBy(program).Add(document);
    }
}

// Exports the file to a PDF in the printouts folder and lets go of the document at once: the
// printout may take minutes to go into OneNote, and a user who opened the file meanwhile would be
// handed the export's own document, closed unsaved after.
TOrError<std::wstring> ExportToPdf(const OfficeProgram& program, IDispatch& documents, const std::wstring& path)
{
    // The user's own open document is exported as it is and stays open.
    const UsersDocuments users = ListUsersDocuments(documents, program, path);
    LateBound::DispatchPtr document = users.sameName;
    // What earlier exports could not close is closed now; the one of this file is exported first,
    // and closed after.
    const std::wstring wanted = FullPathOf(path);
    for (const auto& [leftOpen, fullName, saved] : users.leftOpen)
    {
        if (!document && ::CompareStringOrdinal(fullName.c_str(), -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL)
            document = leftOpen;
        else
            CloseOwnDocument(program, *leftOpen, fullName, saved);
    }
    if (!document && program.promptsForPassword)
    {
        const PasswordProtection protection = CheckPasswordProtection(path);
        if (FAILED(protection.unreadable))
            return Logged(MakeHResultError(
                protection.unreadable,
                L"The file could not be read to tell whether it is protected by a password, so it was not "
                L"given to PowerPoint, which would wait for one.\n\nFile: " +
                    path));
        if (protection.isProtected)
            return Logged(MakeImportError(DocumentIsProtected, L"File: " + path));
    }
    if (!document)
        document =
            LateBound::CallForObject(documents, program.collectionInterface, L"Open", program.openArguments(path));
    const bool openedHere = !users.Holds(document);

    ScopeExit close([&] {
        // The export's own result counts; a document that did not close is noted, and stays the
        // program's to close.
        if (openedHere)
            CloseOwnDocument(program, *document, path, false);
    });

    const std::wstring folder = GetPrintoutFolder();
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const wchar_t* fileName = ::PathFindFileNameW(path.c_str());
    const std::wstring outputPath = folder + L"\\" + ToPdfFileName(fileName, ::PathFindExtensionW(fileName));

    LateBound::Call(*document, program.documentInterface, L"ExportAsFixedFormat", program.exportArguments(outputPath));
    return outputPath;
}

TOrError<ImportResult> ExportAndImport(const OfficeProgram& program, const std::wstring& path,
                                       const PdfPrintoutImport& importPdf)
{
    try
    {
        LateBound::DispatchPtr application;
        const HRESULT created = CreateRunningObject(program.applicationClass, program.applicationInterface,
                                                    reinterpret_cast<void**>(&application));
        if (FAILED(created))
            _com_issue_error(created);

        LateBound::DispatchPtr documents =
            LateBound::CallForObject(*application, program.applicationInterface, program.collectionName);
        const TOrError<std::wstring> pdf = ExportToPdf(program, *documents, path);
        if (pdf.HoldsError())
            return pdf.Error();
        return importPdf(pdf.Value());
    }
    catch (const _com_error& error)
    {
        return LoggedFailure(error, path);
    }
}
} // namespace

std::wstring ToPdfFileName(const std::wstring& fileName, const std::wstring& extension)
{
    if (extension.empty())
        return fileName;
    std::wstring result;
    size_t start = 0;
    for (size_t found = fileName.find(extension); found != std::wstring::npos;
         found = fileName.find(extension, start))
    {
        result += fileName.substr(start, found - start) + L".pdf";
        start = found + extension.size();
    }
    return result + fileName.substr(start);
}

TOrError<ImportResult> ImportWordDoc(const std::wstring& path, const PdfPrintoutImport& importPdf)
{
    return ExportAndImport(word, path, importPdf);
}

TOrError<ImportResult> ImportPPTFile(const std::wstring& path, const PdfPrintoutImport& importPdf)
{
    return ExportAndImport(powerPoint, path, importPdf);
}
