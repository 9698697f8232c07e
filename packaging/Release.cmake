# SPDX-License-Identifier: GPL-3.0-or-later
# The release notes (NEWS) and the version a package built from this checkout carries.
# Included by packaging/CMakeLists.txt; also run on its own by the package tests:
#   cmake -DSOURCE_DIR=<checkout> -DRELEASE=<version> -P Release.cmake   prints the version

# Reads NEWS: every heading "<version> (<yyyy-mm-dd>)" underlined with dashes, and the "- "
# lines below it (a line that starts with spaces goes on the note above). Sets, in the
# caller's scope, <prefix>_VERSIONS (newest first), and for each version V <prefix>_DATE_V
# and <prefix>_NOTES_V (a list of notes, each on one line).
# A note's semicolons stand as this character in the lists: put them back with
# string(REPLACE "${TAVRIK_SEMICOLON}" ";" ...) when writing a note out.
string(ASCII 31 TAVRIK_SEMICOLON)
function(tavrik_read_news news prefix)
  file(STRINGS "${news}" lines ENCODING UTF-8)
  set(versions)
  set(current)
  set(note)
  foreach(line IN LISTS lines)
    # A list is ;-separated: a note's semicolons must not split it.
    string(REPLACE ";" "${TAVRIK_SEMICOLON}" line "${line}")
    if(line MATCHES "^([0-9][0-9A-Za-z.+~]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
      if(current AND note)
        list(APPEND notes_${current} "${note}")
      endif()
      set(current "${CMAKE_MATCH_1}")
      set(note)
      list(APPEND versions "${current}")
      set(date_${current} "${CMAKE_MATCH_2}")
      set(notes_${current})
    elseif(current AND line MATCHES "^- (.*)$")
      if(note)
        list(APPEND notes_${current} "${note}")
      endif()
      set(note "${CMAKE_MATCH_1}")
    elseif(current AND note AND line MATCHES "^ +(.*)$")
      string(APPEND note " ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(current AND note)
    list(APPEND notes_${current} "${note}")
  endif()
  if(NOT versions)
    message(FATAL_ERROR "${news} names no release (a line \"1.0 (2027-01-02)\")")
  endif()
  set(${prefix}_VERSIONS "${versions}" PARENT_SCOPE)
  foreach(v IN LISTS versions)
    set(${prefix}_DATE_${v} "${date_${v}}" PARENT_SCOPE)
    set(${prefix}_NOTES_${v} "${notes_${v}}" PARENT_SCOPE)
  endforeach()
endfunction()

# Noon UTC of a day "yyyy-mm-dd", in seconds since 1970 (CMake has no date parser): the day's
# number in the proleptic Gregorian calendar, less that of 1970-01-01.
function(tavrik_noon_of date out)
  string(REPLACE "-" ";" ymd "${date}")
  list(GET ymd 0 y)
  list(GET ymd 1 m)
  list(GET ymd 2 d)
  math(EXPR m "${m}") # no leading zero
  math(EXPR d "${d}")
  math(EXPR a "(14 - ${m}) / 12")
  math(EXPR yy "${y} + 4800 - ${a}")
  math(EXPR mm "${m} + 12 * ${a} - 3")
  math(EXPR days "${d} + (153 * ${mm} + 2) / 5 + 365 * ${yy} + ${yy} / 4 - ${yy} / 100 + ${yy} / 400 - 32045 - 2440588")
  math(EXPR seconds "${days} * 86400 + 43200")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# The upstream part of the package's version: the release, then "+git<N>" with N the number of
# commits in the checkout's history, then ".<UTC time>" when tracked files have changes not
# committed. Each build from a later commit, or a later change, so orders after the one before,
# and apt installs it over that one. Outside a git checkout it is the release alone.
# Sets <out> and <out>_COMMIT (the short commit, empty outside a checkout) and <out>_EPOCH (the
# commit's time, or now for changes not committed, in seconds).
function(tavrik_checkout_version source_dir release out)
  set(version "${release}")
  set(commit)
  string(TIMESTAMP epoch "%s" UTC)
  find_program(TAVRIK_GIT git)
  if(TAVRIK_GIT)
    execute_process(COMMAND "${TAVRIK_GIT}" -C "${source_dir}" rev-list --count HEAD
                    OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND count MATCHES "^[0-9]+$")
      execute_process(COMMAND "${TAVRIK_GIT}" -C "${source_dir}" log -1 --format=%h:%ct
                      OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND "${TAVRIK_GIT}" -C "${source_dir}" status --porcelain
                              --untracked-files=no
                      OUTPUT_VARIABLE changes ERROR_QUIET)
      string(REPLACE ":" ";" head "${head}")
      list(GET head 0 commit)
      string(APPEND version "+git${count}")
      if(changes STREQUAL "")
        list(GET head 1 epoch)
      else()
        string(TIMESTAMP now "%Y%m%d%H%M%S" UTC)
        string(APPEND version ".${now}")
      endif()
    endif()
  endif()
  set(${out} "${version}" PARENT_SCOPE)
  set(${out}_COMMIT "${commit}" PARENT_SCOPE)
  set(${out}_EPOCH "${epoch}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tavrik_checkout_version("${SOURCE_DIR}" "${RELEASE}" version)
  message("${version}")
endif()
