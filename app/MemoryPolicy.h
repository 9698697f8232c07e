// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program's memory is given back to the system.

#include <QObject>
#include <QTimer>

namespace tavrik {

// Large blocks (a sort's new row order, a group read or written at once) are mapped on their
// own and unmapped when freed. glibc would otherwise raise its threshold for that after the
// first such block is freed, and later ones would come from the heap, where what is freed in
// the middle stays resident: the program grew by several megabytes with each command on a
// large group. Called first thing in main, before any thread starts.
void returnLargeBlocksWhenFreed();

// A size from the system's account of the process ("RssAnon:", "RssFile:") in KiB; 0 where the
// system does not tell.
long residentKiB(const char* field);

// Gives back the heap pages that are wholly free. Opening a group reads the new items before
// the old ones go, so the old group's strings leave megabytes of free pages in the middle of
// the heap, which glibc keeps unless asked. Returns the kibibytes given back (an estimate from
// the resident anonymous memory; 0 where the system does not tell).
long giveBackFreeHeapPages();

// Drops from the process the pages of the font files it has read. The files stay mapped: the
// next glyph drawn from them finds its pages again in the system's file cache. Every glyph
// drawn for the first time makes the system map 64 KiB of its font around the few bytes that
// are read, so a drill's questions in large bold type alone grew the program by megabytes of
// fonts it will not read again (Qt keeps the drawn glyphs as images). Returns the kibibytes
// dropped.
long dropReadFontPages();

// Calls both of the above once the user has paused: half a second after the last key, click
// or wheel turn, and once after start-up. The work (a quarter of a millisecond; up to two
// when font pages are dropped) thus never falls between a key and its answer.
class IdleMemoryRelease : public QObject {
public:
    // Watches the input of the whole application; the application object must exist.
    IdleMemoryRelease();
    // Asks for a release at the next pause even without input (after start-up).
    void releaseSoon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int PauseMs = 500;
    static constexpr long FileGrowthKiB = 512;

    void release();

    QTimer pause_;
    long fileKiBAfterRelease_ = 0;
};

} // namespace tavrik
