# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles two probes with the core library's include roots: one including headers of the core
# must compile (so the check itself works), one including a ui header must fail on that header.
# Run by ctest: cmake -DCXX=... -DINCLUDES=a|b|c -DWORK=dir -P core_include_probe.cmake
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags -std=c++20 -fPIC -fsyntax-only)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags -I${dir})
endforeach()

file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/core_only.cpp
  "#include \"model/GroupDocument.h\"\n#include \"storage/GroupFile.h\"\n#include \"drill/DrillQueue.h\"\n")
file(WRITE ${WORK}/core_with_ui.cpp
  "#include \"model/GroupDocument.h\"\n#include \"ui/MainView.h\"\n")

execute_process(COMMAND ${CXX} ${flags} ${WORK}/core_only.cpp
  RESULT_VARIABLE ok_result ERROR_VARIABLE ok_errors)
if(NOT ok_result EQUAL 0)
  message(FATAL_ERROR "A file of the core that includes only core headers does not compile:\n${ok_errors}")
endif()

execute_process(COMMAND ${CXX} ${flags} ${WORK}/core_with_ui.cpp
  RESULT_VARIABLE ui_result ERROR_VARIABLE ui_errors)
if(ui_result EQUAL 0)
  message(FATAL_ERROR "A file of the core that includes ui/MainView.h compiles: the core can see ui/")
endif()
if(NOT ui_errors MATCHES "ui/MainView\\.h: No such file")
  message(FATAL_ERROR "The probe failed, but not for want of the ui header:\n${ui_errors}")
endif()
message(STATUS "The core cannot see ui/")
