# The serial injection valve on Qt Core and Qt Serial Port (not Widgets); it takes ports as the
# USB potentiostat's driver does.
find_package(Qt6 REQUIRED COMPONENTS SerialPort)
file(GLOB serial_valve_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velmora_injector_serial_valve STATIC ${serial_valve_sources})
target_link_libraries(velmora_injector_serial_valve PUBLIC velmora_core velmora_driver_usb_potentiostat
                      Qt6::Core Qt6::SerialPort)
target_compile_options(velmora_injector_serial_valve PRIVATE ${VELMORA_WARNINGS})
