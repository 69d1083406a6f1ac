# Qt-free report files: the request written by the program, the plug-in's protocol reading, the
# report settings files and the spreadsheet exchange files.
target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ReportRequest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportProtocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportSettingsEditor.cpp)

# ketra_report: the report pages drawn on any paint device, their PDF and pictures, and the
# spreadsheet builder. No widgets: ketra-cli and the tests link it as the plug-in does.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(XLSXWRITER IMPORTED_TARGET xlsxwriter)
endif()
if(TARGET PkgConfig::XLSXWRITER)
    # The workbook builder alone (no Qt), for the builder plug-in Tavrin.so.
    add_library(ketra_spreadsheet STATIC ${CMAKE_CURRENT_LIST_DIR}/Spreadsheet.cpp)
    target_link_libraries(ketra_spreadsheet PUBLIC ketra_core PkgConfig::XLSXWRITER)
endif()
if(TARGET Qt6::Gui AND TARGET ketra_spreadsheet)
    add_library(ketra_report STATIC
        ${CMAKE_CURRENT_LIST_DIR}/PageCanvas.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReportDocument.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReportExport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReportVisit.cpp)
    target_link_libraries(ketra_report PUBLIC ketra_core ketra_spreadsheet Qt6::Gui)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
        include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
    endif()
endif()
