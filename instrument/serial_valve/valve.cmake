# The serial injection valve on Qt Core and Qt Serial Port (not Widgets); it takes ports as the
# potentiostat drivers do (instrument/serial_port/).
include(${PROJECT_SOURCE_DIR}/instrument/serial_port/serial_port.cmake)
file(GLOB serial_valve_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velmora_injector_serial_valve STATIC ${serial_valve_sources})
target_link_libraries(velmora_injector_serial_valve PUBLIC velmora_core velmora_serial_port)
target_compile_options(velmora_injector_serial_valve PRIVATE ${VELMORA_WARNINGS})
