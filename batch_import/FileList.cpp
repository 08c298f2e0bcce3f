/*
 * Keeps a list view in step with a caller-owned vector of entries: each add, remove, move or
 * reload changes the vector first and then redraws the affected rows from the entry paths. One
 * drop target serves the list and any windows registered through AcceptDropsOn. It passes dropped
 * paths to whatever drop handler the owner has set at that moment, and refuses drops while none is
 * set. The destructor revokes every registration and blanks the target's callbacks.
 */
#include "batch_import/FileList.h"

#include "batch_import/FileListOrder.h"
#include "framework/ui/Dpi.h"
#include "framework/ui/Theme.h"

#include <cmath>

namespace
{
// Scales 96-dpi pixels, takes three quarters and rounds half up; at a scale of 1.0, 80 gives
// trunc(60.5) = 60.
int Scaled(float pixelsAt96) { return static_cast<int>(std::trunc(GetDpiScaleX() * pixelsAt96 * 0.75f + 0.5f)); }

// Returns eight consecutive picture ids from first, one per kind index 0 to 7, shifted by a fixed
// offset in dark mode.
std::vector<int> KindPictures(int first)
{
    const int offset = IsDarkMode() ? 1000 : 0;
    std::vector<int> ids;
    for (int kind = 0; kind < 8; ++kind)
        ids.push_back(first + offset + kind);
    return ids;
}

void InsertColumn(HWND list, int index, const wchar_t* title, int width, int minimumWidth)
{
    LVCOLUMNW column{};
    // The minimum-width flag is set only for a positive minimum, so column 1, inserted with 0,
    // gets no minimum.
    column.mask = LVCF_TEXT | LVCF_SUBITEM | (minimumWidth > 0 ? LVCF_MINWIDTH : 0);
    column.pszText = const_cast<wchar_t*>(title);
    column.iSubItem = index;
    column.cxMin = minimumWidth;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width);
}
} // namespace

FileList::FileList(HWND parent, std::vector<Config::Entry>& entries)
    : listView_(std::make_shared<UI::ListView>(parent, true, false, true, false)), entries_(entries)
{
    const HWND list = listView_->GetHwnd();
    const int spacing = Scaled(80); // 60 pt
    listView_->SetView(LV_VIEW_ICON);
    SendMessageW(list, LVM_SETICONSPACING, 0, MAKELPARAM(spacing, spacing));
    listView_->SetView(LV_VIEW_DETAILS);
    // Deleting column 0 until the message returns zero empties whatever columns the list view came
    // with, so the two inserted below are indices 0 and 1.
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0))
    {
    }
    if (!IsDarkMode())
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
    InsertColumn(list, 0, L"Name", LVSCW_AUTOSIZE, Scaled(80));
    InsertColumn(list, 1, L"Containing Folder", LVSCW_AUTOSIZE_USEHEADER, 0);
    listView_->SetImages(KindPictures(300), KindPictures(200), 0, false);

    auto* target = new DropTarget;
    dropTarget_.Attach(target);
    target->onDrop = [this](const std::vector<std::wstring>& paths) {
        // The window installs its handler anew while it adds the files: the one running is a copy.
        const DropCallback handler = onDrop_;
        if (!paths.empty() && handler)
            handler(paths);
    };
    // The window takes no drop while a run goes on: it clears the handler meanwhile.
    target->takesDrops = [this] { return static_cast<bool>(onDrop_); };
    RegisterDragDrop(list, target);
}

void FileList::AcceptDropsOn(HWND window)
{
    // A window is remembered only when its registration succeeded, so the destructor revokes only
    // those.
    if (window && dropTarget_ && SUCCEEDED(RegisterDragDrop(window, dropTarget_)))
        otherDropWindows_.push_back(window);
}

