# The report window and settings window, the plug-in Repvant.so that shows them, and the spreadsheet
# builder Tavrin.so that the window's "В Excel" calls.
if(TARGET ketra_ui AND TARGET Qt6::PrintSupport)
    add_library(ketra_report_windows STATIC
        ${CMAKE_CURRENT_LIST_DIR}/ReportWindow.h
        ${CMAKE_CURRENT_LIST_DIR}/ReportWindow.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReportSettingsWindow.h
        ${CMAKE_CURRENT_LIST_DIR}/ReportSettingsWindow.cpp)
    add_library(ketra::report_windows ALIAS ketra_report_windows)
    set_target_properties(ketra_report_windows PROPERTIES AUTOMOC ON)
    target_link_libraries(ketra_report_windows PUBLIC ketra_report ketra_ui Qt6::PrintSupport)

    add_library(Repvant MODULE ${CMAKE_CURRENT_LIST_DIR}/RepvantExports.cpp)
    set_target_properties(Repvant PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/report_lib)
    target_link_libraries(Repvant PRIVATE ketra_report_windows)
    target_link_options(Repvant PRIVATE -Wl,--no-undefined)
endif()

add_library(Tavrin MODULE ${CMAKE_CURRENT_LIST_DIR}/TavrinExport.cpp)
set_target_properties(Tavrin PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/report_lib)
target_link_libraries(Tavrin PRIVATE ketra_spreadsheet)
target_link_options(Tavrin PRIVATE -Wl,--no-undefined)
