# The USB potentiostat on Qt Core and Qt Serial Port (not Widgets).
include(${PROJECT_SOURCE_DIR}/instrument/serial_port/serial_port.cmake)
file(GLOB usb_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velmora_driver_usb_potentiostat STATIC ${usb_sources})
target_link_libraries(velmora_driver_usb_potentiostat PUBLIC velmora_core velmora_serial_port)
target_compile_options(velmora_driver_usb_potentiostat PRIVATE ${VELMORA_WARNINGS})
