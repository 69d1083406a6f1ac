# The layer table: every library of src/, every program and plug-in, its layer and the libraries it
# may link. It is the only place the layers are written down:
# - ketra_add_library() refuses, at configure, a PUBLIC or PRIVATE link its row does not name;
# - once all folders are read, every link line of every library, program and plug-in of the table is
#   checked against its row, however it was made (ketra_layer_check_targets);
# - src/CMakeLists.txt reads the folders in the order of this table (lowest layer first);
# - the picture in docs/architecture.md is written from it (cmake -P cmake/KetraLayersDoc.cmake, or
#   the build target layers_doc), and the test layer_table_documented fails when they differ.
#
# ketra_layer(<layer> <name> [FOLDER <folder under src>] [LINKS <name>...] [NOTE <text>])
#   <name> is the library without "ketra_" (report_lib_pages), or a program's or plug-in's target.
#   LINKS names libraries of this table the same way, and outside libraries by their CMake target.
#   A library of this table may be linked only from a higher layer. FOLDER is needed only where the
#   folder is not the name with "_" read as "/" (a program). A row whose folder does not exist yet
#   is allowed: it describes a library still being built elsewhere.
#
get_filename_component(KETRA_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Layers, lowest first:
set(KETRA_LAYERS base data logic services application widgets windows main-window programs)

function(ketra_layer layer name)
    cmake_parse_arguments(PARSE_ARGV 2 R "" "FOLDER;NOTE" "LINKS")
    if(R_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "cmake/KetraLayers.cmake: row ${name}: unexpected ${R_UNPARSED_ARGUMENTS}")
    endif()
    list(FIND KETRA_LAYERS ${layer} rank)
    if(rank LESS 0)
        message(FATAL_ERROR "cmake/KetraLayers.cmake: row ${name}: no layer ${layer} (layers: ${KETRA_LAYERS})")
    endif()
    get_property(rows GLOBAL PROPERTY KETRA_LAYER_ROWS)
    if(name IN_LIST rows)
        message(FATAL_ERROR "cmake/KetraLayers.cmake: ${name} has two rows")
    endif()
    foreach(link IN LISTS R_LINKS)
        if(link MATCHES "::" OR link STREQUAL "dl")
            continue()
        endif()
        if(NOT link IN_LIST rows)
            message(FATAL_ERROR "cmake/KetraLayers.cmake: ${name} (${layer}) links ${link}, which has no row on a "
                                "lower layer (rows are written lowest layer first)")
        endif()
        get_property(link_rank GLOBAL PROPERTY KETRA_LAYER_RANK_${link})
        if(NOT link_rank LESS rank)
            get_property(link_layer GLOBAL PROPERTY KETRA_LAYER_OF_${link})
            message(FATAL_ERROR "cmake/KetraLayers.cmake: ${name} (${layer}) links ${link} on its own or a higher "
                                "layer (${link_layer}): move one of them")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY KETRA_LAYER_ROWS ${name})
    set_property(GLOBAL PROPERTY KETRA_LAYER_OF_${name} ${layer})
    set_property(GLOBAL PROPERTY KETRA_LAYER_RANK_${name} ${rank})
    set_property(GLOBAL PROPERTY KETRA_LAYER_LINKS_${name} "${R_LINKS}")
    set_property(GLOBAL PROPERTY KETRA_LAYER_FOLDER_${name} "${R_FOLDER}")
    set_property(GLOBAL PROPERTY KETRA_LAYER_NOTE_${name} "${R_NOTE}")
endfunction()

# The table. Qt-free logic joins the shared core (ketra_add_library ... CORE); see the
# architecture page for what each library holds.
ketra_layer(base common LINKS Threads::Threads)

ketra_layer(data protocol LINKS common)
ketra_layer(data instrument_serial LINKS common)
ketra_layer(data messages LINKS common NOTE "message texts")
ketra_layer(data plugins LINKS common dl NOTE "plug-in loader and interface version")
ketra_layer(data archive_url LINKS common NOTE "where the archive lives")
ketra_layer(data language LINKS common Qt6::Core NOTE "language of the interface, Qt's translators")

ketra_layer(logic processing LINKS protocol)
ketra_layer(logic methods LINKS protocol)
ketra_layer(logic report_lib LINKS protocol)
ketra_layer(logic chart LINKS protocol NOTE "chart arithmetic")
ketra_layer(logic dialogs LINKS protocol common NOTE "dialog interface")
ketra_layer(logic instrument LINKS instrument_serial protocol Qt6::Core)
ketra_layer(logic simulator LINKS instrument_serial protocol)
ketra_layer(logic exchange_lib LINKS instrument_serial)

