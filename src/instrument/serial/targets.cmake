# Qt-free serial devices: the device interface with its table of backends, the termios backend and
# the analyser's wire encoding. The exchange library and the simulator build on this alone.
ketra_add_library(ketra_instrument_serial CORE
    SOURCES DeviceRegistry.cpp SerialDevice.cpp TermiosDevice.cpp WireEncoding.cpp
    PUBLIC ketra_common)
