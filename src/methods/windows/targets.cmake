# The windows of the method library.
# ketra_ui is defined later (src/outside); linking names it before it exists is fine.
if(TARGET Qt6::Widgets AND TARGET QCustomPlotQt6::QCustomPlotQt6)
    add_library(ketra_methods_windows STATIC
        ${CMAKE_CURRENT_LIST_DIR}/MethodWindows.h
        ${CMAKE_CURRENT_LIST_DIR}/MethodWindows.cpp)
    add_library(ketra::methods_windows ALIAS ketra_methods_windows)
    set_target_properties(ketra_methods_windows PROPERTIES AUTOMOC ON)
    target_link_libraries(ketra_methods_windows PUBLIC ketra_ui ketra_core)
endif()
