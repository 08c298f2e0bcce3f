/*
 * Tests how the configured import list becomes one flat list with a depth on each row.
 * ExpandFolders fills each folder entry with what its folder holds, and EnumerateFiles then walks
 * that tree into a vector of entries with no children. Each test builds real files under a fresh
 * folder for its case, runs both steps through Flatten, and compares paths, depths, listing errors
 * and the recorded progress reports. Two tests swap the global folder lister with SetFolderLister
 * to fake a folder link or a folder that cannot be read, and put the previous lister back right
 * after the run.
 */
#include "import_engine/FolderExpansion.h"

#include "import_engine/ImportErrors.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// Builds a configured entry with the given path and children; the two numeric fields after them
// start at zero.
Config::Entry Entry(std::wstring path, std::vector<Config::Entry> children = {})
{
    return {std::move(path), std::move(children), 0, 0};
}

// One progress report as the recorder saw it; empty is true when the callback got a null report,
// which expansion sends before it goes into a sub-folder.
struct Reported
{
    bool empty = false;
    std::wstring text;
    uint32_t done = 0;
    uint32_t total = 0;
};

class FolderExpansion : public testing::Test
{
protected:
    // Each case gets its own folder named after the case, wiped first so that files left by an
    // earlier run cannot show up in a listing.
    void SetUp() override
    {
        root_ = TestPaths::OutputFolder() / (L"expansion-" + TestPaths::CaseName());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }

    fs::path MakeFolder(const fs::path& relative)
    {
        fs::create_directories(root_ / relative);
        return root_ / relative;
    }

    void MakeFile(const fs::path& relative)
    {
        fs::create_directories((root_ / relative).parent_path());
        // One byte is enough, since these tests look only at names and order and never at
        // contents.
        std::ofstream(root_ / relative) << "x";
    }

    std::wstring PathOf(const fs::path& relative) const { return (root_ / relative).wstring(); }

    // The callback copies each report into reports_ and always answers with a default Result, so
    // nothing is asked to stop.
    ProgressCallback Recorder()
    {
        return [this](std::shared_ptr<Progress> report) {
            reports_.push_back(report ? Reported{false, report->text, report->done, report->total}
                                      : Reported{true, L"", 0, 0});
            return Result{};
        };
    }

    // Expands and flattens the configuration as a run does.
    std::vector<Config::Entry> Flatten(Config& config)
    {
        // Expansion must run first, because EnumerateFiles only walks the children that
        // ExpandFolders put into config.entries, starting at depth 0.
        EXPECT_FALSE(ExpandFolders(config, Recorder()).AsksToStop());
        std::vector<Config::Entry> flat;
        EXPECT_FALSE(EnumerateFiles(config.entries, flat, 0, Recorder()).AsksToStop());
        return flat;
    }

    fs::path root_;
    std::vector<Reported> reports_;
};

std::vector<std::pair<std::wstring, uint32_t>> PathsAndDepths(const std::vector<Config::Entry>& flat)
{
    std::vector<std::pair<std::wstring, uint32_t>> result;
    for (const auto& entry : flat)
    {
        // A flattened entry must carry no children; the tree survives only as the depth of each
        // row.
        EXPECT_TRUE(entry.entries.empty());
        result.emplace_back(entry.path, entry.depth);
    }
    return result;
}

TEST_F(FolderExpansion, FoldersStandAheadOfTheirFilesAndSubFoldersDepthFirst)
{
    MakeFile(L"A\\b.txt");
    MakeFile(L"A\\Sub\\c.pdf");
    MakeFile(L"A\\a.txt");
    MakeFolder(L"A\\Empty");
    MakeFile(L"top.png");
    Config config;
    config.entries = {Entry(PathOf(L"top.png")), Entry(PathOf(L"A"))};

    const auto flat = Flatten(config);

    using Row = std::pair<std::wstring, uint32_t>;
    // The folder row comes before its contents, and Sub's file follows Sub one level deeper. A's
    // contents come as a.txt, b.txt, Empty, Sub, not in the order they were made, and the empty
    // folder still gets its own row.
    EXPECT_EQ((std::vector<Row>{{PathOf(L"top.png"), 0},
                                {PathOf(L"A"), 0},
                                {PathOf(L"A\\a.txt"), 1},
                                {PathOf(L"A\\b.txt"), 1},
                                {PathOf(L"A\\Empty"), 1},
                                {PathOf(L"A\\Sub"), 1},
                                {PathOf(L"A\\Sub\\c.pdf"), 2}}),
              PathsAndDepths(flat));
}

TEST_F(FolderExpansion, ReportsExpansionPerTopFolderAndEnumerationPerEntry)
{
    MakeFile(L"A\\Sub\\c.txt");
    MakeFolder(L"B");
    MakeFile(L"file.txt");
    Config config;
    config.entries = {Entry(PathOf(L"A")), Entry(PathOf(L"file.txt")), Entry(PathOf(L"B"))};

    Flatten(config);

    // Worked count: one report when expansion starts, with total 2 for the folders A and B
    // (file.txt is not counted), a null one before Sub, and one when B is reached; then five
    // enumeration reports, so 3 + 5 = 8.
    ASSERT_EQ(8u, reports_.size());
    EXPECT_EQ(L"Expanding folders...", reports_[0].text);
    EXPECT_EQ(0u, reports_[0].done);
    EXPECT_EQ(2u, reports_[0].total);
    EXPECT_TRUE(reports_[1].empty); // before the sub-folder Sub
    EXPECT_EQ(L"Expanding folders...", reports_[2].text);
    EXPECT_EQ(1u, reports_[2].done);
    // A, A\Sub, A\Sub\c.txt, file.txt and B.
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(L"Enumerating files...", reports_[3 + i].text);
        // Each enumeration report carries the entry's index as done and no total.
        EXPECT_EQ(i, reports_[3 + i].done);
        EXPECT_EQ(0u, reports_[3 + i].total);
    }
}

