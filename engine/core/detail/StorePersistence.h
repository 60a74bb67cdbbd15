// What keeps the saved-settings file beyond the process. On the desktop the file system does, write
// by write. In the browser the file system is memory: the page copies the data folder whole into
// its IndexedDB (one transaction, so a closed tab leaves the old copy or the new one, never half),
// after each change (gathered for a moment) and when the page is hidden, and the journal is the
// rollback kind, so every copy taken between two writes holds whole, committed files.
#pragma once

namespace bt::detail::persistence
{
// The SQLite journal mode of the store, and how hard it syncs: in the browser a sync would wait
// for the page's copy to IndexedDB in the middle of a commit (the game's loop suspended inside
// SQLite while the page runs other code), and the memory file system has nothing to sync anyway.
const char* journalMode();
const char* synchronousMode();
// A change was committed: the browser schedules its copy to IndexedDB.
void storeChanged();
// Another running copy of the game holds this save (a second browser tab): this one may read it
// but must write nothing.
bool heldElsewhere();
} // namespace bt::detail::persistence