ketra_layer(services settings_lib LINKS dialogs protocol instrument_serial archive_url)
ketra_layer(services editor_lib LINKS dialogs methods common Qt6::Gui)
ketra_layer(services document LINKS dialogs protocol report_lib)
ketra_layer(services report_lib_pages LINKS report_lib processing methods Qt6::Gui PkgConfig::XLSXWRITER)
ketra_layer(services archive LINKS protocol archive_url processing common Qt6::Core Qt6::Sql
                           PkgConfig::SODIUM PkgConfig::SQLITE3 PkgConfig::LIBPQ PkgConfig::LIBCRYPTO
                           PkgConfig::LIBDEFLATE NOTE "results archive")
ketra_layer(services importer LINKS protocol methods processing common NOTE "curve importer")

ketra_layer(application shell LINKS document settings_lib report_lib plugins)
ketra_layer(application archive_charts LINKS archive Qt6::Gui NOTE "control charts and their drawing")
ketra_layer(application archive_results LINKS archive report_lib_pages methods protocol common Qt6::Gui
                                           NOTE "a sample's result from its parallel determinations")

ketra_layer(widgets ui LINKS dialogs messages chart settings_lib protocol language
                             Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6 NOTE "shared library")

ketra_layer(windows document_windows LINKS ui document instrument)
ketra_layer(windows processing_windows LINKS ui processing dialogs)
ketra_layer(windows methods_windows LINKS ui methods dialogs editor_lib plugins)
ketra_layer(windows simulator_windows LINKS ui simulator)
ketra_layer(windows settings_lib_windows LINKS ui settings_lib language)
ketra_layer(windows editor_lib_windows LINKS ui editor_lib)
ketra_layer(windows report_lib_windows LINKS ui report_lib_pages dialogs plugins Qt6::PrintSupport)
ketra_layer(windows archive_windows LINKS ui archive archive_charts archive_results Qt6::Widgets Qt6::PrintSupport
                                           PkgConfig::XLSXWRITER)
ketra_layer(windows importer_windows LINKS ui importer document)

ketra_layer(main-window shell_windows LINKS shell ui instrument document_windows processing_windows
                                           methods_windows simulator_windows archive_windows importer_windows)

ketra_layer(programs ketra FOLDER shell/windows LINKS shell_windows simulator archive language)
ketra_layer(programs ketra-cli FOLDER cli LINKS instrument simulator processing methods settings_lib messages
                                                report_lib_pages editor_lib archive archive_charts archive_results
                                                importer language)
ketra_layer(programs Dravix FOLDER exchange_lib LINKS exchange_lib simulator instrument_serial protocol common
            NOTE "libDravix.so, its own copy of these")
ketra_layer(programs Tunvik FOLDER settings_lib/windows LINKS settings_lib_windows plugins NOTE "Tunvik.so")
ketra_layer(programs Edvira FOLDER editor_lib/windows LINKS editor_lib_windows plugins NOTE "Edvira.so")
ketra_layer(programs Repvant FOLDER report_lib/windows LINKS report_lib_windows plugins NOTE "Repvant.so")
ketra_layer(programs Tavrin FOLDER report_lib/windows LINKS report_lib_pages plugins NOTE "Tavrin.so")

# ketra_layer_link_names(<out> <links>...): the libraries a link line names. A generator expression
# counts with every target it names, whatever its condition ($<LINK_ONLY:x>, $<$<CONFIG:Debug>:x>):
# the table holds in every configuration. A list inside one comes back cut at its ";", so any piece
# holding "$<" or ">" is read the same way. The directory marks CMake puts around a link made from
# another folder (::@(...) and ::@) are not links.
function(ketra_layer_link_names out)
    get_property(rows GLOBAL PROPERTY KETRA_LAYER_ROWS)
    set(names)
    foreach(link IN LISTS ARGN)
        if(link STREQUAL "" OR link MATCHES "^::@")
            continue()
        endif()
        if(NOT link MATCHES "[<>]")
            list(APPEND names ${link})
            continue()
        endif()
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" words "${link}")
        foreach(word IN LISTS words)
            if(TARGET ${word} OR word MATCHES "^ketra(_|::)" OR word IN_LIST rows)
                list(APPEND names ${word})
            endif()
        endforeach()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# ketra_layer_check_links(<target> <links>...): stops the configure on a link the row of <target>