TEST_F(FolderExpansion, TrailingBackslashesAreDroppedFromTheFolderAndItsChildren)
{
    MakeFile(L"A\\b.txt");
    Config config;
    // The literal adds two backslash characters. Both must go, and b.txt's path must be built from
    // the trimmed folder path with a single separator.
    config.entries = {Entry(PathOf(L"A") + L"\\\\")};

    const auto flat = Flatten(config);

    ASSERT_EQ(2u, flat.size());
    EXPECT_EQ(PathOf(L"A"), flat[0].path);
    EXPECT_EQ(PathOf(L"A\\b.txt"), flat[1].path);
}

TEST_F(FolderExpansion, AnEmptyFolderStandsAlone)
{
    MakeFolder(L"Empty");
    Config config;
    config.entries = {Entry(PathOf(L"Empty"))};

    const auto flat = Flatten(config);

    ASSERT_EQ(1u, flat.size());
    // A listing error of 0 tells an empty folder apart from one that could not be listed.
    EXPECT_EQ(0u, flat[0].listingError);
}

TEST_F(FolderExpansion, ChildrenGivenAreKeptAndTheirUnlistedFoldersAreListed)
{
    MakeFile(L"A\\ignored.txt");
    MakeFile(L"A\\Sub\\inner.txt");
    Config config;
    // A already has a child given, so A's own listing is not used and ignored.txt stays out. Sub
    // came with no children, so it is listed and adds inner.txt at depth 2.
    config.entries = {Entry(PathOf(L"A"), {Entry(PathOf(L"A\\Sub"))})};

    const auto flat = Flatten(config);

    using Row = std::pair<std::wstring, uint32_t>;
    EXPECT_EQ((std::vector<Row>{{PathOf(L"A"), 0}, {PathOf(L"A\\Sub"), 1}, {PathOf(L"A\\Sub\\inner.txt"), 2}}),
              PathsAndDepths(flat));
}

TEST_F(FolderExpansion, LinksToFoldersAreListedButNotFollowed)
{
    MakeFile(L"A\\b.txt");
    MakeFolder(L"A\\Loop");
    const std::wstring loop = PathOf(L"A\\Loop");
    // Wine makes no junctions; the listing reports the folder as one, as Windows would.
    FolderLister previous = SetFolderLister([loop](const std::wstring& folder, DWORD* error) {
        auto entries = ListFolder(folder, error);
        // Marks only the entry whose full path equals loop as a reparse point and leaves the rest
        // of the real listing as it is.
        for (auto& entry : entries)
            entry.isReparsePoint = folder + L"\\" + entry.name == loop;
        return entries;
    });
    Config config;
    config.entries = {Entry(PathOf(L"A"))};

    const auto flat = Flatten(config);
    // The lister is global, so restoring it right after the run keeps the fake from reaching later
    // tests.
    SetFolderLister(previous);

    using Row = std::pair<std::wstring, uint32_t>;
    // Loop stays in the list as a row at depth 1, after b.txt.
    EXPECT_EQ((std::vector<Row>{{PathOf(L"A"), 0}, {PathOf(L"A\\b.txt"), 1}, {loop, 1}}), PathsAndDepths(flat));
}

TEST_F(FolderExpansion, AFolderThatCannotBeListedKeepsItsError)
{
    MakeFolder(L"Locked");
    // The fake fails every folder with access denied and lists nothing.
    FolderLister previous = SetFolderLister([](const std::wstring&, DWORD* error) {
        *error = ERROR_ACCESS_DENIED;
        return std::vector<FolderEntry>{};
    });
    Config config;
    config.entries = {Entry(PathOf(L"Locked"))};

    const auto flat = Flatten(config);
    // Restored before ASSERT_EQ, because a failing ASSERT_EQ returns early and would leave the
    // fake lister in place for the tests that follow.
    SetFolderLister(previous);

    ASSERT_EQ(1u, flat.size());
    // The entry keeps the lister's error code as its listingError instead of failing the
    // expansion.
    EXPECT_EQ(static_cast<uint32_t>(ERROR_ACCESS_DENIED), flat[0].listingError);
}

TEST_F(FolderExpansion, AStopAnswerEndsExpansionWithItsError)
{
    MakeFile(L"A\\b.txt");
    Config config;
    config.entries = {Entry(PathOf(L"A"))};
    const auto cancelled = MakeImportError(ImportCancelled);

    // Every report is answered with a stop that carries cancelled, so expansion ends at its first
    // report.
    const Result result = ExpandFolders(config, [&](std::shared_ptr<Progress>) { return Result{cancelled, true}; });

    EXPECT_TRUE(result.AsksToStop());
    EXPECT_EQ(cancelled, result.error);
    // The stop came before A was listed, so A got no children.
    EXPECT_TRUE(config.entries[0].entries.empty());
}
} // namespace
