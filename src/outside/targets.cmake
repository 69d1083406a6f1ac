# Qt-free part of the outside dialogs: message texts and plug-in binding.
target_sources(ketra_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/OutsideTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginLoader.cpp)
target_link_libraries(ketra_core PUBLIC ${CMAKE_DL_LIBS})

# ketra_ui: the dialogs and widgets shared by the program and the plug-ins.
if(TARGET Qt6::Widgets AND TARGET QCustomPlotQt6::QCustomPlotQt6)
    add_library(ketra_ui SHARED
        ${CMAKE_CURRENT_LIST_DIR}/QtDialogs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataTableDialogs.cpp)
    add_library(ketra::ui ALIAS ketra_ui)
    set_target_properties(ketra_ui PROPERTIES AUTOMOC ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(ketra_ui PUBLIC ketra_core Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6)
endif()
