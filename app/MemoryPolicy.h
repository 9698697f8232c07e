// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program's heap gives memory back to the system.

namespace tavrik {

// Large blocks (a sort's new row order, a group read or written at once) are mapped on their
// own and unmapped when freed. glibc would otherwise raise its threshold for that after the
// first such block is freed, and later ones would come from the heap, where what is freed in
// the middle stays resident: the program grew by several megabytes with each command on a
// large group. Called first thing in main, before any thread starts.
void returnLargeBlocksWhenFreed();

} // namespace tavrik
