# Collects the texts marked with Tr, TrUtf8 and TrMark in the programs' sources into POT.
# With PO set, also fails unless PO translates every one of them, none of them fuzzy.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/text/*.cpp ${SOURCE_DIR}/text/*.h
  ${SOURCE_DIR}/i18n/*.cpp ${SOURCE_DIR}/i18n/*.h
  ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
  ${SOURCE_DIR}/calendar/*.cpp ${SOURCE_DIR}/calendar/*.h
  ${SOURCE_DIR}/ledger/*.cpp ${SOURCE_DIR}/ledger/*.h
  ${SOURCE_DIR}/firms/*.cpp ${SOURCE_DIR}/firms/*.h
  ${SOURCE_DIR}/office/*.cpp ${SOURCE_DIR}/office/*.h
  ${SOURCE_DIR}/statements/*.cpp ${SOURCE_DIR}/statements/*.h
  ${SOURCE_DIR}/window/*.cpp ${SOURCE_DIR}/window/*.h
  ${SOURCE_DIR}/cli/*.cpp ${SOURCE_DIR}/cli/*.h)
list(SORT sources)
execute_process(
  COMMAND xgettext --language=C++ --from-code=UTF-8 --keyword --keyword=Tr --keyword=TrUtf8
    --keyword=TrMark --add-comments=Translators: --no-location --no-wrap --sort-output
    --package-name=txrv --output=${POT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE collected)
if(NOT collected EQUAL 0)
  message(FATAL_ERROR "xgettext could not collect the marked texts")
endif()
if(DEFINED PO)
  execute_process(COMMAND msgcmp ${PO} ${POT} RESULT_VARIABLE compared)
  if(NOT compared EQUAL 0)
    message(FATAL_ERROR "${PO} lacks a translation of a marked text (see above)")
  endif()
  execute_process(COMMAND msgattrib --only-fuzzy --no-obsolete ${PO} OUTPUT_VARIABLE fuzzy)
  if(NOT fuzzy STREQUAL "")
    message(FATAL_ERROR "${PO} holds fuzzy translations:\n${fuzzy}")
  endif()
  execute_process(COMMAND msgattrib --untranslated --no-obsolete ${PO} OUTPUT_VARIABLE untranslated)
  if(NOT untranslated STREQUAL "")
    message(FATAL_ERROR "${PO} holds untranslated texts:\n${untranslated}")
  endif()
endif()