FileList::~FileList()
{
    for (const HWND window : otherDropWindows_)
        if (IsWindow(window))
            RevokeDragDrop(window);
    if (listView_ && listView_->GetHwnd())
        RevokeDragDrop(listView_->GetHwnd());
    if (dropTarget_)
    {
        // The callbacks capture this, so they are replaced after the registrations are revoked: a
        // reference to the target still held elsewhere can no longer reach the destroyed list.
        auto* target = static_cast<DropTarget*>(dropTarget_.GetInterfacePtr());
        target->onDrop = nullptr;
        target->takesDrops = [] { return false; };
    }
}

void FileList::AddFiles(const std::vector<std::wstring>& paths)
{
    if (paths.empty())
        return;
    // An empty list in list mode switches to the details view and sizes its columns before the
    // first rows arrive; in tiles mode the current view is kept.
    if (entries_.empty() && !tiles)
    {
        listView_->SetView(LV_VIEW_DETAILS);
        AutoSizeColumns();
    }
    // Entries are appended: with 3 entries and 2 paths, rows go in at index 3 and {3, 4} becomes
    // the selection. Paths are not checked against existing entries, so a duplicate becomes a
    // second entry.
    const unsigned first = static_cast<unsigned>(entries_.size());
    std::vector<UI::ListView::Item> rows;
    std::set<unsigned> added;
    for (const std::wstring& path : paths)
    {
        added.insert(static_cast<unsigned>(entries_.size()));
        Config::Entry entry;
        entry.path = path;
        entries_.push_back(std::move(entry));
        rows.push_back(MakeFileRow(path));
    }
    listView_->InsertItems(static_cast<int>(first), rows);
    Select(added);
    AutoSizeColumns();
}

bool FileList::RemoveSelected()
{
    const std::vector<unsigned> ids = listView_->GetSelectedItems();
    if (ids.empty())
        return false;
    listView_->DeleteItems(RemoveEntries(entries_, std::set<unsigned>(ids.begin(), ids.end())));
    return true;
}

bool FileList::MoveSelected(int delta)
{
    const std::vector<unsigned> ids = listView_->GetSelectedItems();
    const std::optional<EntryMove> move = MoveEntries(entries_, std::set<unsigned>(ids.begin(), ids.end()), delta);
    if (!move)
        return false;
    // MoveEntries has already reordered the vector, so each exchanged pair is redrawn from its new
    // paths before the moved rows are selected.
    for (const auto& [from, to] : move->exchanges)
    {
        listView_->SetItem(static_cast<int>(from), MakeFileRow(entries_[from].path));
        listView_->SetItem(static_cast<int>(to), MakeFileRow(entries_[to].path));
    }
    Select(move->selection);
    return true;
}

void FileList::Reload()
{
    std::vector<UI::ListView::Item> rows;
    rows.reserve(entries_.size());
    for (const Config::Entry& entry : entries_)
        rows.push_back(MakeFileRow(entry.path));
    // All rows are rebuilt from the vector, and the selection handler is called directly so its
    // owner reassesses the controls that depend on the list.
    SendMessageW(listView_->GetHwnd(), LVM_DELETEALLITEMS, 0, 0);
    listView_->InsertItems(0, rows);
    if (listView_->onSelectionChanged)
        listView_->onSelectionChanged();
    AutoSizeColumns();
}

void FileList::SelectAll()
{
    std::set<unsigned> all;
    for (unsigned index = 0; index < entries_.size(); ++index)
        all.insert(index);
    Select(all);
}

void FileList::SetChangedCallback(std::function<void()> callback) { listView_->onSelectionChanged = std::move(callback); }

void FileList::AutoSizeColumns()
{
    const HWND list = listView_->GetHwnd();
    // With no header window nothing is resized; otherwise column 0 fits its content and the last
    // column also fits its header.
    if (!SendMessageW(list, LVM_GETHEADER, 0, 0))
        return;
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
}

void FileList::Select(const std::set<unsigned>& rows) { listView_->SetSelectedItems(rows); }
