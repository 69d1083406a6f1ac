# The training cell panel of the workstation.
# ketra_ui is defined later (src/outside); linking names it before it exists is fine.
if(TARGET Qt6::Widgets AND TARGET QCustomPlotQt6::QCustomPlotQt6)
    add_library(ketra_simulator_windows STATIC
        ${CMAKE_CURRENT_LIST_DIR}/TrainingCellDock.h
        ${CMAKE_CURRENT_LIST_DIR}/TrainingCellDock.cpp)
    add_library(ketra::simulator_windows ALIAS ketra_simulator_windows)
    set_target_properties(ketra_simulator_windows PROPERTIES AUTOMOC ON)
    target_link_libraries(ketra_simulator_windows PUBLIC ketra_ui ketra_serial ketra_core)
endif()