# does not allow (<target> is ketra_<name>, ketra_<name>_objects, or a program's or plug-in's name).
function(ketra_layer_check_links target)
    string(REGEX REPLACE "^ketra_" "" name ${target})
    string(REGEX REPLACE "_objects$" "" name ${name})
    get_property(rows GLOBAL PROPERTY KETRA_LAYER_ROWS)
    if(NOT name IN_LIST rows)
        message(FATAL_ERROR "${target} has no row in the layer table (cmake/KetraLayers.cmake): add one with "
                            "its layer and the libraries it may link")
    endif()
    get_property(allowed GLOBAL PROPERTY KETRA_LAYER_LINKS_${name})
    get_property(layer GLOBAL PROPERTY KETRA_LAYER_OF_${name})
    ketra_layer_link_names(links ${ARGN})
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^ketra_" "" short ${link})
        string(REGEX REPLACE "^ketra::" "" short ${short})
        string(REGEX REPLACE "_objects$" "" short ${short})
        if(short IN_LIST allowed)
            continue()
        endif()
        if(short IN_LIST rows)
            get_property(link_layer GLOBAL PROPERTY KETRA_LAYER_OF_${short})
            message(FATAL_ERROR "${target} may not link ketra_${short}: the layer table (cmake/KetraLayers.cmake) "
                                "does not allow it (${name} is on layer ${layer}, ${short} on layer ${link_layer}). "
                                "Link what the row names, or move the code to the layer where it belongs.")
        endif()
        message(FATAL_ERROR "${target} may not link ${link}: the layer table (cmake/KetraLayers.cmake) does not "
                            "name it in the row of ${name}")
    endforeach()
endfunction()

# ketra_layer_check_targets(): checks the link lines of every target of the table as they stand, so
# a link added by a plain target_link_libraries (in any folder, before or after the library's own
# ketra_add_library) or hidden in a generator expression is held to the row like any other. Both
# what a target links itself and what it hands on (INTERFACE_LINK_LIBRARIES) count. KetraLibrary.cmake
# has it run once every folder has been read.
function(ketra_layer_check_targets)
    get_property(rows GLOBAL PROPERTY KETRA_LAYER_ROWS)
    get_property(core GLOBAL PROPERTY KETRA_CORE_LIBRARIES)
    foreach(row IN LISTS rows)
        get_property(layer GLOBAL PROPERTY KETRA_LAYER_OF_${row})
        if(layer STREQUAL "programs")
            set(targets ${row})
            set(shown ${row})
        else()
            set(targets ketra_${row} ketra_${row}_objects)
            set(shown ketra_${row})
        endif()
        foreach(target IN LISTS targets)
            if(NOT TARGET ${target})
                continue()
            endif()
            set(links)
            foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
                get_target_property(more ${target} ${property})
                if(more)
                    list(APPEND links ${more})
                endif()
            endforeach()
            # A library of the shared core is its headers and the core itself (KetraLibrary.cmake).
            if(shown IN_LIST core)
                list(REMOVE_ITEM links ketra_core)
            endif()
            ketra_layer_check_links(${shown} ${links})
        endforeach()
    endforeach()
endfunction()

# The folder of a row under src/ ("" when it has none in this tree).
function(ketra_layer_folder name out)
    get_property(folder GLOBAL PROPERTY KETRA_LAYER_FOLDER_${name})
    if(folder)
        set(${out} ${folder} PARENT_SCOPE)
        return()
    endif()
    # report_lib_pages may be src/report_lib_pages, src/report_lib/pages, src/report/lib_pages ...
    set(candidates ${name})
    string(REGEX MATCHALL "_" underscores ${name})
    foreach(i IN LISTS underscores)
        set(next)
        foreach(c IN LISTS candidates)
            string(FIND ${c} "_" at)
            list(APPEND next ${c})
            while(at GREATER_EQUAL 0)
                string(SUBSTRING ${c} 0 ${at} head)
                math(EXPR tail_at "${at} + 1")
                string(SUBSTRING ${c} ${tail_at} -1 tail)
                list(APPEND next "${head}/${tail}")
                string(FIND ${tail} "_" rel)
                if(rel LESS 0)
                    break()
                endif()
                math(EXPR at "${tail_at} + ${rel}")
            endwhile()
        endforeach()
        list(REMOVE_DUPLICATES next)
        set(candidates ${next})
    endforeach()
    foreach(c IN LISTS candidates)
        if(EXISTS ${KETRA_SOURCE_ROOT}/src/${c}/targets.cmake)
            set(${out} ${c} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()
