# The MethodSCRIPT potentiostat on Qt Core and Qt Serial Port (not Widgets).
include(${PROJECT_SOURCE_DIR}/instrument/serial_port/serial_port.cmake)
file(GLOB methodscript_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velmora_driver_methodscript STATIC ${methodscript_sources})
target_link_libraries(velmora_driver_methodscript PUBLIC velmora_core velmora_serial_port)
target_compile_options(velmora_driver_methodscript PRIVATE ${VELMORA_WARNINGS})
