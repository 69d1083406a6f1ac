# Qt-free report files: the request written by the program, the plug-in's protocol reading, the
# report settings files and the spreadsheet exchange files.
target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ReportRequest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportProtocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeFiles.cpp)

# ketra_report: the report pages drawn on any paint device, their PDF and pictures, and the
# spreadsheet builder. No widgets: ketra-cli and the tests link it as the plug-in does.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(XLSXWRITER IMPORTED_TARGET xlsxwriter)
endif()
if(TARGET Qt6::Gui AND TARGET PkgConfig::XLSXWRITER)
    add_library(ketra_report STATIC
        ${CMAKE_CURRENT_LIST_DIR}/PageCanvas.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReportDocument.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReportExport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Spreadsheet.cpp)
    target_link_libraries(ketra_report PUBLIC ketra_core Qt6::Gui PkgConfig::XLSXWRITER)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
        include(${CMAKE_CURRENT_LIST_DIR}/windows/targets.cmake)
    endif()
endif()
