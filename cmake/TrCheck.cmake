# SPDX-FileCopyrightText: Vantorra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<folder> -DTS_FILE=<out.ts> -P TrCheck.cmake
#
# Every user-visible text of a library must reach translation. lupdate collects what the
# sources pass to Tr::tr() and QT_TRANSLATE_NOOP() (any warning of it fails the check), and a
# scan refuses a text literal handed straight to a call that shows it (a caption, a label, a
# button, a prompt, a message) or to a description member that is shown.
if(NOT LUPDATE OR NOT EXISTS "${LUPDATE}")
  message(FATAL_ERROR "lupdate not found (package qt6-l10n-tools; see scripts/setup)")
endif()
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
# Tests spell their texts as literals.
list(FILTER sources EXCLUDE REGEX "^${SOURCE_DIR}/tests/")

execute_process(COMMAND "${LUPDATE}" -no-obsolete -locations none ${sources} -ts "${TS_FILE}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR errors MATCHES "[Ww]arning|Cannot|[Ee]rror")
  message(FATAL_ERROR "lupdate failed (${status}):\n${output}\n${errors}")
endif()
file(READ "${TS_FILE}" ts)
string(REGEX MATCHALL "<source>" found "${ts}")
list(LENGTH found count)
message(STATUS "lupdate: ${count} texts in ${TS_FILE}")

# A literal is any text not built by translation: u"..", QStringLiteral(".."), fromLatin1("..").
set(literal "(u\"|QStringLiteral\\(\"|QString::fromLatin1\\(\"|QString::fromUtf8\\(\")")
set(shown "setWindowTitle|setText|setToolTip|setStatusTip|setPlaceholderText|setTabText|addTab|addAction|addMenu|QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|QToolButton|QAction|message|text|number|date|time|check|choice|memo|display|lookup|group|tab|hint")
set(members "title|caption|insertCaption|changeCaption|tab|heading|prompt|insertText|changeText|deleteText|selectText|closeText")
set(misses "")
foreach(source ${sources})
  file(READ "${source}" text)
  # A call whose arguments, up to the first nested call, hold a literal.
  string(REGEX MATCHALL "[^A-Za-z0-9_](${shown})\\([^;()]*${literal}[^\"]*\"" calls "${text}")
  string(REGEX MATCHALL "[.>](${members}) = ${literal}[^\"]*\"" assigned "${text}")
  foreach(miss ${calls} ${assigned})
    # A declaration's default argument (a picture) is no text shown.
    if(miss MATCHES "const QString &")
      continue()
    endif()
    string(SUBSTRING "${miss}" 1 -1 miss)
    string(APPEND misses "\n  ${source}: ${miss}")
  endforeach()
endforeach()
if(misses)
  message(FATAL_ERROR "untranslated user-visible texts:${misses}")
endif()
