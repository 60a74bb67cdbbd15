// What keeps the saved-settings file beyond the process. On the desktop the file system does, write
// by write. In the browser the file system is memory: the page copies the data folder whole into
// its IndexedDB (one transaction, so a closed tab leaves the old copy or the new one, never half),
// after each change (gathered for a moment) and when the page is hidden, and the journal is the
// rollback kind, so every copy taken between two writes holds whole, committed files.
#pragma once

#include <string>

namespace bt::detail::persistence
{
// The SQLite journal mode of the store, and how hard it syncs: in the browser a sync would wait
// for the page's copy to IndexedDB in the middle of a commit (the game's loop suspended inside
// SQLite while the page runs other code), and the memory file system has nothing to sync anyway.
const char* journalMode();
const char* synchronousMode();
// A change was committed: the browser schedules its copy to IndexedDB.
void storeChanged();
// Claims the save at `path` for this process, for as long as the store stays open. False when
// another running copy of the game holds it (a second browser tab, a second game started on the
// same data folder): this one may read it but must write nothing, or the two would undo each
// other's coins.
bool claim(const std::string& path);
// Lets the save go again (the store closes).
void release();
// What the player is told while another copy of the game holds the save.
const char* heldElsewhereNotice();
} // namespace bt::detail::persistence
