# The report window and settings window with the visit they render, the plug-in Repvant.so that
# shows them, and the spreadsheet builder Tavrin.so that the window's "В Excel" calls.
ketra_add_library(ketra_report_lib_windows AUTOMOC
    SOURCES ReportVisit.cpp ReportWindow.cpp ReportSettingsWindow.cpp
    PUBLIC ketra_report_lib_pages ketra_dialogs ketra_ui Qt6::PrintSupport
    PRIVATE ketra_plugins)

add_library(Repvant MODULE ${CMAKE_CURRENT_LIST_DIR}/RepvantExports.cpp)
set_target_properties(Repvant PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/report_lib)
target_link_libraries(Repvant PRIVATE ketra_report_lib_windows ketra_plugins)
target_link_options(Repvant PRIVATE -Wl,--no-undefined)

add_library(Tavrin MODULE ${CMAKE_CURRENT_LIST_DIR}/TavrinExport.cpp)
set_target_properties(Tavrin PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/report_lib)
target_link_libraries(Tavrin PRIVATE ketra_report_lib_pages ketra_plugins)
target_link_options(Tavrin PRIVATE -Wl,--no-undefined)
