/*
 * Provides a fixture for the import engine's printout tests and free functions that build and read
 * test files. SetUp gives each test a multithreaded COM apartment, an emptied output folder, its
 * own log file and an empty password provider; TearDown undoes these in reverse order. PDFs come
 * from PdfWriter, and protected copies come from running qpdf through the host shell. CompoundFile
 * lays out a compound file whose one mini stream carries up to three small streams, which the
 * encrypted Office and PowerPoint samples use. The remaining functions read results: PNG
 * dimensions from the header, and the HRESULT and context recorded behind an error code.
 */
#include "tests/import_engine/PrintoutTestSupport.h"

#include "framework/files/Files.h"
#include "framework/log/Log.h"
#include "framework/text/Text.h"
#include "tests/framework/log/LogReading.h"
#include "tests/support/SchemaCheck.h"
#include "tests/support/TestPaths.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace PrintoutTest
{
void PrintoutTest::SetUp()
{
    apartment_ = std::make_unique<Owners::ComApartment>(COINIT_MULTITHREADED);
    folder_ = TestPaths::OutputFolder() / TestPaths::TestName();
    // Removing the folder before creating it means files from an earlier run of the same test
    // cannot satisfy its checks.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    logPath_ = TestPaths::OutputFile(L".log").wstring();
    ASSERT_TRUE(OpenLogFile(logPath_));
    // An empty provider replaces the current one for the test; the returned provider is kept so
    // TearDown can put it back.
    previousProvider_ = SetPasswordProvider({});
}

void PrintoutTest::TearDown()
{
    // Clearing the variables keeps an async mode chosen by one test from reaching the next test in
    // the process.
    SetAsyncMode(nullptr);
    SetPasswordProvider(std::move(previousProvider_));
    CloseLogFile();
    apartment_.reset();
}

std::wstring PrintoutTest::UniqueName(const std::wstring& suffix) const { return UniqueTestFileName(suffix); }

std::wstring UniqueTestFileName(const std::wstring& suffix)
{
    // Joins the case name, process id and millisecond tick count, so runs in different processes
    // or at different times pick different names, e.g. "Case-4120-987654.pdf" for suffix ".pdf".
    return TestPaths::CaseName() + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(::GetTickCount()) + suffix;
}

std::wstring PrintoutTest::PathIn(const std::wstring& fileName) const { return (folder_ / fileName).wstring(); }

std::wstring PrintoutTest::WritePdf(const std::wstring& fileName, const std::vector<PdfWriter::Page>& pages) const
{
    const std::wstring path = PathIn(fileName);
    EXPECT_TRUE(WriteStringToFile(path.c_str(), PdfWriter::MakePdf(pages)));
    return path;
}

std::wstring EncryptPdf(const std::wstring& pdfPath, const std::string& userPassword)
{
    // Cuts the last four characters, taken to be ".pdf": "C:\out\a.pdf" becomes
    // "C:\out\a-protected.pdf".
    const std::wstring encrypted = pdfPath.substr(0, pdfPath.size() - 4) + L"-protected.pdf";
    // The password and both paths sit inside single quotes on the host shell's command line; qpdf
    // writes a 256-bit encrypted copy that needs the user password to open.
    const SchemaCheck::HostResult result =
        SchemaCheck::RunHostShell("qpdf --encrypt '" + userPassword + "' owner-secret 256 -- '" +
                                  SchemaCheck::UnixPath(pdfPath) + "' '" + SchemaCheck::UnixPath(encrypted) + "'");
    // A nonzero exit fails the test and prints the shell's output, but the encrypted path is
    // returned either way.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return encrypted;
}

void PrintoutTest::SetAsyncMode(const wchar_t* mode, const wchar_t* onlyOperation)
{
    ::SetEnvironmentVariableW(L"QUILLORA_WINRT_ASYNC", mode);
    ::SetEnvironmentVariableW(L"QUILLORA_WINRT_ASYNC_ONLY", onlyOperation);
}

std::vector<std::wstring> PrintoutTest::LogMessages()
{
    // The log is closed before reading so everything written so far is in the file; it stays
    // closed after this call.
    CloseLogFile();
    std::vector<std::wstring> messages;
    for (const auto& line : LogReading::Lines(LogReading::Text(logPath_)))
        messages.push_back(LogReading::Message(line));
    return messages;
}

// Sizes in device-independent pixels (96 per inch) become PDF points (72 per inch): 816 by 1056
// becomes 612 by 792.
PdfWriter::Page PageOfDips(double width, double height) { return {width * 72 / 96, height * 72 / 96, {"page"}}; }

namespace
{
// Writes in the machine's byte order, which on Windows is the little-endian order the compound
// file format uses.
void Put32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
void Put16(std::string& bytes, size_t at, uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }
} // namespace

std::string CompoundFile(const std::vector<std::pair<std::u16string, std::string>>& streams)
{
    constexpr size_t Sector = 512;
    constexpr size_t MiniSector = 64;
    constexpr uint32_t EndOfChain = 0xFFFFFFFE;
    constexpr uint32_t Free = 0xFFFFFFFF;
    constexpr uint32_t FatSector = 0xFFFFFFFD;
    // Sector 0 the sector table, 1 the directory, 2 the mini sector table, then the mini stream.
    std::string miniStream;
    std::vector<uint32_t> miniFat;
    std::vector<uint32_t> starts;
    // Each stream takes whole 64-byte mini sectors, at least one even when empty, chained in
    // order; 40 bytes take one sector (chain: end), and 200 bytes after it take four starting at
    // index 1 (chain 2, 3, 4, end).
    for (const auto& [name, content] : streams)
    {
        const size_t sectors = std::max<size_t>(1, (content.size() + MiniSector - 1) / MiniSector);
        starts.push_back(static_cast<uint32_t>(miniFat.size()));
        for (size_t i = 0; i < sectors; ++i)
            miniFat.push_back(i + 1 < sectors ? static_cast<uint32_t>(miniFat.size() + 1) : EndOfChain);
        std::string padded = content;
        padded.resize(sectors * MiniSector, '\0');
        miniStream += padded;
    }
    // The mini stream is padded to whole 512-byte sectors, at least one; the two streams above
    // fill 320 bytes, so one sector and a file of 512 × (4 + 1) bytes.
    const size_t miniStreamSectors = std::max<size_t>(1, (miniStream.size() + Sector - 1) / Sector);
    miniStream.resize(miniStreamSectors * Sector, '\0');

    std::string file(Sector * (4 + miniStreamSectors), '\0');
    std::memcpy(file.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    Put16(file, 0x18, 0x3E);
    Put16(file, 0x1A, 3);
    Put16(file, 0x1C, 0xFFFE);
    Put16(file, 0x1E, 9);
    Put16(file, 0x20, 6);
    Put32(file, 0x2C, 1);
    Put32(file, 0x30, 1);
    Put32(file, 0x38, 4096);
    Put32(file, 0x3C, 2);
    Put32(file, 0x40, 1);
    Put32(file, 0x44, EndOfChain);
    for (size_t i = 0; i < 109; ++i)
        Put32(file, 0x4C + 4 * i, i == 0 ? 0 : Free);

    // Sector n begins after the 512-byte header, so sector 2 starts at byte 1536.
    const auto sectorAt = [&](size_t n) { return Sector * (n + 1); };
    // The sector table marks itself, gives the directory and mini sector table one-sector chains,
    // and links the mini stream from sector 3; with two mini stream sectors entry 3 points to 4
    // and entry 4 ends the chain.
    for (size_t i = 0; i < Sector / 4; ++i)
    {
        uint32_t next = Free;
        if (i == 0)
            next = FatSector;
        else if (i == 1 || i == 2)
            next = EndOfChain;
        else if (i >= 3 && i < 3 + miniStreamSectors)
            next = i + 1 < 3 + miniStreamSectors ? static_cast<uint32_t>(i + 1) : EndOfChain;
        Put32(file, sectorAt(0) + 4 * i, next);
    }
    // The streams hang off the root as a chain of right siblings, which is a valid tree when they
    // are given in the directory's order (shorter names first).
    const size_t count = std::min<size_t>(streams.size(), 3);
    const auto entry = [&](size_t index, const std::u16string& name, uint8_t type, uint32_t start, uint32_t size) {
        const size_t at = sectorAt(1) + 128 * index;
        std::memcpy(file.data() + at, name.data(), name.size() * 2);
        // The length in bytes counts the terminating NUL, which the zero-filled sector supplies:
        // "Root Entry" gives 22.
        Put16(file, at + 0x40, static_cast<uint16_t>((name.size() + 1) * 2));
        file[at + 0x42] = static_cast<char>(type);
        file[at + 0x43] = 1; // black
        Put32(file, at + 0x44, Free);
        // Stream entry k names k + 1 as its right sibling and the last names none, forming the
        // chain described above.
        Put32(file, at + 0x48, index > 0 && index < count ? static_cast<uint32_t>(index + 1) : Free);
        Put32(file, at + 0x4C, Free);
        Put32(file, at + 0x74, start);
        Put32(file, at + 0x78, size);
    };
    entry(0, u"Root Entry", 5, 3, static_cast<uint32_t>(miniStream.size()));
    // Written after the root entry because entry() marks this field free; it makes the first
    // stream the root's child.
    Put32(file, sectorAt(1) + 0x4C, streams.empty() ? Free : 1);
    for (size_t i = 0; i < count; ++i)
        entry(i + 1, streams[i].first, 2, starts[i], static_cast<uint32_t>(streams[i].second.size()));
    for (size_t i = 0; i < Sector / 4; ++i)
        Put32(file, sectorAt(2) + 4 * i, i < miniFat.size() ? miniFat[i] : Free);
    std::memcpy(file.data() + sectorAt(3), miniStream.data(), miniStream.size());
    return file;
}

std::string EncryptedOfficePackage()
{
    // The shorter name comes first, as the sibling chain needs.
    return CompoundFile({{u"EncryptionInfo", std::string(40, '\x04')}, {u"EncryptedPackage", std::string(200, '\x5A')}});
}

std::string EncryptedPowerPoint97()
{
    // A record header (version and instance, type 0x0FF6, length), the atom's size 0x14, the token.
    std::string currentUser("\x00\x00\xF6\x0F\x1C\x00\x00\x00\x14\x00\x00\x00\xDF\xC4\xD1\xF3", 16);
    currentUser += std::string(20, '\0');
    return CompoundFile({{u"Current User", currentUser}, {u"PowerPoint Document", std::string(300, '\x01')}});
}

PngSize ReadPngSize(const std::wstring& path) { return PngSizeOf(ReadFileBytes(path.c_str())); }

PngSize PngSizeOf(const std::string& bytes)
{
    // Anything shorter than 24 bytes or without "PNG" at bytes 1 to 3 gives a default PngSize.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {};
    // Reads a big-endian 32-bit value, PNG's byte order: bytes 00 00 02 64 give 612.
    auto number = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
    };
    return {number(16), number(20)};
}

HRESULT HResultOf(const std::error_code& error)
{
    // Errors of any other category, and values the category has no record for, give 0.
    if (error.category() != GetHResultErrorCategory())
        return 0;
    const auto record = GetHResultErrorCategory().Find(error.value());
    return record ? static_cast<HRESULT>(record->code) : 0;
}

std::string ContextOf(const std::error_code& error)
{
    // Any category other than the HRESULT one is looked up in the import error map.
    const ErrorMap* map = error.category() == GetHResultErrorCategory()
                              ? static_cast<const ErrorMap*>(&GetHResultErrorCategory())
                              : static_cast<const ErrorMap*>(&GetImportErrorCategory());
    const auto record = map->Find(error.value());
    return record ? record->context : std::string();
}
} // namespace PrintoutTest
