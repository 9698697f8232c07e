# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time, when the prefix is known (cmake --install --prefix may change it):
# writes the menu entry to install. Under /usr the program is on every PATH and the entry says
# "tavrik"; under any other prefix (~/.local, /opt/...) the menu's PATH may lack its bin folder,
# and GLib hides an entry whose program it cannot find, so the entry names the program by its
# full path. Expects DESKTOP_IN, DESKTOP_OUT and BINDIR (relative to the prefix).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/")
  set(program "tavrik")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${BINDIR}/tavrik")
  string(REGEX REPLACE "/+" "/" program "${program}")
  # The entry's Exec rules: a path with characters outside this set is quoted, with \ " ` $
  # escaped inside the quotes; the file's own escaping then doubles each backslash; a literal
  # % is %%.
  if(NOT program MATCHES "^[A-Za-z0-9/._+-]+$")
    string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" program "${program}")
    string(REPLACE "\\" "\\\\" program "${program}")
    string(REPLACE "%" "%%" program "${program}")
    set(program "\"${program}\"")
  endif()
endif()
file(READ "${DESKTOP_IN}" entry)
string(REPLACE "\nExec=tavrik " "\nExec=${program} " entry "${entry}")
file(WRITE "${DESKTOP_OUT}" "${entry}")
