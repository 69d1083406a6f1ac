# The language of the interface: which one a person chose, and Qt's translators for it. The
# translations themselves are translations/<name>_en.ts, compiled here into <build>/translations.
ketra_add_library(ketra_language
    SOURCES Language.cpp
    PUBLIC ketra_common Qt6::Core)
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
file(GLOB KETRA_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/*_en.ts)
set(KETRA_TRANSLATIONS_BUILD_DIR ${CMAKE_BINARY_DIR}/translations)
if(KETRA_TS_FILES)
    set_source_files_properties(${KETRA_TS_FILES} PROPERTIES OUTPUT_LOCATION ${KETRA_TRANSLATIONS_BUILD_DIR})
    qt_add_lrelease(ketra_language TS_FILES ${KETRA_TS_FILES} OPTIONS -silent
                    QM_FILES_OUTPUT_VARIABLE KETRA_QM_FILES)
    install(FILES ${KETRA_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/ketra/translations)
endif()
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Language.cpp PROPERTIES COMPILE_DEFINITIONS
    "KETRA_BUILD_TRANSLATIONS_DIR=\"${KETRA_TRANSLATIONS_BUILD_DIR}\"")
