# SPDX-FileCopyrightText: Vantorra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# vtr_add_test(<unit> LIBS <targets...>): builds tests/tst_<unit>.cpp as one executable and
# registers it with CTest on the offscreen platform.
function(vtr_add_test unit)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(target tst_${unit})
  add_executable(${target} tests/tst_${unit}.cpp)
  target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
  # Tests spell texts as plain literals.
  target_compile_options(${target} PRIVATE -UQT_NO_CAST_FROM_ASCII)
  add_test(NAME ${unit} COMMAND ${target})
  set_tests_properties(${unit} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
