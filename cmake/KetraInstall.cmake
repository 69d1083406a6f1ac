# What `cmake --install` puts where (GNU layout; under the prefix /usr on Debian):
#   bin/ketra, bin/ketra-cli                       the programs
#   lib/<multiarch>/ketra/                         the plug-ins and the program's private libraries:
#                                                  ketra_core (the Qt-free core) and ketra_ui
#   lib/<multiarch>/libDravix.so.*, include/dravix.h, lib/<multiarch>/pkgconfig/dravix.pc
#   share/ketra/Base_Pr/                           the workspace skeleton: settings, methods, help
include(GNUInstallDirs)
set(KETRA_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/ketra)
set(KETRA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ketra)

# The installed programs and plug-ins find the private ketra_core and ketra_ui beside the plug-ins
# (ketra_ui needs ketra_core: its own run path, since a run path serves only its own file's needs).
file(RELATIVE_PATH bin_to_plugins /${CMAKE_INSTALL_BINDIR} /${KETRA_INSTALL_PLUGINDIR})
set_target_properties(ketra ketra-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_plugins}")
set_target_properties(ketra_ui Tunvik Repvant Edvira Tavrin PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ketra ketra-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ketra_core ketra_ui Tunvik Repvant Edvira Tavrin LIBRARY DESTINATION ${KETRA_INSTALL_PLUGINDIR})

install(TARGETS Dravix LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/exchange_lib/dravix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/dravix.pc.in ${CMAKE_BINARY_DIR}/dravix.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dravix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Base_Pr DESTINATION ${KETRA_INSTALL_DATADIR})
